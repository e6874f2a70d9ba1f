// The remote-assistance page of the one-to-one chat window over the
// session's remote-desktop manager (the peer's side fed to it as the server
// hands it on): both roles through the action, the buttons and the
// session's signals; the viewer's life (made hidden on accept, shown on
// start, freed by either side's end, closed by the user, gone with the
// window); another peer's signals; a minimised window on a request.
#include "../Lists/BuiltPictures.h"
#include "../support/TestP2PManagers.h"
#include "../support/TestSession.h"
#include "ChatFrm.h"
#include "ChatTestUsers.h"
#include "ClientSession.h"
#include "RecordingPrompts.h"
#include "RemoteAssistPage.h"
#include "RemoteDesktopViewer.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_PageControl.h"
#include "VTUI_WindowShow.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QSignalBlocker>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{

constexpr qint32 Peer = 21, Other = 22;

class ChatRemoteAssist : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        for (qint32 id : {Peer, Other})
            PutChatPeer(Users, id, QStringLiteral("User%1").arg(id), 1);
    }
    void TearDown() override
    {
        Windows.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    TfrmChat *Window()
    {
        if (!Windows) {
            TChatLinks links;
            links.Form.IsForeground = [](const QWidget &) { return true; };
            links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1600, 900); };
            Windows = std::make_unique<TChatWindows>(Session, links);
        }
        return Windows->Open(Peer);
    }
    // What the window asked of the manager, in order.
    QStringList Orders() const
    {
        QStringList orders;
        for (const auto &doc : Managers.Connection.Sent) {
            const QString name = doc->Name();
            if (name == QStringLiteral("RemoteDesktop.Request"))
                orders << QStringLiteral("request");
            else if (name == QStringLiteral("RemoteDesktop.Accept"))
                orders << (doc->ReadBool(QStringLiteral("accept")) ? QStringLiteral("accept")
                                                                   : QStringLiteral("refuse"));
            else if (name == QStringLiteral("RemoteDesktop.Cancel"))
                orders << QStringLiteral("cancel");
        }
        return orders;
    }
    // The viewer the manager repaints, as the accept handed it.
    QObject *Receiver() const
    {
        const TRemoteDesktopSessionPtr session = Managers.Desktops.FindSession(Peer, true);
        return session ? session->Handle.data() : nullptr;
    }
    // The peer's request as the manager takes it (one while it holds a
    // session with him it ignores), unheard by the window: a toast's.
    void OfferUnheard(qint32 from)
    {
        const QSignalBlocker quiet(Session);
        Managers.OfferDesktop(from);
    }
    // The peer's request, then the window hears of it.
    void Offer(qint32 from)
    {
        OfferUnheard(from);
        emit Session.RemoteDesktopRequested(from);
    }
    TChatRemoteAssistPage &Page() { return Window()->RemoteAssist(); }
    static void Press(TVTBaseButton *button) { button->OnClick(button); }
    QString Transcript() { return Window()->ChatBox()->WebBrowser()->toPlainText().trimmed(); }

    QHash<qint32, TOtherUserPtr> Users;
    SessionTest::TP2PManagers Managers;
    TClientSession Session{[this] {
        TSessionParts parts = SessionTest::UsersParts(Users);
        Managers.AddTo(parts);
        return parts;
    }()};
    std::unique_ptr<TChatWindows> Windows;
};

enum class Act {
    Request,
    Offer,
    Accept,
    AcceptToast,
    Refuse,
    HangUp,
    PeerAccepts,
    PeerRefuses,
    Connect,
    Start,
    PeerCancels,
    CloseTab
};

