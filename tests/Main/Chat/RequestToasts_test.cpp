// The call and remote-assistance toasts: one per user and kind at the work
// area's corner, two users stacked; the peer's cancel closing a toast only
// once an accept at work is done; accept opening the chat window in
// "正在建立连接..."; refusals; a window that cannot be opened; strangers and
// hostile names, and the name's hint as the program's hint window shows it on
// hover.
#include "../../fakes/RecordingWizard.h"
#include "../Lists/BuiltPictures.h"
#include "../support/TestP2PManagers.h"
#include "../support/TestSession.h"
#include "AVChatRequestFrm.h"
#include "CallPages.h"
#include "ChatFrm.h"
#include "ChatTestUsers.h"
#include "ClientSession.h"
#include "RemoteDesktopRequestFrm.h"
#include "RemoteDesktopViewer.h"
#include "TestWait.h"
#include "VTCore_Contacts.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_HintWindow.h"
#include "VTUI_Images.h"
#include "VTUI_PageControl.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPointer>
#include <QWindow>
#include <algorithm>
#include <gtest/gtest.h>

Q_GUI_EXPORT void qt_handleMouseEvent(QWindow *window, const QPointF &local, const QPointF &global,
                                      Qt::MouseButtons state, Qt::MouseButton button,
                                      QEvent::Type type, Qt::KeyboardModifiers mods, int timestamp);

namespace
{

constexpr qint32 Peer = 21, Other = 22, Stranger = 99, Member = 23;
const QRect WorkArea(0, 30, 1600, 870); // a panel at the top

class RequestToasts : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(UseBuiltPictures());
        PutContact(Peer, QStringLiteral(u"王芳"), 1);
        PutContact(Other, QStringLiteral("User22"), 0);
        // The requests the toasts answer: a voice call and remote assistance
        // offered by each peer, held by the session's managers.
        for (qint32 id : {Peer, Other}) {
            Managers.OfferCall(id, true);
            Managers.OfferDesktop(id);
        }
        Links.WorkArea = [] { return WorkArea; };
        Links.Wizard = &Wizard;
    }
    // A contact of the session: the toasts come for contacts and department
    // users only.
    void PutContact(qint32 id, const QString &name, quint8 status)
    {
        auto contact = std::make_shared<TContact>();
        contact->UserId = id;
        contact->NickName = name;
        contact->LoginStatus = status;
        Users[id] = contact;
    }
    void TearDown() override
    {
        CloseAllAVChatRequestForms();
        CloseAllRemoteDesktopRequestForms();
        Windows.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The peers refused, in order, through either manager.
    QList<qint32> Refused() const
    {
        QList<qint32> peers;
        for (const auto &doc : Managers.Connection.Sent)
            if (doc->Name().endsWith(QStringLiteral(".Accept")) &&
                !doc->ReadBool(QStringLiteral("accept")))
                peers << doc->ReadInt32(QStringLiteral("userid"));
        return peers;
    }
    // The accepts the windows sent: every kind of frame for a call, the
    // viewer as the receiver for remote assistance.
    QStringList Orders() const
    {
        QStringList orders;
        for (const auto &doc : Managers.Connection.Sent) {
            if (!doc->ReadBool(QStringLiteral("accept")))
                continue;
            const qint32 id = doc->ReadInt32(QStringLiteral("userid"));
            if (doc->Name() == QStringLiteral("AVChat.Accept")) {
                const TAVChatSessionPtr call = Managers.Calls.FindSession(id, true);
                orders << (call && call->LocalVideoMsg ? QStringLiteral("call accept all")
                                                       : QStringLiteral("call other"));
            } else if (doc->Name() == QStringLiteral("RemoteDesktop.Accept")) {
                const TRemoteDesktopSessionPtr assist = Managers.Desktops.FindSession(id, true);
                orders << (assist && assist->Handle ? QStringLiteral("assist accept")
                                                    : QStringLiteral("assist other"));
            }
        }
        return orders;
    }

    // The facade with real chat windows over the session's managers.
    void UseChatWindows()
    {
        TChatLinks links;
        links.Form.IsForeground = [](const QWidget &) { return true; };
        links.Form.ScreenArea = [](const QWidget &) { return QRect(0, 0, 1600, 900); };
        Windows = std::make_unique<TChatWindows>(Session, links);
        Facade.Slots.OpenChatForm = [this](qint32 id, bool shake) {
            if (OnOpen)
                OnOpen();
            Windows->Open(id, shake);
        };
        Facade.Slots.FindChatForm = [this](qint32 id) -> QWidget * { return Windows->Find(id); };
        Links.Wizard = &Facade;
    }

    QHash<qint32, TOtherUserPtr> Users;
    TRequestToastLinks Links;
    WizardFakes::TRecordingWizard Wizard;
    TDialogWizard Facade;
    std::function<void()> OnOpen;
    SessionTest::TP2PManagers Managers;
    TClientSession Session{[this] {
        TSessionParts parts = SessionTest::UsersParts(Users);
        Managers.AddTo(parts);
        return parts;
    }()};
    std::unique_ptr<TChatWindows> Windows;
};

