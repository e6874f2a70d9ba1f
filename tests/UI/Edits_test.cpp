// The text inputs: the hint never enters the text, one change per real
// change, the frame look as a function of state and where its pixels land,
// the hot-key word <-> chord table and capture, and the password edit's
// mask, blank filter and clipboard refusal.

#include "FormTestSupport.h"
#include "VTUI_Edits.h"
#include "VTUI_HotKeyCodes.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_SkinManager.h"

#include <QAccessible>
#include <QClipboard>
#include <QKeyEvent>
#include <QStyle>

using namespace FormTest;

namespace
{

const QString Hint = QStringLiteral("快速查找");

void Type(QWidget &w, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(&w, &press);
    }
}

void Key(QWidget &w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&w, &press);
}

// A shown host of a plain colour, the theme colour red.
class EditsTest : public SkinTest
{
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        FSavedTheme = SkinManager().CurrentTheme.Color;
        SkinManager().CurrentTheme.Color = clRed;
        QPalette p = FHost.palette();
        p.setColor(QPalette::Window, QColor(0, 160, 0));
        FHost.setPalette(p);
        FHost.setAutoFillBackground(true);
        FHost.resize(300, 200);
    }
    void TearDown() override
    {
        SkinManager().CurrentTheme.Color = FSavedTheme;
        SkinTest::TearDown();
    }

    QWidget FHost;
    TColor FSavedTheme = clBlack;
};

} // namespace

// ---- Hint and Text.

TEST_F(EditsTest, TheHintIsNeverPartOfTheText)
{
    struct Row {
        const char *Name;
        QString Typed;
        QString Expected;
    };
    const Row rows[] = {
        {"never typed", QString(), QString()},
        {"text containing the hint", Hint + QStringLiteral(" 王"), Hint + QStringLiteral(" 王")},
        {"exactly the hint", Hint, Hint},
        {"the hint twice", Hint + Hint, Hint + Hint},
    };
    for (const Row &row : rows) {
        TVTEdit edit(&FHost);
        const QColor normal = edit.palette().color(QPalette::Text);
        edit.SetInputHint(Hint);
        Type(edit, row.Typed);
        EXPECT_EQ(edit.Text(), row.Expected) << row.Name;
        EXPECT_EQ(edit.placeholderText(), Hint) << row.Name;
        // Cleared and re-hinted twice, as owners do after a search.
        edit.clear();
        edit.UpdateInputHint();
        edit.UpdateInputHint();
        Type(edit, QStringLiteral("x"));
        EXPECT_EQ(edit.Text(), QStringLiteral("x")) << row.Name;
        EXPECT_EQ(edit.palette().color(QPalette::Text), normal) << row.Name;
    }
}

TEST_F(EditsTest, SettingAHintReplacesTheTextAndChangesFireOncePerRealChange)
{
    TVTEdit edit(&FHost);
    int changes = 0;
    edit.OnChange = [&](QObject *sender) {
        EXPECT_EQ(sender, &edit);
        ++changes;
    };
    edit.SetText(QStringLiteral("old"));
    EXPECT_EQ(changes, 1);
    edit.SetInputHint(Hint);
    EXPECT_EQ(edit.Text(), QString());
    EXPECT_EQ(changes, 2);
    edit.SetInputHint(Hint); // unchanged: nothing
    edit.UpdateInputHint();
    EXPECT_EQ(changes, 2);
    Type(edit, QStringLiteral("ab"));
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(edit.font().pointSize(), EditFontPoints);

    // The hint shows only while the edit has no focus.
    edit.clear();
    FHost.show();
    QApplication::setActiveWindow(&FHost);
    edit.setFocus();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return edit.hasFocus(); }));
    EXPECT_EQ(edit.placeholderText(), QString());
    edit.clearFocus();
    EXPECT_EQ(edit.placeholderText(), Hint);
    EXPECT_EQ(edit.InputHint(), Hint);
    EXPECT_EQ(edit.height(), EditHeight);
}

// ---- The frame.

TEST(EditFrame, LookFollowsTheState)
{
    struct Row {
        TFrameState State;
        TFrameLook Look;
    };
    const Row rows[] = {
        {{}, TFrameLook::Idle},
        {{.Hovered = true}, TFrameLook::Active},
        {{.Focused = true}, TFrameLook::Active},
        {{.Hovered = true, .ReadOnly = true}, TFrameLook::Idle},
        {{.Enabled = false, .Hovered = true}, TFrameLook::Disabled},
        {{.Hovered = true, .BorderEnabled = false}, TFrameLook::None},
        {{.Enabled = false, .Transparent = true}, TFrameLook::None},
    };
    for (const Row &row : rows)
        EXPECT_EQ(ChooseFrameLook(row.State), row.Look)
            << row.State.Enabled << row.State.Hovered << row.State.Focused << row.State.ReadOnly
            << row.State.BorderEnabled << row.State.Transparent;
}

