// A forced log-off with a popup of the main window open, in the real
// program on a private X server, without a window manager and under
// openbox, with the real pointer and keyboard (xdotool): the contacts
// list's right-click menu on a colleague's row, then the start menu. The
// server forces the user off; once the login window shows no popup is
// left, and the password clicked and typed into the login window lands
// there (Return in it logs in again) while no chat opens and nothing
// leaves.
#include "XDemoRun.h"

#include <QRegularExpression>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Login = QStringLiteral("frmLogin");
const QString Password = QStringLiteral("frmLogin/edtPassword");

class TLogoffRun : public TXDemoRun
{
public:
    using TXDemoRun::TXDemoRun;

private:
    void Play() override
    {
        // Away from the screen's right edge: the menus open at the pointer.
        const std::optional<TPlace> main = PlaceOf(Client(), QStringLiteral("frmMain"));
        ASSERT_TRUE(main);
        ASSERT_TRUE(FDesktop.Do({QStringLiteral("windowmove"), main->Window, QStringLiteral("200"),
                                 QStringLiteral("40")}));
        ASSERT_TRUE(TestWait::WaitUntil(
            [&] {
                const std::optional<TPlace> moved = PlaceOf(Client(), QStringLiteral("frmMain"));
                return moved && moved->Rect.left() < 600;
            },
            WindowPatience));

        ForcedOffWith(QStringLiteral("frmPopupForm_DefaultMenu"), [&] { return ContactsMenu(); });
        ASSERT_TRUE(LogInAgain());
        ForcedOffWith(QStringLiteral("frmPopupForm_StartMenu"), [&] {
            return FDesktop.ClickInto(Client(), QStringLiteral("frmMain/StartMenu"));
        });
    }

    bool Chats()
    {
        return Windows().filter(QRegularExpression(QStringLiteral("^frm\\w*Chat"))).size() > 0;
    }
    int SentMessages()
    {
        return int(
            TestPeer::ReceivedNames(FPeer.Server()).count(QStringLiteral("Chat.SendMessage")));
    }

    // The right button on the colleague's row of the contacts tab, the main
    // window being the one the user works in.
    bool ContactsMenu()
    {
        const QString list = QStringLiteral("zvContacts");
        const QString row = QStringLiteral("1:%1").arg(FColleague);
        if (Client().Ask(QStringLiteral("page pgctrlClient 1")) != Ok ||
            !FDemo.WaitForRow(list, row) ||
            !FDesktop.ClickInto(Client(), QStringLiteral("frmMain/edtLookupText")) ||
            !WaitForActive(QStringLiteral("frmMain")))
            return false;
        const std::optional<TPlace> place = RowPlaceOf(Client(), list, row);
        if (!place)
            return false;
        // As a user's pointer comes to rest on the row before the click (a
        // press that arrives with the pointer's move may find no row).
        const QPoint middle = place->Middle();
        if (!FDesktop.Do({QStringLiteral("mousemove"), QString::number(middle.x()),
                          QString::number(middle.y())}))
            return false;
        TestWait::PumpFor(300ms);
        return FDesktop.Do({QStringLiteral("click"), QStringLiteral("3")});
    }

    // The popup opened by open is shown when the server forces the user off;
    // then the user clicks into the password box and types the password.
    void ForcedOffWith(const QString &popup, const std::function<bool()> &open)
    {
        SCOPED_TRACE(popup.toStdString());
        ASSERT_TRUE(open());
        ASSERT_TRUE(WaitForWindow(popup, true)) << Windows().join(u' ').toStdString();
        const int sent = SentMessages();
        const int connections = FPeer.Server().ConnectionCount();

        ASSERT_TRUE(FPeer.Server().Send(TestPeer::MakeForceOffline(QStringLiteral("elsewhere"))));
        QStringList atLogin;
        ASSERT_TRUE(TestWait::WaitUntil(
            [&] {
                atLogin = Windows();
                return atLogin.contains(Login);
            },
            WindowPatience))
            << atLogin.join(u' ').toStdString();
        EXPECT_FALSE(atLogin.contains(popup)) << atLogin.join(u' ').toStdString();
        // The box that says why shows over the login window with the
        // keyboard; the user clicks once he sees it (on a loaded machine it
        // reaches the screen late, and takes the keyboard as it comes).
        ASSERT_TRUE(WaitForActive(QStringLiteral("frmLoginError"))) << Active().toStdString();

        ASSERT_TRUE(FDesktop.ClickInto(Client(), Password));
        ASSERT_TRUE(FDesktop.Type(FPeer.Password(), 20));
        EXPECT_TRUE(
            TestWait::WaitUntil([&] { return Text(Password) == FPeer.Password(); }, WindowPatience))
            << Text(Password).toStdString() << "; the keyboard in " << Active().toStdString();
        EXPECT_TRUE(Active().startsWith(Login + u'/')) << Active().toStdString();
        // Nothing of the ended login came back, opened or left meanwhile.
        const QStringList shown = Windows();
        EXPECT_FALSE(shown.contains(popup)) << shown.join(u' ').toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("frmPopupForm_DefaultMenu")))
            << shown.join(u' ').toStdString();
        EXPECT_FALSE(Chats()) << shown.join(u' ').toStdString();
        EXPECT_EQ(SentMessages(), sent);
        EXPECT_EQ(FPeer.Server().ConnectionCount(), connections);
    }

    // The password typed already: Return in its box logs in again.
    bool LogInAgain()
    {
        return FDesktop.Key(QStringLiteral("Return")) &&
               TestWait::WaitUntil([&] { return Windows().contains(QStringLiteral("frmMain")); },
                                   StartPatience);
    }
};

TEST(LogoffEndToEnd, WithoutAWindowManager)
{
    TLogoffRun(false).Run();
}

TEST(LogoffEndToEnd, UnderOpenbox)
{
    TLogoffRun(true).Run();
}

} // namespace
