// Leaving a group and dismissing one from the group list's menu, in the real
// program on a private X server, without a window manager and under
// openbox, with the real pointer (xdotool): the group's window open and
// typed in, the user right-clicks the group's row, picks the entry and
// answers yes; the window closes, the row goes, and the keyboard is back in
// the group list.
#include "XDemoRun.h"

#include <chrono>
#include <gtest/gtest.h>

namespace
{

using namespace ClientRun;
using namespace std::chrono_literals;

const QString Groups = QStringLiteral("zvGroups");
const QString Menu = QStringLiteral("frmPopupForm_DefaultMenu");
const QString Box = QStringLiteral("frmMessageBox");

class TGroupLeaveRun : public TXDemoRun
{
public:
    using TXDemoRun::TXDemoRun;

private:
    void Play() override
    {
        // The user owns the first group (dismissed) and is a member of the
        // second (left).
        for (const int index : {1, 0}) {
            SCOPED_TRACE(index);
            LeftFromTheMenu(index);
            if (::testing::Test::HasFatalFailure())
                return;
        }
    }

    void LeftFromTheMenu(int index)
    {
        const TestPeer::TRosterGroup &group = FPeer.Organisation().Roster.Groups.at(index);
        const QString row = QStringLiteral("2:%1").arg(group.Id);
        const QString window = QStringLiteral("frmGroupChat_%1").arg(group.Id);
        ASSERT_TRUE(FDemo.OpenGroupWindow(group.Id));
        ASSERT_TRUE(PlaceBesideMain(window));
        ASSERT_TRUE(FDesktop.ClickInto(Client(), window + QStringLiteral("/edtInput")));
        ASSERT_TRUE(WaitForActive(window)) << Active().toStdString();

        // The group's row: large rows under the header, sorted by id.
        const std::optional<TPlace> list = PlaceOf(Client(), Groups);
        ASSERT_TRUE(list);
        const QStringList rows =
            Client().Ask(QStringLiteral("rows ") + Groups).mid(Ok.size() + 1).split(u'\t');
        qsizetype at = 0;
        while (at < rows.size() && !rows[at].startsWith(row + u'='))
            ++at;
        ASSERT_LT(at, rows.size()) << rows.join(u' ').toStdString();
        ASSERT_TRUE(FDesktop.Click(list->Rect.topLeft() + QPoint(80, 26 + 56 * int(at) + 28), 3));
        ASSERT_TRUE(WaitForWindow(Menu, true)) << Windows().join(u' ').toStdString();
        // The entry above the last (the chat history): leave, or dismiss for
        // the owner.
        const std::optional<TPlace> menu = PlaceOf(Client(), Menu);
        ASSERT_TRUE(menu);
        const QPoint entry(menu->Rect.left() + 60, menu->Rect.bottom() - 4 - 22 - 11);
        ASSERT_TRUE(FDesktop.Do(
            {QStringLiteral("mousemove"), QString::number(entry.x()), QString::number(entry.y())}));
        TestWait::PumpFor(300ms);
        ASSERT_TRUE(FDesktop.Do({QStringLiteral("click"), QStringLiteral("1")}));
        ASSERT_TRUE(WaitForWindow(Box, true)) << Windows().join(u' ').toStdString();
        ASSERT_TRUE(Text(Box).contains(group.Name)) << Text(Box).toStdString();
        ASSERT_TRUE(FDesktop.ClickInto(Client(), Box + QStringLiteral("/btnYes")));

        ASSERT_TRUE(WaitForWindow(window, false)) << Windows().join(u' ').toStdString();
        ASSERT_TRUE(TestWait::WaitUntil(
            [&] { return !Client().Ask(QStringLiteral("rows ") + Groups).contains(row + u'='); },
            WindowPatience));
        EXPECT_TRUE(WaitForActive(QStringLiteral("frmMain"))) << Active().toStdString();
        // Settled: nothing moves it on.
        TestWait::PumpFor(700ms);
        EXPECT_EQ(Active().toStdString(), "frmMain/" + Groups.toStdString());
    }
};

TEST(GroupLeaveEndToEnd, WithoutAWindowManager)
{
    TGroupLeaveRun(false).Run();
}

TEST(GroupLeaveEndToEnd, UnderOpenbox)
{
    TGroupLeaveRun(true).Run();
}

} // namespace