TEST_F(EditsTest, FrameBandsAndInnerFillLandWhereTheyBelong)
{
    TVTEdit edit(&FHost);
    edit.setGeometry(10, 10, 100, 22);
    TVTMemo memo(&FHost);
    memo.setGeometry(10, 50, 100, 60);
    TVTEdit flat(&FHost);
    flat.setGeometry(10, 120, 100, 22);
    flat.SetBorderEanbled(false);
    ASSERT_TRUE(ShowExposed(FHost));
    const QColor parent(0, 160, 0);

    const QImage e = edit.grab().toImage();
    EXPECT_PIXEL(e, 0, 0, parent);             // outside the frame line
    EXPECT_GT(e.pixelColor(1, 1).red(), 100);  // the theme-coloured frame
    EXPECT_PIXEL(e, 2, 2, QColor(Qt::white));  // the inner fill
    EXPECT_PIXEL(e, 3, 11, QColor(Qt::white)); // inside the 4-pixel side band
    EXPECT_EQ(edit.textMargins(), QMargins(4, 3, 4, 3));

    const QImage m = memo.grab().toImage();
    EXPECT_PIXEL(m, 0, 0, parent);
    EXPECT_GT(m.pixelColor(1, 5).red(), 100);
    EXPECT_EQ(memo.viewport()->geometry(), QRect(2, 2, 96, 56));

    EXPECT_EQ(flat.textMargins(), QMargins());
    const QImage f = flat.grab().toImage();
    EXPECT_NE(f.pixelColor(1, 1).red(), e.pixelColor(1, 1).red());

    edit.setEnabled(false);
    const QImage d = edit.grab().toImage();
    const QColor grey = d.pixelColor(1, 11);
    EXPECT_EQ(grey.red(), grey.blue()) << Name(grey); // the grey frame, no theme colour
}

// ---- Hot keys.

TEST(HotKeyCodes, ShortCutWordsRoundTripThroughQtChords)
{
    struct Row {
        quint16 Word;
        QKeyCombination Chord;
        const char *Text;
    };
    const Row rows[] = {
        {'Z' | scCtrl | scAlt, QKeyCombination(Qt::ControlModifier | Qt::AltModifier, Qt::Key_Z),
         "Ctrl + Alt + Z"},
        {'A' | scShift, QKeyCombination(Qt::ShiftModifier, Qt::Key_A), "Shift + A"},
        {'0' | scCtrl, QKeyCombination(Qt::ControlModifier, Qt::Key_0), "Ctrl + 0"},
        {'9' | scAlt, QKeyCombination(Qt::AltModifier, Qt::Key_9), "Alt + 9"},
        {0x70, QKeyCombination(Qt::NoModifier, Qt::Key_F1), "F1"},
        {0x7B | scCtrl | scShift,
         QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier, Qt::Key_F12),
         "Ctrl + Shift + F12"},
        {0x87 | scAlt, QKeyCombination(Qt::AltModifier, Qt::Key_F24), "Alt + F24"},
        {0x2E | scCtrl, QKeyCombination(Qt::ControlModifier, Qt::Key_Delete), "Ctrl + Del"},
        {0xDC | scCtrl, QKeyCombination(Qt::ControlModifier, Qt::Key_Backslash), "Ctrl + \\"},
        {0x20 | scAlt, QKeyCombination(Qt::AltModifier, Qt::Key_Space), "Alt + Space"},
        {0xBF | scCtrl, QKeyCombination(Qt::ControlModifier, Qt::Key_Slash), "Ctrl + /"},
        // The keypad's keys are its own, apart from the main block's.
        {0x65 | scCtrl, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_5),
         "Ctrl + Num 5"},
        {0x60 | scAlt, QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_0),
         "Alt + Num 0"},
        {0x69, QKeyCombination(Qt::KeypadModifier, Qt::Key_9), "Num 9"},
        {0x6A | scCtrl | scShift,
         QKeyCombination(Qt::ShiftModifier | Qt::ControlModifier | Qt::KeypadModifier,
                         Qt::Key_Asterisk),
         "Ctrl + Shift + Num *"},
        {0x6B | scAlt, QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_Plus),
         "Alt + Num +"},
        {0x6C, QKeyCombination(Qt::KeypadModifier, Qt::Key_Comma), "Num ,"},
        {0x6D | scCtrl, QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Minus),
         "Ctrl + Num -"},
        {0x6E, QKeyCombination(Qt::KeypadModifier, Qt::Key_Period), "Num ."},
        {0x6F | scAlt, QKeyCombination(Qt::AltModifier | Qt::KeypadModifier, Qt::Key_Slash),
         "Alt + Num /"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(ShortCutToKeyCombination(row.Word), row.Chord) << row.Text;
        EXPECT_EQ(KeyCombinationToShortCut(row.Chord), row.Word) << row.Text;
        EXPECT_EQ(ShortCutText(row.Word), QString::fromUtf8(row.Text));
    }
    // Keys the table lacks read as no hot key, never as another key.
    EXPECT_EQ(ShortCutToKeyCombination(0x07).key(), Qt::Key(0));
    EXPECT_EQ(KeyCombinationToShortCut(QKeyCombination(Qt::ControlModifier, Qt::Key_VolumeUp)), 0);
    EXPECT_EQ(ShortCutText(0), QString());
    EXPECT_EQ(QtKeyToVirtualKey(Qt::Key_Enter), 0x0D);
    // Without Num Lock the keypad gives the main block's keys, and its Enter
    // is Enter.
    EXPECT_EQ(KeyCombinationToShortCut(QKeyCombination(Qt::KeypadModifier, Qt::Key_Home)), 0x24);
    EXPECT_EQ(KeyCombinationToShortCut(QKeyCombination(Qt::KeypadModifier, Qt::Key_Enter)), 0x0D);
    // A shifted symbol of the main block is no keypad key.
    EXPECT_EQ(KeyCombinationToShortCut(QKeyCombination(Qt::ShiftModifier, Qt::Key_Asterisk)), 0);
    // Every virtual key the table knows comes back through its chord.
    for (int key = 1; key < 0x100; ++key) {
        if (VirtualKeyToQtKey(key) != Qt::Key_unknown) {
            EXPECT_EQ(KeyCombinationToShortCut(ShortCutToKeyCombination(quint16(key))), key)
                << std::hex << key;
        }
    }
}