TEST_F(ChatRemoteAssist, BothRolesMoveThePageTheManagerAndTheViewer)
{
    struct Case {
        const char *Name;
        std::vector<Act> Acts;
        const char16_t *Label; // null: the page is closed
        bool AcceptShown;
        QStringList Orders;
        int Viewer;                       // 0 none, 1 hidden, 2 shown
        const char16_t *Notice = nullptr; // the transcript's last notice
    };
    using A = Act;
    // clang-format off
    const Case cases[] = {
        {"request", {A::Request}, u"请求对方远程协助", false, {"request"}, 0},
        {"request accepted", {A::Request, A::PeerAccepts}, u"对方已接受", false, {"request"}, 0,
         u"对方接受了您的远程协助请求。"},
        {"requester to running", {A::Request, A::PeerAccepts, A::Connect, A::Start},
         u"开始远程协助", false, {"request"}, 0, u"对方接受了您的远程协助请求。"},
        {"request refused", {A::Request, A::PeerRefuses}, nullptr, false, {"request"}, 0,
         u"对方拒绝了您的远程协助请求。"},
        {"request withdrawn", {A::Request, A::HangUp}, nullptr, false, {"request", "cancel"}, 0,
         u"你已取消了远程协助会话。"},
        {"requester's session ended by the peer", {A::Request, A::PeerAccepts, A::Start,
         A::PeerCancels}, nullptr, false, {"request"}, 0, u"对方已取消了远程协助会话。"},
        {"request of the peer", {A::Offer}, u"对方请求与你远程协助", true, {}, 0},
        {"accepted on the page", {A::Offer, A::Accept}, u"正在建立连接...", false, {"accept"}, 1},
        {"accepted from the toast", {A::AcceptToast}, u"正在建立连接...", false, {"accept"}, 1},
        {"assisting", {A::Offer, A::Accept, A::Connect, A::Start}, u"开始远程协助", false,
         {"accept"}, 2},
        {"refused on the page", {A::Offer, A::Refuse}, nullptr, false, {"refuse"}, 0},
        {"the tab's close refuses", {A::Offer, A::CloseTab}, nullptr, false, {"refuse"}, 0},
        {"assisting hung up", {A::Offer, A::Accept, A::Start, A::HangUp}, nullptr, false,
         {"accept", "cancel"}, 0, u"你已取消了远程协助会话。"},
        {"assisting ended by the peer", {A::Offer, A::Accept, A::Start, A::PeerCancels}, nullptr,
         false, {"accept"}, 0, u"对方已取消了远程协助会话。"},
        {"the tab's close hangs up", {A::Offer, A::Accept, A::Start, A::CloseTab}, nullptr, false,
         {"accept", "cancel"}, 0, u"你已取消了远程协助会话。"},
        {"a new request after a stale session", {A::Offer, A::Accept, A::Start, A::Offer},
         u"对方请求与你远程协助", true, {"accept"}, 0},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        Windows.reset();
        Managers.Drop({Peer});
        TfrmChat *window = Window();
        TChatRemoteAssistPage &page = window->RemoteAssist();
        for (Act act : c.Acts) {
            switch (act) {
            case A::Request:
                page.RequestAction()->trigger();
                break;
            case A::Offer:
                Offer(Peer);
                break;
            case A::Accept:
                Press(page.AcceptButton());
                break;
            case A::AcceptToast:
                OfferUnheard(Peer);
                window->AcceptRemoteDesktopRequest();
                break;
            case A::Refuse:
                Press(page.RefuseButton());
                break;
            case A::HangUp:
                Press(page.HangUpButton());
                break;
            case A::PeerAccepts:
            case A::PeerRefuses:
                emit Session.RemoteDesktopAccepted(Peer, act == A::PeerAccepts);
                break;
            case A::Connect:
                emit Session.RemoteDesktopConnected(Peer);
                break;
            case A::Start:
                emit Session.RemoteDesktopStarted(Peer);
                break;
            case A::PeerCancels:
                emit Session.RemoteDesktopCancelled(Peer);
                break;
            case A::CloseTab:
                window->RightPage()->OnCloseBtnClick(window->RightPage());
                break;
            }
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(window->Pages().Visible[size_t(cpRemoteDesktop)], c.Label != nullptr);
        if (c.Label) {
            EXPECT_EQ(window->Pages().Active, cpRemoteDesktop);
            EXPECT_EQ(page.StateLabel()->Caption(), QString::fromUtf16(c.Label));
            EXPECT_EQ(page.AcceptButton()->isVisibleTo(window), c.AcceptShown);
            EXPECT_EQ(page.RefuseButton()->isVisibleTo(window), c.AcceptShown);
            EXPECT_EQ(page.HangUpButton()->isVisibleTo(window), !c.AcceptShown);
        }
        EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("btnRemoteDesktop"))->isEnabled(),
                  c.Label == nullptr);
        EXPECT_EQ(Orders(), c.Orders);
        // One viewer at most, handed to the manager as its receiver.
        EXPECT_EQ(page.Viewer() != nullptr, c.Viewer != 0);
        if (page.Viewer()) {
            EXPECT_EQ(page.Viewer()->isVisible(), c.Viewer == 2);
            EXPECT_EQ(Receiver(), page.Viewer());
            EXPECT_EQ(page.Viewer()->windowTitle(), QStringLiteral(u"远程协助 - User21"));
        }
        const QWidgetList windows = QApplication::topLevelWidgets();
        EXPECT_EQ(std::count_if(windows.begin(), windows.end(),
                                [](const QWidget *w) {
                                    return w->objectName() ==
                                           QStringLiteral("frmRemoteDesktopViewer");
                                }),
                  c.Viewer != 0 ? 1 : 0);
        const QString transcript = Transcript();
        if (c.Notice)
            EXPECT_TRUE(transcript.endsWith(QString::fromUtf16(c.Notice)))
                << transcript.toStdString();
        else
            EXPECT_FALSE(transcript.contains(QStringLiteral(u"会话"))) << transcript.toStdString();
    }
}