TEST_F(RequestToasts, OnePerUserAndKindStackedAtTheWorkAreasCorner)
{
    OpenAVChatRequestForm(Session, Peer, true, Links);
    TfrmAVChatRequest *call = FindAVChatRequestForm(Peer);
    ASSERT_TRUE(call);
    OpenAVChatRequestForm(Session, Peer, false, Links); // the same toast comes forward
    OpenAVChatRequestForm(Session, Other, false, Links);
    OpenRemoteDesktopRequestForm(Session, Peer, Links);
    OpenAVChatRequestForm(Session, Stranger, true, Links);
    OpenRemoteDesktopRequestForm(Session, Stranger, Links);
    // A user the session knows only as a group's member gets none either.
    PutChatPeer(Users, Member, QStringLiteral("member"), 1);
    OpenAVChatRequestForm(Session, Member, true, Links);
    OpenRemoteDesktopRequestForm(Session, Member, Links);

    EXPECT_EQ(FindAVChatRequestForm(Peer), call);
    EXPECT_EQ(FindAVChatRequestForm(Stranger), nullptr);
    EXPECT_EQ(FindRemoteDesktopRequestForm(Stranger), nullptr);
    EXPECT_EQ(FindAVChatRequestForm(Member), nullptr);
    EXPECT_EQ(FindRemoteDesktopRequestForm(Member), nullptr);
    TfrmAVChatRequest *video = FindAVChatRequestForm(Other);
    TfrmRemoteDesktopRequest *assist = FindRemoteDesktopRequestForm(Peer);
    ASSERT_TRUE(video && assist);
    // Right above the bottom right of the work area, all at one place.
    const QRect expected(1600 - 282, 30 + 870 - 185, 267, 180);
    for (TfrmRequestToast *toast : std::initializer_list<TfrmRequestToast *>{call, video, assist}) {
        EXPECT_EQ(toast->geometry(), expected);
        EXPECT_TRUE(toast->isVisible());
        EXPECT_TRUE(toast->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(toast->windowFlags() & Qt::WindowType_Mask, Qt::Tool); // not in the taskbar
        EXPECT_FALSE(toast->imgboxFace->Grayed());
    }
    const struct {
        TfrmRequestToast *Toast;
        const char *Name;
        const char16_t *Title, *Text;
    } rows[] = {
        {call, "frmAVChatRequest_21", u"语音会话邀请", u"对方邀请你进行语音会话"},
        {video, "frmAVChatRequest_22", u"视频会话邀请", u"对方邀请你进行视频会话"},
        {assist, "frmRemoteDesktopRequest_21", u"远程协助邀请", u"对方邀请你进行远程协助"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(row.Toast->objectName(), QLatin1String(row.Name));
        EXPECT_EQ(row.Toast->windowTitle(), QString::fromUtf16(row.Title));
        EXPECT_EQ(row.Toast->lblText->Caption(), QString::fromUtf16(row.Text));
    }
    EXPECT_EQ(call->lblShowName->Caption(), QStringLiteral(u"王芳"));

    // The call toast's name opens the contact view; the other's does nothing.
    call->lblShowName->Click();
    assist->lblShowName->Click();
    EXPECT_EQ(Wizard.Calls, QStringList("OpenViewContactForm 21 \"\""));
}

// A facade whose chat windows never open; it runs Opening meanwhile.
struct TOpeningWizard : WizardFakes::TRecordingWizard {
    std::function<void()> Opening;
    void OpenChatForm(qint32 id, bool shake) override
    {
        TRecordingWizard::OpenChatForm(id, shake);
        if (Opening)
            Opening();
    }
};

TEST_F(RequestToasts, ThePeersCancelClosesOnlyOnceAnAcceptAtWorkIsDone)
{
    // Withdrawn before any answer: the timer closes it, nothing is answered.
    OpenRemoteDesktopRequestForm(Session, Other, Links);
    QPointer<TfrmRequestToast> withdrawn = FindRemoteDesktopRequestForm(Other);
    DelayCloseRemoteDesktopRequestForm(Other);
    ASSERT_TRUE(TestWait::WaitUntil([&] { return withdrawn.isNull(); }));
    EXPECT_TRUE(Refused().isEmpty());

    TOpeningWizard opening;
    Links.Wizard = &opening;
    // No window could be opened: the toast stays.
    OpenRemoteDesktopRequestForm(Session, Other, Links);
    TfrmRequestToast *kept = FindRemoteDesktopRequestForm(Other);
    kept->btnAcceptClick();
    EXPECT_TRUE(kept->isVisible());
    EXPECT_EQ(FindRemoteDesktopRequestForm(Other), kept);

    // The cancel arrives while the accept opens the window, and the timer
    // ticks meanwhile: the toast waits until the accept is done.
    OpenAVChatRequestForm(Session, Peer, true, Links);
    QPointer<TfrmAVChatRequest> toast = FindAVChatRequestForm(Peer);
    bool keptWhileOpening = false;
    opening.Opening = [&] {
        DelayCloseAVChatRequestForm(Peer);
        toast->tmCloseTimer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        keptWhileOpening = toast && toast->isVisible();
    };
    toast->btnAcceptClick();
    EXPECT_TRUE(keptWhileOpening);
    EXPECT_EQ(opening.Calls, QStringList({"OpenChatForm 22 false", "FindChatForm 22",
                                          "OpenChatForm 21 false", "FindChatForm 21"}));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return toast.isNull(); }));
    EXPECT_TRUE(Refused().isEmpty());
}

