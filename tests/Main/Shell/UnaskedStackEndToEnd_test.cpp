// Windows that open by themselves while the user works, in the real program
// on a private X server (without a window manager, and under openbox), with
// the real pointer and keyboard (xdotool); where they lie is read from the
// X server's own stacking order and frames, not from the program:
// - Three web visitors arrive a few seconds apart while the user types in a
//   colleague's chat: each visitor's window shows, wholly on the screen,
//   with at least its caption in sight (no window over it but the chat in
//   use and a window kept above all, the main window staying on top, and
//   these leave a strip of it showing), and stays so while the user types
//   on; every letter lands in the chat, none in a visitor's window.
// - Under openbox, a visitor's window waits (it opened by itself while the
//   user typed in the chat) and the task bar asks for it (_NET_ACTIVE_WINDOW
//   from a pager): it comes forward (nothing lies over it but a window kept
//   above all) with the keyboard, and the line the user then types and
//   sends goes to that visitor, not to the colleague.
#include "SteadyTypist.h"
#include "XDemoRun.h"
#include "XStacking.h"

#include <chrono>
#include <gtest/gtest.h>
#include <optional>

namespace
{

using namespace ClientRun;

constexpr int Visitors = 3;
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

class TUnaskedStackRun : public TXDemoRun
{
public:
    explicit TUnaskedStackRun(bool underOpenbox) : TXDemoRun(underOpenbox) {}

private:
    void Play() override
    {
        FChat = QStringLiteral("frmChat_%1").arg(FColleague);
        FInput = FChat + QStringLiteral("/edtInput");
        VisitorsArriveWhileTheUserTypes();
        // Without a window manager there is no task bar to ask.
        if (FUnderOpenbox)
            VisitorAskedFromTheTaskBar();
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

    ::testing::AssertionResult InSight(const QString &window)
    {
        return CaptionInSight(FDesktop, Client(), window, FChat);
    }

    void VisitorsArriveWhileTheUserTypes()
    {
        SCOPED_TRACE("visitors arrive while the user types in the chat");
        ASSERT_TRUE(ChatInUse());
        TSteadyTypist typist(FDesktop, u'u');
        ASSERT_TRUE(typist.Type(LettersFirst));
        for (int i = 0; i < Visitors; ++i) {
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
        }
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
        const std::optional<TPlace> place = PlaceOf(Client(), visitor);
        ASSERT_TRUE(place);

        ASSERT_TRUE(FDesktop.Do({QStringLiteral("windowactivate"), place->Window}));
        EXPECT_TRUE(WaitForActive(visitor)) << "the keyboard stayed in " << Active().toStdString();
        EXPECT_TRUE(TestWait::WaitUntil([&] { return bool(InFront(FDesktop, Client(), visitor)); },
                                        SettlePatience))
            << "it did not come forward: " << InFront(FDesktop, Client(), visitor).message();
        // The user sees it come forward and answers the visitor.
        ASSERT_TRUE(FDesktop.Type(Answer, 30));
        ASSERT_TRUE(FDesktop.Key(QStringLiteral("Return")));
        QStringList receivers;
        EXPECT_TRUE(TestWait::WaitUntil(
            [&] {
                receivers = Receivers(Answer);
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

    QString FChat;
    QString FInput;
    QStringList FVisitors;
};

TEST(UnaskedStackEndToEnd, WithoutAWindowManager)
{
    TUnaskedStackRun(false).Run();
}

TEST(UnaskedStackEndToEnd, UnderOpenbox)
{
    TUnaskedStackRun(true).Run();
}

} // namespace
