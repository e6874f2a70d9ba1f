// The multi-send window over a chat and a transfer manager of their own:
// the modes, the receivers (never the user himself, never twice, looked up
// when sent), one message per receiver with one echo, the file rows and one
// offer per file and receiver, then the transfer manager.
#include "../../Core/Managers/FileTransTestHost.h"
#include "../../Core/Managers/RecordingSession.h"
#include "../Lists/BuiltPictures.h"
#include "../support/TestSession.h"
#include "BTDOC20.h"
#include "ClientSession.h"
#include "MultiSendFrm.h"
#include "MultiSendRows.h"
#include "RecordingPrompts.h"
#include "RecordingWizard.h"
#include "VTCore_Chat.h"
#include "VTCore_FileTrans.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_RichEdit.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QSet>
#include <gtest/gtest.h>
#include <map>

using WizardFakes::TRecordingWizard;

namespace
{

constexpr qint32 Own = 500;

class TPickingWizard : public TRecordingWizard
{
public:
    std::optional<TPickedContacts> Picked;
    std::optional<TPickedContacts> PickContacts(const TPickContactsOptions &options) override
    {
        TRecordingWizard::PickContacts(options);
        return Picked;
    }
};

class MultiSend : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        for (const qint32 id : {Own, 501, 502, 503, 504})
            Put(id, QStringLiteral("User %1").arg(id),
                QStringLiteral("1390000%1").arg(id, 4, 10, QLatin1Char('0')));
    }
    void TearDown() override { CloseAllMultiSendForms(); }
    void Put(qint32 id, const QString &name, const QString &mobile)
    {
        auto user = std::make_shared<TOtherUser>();
        user->UserId = id;
        user->NickName = name;
        user->Mobile = mobile;
        user->LoginStatus = 1;
        Users[id] = user;
    }
    TMultiSendLinks Links()
    {
        TMultiSendLinks links;
        links.Form.IsForeground = [](const QWidget &) { return true; };
        links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1280, 1000); };
        links.FileSize = [this](const QString &path) { return Sizes.value(path, 10); };
        links.FolderSize = [this](const QString &path) { return Sizes.value(path, 10); };
        links.Wizard = &Wizard;
        return links;
    }
    TfrmMultiSend *Open(const QString &mode, const QString &users)
    {
        return OpenMultiSendForm(Session, Links(), QStringLiteral("caption"),
                                 QStringLiteral("prompt"), users, QString(), mode);
    }
    QList<qint32> SentTo(const char *command, const char *node) const
    {
        QList<qint32> ids;
        for (const auto &doc : Engine.SentNamed(QLatin1String(command)))
            ids.append(doc->ReadInt32(QLatin1String(node)));
        return ids;
    }

    TRecordingSession Engine;
    THost Host;
    TFileTransManager Files{Engine, Host};
    TChatNeighbours Neighbours;
    TChatManager Chat{Engine, Neighbours};
    QHash<qint32, TOtherUserPtr> Users;
    std::unique_ptr<TCurrentUser> Me = SessionTest::OwnUser(QStringLiteral("Me"), Own);
    // A session over the fixture's users, own user and managers: the
    // requests are read from the recording engine under them.
    TClientSession Session{[this] {
        TSessionParts parts = SessionTest::UsersParts(Users, Me.get());
        parts.Chat = &Chat;
        parts.FileTrans = &Files;
        return parts;
    }()};
    TPickingWizard Wizard;
    TRecordingBoxes Boxes;
    TRecordingPrompts ShellAnswers;
    QHash<QString, qint64> Sizes;
};