TEST_F(ChatRemoteAssist, TheUserClosingTheViewerEndsTheSessionWithoutANotice)
{
    TChatRemoteAssistPage &page = Page();
    Offer(Peer);
    Press(page.AcceptButton());
    emit Session.RemoteDesktopStarted(Peer);
    QPointer<TfrmRemoteDesktopViewer> viewer = page.Viewer();
    ASSERT_TRUE(viewer && viewer->isVisible());

    TRecordingBoxes boxes;
    boxes.Answer = mrYes;
    EXPECT_TRUE(viewer->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(viewer.isNull());
    EXPECT_EQ(page.State(), TAssistState::Idle);
    EXPECT_EQ(page.Viewer(), nullptr);
    EXPECT_FALSE(Window()->Pages().Visible[size_t(cpRemoteDesktop)]);
    EXPECT_EQ(Orders(), QStringList({"accept", "cancel"}));
    EXPECT_FALSE(Transcript().contains(QStringLiteral(u"会话")));
    // The peer's cancel that follows finds nothing more to do.
    emit Session.RemoteDesktopCancelled(Peer);
    EXPECT_FALSE(Transcript().contains(QStringLiteral(u"会话")));
}

TEST_F(ChatRemoteAssist, ClosingTheWindowWithALiveViewerCancelsOnceAndFreesIt)
{
    TChatRemoteAssistPage &page = Page();
    Offer(Peer);
    Press(page.AcceptButton());
    emit Session.RemoteDesktopStarted(Peer);
    QPointer<TfrmRemoteDesktopViewer> viewer = page.Viewer();
    ASSERT_TRUE(viewer);

    TRecordingBoxes boxes; // the viewer asks nothing as it goes with the window
    Windows->CloseAll();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(viewer.isNull());
    EXPECT_EQ(Orders(), QStringList({"accept", "cancel"}));
    EXPECT_TRUE(boxes.Texts.isEmpty());
}

TEST_F(ChatRemoteAssist, ARequestRestoresTheWindowAndAnotherPeersSignalsChangeNothing)
{
    TfrmChat *window = Window();
    TChatRemoteAssistPage &page = Page();
    Offer(Other);
    emit Session.RemoteDesktopStarted(Other);
    EXPECT_EQ(page.State(), TAssistState::Idle);

    window->showMinimized();
    Offer(Peer);
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(page.State(), TAssistState::Requested);
    emit Session.RemoteDesktopCancelled(Other);
    emit Session.RemoteDesktopAccepted(Other, false);
    EXPECT_EQ(page.State(), TAssistState::Requested);
    // Set-up signals before the user answered change nothing.
    emit Session.RemoteDesktopStarted(Peer);
    EXPECT_EQ(page.State(), TAssistState::Requested);
    EXPECT_EQ(page.Viewer(), nullptr);
    EXPECT_TRUE(Orders().isEmpty());
}

// A window manager may keep the window off the screen while Qt still calls
// it restored: a request asks for attention however the window stands,
// unless it is the window the user works in.
TEST_F(ChatRemoteAssist, ARequestInAWindowNotInUseAsksForAttention)
{
    TfrmChat *window = Window();
    window->show();
    QWidget work;
    work.setObjectName(QStringLiteral("work"));
    ShowAsked(work);
    QStringList asked;
    SetAskForAttention([&](QWidget &target, bool ask) {
        if (ask)
            asked.append(target.objectName());
    });
    Offer(Peer);
    SetAskForAttention({});
    EXPECT_EQ(Page().State(), TAssistState::Requested);
    EXPECT_EQ(asked, QStringList{window->objectName()});
}

} // namespace