TEST_F(RequestToasts, AcceptOpensTheChatWindowConnectingAndRefuseAnswersThePeer)
{
    UseChatWindows();
    OpenAVChatRequestForm(Session, Peer, true, Links);
    QPointer<TfrmAVChatRequest> call = FindAVChatRequestForm(Peer);
    // The window's opening asks the call toast to give way meanwhile.
    OnOpen = [] { DelayCloseAVChatRequestForm(Peer); };
    call->btnAcceptClick();
    OnOpen = nullptr;
    TfrmChat *window = Windows->Find(Peer);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->objectName(), QStringLiteral("frmChat_21"));
    EXPECT_EQ(window->Calls().StateLabel(true)->Caption(), QStringLiteral(u"正在建立连接..."));
    EXPECT_EQ(window->Pages().Active, cpVoice);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(call.isNull());

    OpenRemoteDesktopRequestForm(Session, Peer, Links);
    QPointer<TfrmRemoteDesktopRequest> assist = FindRemoteDesktopRequestForm(Peer);
    assist->btnAcceptClick();
    EXPECT_EQ(window->RemoteAssist().StateLabel()->Caption(), QStringLiteral(u"正在建立连接..."));
    EXPECT_EQ(window->Pages().Active, cpRemoteDesktop);
    ASSERT_TRUE(window->RemoteAssist().Viewer());
    EXPECT_FALSE(window->RemoteAssist().Viewer()->isVisible());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(assist.isNull());
    EXPECT_EQ(Orders(), QStringList({"call accept all", "assist accept"}));

    // Refusals answer through the kind's manager and close the toast.
    OpenAVChatRequestForm(Session, Other, false, Links);
    OpenRemoteDesktopRequestForm(Session, Other, Links);
    QPointer<TfrmRequestToast> refusedCall = FindAVChatRequestForm(Other);
    QPointer<TfrmRequestToast> refusedAssist = FindRemoteDesktopRequestForm(Other);
    refusedCall->btnRefuseClick();
    refusedAssist->btnRefuseClick();
    EXPECT_EQ(Refused(), QList<qint32>({Other, Other}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(refusedCall.isNull() && refusedAssist.isNull());
    EXPECT_EQ(Windows->Find(Other), nullptr);
}

TEST_F(RequestToasts, HostileNamesStayPlainTextInsideTheToast)
{
    const QString hostile =
        QStringLiteral("<b>x</b><img src=\"http://h/\">&amp;") + QString(300, QChar(u'长'));
    PutContact(Peer, hostile, 1);
    OpenAVChatRequestForm(Session, Peer, true, Links);
    TfrmAVChatRequest *toast = FindAVChatRequestForm(Peer);
    ASSERT_TRUE(toast);
    const QString shown = toast->lblShowName->Caption();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("<b>x</b>"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026)));
    EXPECT_LE(toast->lblShowName->geometry().right(), toast->width());
    // The ellipsis shows: the shortened name fits its label.
    EXPECT_LE(QFontMetrics(toast->lblShowName->Font().ToPixelFont()).horizontalAdvance(shown),
              toast->lblShowName->width());
}

