// The font picker and its owner's side: when it reports, what it writes, and
// that the owner stores only a changed font text, which the other windows
// then take.

#include "ChatFontColors.h"
#include "ClientSession.h"
#include "InputPickers.h"
#include "SelFontFrm.h"
#include "SessionParts.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_ComboBox.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace
{

FontSpec ChatFont()
{
    FontSpec font;
    font.Family = QStringLiteral("Noto Sans CJK SC");
    font.Size = 30; // outside the list
    font.Bold = true;
    font.Color = ChatFontColors::Table()[5];
    return font;
}

} // namespace

TEST(FontPicker, SetSelectedFontFiresNothingAChangeFiresOnceAndClosingOnceMore)
{
    QPointer<TfrmSelFont> picker = new TfrmSelFont(nullptr);
    int changes = 0;
    picker->OnChange = [&](QObject *sender) {
        EXPECT_EQ(sender, picker.data());
        ++changes;
    };
    picker->SetSelectedFont(ChatFont());
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(picker->size(), QSize(375, 39));
    EXPECT_EQ(picker->FontSizeBox()->Text(), QStringLiteral("30"));
    EXPECT_EQ(picker->FontColorBox()->Text(), QStringLiteral("$00408080"));
    EXPECT_TRUE(picker->BoldButton()->Down());
    EXPECT_EQ(picker->FontColorBox()->Items().size(), 42);
    EXPECT_EQ(picker->FontSizeBox()->Items().first(), QStringLiteral("8"));
    EXPECT_EQ(picker->FontSizeBox()->Items().last(), QStringLiteral("22"));

    picker->ItalicButton()->Click();
    EXPECT_EQ(changes, 1);
    FontSpec expected = ChatFont();
    expected.Italic = true;
    EXPECT_EQ(picker->SelectedFont(), expected);

    picker->FontSizeBox()->SetItemIndex(4);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(picker->SelectedFont().Size, 12);

    picker->ClosePopup();
    EXPECT_EQ(changes, 3);
    delete picker.data();
    EXPECT_EQ(changes, 3);
}

TEST(FontPicker, OwnerStoresOnlyAChangedFontTextAndTheOtherWindowsFollow)
{
    // The session's options hold the font and are written to the user's
    // folder, a temporary one here.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    TCurrentUser own;
    own.UserRoot = folder.path() + u'/';
    TLoginParams params;
    TLocalUserManager users(params, own);
    TSystemConfig config(own, users);
    config.ChatOptions.FontString = FontToString(ChatFont(), true);
    const QString file = config.ConfigFileName();
    const auto written = [&] {
        TSystemConfig read(own, users);
        read.LoadData();
        return read.ChatOptions.FontString;
    };
    TSessionParts parts;
    parts.SystemConfig = &config;
    TClientSession session(std::move(parts));
    QWidget self, other;
    QList<QObject *> told;
    FontSpec otherFont;
    QObject::connect(&session, &TClientSession::ChatFontChanged, &other, [&](QObject *window) {
        told.append(window);
        if (window != &other)
            StringToFont(config.ChatOptions.FontString, otherFont, true);
    });

    EXPECT_FALSE(StoreChatFont(session, &self, ChatFont()));
    EXPECT_FALSE(QFileInfo::exists(file));
    EXPECT_TRUE(told.isEmpty());

    FontSpec changed = ChatFont();
    changed.Underline = true;
    EXPECT_TRUE(StoreChatFont(session, &self, changed));
    EXPECT_EQ(written(), FontToString(changed, true));
    EXPECT_EQ(told, QList<QObject *>({&self}));
    EXPECT_TRUE(otherFont.Underline);
    EXPECT_EQ(otherFont.Family, changed.Family);
    // The same text again writes nothing.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_FALSE(StoreChatFont(session, &self, changed));
    EXPECT_FALSE(QFileInfo::exists(file));
}

TEST(InputPickers, APickerGoesAboveItsButtonAndANewOneReplacesTheOld)
{
    // No font is stored here: an empty session is enough.
    TClientSession session;
    QWidget window;
    window.resize(400, 300);
    auto *button = new QWidget(&window);
    button->setGeometry(50, 250, 24, 24);
    window.move(100, 400);
    TInputPickers pickers(session, &window, nullptr);
    FontSpec font = ChatFont();
    int changes = 0;
    QPointer<TfrmSelFont> first =
        pickers.ShowFontPicker(*button, font, [&](TfrmSelFont &) { ++changes; });
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pos(), PickerPosition(*button, first->size()));
    EXPECT_EQ(first->pos().x(), button->mapToGlobal(QPoint()).x());
    EXPECT_EQ(first->pos().y() + first->height(), button->mapToGlobal(QPoint()).y());
    TfrmSelFont *second = pickers.ShowFontPicker(*button, font, {});
    EXPECT_FALSE(first);
    EXPECT_EQ(pickers.FontPicker(), second);
    EXPECT_EQ(changes, 0);
    TfrmSelEmotion *emotions = pickers.ShowEmotionPicker(*button, {});
    ASSERT_TRUE(emotions);
    EXPECT_EQ(emotions->pos().y() + emotions->height(), button->mapToGlobal(QPoint()).y());
}
