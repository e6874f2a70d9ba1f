// Windows that open by themselves while the user works, in the real program
// on a private X server (without a window manager, under openbox, and on a
// 1024x768 screen under icewm, and metacity when asked), with the real pointer and
// keyboard (xdotool); where they lie is read from the X server's own
// stacking order and frames, not from the program:
// - Web visitors arrive a few seconds apart while the user types in a
//   colleague's chat (three; ten on the small screen): each visitor's
//   window shows, wholly on the screen, with at least its caption in sight
//   (no window over it but the chat in use and a window kept above all, the
//   main window staying on top, and these leave a strip of it showing), and
//   stays so while the user types on; under a window manager each asks for
//   attention (the demands-attention state or the urgency hint); every
//   letter lands in the chat, none in a visitor's window. VT_TEST_BUSY=N
//   keeps N busy loops running meanwhile (the machine's load).
//   Once the last came, no visitor's window lies over the start of
//   another's caption either: each new one was placed clear of those
//   waiting (on the larger screen, where there is room for it).
// - Under openbox, twenty visitors wait and the window manager is killed and
//   started again, or another replaces it (`openbox --replace`): it frames
//   and stacks every window anew, and no window of the program is active
//   after it. The chat in use comes back over them, and a click at its
//   input and a line typed reach the colleague.
// - Under openbox with the program's icon in a tray (trayer) and three
//   visitors waiting: the chat closed by Escape, minimised and restored
//   from the task bar, the manager restarted and replaced: openbox still
//   runs after each (a request naming the tray icon's window, or one the
//   manager has not taken, crashed it), and the task bar's ask for a
//   visitor then takes the keyboard and the line reaches him.
// - Under openbox, a visitor's window waits (it opened by itself while the
//   user typed in the chat) and the task bar asks for it (_NET_ACTIVE_WINDOW
//   from a pager): it comes forward (nothing lies over it but a window kept
//   above all) with the keyboard, and the line the user then types and
//   sends goes to that visitor, not to the colleague.
#include "SteadyTypist.h"
#include "VTUI_UnaskedPlace.h"
#include "XDemoRun.h"
#include "XStacking.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace
{

using namespace ClientRun;

// WM_HINTS' urgency flag.
constexpr std::uint32_t UrgencyFlag = 1u << 8;
// Twenty waiting while the window manager is replaced.
constexpr int VisitorsWaiting = 20;
// Letters typed before the first visitor comes.
constexpr int LettersFirst = 4;
// At most, while a visitor's window comes until it shows in sight: ten
// seconds of typing.
constexpr int MostUntilShown = 40;
// Letters typed once it shows: a couple of seconds before the next comes.
constexpr int LettersBetween = 8;
// How long a window asked for from the task bar may take to come forward.
constexpr std::chrono::milliseconds SettlePatience = std::chrono::seconds(10);
const QString Answer = QStringLiteral("price is ok");

// The window manager of a run, and what it plays.
struct TSetting {
    // "none", or the manager VT_TEST_WM names (WindowManagerOnX.h).
    const char *Manager;
    int Visitors;
    bool SmallScreen;
    bool TaskBarAsk;
    bool ManagerRestarted;
    bool ManagerReplaced;
    bool TrayRoads;
};

// Busy loops keeping the machine loaded while they live (VT_TEST_BUSY).
class TBusyLoops
{
public:
    TBusyLoops()
    {
        const int count = qEnvironmentVariableIntValue("VT_TEST_BUSY");
        for (int i = 0; i < count; ++i) {
            FLoops.push_back(std::make_unique<QProcess>());
            FLoops.back()->start(QStringLiteral("sh"),
                                 {QStringLiteral("-c"), QStringLiteral("while :; do :; done")});
        }
    }
    ~TBusyLoops()
    {
        for (const auto &loop : FLoops) {
            loop->kill();
            loop->waitForFinished(5000);
        }
    }
    TBusyLoops(const TBusyLoops &) = delete;
    TBusyLoops &operator=(const TBusyLoops &) = delete;

private:
    std::vector<std::unique_ptr<QProcess>> FLoops;
};

class TUnaskedStackRun : public TXDemoRun
{
public:
    explicit TUnaskedStackRun(const TSetting &setting)
        : TXDemoRun(QByteArray(setting.Manager) != "none"), FSetting(setting)
    {
        if (FUnderOpenbox)
            qputenv("VT_TEST_WM", setting.Manager);
        if (setting.SmallScreen)
            FScreenSize = QStringLiteral("1024x768x24");
        FEnvironment.insert(QStringLiteral("VT_STACK_DECISIONS"), QStringLiteral("1"));
        FEnvironment.insert(QStringLiteral("VT_KEY_DECISIONS"), QStringLiteral("1"));
    }

    ~TUnaskedStackRun() override
    {
        for (QProcess *manager : {&FReplacing, &FNewManager})
            if (manager->state() != QProcess::NotRunning) {
                manager->terminate();
                manager->waitForFinished(5000);
            }
    }

private:
    void Play() override
    {
        FChat = QStringLiteral("frmChat_%1").arg(FColleague);
        FInput = FChat + QStringLiteral("/edtInput");
        if (FSetting.Visitors > 0)
            VisitorsArriveWhileTheUserTypes();
        // Without a window manager there is no task bar to ask.
        if (FSetting.TaskBarAsk)
            VisitorAskedFromTheTaskBar();
        if (FSetting.ManagerRestarted || FSetting.ManagerReplaced)
            ManagerRestartedWhileVisitorsWait();
        if (FSetting.TrayRoads)
            RoadsWithTheIconInATray();
    }

    // The chat (opened the first time, left where the program put it: the
    // visitors' windows come where it is) has the keyboard, its input
    // emptied.
    ::testing::AssertionResult ChatInUse()
    {
        if (!Windows().contains(FChat))
            if (::testing::AssertionResult opened = FDemo.OpenChatWindow(FColleague); !opened)
                return opened;
        if (!FDesktop.ClickInto(Client(), FInput) || !WaitForActive(FChat) ||
            !FDesktop.Key(QStringLiteral("ctrl+a")) || !FDesktop.Key(QStringLiteral("Delete")) ||
            !WaitForText(FInput, QString()))
            return ::testing::AssertionFailure()
                   << "no keyboard in the chat's input: it is in " << Active().toStdString()
                   << "; the input holds " << Text(FInput).toStdString();
        return ::testing::AssertionSuccess();
    }

    // A visitor arrives (his window comes later); its name.
    QString VisitorArrives()
    {
        const qint32 id = FPeer.Visitors().Arrive();
        EXPECT_NE(id, 0) << "no visitor arrived";
        const QString window = QStringLiteral("frmWebVisitorChat_%1").arg(id);
        FVisitors.append(window);
        return window;
    }

    // Nothing lies over the start of the window's caption but the chat in
    // use, windows kept above all and the visitors' windows that came after
    // it (where those lie is the placement's part; that they lie over it,
    // the order's); placed, not even those.
    ::testing::AssertionResult InSight(const QString &window, bool placed = false)
    {
        QHash<QString, QString> named;
        TStackingReading reading;
        const qsizetype index = FVisitors.indexOf(window);
        QStringList names = FVisitors.mid(index);
        names.append(FChat);
        if (::testing::AssertionResult read = ReadNow(FDesktop, Client(), names, named, reading);
            !read)
            return read;
        const auto at = ShownAt(reading, named.key(window));
        if (at == reading.Shown.end())
            return ::testing::AssertionFailure()
                   << window.toStdString() << " is not shown; " << DescribeStacking(reading, named);
        QList<xcb_window_t> allowed = reading.KeptAbove;
        for (const QString &name : names.mid(1))
            if (!placed || name == FChat)
                allowed.append(reading.Frames.value(named.key(name)));
        const QRect start(at->Rect.topLeft(),
                          QSize(std::min(UnaskedCaptionStart, at->Rect.width()),
                                std::min(UnaskedCaptionShown, at->Rect.height())));
        for (auto above = at + 1; above != reading.Shown.end(); ++above)
            if (!allowed.contains(above->Frame) && above->Rect.intersects(start))
                return ::testing::AssertionFailure()
                       << window.toStdString() << "'s caption starts under "
                       << FrameName(reading, above->Frame, named).toStdString() << "; "
                       << DescribeStacking(reading, named);
        return ::testing::AssertionSuccess();
    }

    void VisitorsArriveWhileTheUserTypes()
    {
        SCOPED_TRACE("visitors arrive while the user types in the chat");
        ASSERT_TRUE(ChatInUse());
        const TBusyLoops busy;
        TSteadyTypist typist(FDesktop, u'u');
        ASSERT_TRUE(typist.Type(LettersFirst));
        for (int i = 0; i < FSetting.Visitors; ++i) {
            const QString visitor = VisitorArrives();
            SCOPED_TRACE(visitor.toStdString());
            const bool cameInSight =
                typist.TypeUntil([&] { return Windows().contains(visitor) && InSight(visitor); },
                                 int(typist.Typed().size()) + MostUntilShown);
            ASSERT_TRUE(typist.Type(LettersBetween));
            // Still in sight as the user types on: a window that showed on
            // top for a moment, then went under the others, was not seen.
            EXPECT_TRUE(InSight(visitor))
                << (cameInSight ? "it showed in sight, then went out of it"
                                : "it never showed in sight while the user typed");
            if (FUnderOpenbox) {
                EXPECT_TRUE(TestWait::WaitUntil([&] { return Asks(visitor); }, SettlePatience))
                    << "it does not ask for attention";
            }
        }
        // Every one still in sight once the last came, under the chat; on
        // the larger screen none over another's caption.
        for (const QString &visitor : FVisitors)
            EXPECT_TRUE(InSight(visitor, !FSetting.SmallScreen)) << visitor.toStdString();
        EXPECT_TRUE(InFront(FDesktop, Client(), FChat));
        EXPECT_TRUE(WaitForText(FInput, typist.Typed()))
            << "the chat's input holds " << Text(FInput).toStdString() << "; the keyboard in "
            << Active().toStdString();
        EXPECT_TRUE(Active().startsWith(FChat + u'/')) << Active().toStdString();
        for (const QString &visitor : FVisitors)
            EXPECT_EQ(Text(visitor + QStringLiteral("/edtInput")).toStdString(), "")
                << visitor.toStdString();
    }

    // Who received a line holding text: "visitor ID" or "user ID" each.
    QStringList Receivers(const QString &text)
    {
        QStringList receivers;
        for (const auto &doc : TestPeer::ReceivedDocuments(FPeer.Server())) {
            if (!doc->ReadString(QStringLiteral("content")).contains(text))
                continue;
            if (doc->Name() == u"Chat.SendMessage")
                receivers.append(
                    QStringLiteral("user %1").arg(doc->ReadInt32(QStringLiteral("userid"))));
            else if (doc->Name() == u"WebVisitors.MessageToWebVisitor")
                receivers.append(
                    QStringLiteral("visitor %1").arg(doc->ReadInt32(QStringLiteral("visitorid"))));
        }
        return receivers;
    }

    // The task bar asks for a visitor's window (_NET_ACTIVE_WINDOW from a
    // pager): it comes forward (nothing lies over it but a window kept above
    // all) with the keyboard, and the line the user types and sends reaches
    // that visitor, not the colleague.
    void AnsweredFromTheTaskBar(const QString &visitor, const QString &line)
    {
        const std::optional<TPlace> place = PlaceOf(Client(), visitor);
        ASSERT_TRUE(place);
        ASSERT_TRUE(FDesktop.Do({QStringLiteral("windowactivate"), place->Window}));
        EXPECT_TRUE(WaitForActive(visitor)) << "the keyboard stayed in " << Active().toStdString();
        EXPECT_TRUE(TestWait::WaitUntil([&] { return bool(InFront(FDesktop, Client(), visitor)); },
                                        SettlePatience))
            << "it did not come forward: " << InFront(FDesktop, Client(), visitor).message();
        // The user sees it come forward and answers the visitor.
        ASSERT_TRUE(FDesktop.Type(line, 30));
        ASSERT_TRUE(FDesktop.Key(QStringLiteral("Return")));
        QStringList receivers;
        EXPECT_TRUE(TestWait::WaitUntil(
            [&] {
                receivers = Receivers(line);
                return !receivers.isEmpty();
            },
            WindowPatience))
            << "the line went nowhere: the visitor's input holds "
            << Text(visitor + QStringLiteral("/edtInput")).toStdString()
            << ", the chat's input holds " << Text(FInput).toStdString();
        EXPECT_EQ(receivers.join(QStringLiteral(", ")).toStdString(),
                  (QStringLiteral("visitor ") + visitor.section(u'_', 1)).toStdString())
            << "(user " << FColleague << " is the colleague)";
        EXPECT_TRUE(Active().startsWith(visitor + u'/')) << Active().toStdString();
    }

    void VisitorAskedFromTheTaskBar()
    {
        SCOPED_TRACE("the task bar asks for a waiting visitor's window");
        ASSERT_TRUE(ChatInUse());
        TSteadyTypist typist(FDesktop, u'v');
        ASSERT_TRUE(typist.Type(LettersFirst));
        const QString visitor = VisitorArrives();
        ASSERT_TRUE(typist.TypeUntil([&] { return Windows().contains(visitor); },
                                     LettersFirst + MostUntilShown))
            << visitor.toStdString() << " did not open";
        ASSERT_TRUE(typist.Type(LettersBetween));
        // It waits, not taken up: the letters went on in the chat.
        ASSERT_TRUE(WaitForText(FInput, typist.Typed()))
            << "the chat's input holds " << Text(FInput).toStdString() << "; the keyboard in "
            << Active().toStdString();
        AnsweredFromTheTaskBar(visitor, Answer);
    }

    // The window asks for attention: the window manager's demands-attention
    // state, or the urgency hint where a manager shows that instead.
    bool Asks(const QString &window)
    {
        const std::optional<TPlace> place = PlaceOf(Client(), window);
        return place &&
               (DemandsAttention(FDesktop, place->Window) == true || UrgencyHinted(place->Window));
    }

    // WM_HINTS' urgency flag (ICCCM).
    bool UrgencyHinted(const QString &window)
    {
        using namespace XStackingDetail;
        const TConnection x(FDesktop);
        bool isId = false;
        const xcb_window_t id = window.toUInt(&isId, 0);
        if (!x.Ok() || !isId)
            return false;
        const TReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            x.X(), xcb_get_property(x.X(), 0, id, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 1),
            nullptr));
        return reply && xcb_get_property_value_length(reply.get()) >= 4 &&
               (*static_cast<const std::uint32_t *>(xcb_get_property_value(reply.get())) &
                UrgencyFlag) != 0;
    }

    // The owner of the screen's window-manager selection (WM_S0); 0 for none.
    xcb_window_t ManagerOwner()
    {
        using namespace XStackingDetail;
        const TConnection x(FDesktop);
        if (!x.Ok())
            return 0;
        const TReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
            x.X(), xcb_get_selection_owner(x.X(), x.Atom("WM_S0")), nullptr));
        return owner ? owner->owner : 0;
    }

    // The openbox this run started (a child of this process); 0 for none.
    static pid_t ManagerProcess()
    {
        for (const QFileInfo &entry : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs)) {
            QFile stat(entry.filePath() + QStringLiteral("/stat"));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // "pid (name) state ppid ..."
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')');
            const QList<QByteArray> rest = line.mid(close + 2).split(' ');
            if (line.contains("(openbox)") && rest.size() > 1 && rest[1].toLong() == ::getpid())
                return pid_t(entry.fileName().toLong());
        }
        return 0;
    }

    // The running openbox is killed and another started; false when no new
    // one manages the screen.
    bool RestartTheManager()
    {
        const pid_t pid = ManagerProcess();
        if (pid <= 0 || ::kill(pid, SIGTERM) != 0 ||
            !TestWait::WaitUntil([&] { return ManagerOwner() == 0; }, WindowPatience))
            return false;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), FDesktop.ProgramEnvironment().value("DISPLAY"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), FNewHome.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FNewHome.path());
        FNewManager.setProcessEnvironment(env);
        FNewManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        return TestWait::WaitUntil([&] { return ManagerOwner() != 0; }, WindowPatience);
    }

    // Another openbox replaces the running one (`openbox --replace`); false
    // when it never takes the screen.
    bool ReplaceTheManager()
    {
        const xcb_window_t before = ManagerOwner();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), FDesktop.ProgramEnvironment().value("DISPLAY"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), FReplacingHome.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), FReplacingHome.path());
        FReplacing.setProcessEnvironment(env);
        FReplacing.setProcessChannelMode(QProcess::MergedChannels);
        FReplacing.start(QStringLiteral("openbox"),
                         {QStringLiteral("--sm-disable"), QStringLiteral("--replace")});
        return TestWait::WaitUntil(
            [&] {
                const xcb_window_t owner = ManagerOwner();
                return owner != 0 && owner != before;
            },
            WindowPatience);
    }

    // The window manager still runs a moment after the road: it owns the
    // screen, and none of the openbox processes this run started crashed.
    ::testing::AssertionResult ManagerStillRuns()
    {
        // A crash follows the request that causes it by a moment.
        TestWait::PumpFor(std::chrono::milliseconds(1000));
        if (::testing::AssertionResult runs = FDesktop.ManagerRuns(); !runs)
            return runs;
        for (QProcess *manager : {&FNewManager, &FReplacing})
            if (manager->state() == QProcess::NotRunning &&
                manager->exitStatus() == QProcess::CrashExit)
                return ::testing::AssertionFailure()
                       << "openbox crashed: " << manager->readAll().toStdString();
        if (ManagerOwner() == 0)
            return ::testing::AssertionFailure() << "no window manager owns the screen";
        return ::testing::AssertionSuccess();
    }

    // The program's icon sits in the tray: its window is the tray's.
    ::testing::AssertionResult IconInTheTray()
    {
        using namespace XStackingDetail;
        const std::optional<TPlace> icon = PlaceOf(Client(), QStringLiteral("QSystemTrayIconSys"));
        if (!icon)
            return ::testing::AssertionFailure()
                   << "no tray icon: " << Windows().join(u' ').toStdString();
        const TConnection x(FDesktop);
        const xcb_window_t id = icon->Window.toUInt(nullptr, 0);
        if (!x.Ok() || id == 0)
            return ::testing::AssertionFailure() << "no icon window";
        const TReply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(x.X(), xcb_query_tree(x.X(), id), nullptr));
        if (!tree || tree->parent == tree->root)
            return ::testing::AssertionFailure() << "the icon is not in the tray";
        return ::testing::AssertionSuccess();
    }

    void RoadsWithTheIconInATray()
    {
        SCOPED_TRACE("roads with the program's icon in a tray, three visitors waiting");
        ASSERT_TRUE(TestWait::WaitUntil([&] { return bool(IconInTheTray()); }, WindowPatience))
            << IconInTheTray().message();
        ASSERT_EQ(FVisitors.size(), 3);
        {
            SCOPED_TRACE("the chat closed by Escape");
            ASSERT_TRUE(ChatInUse());
            ASSERT_TRUE(FDesktop.Key(QStringLiteral("Escape")));
            ASSERT_TRUE(WaitForWindow(FChat, false));
            ASSERT_TRUE(ManagerStillRuns());
        }
        {
            SCOPED_TRACE("the chat minimised and restored from the task bar");
            ASSERT_TRUE(ChatInUse());
            const std::optional<TPlace> chat = PlaceOf(Client(), FChat);
            ASSERT_TRUE(chat);
            ASSERT_TRUE(FDesktop.Do({QStringLiteral("windowminimize"), chat->Window}));
            ASSERT_TRUE(ManagerStillRuns());
            ASSERT_TRUE(FDesktop.Do({QStringLiteral("windowactivate"), chat->Window}));
            ASSERT_TRUE(WaitForActive(FChat)) << Active().toStdString();
            ASSERT_TRUE(ManagerStillRuns());
        }
        {
            SCOPED_TRACE("the manager restarted");
            ASSERT_TRUE(ChatInUse());
            ASSERT_TRUE(RestartTheManager()) << "openbox did not start again";
            ASSERT_TRUE(ManagerStillRuns());
        }
        {
            SCOPED_TRACE("the manager replaced");
            ASSERT_TRUE(ChatInUse());
            ASSERT_TRUE(ReplaceTheManager()) << "no openbox replaced it";
            ASSERT_TRUE(ManagerStillRuns());
        }
        SCOPED_TRACE("the task bar asks for a visitor");
        AnsweredFromTheTaskBar(FVisitors.first(), QStringLiteral("from the tray road"));
        EXPECT_TRUE(ManagerStillRuns());
    }

    void ManagerRestartedWhileVisitorsWait()
    {
        SCOPED_TRACE("the window manager restarts while twenty visitors wait");
        ASSERT_TRUE(ChatInUse());
        for (int i = 0; i < VisitorsWaiting; ++i)
            VisitorArrives();
        ASSERT_TRUE(TestWait::WaitUntil(
            [&] {
                const QStringList shown = Windows();
                return std::all_of(FVisitors.begin(), FVisitors.end(),
                                   [&](const QString &visitor) { return shown.contains(visitor); });
            },
            WindowPatience))
            << "not every visitor's window opened: " << Windows().join(u' ').toStdString();
        ASSERT_TRUE(TestWait::WaitUntil([&] { return bool(InFront(FDesktop, Client(), FChat)); },
                                        SettlePatience))
            << "before the manager changed, the chat in use lies under: "
            << InFront(FDesktop, Client(), FChat).message() << Client().Output().toStdString();
        if (FSetting.ManagerReplaced)
            ASSERT_TRUE(ReplaceTheManager()) << "no openbox replaced it";
        else
            ASSERT_TRUE(RestartTheManager()) << "openbox did not start again";
        EXPECT_TRUE(TestWait::WaitUntil([&] { return bool(InFront(FDesktop, Client(), FChat)); },
                                        SettlePatience))
            << "the chat in use lies under: " << InFront(FDesktop, Client(), FChat).message()
            << Client().Output().toStdString();
        // Held, not only passed by: the new manager may end its take-over
        // with a restack of its own.
        EXPECT_TRUE(ManagerStillRuns());
        EXPECT_TRUE(InFront(FDesktop, Client(), FChat));
        // The user clicks at the chat's input and types a line.
        const QString line = QStringLiteral("after the restart");
        ASSERT_TRUE(FDesktop.ClickInto(Client(), FInput));
        ASSERT_TRUE(FDesktop.Key(QStringLiteral("ctrl+a")) &&
                    FDesktop.Key(QStringLiteral("Delete")));
        ASSERT_TRUE(FDesktop.Type(line, 30));
        ASSERT_TRUE(FDesktop.Key(QStringLiteral("Return")));
        QStringList receivers;
        EXPECT_TRUE(TestWait::WaitUntil(
            [&] {
                receivers = Receivers(line);
                return !receivers.isEmpty();
            },
            WindowPatience))
            << "the line went nowhere: the chat's input holds " << Text(FInput).toStdString()
            << "; the keyboard in " << Active().toStdString();
        EXPECT_EQ(receivers.join(QStringLiteral(", ")).toStdString(),
                  QStringLiteral("user %1").arg(FColleague).toStdString());
    }

    const TSetting FSetting;
    QString FChat;
    QString FInput;
    QStringList FVisitors;
    // The openbox started once the first was killed, and the one that
    // replaced the running one.
    QTemporaryDir FNewHome;
    QProcess FNewManager;
    QTemporaryDir FReplacingHome;
    QProcess FReplacing;
};