TEST(MultiSendRules, ModesSizesAndIds)
{
    const std::pair<const char *, TMultiSendMode> modes[] = {
        {"SendMessage", TMultiSendMode::Message}, {"sendsms", TMultiSendMode::SMS},
        {"SENDFILES", TMultiSendMode::Files},     {"SendDirs", TMultiSendMode::Dirs},
        {"SendFax", TMultiSendMode::Message},     {"", TMultiSendMode::Message}};
    for (const auto &[text, mode] : modes)
        EXPECT_EQ(ParseMultiSendMode(QLatin1String(text)), mode) << text;

    const std::pair<qint64, const char *> sizes[] = {{-5, "-5B"},
                                                     {0, "0B"},
                                                     {1023, "1023B"},
                                                     {1024, "1.00KB"},
                                                     {1536, "1.50KB"},
                                                     {13107200, "12.50MB"},
                                                     {1073741824, "1.00GB"},
                                                     {5368709120LL, "5.00GB"}};
    for (const auto &[size, text] : sizes)
        EXPECT_EQ(FormatFileSize(size), QLatin1String(text)) << size;

    EXPECT_EQ(MultiSendIds(QStringLiteral("1, 2,x,3")), (QList<qint32>{1, 2, 0, 3}));
    EXPECT_TRUE(MultiSendIds(QStringLiteral(" ")).isEmpty());
    const TMultiSendFile folder = MakeMultiSendFile(QStringLiteral("/home/u/Docs/"), true, 5);
    EXPECT_EQ(folder.ShowName, QStringLiteral("Docs"));
}

