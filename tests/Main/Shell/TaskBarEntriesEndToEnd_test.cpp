// What the desktop's task bar lists while the program shows a popup list and
// notices in the screen's corner, read from the X server as a task bar reads
// it: the window manager's clients (_NET_CLIENT_LIST) that do not ask to be
// left out (_NET_WM_STATE_SKIP_TASKBAR), by their titles (_NET_WM_NAME).
// Under icewm (which lists a utility window unless told not to; the manager
// VT_TEST_WM names, when set), logged in with the demo's notices showing and
// the lookup list open: the task bar lists the main window alone, titled
// with the program's name; no window of the program is titled with an
// object name.
#include "XDemoRun.h"
#include "XStacking.h"

#include <QRegularExpression>
#include <chrono>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Notice = QStringLiteral("frmHint");
const QString Popup = QStringLiteral("frmPopupForm_LookupResult");
const QString LookupBox = QStringLiteral("frmMain/edtLookupText");

TestPeer::TDemoLifeOptions WithNotices()
{
    TestPeer::TDemoLifeOptions life = TestPeer::TDemoLifeOptions::Quiet();
    life.Notices = 300ms;
    return life;
}

// A managed window as a task bar sees it.
struct TClient {
    QString Title;
    bool Listed = false; // not skipping the task bar
};

// The window manager's clients of the program, in its order; nothing when
// the list cannot be read.
std::optional<QList<TClient>> ManagedClients(TXDesktop &desktop)
{
    using XStackingDetail::TReply;
    const XStackingDetail::TConnection x(desktop);
    if (!x.Ok())
        return std::nullopt;
    const xcb_atom_t clientList = x.Atom("_NET_CLIENT_LIST");
    const xcb_atom_t name = x.Atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = x.Atom("UTF8_STRING");
    const xcb_atom_t skip = x.Atom("_NET_WM_STATE_SKIP_TASKBAR");
    // The program's own windows (fluxbox may show an xmessage of its own
    // about the wallpaper).
    const auto ours = [&](xcb_window_t window) {
        const TReply<xcb_get_property_reply_t> type(xcb_get_property_reply(
            x.X(), xcb_get_property(x.X(), 0, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64),
            nullptr));
        return type && QByteArray(static_cast<const char *>(xcb_get_property_value(type.get())),
                                  xcb_get_property_value_length(type.get()))
                           .startsWith(QByteArrayLiteral("Quorvel\0"));
    };
    const TReply<xcb_get_property_reply_t> list(xcb_get_property_reply(
        x.X(), xcb_get_property(x.X(), 0, x.Root(), clientList, XCB_ATOM_WINDOW, 0, 1024),
        nullptr));
    if (!list)
        return std::nullopt;
    const auto *windows = static_cast<const xcb_window_t *>(xcb_get_property_value(list.get()));
    const int count = xcb_get_property_value_length(list.get()) / int(sizeof(xcb_window_t));
    QList<TClient> clients;
    for (int i = 0; i < count; ++i) {
        if (!ours(windows[i]))
            continue;
        const TReply<xcb_get_property_reply_t> title(xcb_get_property_reply(
            x.X(), xcb_get_property(x.X(), 0, windows[i], name, utf8, 0, 256), nullptr));
        clients.append({title ? QString::fromUtf8(
                                    static_cast<const char *>(xcb_get_property_value(title.get())),
                                    xcb_get_property_value_length(title.get()))
                              : QString(),
                        !x.InState(windows[i], skip)});
    }
    return clients;
}

class TTaskBarRun : public TXDemoRun
{
public:
    TTaskBarRun() : TXDemoRun(true, WithNotices()) {}

private:
    void Play() override
    {
        ASSERT_TRUE(TestWait::WaitUntil([&] { return Windows().contains(Notice); }, WindowPatience))
            << "no notice showed: " << Windows().join(u' ').toStdString();
        ASSERT_TRUE(LookupOpen());

        std::optional<QList<TClient>> clients;
        QStringList listed;
        // The window manager lists a window once it has mapped it.
        const bool alone = TestWait::WaitUntil(
            [&] {
                clients = ManagedClients(FDesktop);
                listed.clear();
                for (const TClient &client : clients.value_or(QList<TClient>()))
                    if (client.Listed)
                        listed.append(client.Title);
                return listed == QStringList{QStringLiteral("Tolvar")};
            },
            WindowPatience);
        ASSERT_TRUE(clients) << "no client list on the root window";
        // Still showing as the task bar was read.
        EXPECT_TRUE(Windows().contains(Notice) && Windows().contains(Popup))
            << Windows().join(u' ').toStdString();
        EXPECT_TRUE(alone) << "the task bar lists: "
                           << listed.join(QStringLiteral(" | ")).toStdString();
        const QRegularExpression objectName(QStringLiteral("^T?frm[A-Z_]"));
        for (const TClient &client : *clients)
            EXPECT_FALSE(objectName.match(client.Title).hasMatch())
                << "a window titled with an object name: " << client.Title.toStdString();
    }

    // The colleague's login name typed into the main window's lookup box.
    ::testing::AssertionResult LookupOpen()
    {
        const auto &users = FPeer.Organisation().Roster.DepartmentUsers;
        const auto user = std::find_if(users.begin(), users.end(),
                                       [&](const auto &u) { return u.UserId == FColleague; });
        if (user == users.end())
            return ::testing::AssertionFailure() << "no colleague " << FColleague;
        if (!FDesktop.ClickInto(Client(), LookupBox) || !WaitForActive(QStringLiteral("frmMain")) ||
            !FDesktop.Type(user->UserName) || !WaitForWindow(Popup, true))
            return ::testing::AssertionFailure()
                   << "no lookup list: the box holds " << Text(LookupBox).toStdString()
                   << "; the keyboard in " << Active().toStdString()
                   << "; windows: " << Windows().join(u' ').toStdString();
        return ::testing::AssertionSuccess();
    }
};

TEST(TaskBarEntriesEndToEnd, PopupsAndNoticesAreNotListed)
{
    if (qEnvironmentVariableIsEmpty("VT_TEST_WM"))
        qputenv("VT_TEST_WM", "icewm");
    TTaskBarRun().Run();
}

} // namespace