TEST_F(EditsTest, HotKeyFieldCapturesOneChordAndGivesRefusedOnesTheModifiers)
{
    TVTHotKey field(&FHost);
    int changes = 0;
    field.OnChange = [&](QObject *) { ++changes; };
    Key(field, Qt::Key_F5, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(field.HotKey(), 0x74 | scCtrl | scShift);
    EXPECT_EQ(field.text(), QStringLiteral("Ctrl + Shift + F5"));
    // A bare key and Shift with a key are refused as they are: Alt is added.
    Key(field, Qt::Key_Z);
    EXPECT_EQ(field.HotKey(), 'Z' | scAlt);
    Key(field, Qt::Key_Z, Qt::ShiftModifier);
    EXPECT_EQ(field.HotKey(), 'Z' | scAlt);
    EXPECT_EQ(changes, 2); // the same chord again changes nothing
    // A modifier alone is no chord; Backspace clears.
    Key(field, Qt::Key_Control, Qt::ControlModifier);
    EXPECT_EQ(field.HotKey(), 'Z' | scAlt);
    Key(field, Qt::Key_Backspace);
    EXPECT_EQ(field.HotKey(), 0);
    EXPECT_EQ(field.text(), QString());
    field.SetInvalidKeys(0);
    Key(field, Qt::Key_Q);
    EXPECT_EQ(field.HotKey(), 'Q');
    // A keypad key is kept apart from the main block's.
    Key(field, Qt::Key_5, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(field.HotKey(), 0x65 | scCtrl);
    EXPECT_EQ(field.text(), QStringLiteral("Ctrl + Num 5"));
    Key(field, Qt::Key_5, Qt::ControlModifier);
    EXPECT_EQ(field.HotKey(), '5' | scCtrl);
}

// ---- Password edit.

TEST_F(EditsTest, PasswordEditRefusesBlanksAndKeepsItsTextOffTheClipboard)
{
    TVTPasswordEdit edit(&FHost);
    edit.setMaxLength(50);
    Type(edit, QStringLiteral("a b"));
    EXPECT_EQ(edit.Text(), QStringLiteral("ab"));
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(QStringLiteral(" c d "));
    edit.paste();
    EXPECT_EQ(edit.Text(), QStringLiteral("abcd"));

    // Copy and cut by the keys: nothing reaches the clipboard, nothing is lost.
    clipboard->setText(QStringLiteral("before"));
    edit.selectAll();
    Key(edit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    Key(edit, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    EXPECT_EQ(edit.Text(), QStringLiteral("abcd"));
    edit.copy();
    EXPECT_EQ(clipboard->text(), QStringLiteral("before"));
    EXPECT_FALSE(edit.displayText().contains(QStringLiteral("ab")));
    // What assistive tools can read is the mask, not the password.
    if (QAccessibleInterface *a11y = QAccessible::queryAccessibleInterface(&edit)) {
        EXPECT_FALSE(a11y->text(QAccessible::Value).contains(QStringLiteral("ab")));
    }

    edit.setText(QString(60, u'x'));
    EXPECT_EQ(edit.Text().size(), 50);
}

TEST_F(EditsTest, PasswordEditShowsItsOwnMask)
{
    TVTPasswordEdit edit(&FHost);
    edit.SetText(QStringLiteral("secret"));
    EXPECT_EQ(edit.PasswordChar(), QChar(u'*'));
    EXPECT_EQ(edit.displayText(), QStringLiteral("******"));
    edit.SetPasswordChar(QChar(0x25CF));
    EXPECT_EQ(edit.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &edit),
              0x25CF);
    EXPECT_EQ(edit.displayText(), QString(6, QChar(0x25CF)));
    EXPECT_EQ(edit.PasswordChar(), QChar(0x25CF));
    edit.SetPasswordChar(QChar());
    EXPECT_EQ(edit.echoMode(), QLineEdit::Normal);
    EXPECT_EQ(edit.Text(), QStringLiteral("secret"));
}