TEST(UnaskedStackEndToEnd, WithoutAWindowManager)
{
    TUnaskedStackRun({"none", 3, false, false, false, false, false}).Run();
}

TEST(UnaskedStackEndToEnd, UnderOpenbox)
{
    TUnaskedStackRun({TWindowManagerOnX::Twin(), 3, false, true, false, false, false}).Run();
}

TEST(UnaskedStackEndToEnd, TenOnASmallScreenUnderMetacity)
{
    TUnaskedStackRun({"metacity", 10, true, false, false, false, false}).Run();
}

TEST(UnaskedStackEndToEnd, TenOnASmallScreenUnderIcewm)
{
    TUnaskedStackRun({"icewm", 10, true, false, false, false, false}).Run();
}

TEST(UnaskedStackEndToEnd, AskingUnderFluxbox)
{
    TUnaskedStackRun({"fluxbox", 3, true, false, false, false, false}).Run();
}

TEST(UnaskedStackEndToEnd, ManagerRestartedUnderOpenbox)
{
    TUnaskedStackRun({"openbox", 0, false, false, true, false, false}).Run();
}

TEST(UnaskedStackEndToEnd, ManagerReplacedUnderOpenbox)
{
    TUnaskedStackRun({"openbox", 0, false, false, false, true, false}).Run();
}

TEST(UnaskedStackEndToEnd, IconInATrayUnderOpenbox)
{
    TUnaskedStackRun({"openbox", 3, false, false, false, false, true}).Run();
}

} // namespace