// What the program's hint window shows when the pointer comes to rest on a
// label, moved there as the platform reports it, without a click.
QString HintOnHover(QWidget &label)
{
    THintController *controller = InstallHintWindow();
    QWidget *window = label.window();
    // Two steps, so the pointer moves even when the last hover ended here.
    for (const QPoint step : {QPoint(1, 1), QPoint(4, 4)}) {
        const QPointF at = label.mapTo(window, QPointF(step));
        qt_handleMouseEvent(window->windowHandle(), at, window->mapToGlobal(at), Qt::NoButton,
                            Qt::NoButton, QEvent::MouseMove, Qt::NoModifier, 0);
    }
    const TVTHintWindow *hint = nullptr;
    if (!TestWait::WaitUntil([&] {
            hint = controller->HintWindow();
            return hint && hint->isVisible();
        }))
        return QStringLiteral("(no hint)");
    // One line, as wide as the whole text.
    EXPECT_EQ(hint->size(), HintTextSize(hint->Caption(), hint->font()));
    controller->HideHint();
    return hint->Caption();
}

TEST_F(RequestToasts, TheNamesHintShowsOnHoverAsTheWholeNameInPlainText)
{
    // The toasts come while the user works in another window, which keeps
    // the keyboard; they are never clicked.
    QWidget worked;
    worked.setObjectName(QStringLiteral("worked"));
    worked.setGeometry(100, 100, 300, 200);
    worked.show();
    const QString names[] = {QStringLiteral(u"张磊4"), QStringLiteral(u"<b>李&amp;</b> & <i>"),
                             QStringLiteral("<b>x</b><img src=\"http://h/\">&amp;") +
                                 QString(30, QChar(u'长'))};
    for (const QString &name : names) {
        PutContact(Peer, name, 1);
        OpenAVChatRequestForm(Session, Peer, true, Links);
        OpenRemoteDesktopRequestForm(Session, Peer, Links);
        TfrmRequestToast *const toasts[] = {FindAVChatRequestForm(Peer),
                                            FindRemoteDesktopRequestForm(Peer)};
        ASSERT_TRUE(toasts[0] && toasts[1]);
        // On the screen, and the keyboard back in the user's window.
        ASSERT_TRUE(TestWait::WaitUntil([&] {
            return std::ranges::all_of(toasts, [](const TfrmRequestToast *toast) {
                return toast->windowHandle() && toast->windowHandle()->isExposed();
            });
        }));
        worked.activateWindow();
        ASSERT_TRUE(TestWait::WaitUntil([&] { return QApplication::activeWindow() == &worked; }));
        for (TfrmRequestToast *toast : toasts) {
            ASSERT_FALSE(toast->isActiveWindow());
            ASSERT_EQ(HintOnHover(*toast->lblShowName), name) << toast->objectName().toStdString();
        }
        CloseAllAVChatRequestForms();
        CloseAllRemoteDesktopRequestForms();
    }
}

} // namespace