TEST_F(MultiSend, FiveIdsWithTheUserHimselfAndAnUnknownOneListFourOnce)
{
    TfrmMultiSend *window =
        Open(QStringLiteral("SendMessage"), QStringLiteral("501,500,502,503,999,504,501"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("frmMultiSend"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("caption"));
    EXPECT_EQ(window->Receivers().size(), 4u);
    EXPECT_EQ(window->UserCountLabel()->Caption(), QStringLiteral("4"));
    EXPECT_EQ(window->UsersView()->Rows().Count(), 4);

    // The picker leaves out who is listed; what it answers is added once.
    Wizard.Picked = TPickedContacts{};
    Wizard.Picked->UserIds = {504, Own, 505};
    Put(505, QStringLiteral("New"), QString());
    window->AddUsersFromPicker();
    ASSERT_FALSE(Wizard.Calls.isEmpty());
    EXPECT_TRUE(Wizard.Calls.last().contains(QStringLiteral("501")));
    EXPECT_EQ(window->Receivers().size(), 5u);
    window->RemoveReceiver({TfrmMultiSend::UserKind, 502});
    EXPECT_EQ(window->UserCountLabel()->Caption(), QStringLiteral("4"));
}

TEST_F(MultiSend, OneMessagePerReceiverWithItsOwnIdAndOneEcho)
{
    TfrmMultiSend *window = Open(QStringLiteral("SendMessage"), QStringLiteral("501,502,503"));
    ASSERT_NE(window, nullptr);
    window->SendByMode();
    EXPECT_EQ(Boxes.Texts, QStringList{QStringLiteral(u"不能发送空消息！")});
    const int shown = window->ChatBox()->ItemCount();

    // A receiver gone since (a new login): passed over when sending.
    Users.remove(503);
    window->InputBox()->setPlainText(QStringLiteral("meeting at ten"));
    window->SendByMode();
    EXPECT_EQ(SentTo("Chat.SendMessage", "userid"), (QList<qint32>{501, 502}));
    QSet<QString> ids;
    for (const auto &doc : Engine.SentNamed(QStringLiteral("Chat.SendMessage")))
        ids.insert(doc->ReadString(QStringLiteral("msgid")));
    EXPECT_EQ(ids.size(), 2);
    EXPECT_EQ(window->ChatBox()->ItemCount(), shown + 1);
    EXPECT_TRUE(
        window->ChatBox()->WebBrowser()->toPlainText().contains(QStringLiteral("meeting at ten")));
    EXPECT_TRUE(window->InputBox()->toPlainText().isEmpty());
    EXPECT_TRUE(window->isVisible());

    // No receivers: refused.
    for (const qint32 id : {501, 502, 503})
        window->RemoveReceiver({TfrmMultiSend::UserKind, id});
    window->InputBox()->setPlainText(QStringLiteral("again"));
    window->SendByMode();
    EXPECT_EQ(Boxes.Texts.last(), QStringLiteral(u"请添加接收人员！"));
}

TEST_F(MultiSend, TwoFilesToThreeReceiversMakeSixOffersThenTheTransferManager)
{
    QPointer<TfrmMultiSend> window =
        Open(QStringLiteral("SendFiles"), QStringLiteral("501,502,503"));
    ASSERT_TRUE(window);
    window->SendByMode();
    EXPECT_EQ(Boxes.Texts, QStringList{QStringLiteral(u"请添加需要发送的文件！")});

    Sizes.insert(QStringLiteral("/data/huge.iso"), 5LL << 30);
    Sizes.insert(QStringLiteral("/data/edge.bin"), MultiSendSizeLimit);
    ShellAnswers.FileAnswer = QStringLiteral("/data/a.txt");
    window->AddFilesFromDialog();
    EXPECT_FALSE(window->AddPath(QStringLiteral("/data/a.txt"), false));
    EXPECT_TRUE(window->AddPath(QStringLiteral("/data/A.txt"), false)); // another file here
    EXPECT_FALSE(window->AddPath(QStringLiteral("/data/huge.iso"), false));
    EXPECT_FALSE(window->AddPath(QStringLiteral("/data/edge.bin"), false));
    ASSERT_EQ(window->Files().size(), 2u);
    EXPECT_EQ(window->FilesView()->Rows().Count(), 2);

    window->SendByMode();
    const auto offers = Engine.SentNamed(QStringLiteral("FileTrans.SendFile"));
    ASSERT_EQ(offers.size(), 6u);
    QStringList order;
    for (const auto &doc : offers)
        order << doc->ReadString(QStringLiteral("filename")) + u'>' +
                     QString::number(doc->ReadInt32(QStringLiteral("receiver_userid")));
    EXPECT_EQ(order, (QStringList{"a.txt>501", "a.txt>502", "a.txt>503", "A.txt>501", "A.txt>502",
                                  "A.txt>503"}));
    EXPECT_TRUE(Wizard.Calls.contains(QStringLiteral("OpenFileTransMngForm")));
    // Closed: its deletion is queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(MultiSend, FolderModeTakesTheFolderChooserAndAnyOtherModeIsMessages)
{
    TfrmMultiSend *folders = Open(QStringLiteral("SendDirs"), QStringLiteral("501"));
    ASSERT_NE(folders, nullptr);
    Sizes.insert(QStringLiteral("/data/docs"), 13107200);
    ShellAnswers.FileAnswer = QStringLiteral("/data/docs");
    folders->AddFilesFromDialog();
    EXPECT_EQ(ShellAnswers.Calls.last(), QStringLiteral(u"folder 请选择一个文件夹:"));
    ASSERT_EQ(folders->Files().size(), 1u);
    EXPECT_TRUE(folders->Files().front().IsDir);
    EXPECT_EQ(folders->Files().front().FileSizeText, QStringLiteral("12.50MB"));
    EXPECT_EQ(MultiSendFormCount(), 1);

    TfrmMultiSend *other = Open(QStringLiteral("SendPigeons"), QStringLiteral("501"));
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->SendMode(), TMultiSendMode::Message);
    EXPECT_FALSE(other->FilesView()->isVisible());
    EXPECT_EQ(MultiSendFormCount(), 2);
    CloseAllMultiSendForms();
    EXPECT_EQ(MultiSendFormCount(), 0);
}

TEST_F(MultiSend, SMSModeListsOnlyReceiversWithANumberAndTellsHowManyThePickerLost)
{
    Put(502, QStringLiteral("No number"), QString());
    Put(503, QStringLiteral("Bad number"), QStringLiteral("12345"));
    TfrmMultiSend *window = Open(QStringLiteral("SendSMS"), QStringLiteral("501,502,503"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Receivers().size(), 1u);
    EXPECT_TRUE(Boxes.Texts.isEmpty()); // the starting list is quiet

    Wizard.Picked = TPickedContacts{};
    Wizard.Picked->UserIds = {502, 503, 504};
    window->AddUsersFromPicker();
    ASSERT_FALSE(Wizard.Calls.isEmpty());
    EXPECT_TRUE(Wizard.Calls.last().endsWith(QStringLiteral(" sms")));
    EXPECT_EQ(window->Receivers().size(), 2u);
    EXPECT_EQ(Boxes.Texts, QStringList{QStringLiteral(u"2 个用户没有手机号码，已被忽略！")});
}

TEST_F(MultiSend, SMSGoesOncePerReceiverAndTypedNumberAndNotAtAllOnABadNumber)
{
    TfrmMultiSend *window = Open(QStringLiteral("SendSMS"), QStringLiteral("501,502"));
    ASSERT_NE(window, nullptr);
    window->InputBox()->setPlainText(QStringLiteral("system upgrade\ntonight"));
    const QString bad[] = {QStringLiteral("13600001111,0"),
                           QStringLiteral("13600001111,1360000x222"),
                           QStringLiteral("13600001111,,13600002222")};
    for (const QString &typed : bad) {
        window->NumbersEdit()->SetText(typed);
        window->SendByMode();
    }
    EXPECT_TRUE(Engine.SentNamed(QStringLiteral("Chat.SendSMS")).empty());
    EXPECT_EQ(Boxes.Texts.size(), std::size(bad));

    // A full-width comma and blanks inside the numbers.
    window->NumbersEdit()->SetText(QStringLiteral(u"136 0000 1111，13600002222"));
    window->SendByMode();
    const auto sent = Engine.SentNamed(QStringLiteral("Chat.SendSMS"));
    ASSERT_EQ(sent.size(), 4u);
    QStringList roads;
    QSet<QString> ids;
    for (const auto &doc : sent) {
        roads << QString::number(doc->ReadInt32(QStringLiteral("userid"))) + u'>' +
                     doc->ReadString(QStringLiteral("mobile"));
        ids.insert(doc->ReadString(QStringLiteral("msgid")));
        EXPECT_EQ(doc->ReadString(QStringLiteral("content")),
                  QStringLiteral("system upgradetonight"));
    }
    EXPECT_EQ(roads, (QStringList{"501>13900000501", "502>13900000502", "0>13600001111",
                                  "0>13600002222"}));
    EXPECT_EQ(ids.size(), 4);
    // Nothing was sent as an instant message.
    EXPECT_TRUE(Engine.SentNamed(QStringLiteral("Chat.SendMessage")).empty());
    EXPECT_TRUE(window->InputBox()->toPlainText().isEmpty());

    // No receivers and no numbers: refused.
    for (const qint32 id : {501, 502})
        window->RemoveReceiver({TfrmMultiSend::UserKind, id});
    window->NumbersEdit()->SetText(QString());
    window->InputBox()->setPlainText(QStringLiteral("again"));
    window->SendByMode();
    EXPECT_EQ(Boxes.Texts.last(), QStringLiteral(u"请添加接收人员或直接输入手机号码！"));
}

} // namespace

TEST_F(MultiSend, TheReceiversMenuViewsEitherKindAndChatsOnlyWithAUser)
{
    TfrmMultiSend *window = Open(QStringLiteral("SendMessage"), QStringLiteral("501"));
    ASSERT_NE(window, nullptr);
    const TListKey user{TfrmMultiSend::UserKind, 501};
    const TListKey item{TfrmMultiSend::ItemKind, 77};
    const struct {
        TListKey Key;
        QString Entry; // empty: a double click
        QString Call;  // empty: the entry is hidden
    } cases[] = {
        {user, QStringLiteral(u"查看资料"), QStringLiteral("OpenViewContactForm 501 \"\"")},
        {user, QStringLiteral(u"打开聊天窗口"), QStringLiteral("OpenChatForm 501 false")},
        {item, QStringLiteral(u"查看资料"), QStringLiteral("OpenViewAddrLstItemForm 77")},
        {item, QStringLiteral(u"打开聊天窗口"), QString()},
        {user, QString(), QStringLiteral("OpenViewContactForm 501 \"\"")},
        {item, QString(), QStringLiteral("OpenViewAddrLstItemForm 77")},
    };
    for (const auto &c : cases) {
        Wizard.Calls.clear();
        if (c.Entry.isEmpty()) {
            window->UsersView()->OnActivate(c.Key);
        } else {
            window->zvUsersZonePopup(c.Key, QPoint(10, 10));
            QAction *entry = nullptr;
            for (QAction *action : window->UsersMenu()->actions())
                if (action->text() == c.Entry)
                    entry = action;
            ASSERT_TRUE(entry);
            EXPECT_EQ(entry->isVisible(), !c.Call.isEmpty()) << c.Entry.toStdString();
            window->UsersMenu()->hide();
            if (!entry->isVisible())
                continue;
            entry->trigger();
        }
        EXPECT_EQ(Wizard.Calls, QStringList{c.Call}) << c.Entry.toStdString();
    }
}

TEST_F(MultiSend, TheFormIsFixedAtSixHundredTenByFourHundredThirteenInEachMode)
{
    const struct {
        const char *Mode;
        QRect Transcript;
        bool Files;
    } cases[] = {
        {"SendMessage", {8, 89, 409, 168}, false},
        {"SendSMS", {8, 89, 409, 168}, false},
        {"SendFiles", {8, 34, 409, 223}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Mode);
        TfrmMultiSend *window = Open(QLatin1String(c.Mode), QStringLiteral("501"));
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(window->ClientSize(), MultiSendClient);
        EXPECT_EQ(window->minimumSize(), window->maximumSize());
        const auto client = [window](const QWidget *control) {
            return control->geometry().translated(-window->Frame().ContentOrigin());
        };
        if (!c.Files)
            EXPECT_EQ(client(window->ChatBox()), c.Transcript);
        else
            EXPECT_EQ(client(window->FilesView()), QRect(8, 34, 409, 343));
        EXPECT_EQ(client(window->InputBox()), QRect(8, 283, 409, 94));
        EXPECT_EQ(client(window->CloseButton()), QRect(271, 383, 70, 22));
        EXPECT_EQ(client(window->SendButton()), QRect(347, 383, 70, 22));
        EXPECT_EQ(client(window->RightPage()).bottomRight(), QPoint(602, 404));
        EXPECT_FALSE(window->MiddleStrip()->isVisible());
        window->close();
    }
}

// The add button lies wholly inside the window's client area, on the
// receivers' page, whatever the mode; a click at its middle reaches it and
// opens the picker.
TEST_F(MultiSend, TheAddButtonLiesInsideTheClientAreaAndAClickAtItsMiddleOpensThePicker)
{
    for (const char *mode : {"SendMessage", "SendSMS", "SendFiles"}) {
        SCOPED_TRACE(mode);
        TfrmMultiSend *window = Open(QLatin1String(mode), QStringLiteral("501"));
        ASSERT_NE(window, nullptr);
        QApplication::processEvents();
        auto *button = window->findChild<QWidget *>(QStringLiteral("btnAddUsers"));
        ASSERT_NE(button, nullptr);
        const QRect at(button->mapTo(window, QPoint(0, 0)), button->size());
        const QRect client(window->Frame().ContentOrigin(), window->ClientSize());
        const QRect page(window->RightPage()->mapTo(window, QPoint(0, 0)),
                         window->RightPage()->size());
        EXPECT_EQ(at.size(), QSize(22, 22));
        EXPECT_TRUE(client.contains(at)) << at.x() << "," << at.y() << " in " << client.width();
        EXPECT_TRUE(page.contains(at))
            << at.x() << "," << at.y() << " in " << page.x() << "+" << page.width();

        const QPoint middle = at.center();
        QWidget *hit = window->childAt(middle);
        ASSERT_EQ(hit, button);
        const qsizetype before = Wizard.Calls.size();
        const QPoint local = button->mapFrom(window, middle);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, local, button->mapToGlobal(local), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(button, &event);
        }
        EXPECT_GT(Wizard.Calls.size(), before);
        window->close();
    }
}
