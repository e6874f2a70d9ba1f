// A chat the program restores by itself takes no keys: the real program
// under openbox, metacity and fluxbox (which stack and ask in ways of their
// own), every road under each, the user's chat with a colleague minimised,
// the user at work in the main window's lookup box (no modal box open) and
// typing a letter every quarter of a second while the chat comes back from
// the task bar because the colleague calls, asks for remote assistance,
// offers a file, or because a line sent to him is reported lost (the server
// gives no receipt; the wait for one is shortened). Every letter stays in
// the lookup box, none reaches the chat's input, and the keyboard stays in
// the main window. Two web visitors' windows wait meanwhile, laid by the
// user over the chat's place: each time the chat comes back over them, with
// at least its caption in sight (read from the X server's stacking and
// frames), and asks for attention (the window manager's demands-attention
// state), so the user sees it came without it taking the keyboard.
#include "PeerColleague.h"
#include "SteadyTypist.h"
#include "VTCore_Chat.h"
#include "XDemoRun.h"
#include "XStacking.h"
#include "XWindowState.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace
{

using namespace ClientRun;

const QString MainWindow = QStringLiteral("frmMain");
const QString LookupBox = QStringLiteral("frmMain/edtLookupText");
// How long a sent line waits for its receipt: long enough for the user to
// minimise the chat and start typing elsewhere first.
constexpr int LossLimitMs = 5000;
// Letters typed before the road, and at most until the chat has come back:
// with those typed after it, no more than the lookup box takes (50).
constexpr int LettersBefore = 3;
constexpr int MostLetters = 40;
// Letters typed once the chat has come back: the keyboard would have moved
// by then.
constexpr int LettersAfter = 8;
// The visitors' windows waiting over the chat's place.
constexpr int Visitors = 2;
// How long the chat, back, may take to rise over them and ask.
constexpr std::chrono::milliseconds SettlePatience = std::chrono::seconds(10);

enum class TRoad { Call, Assistance, FileOffer, LostLine };

struct TRoadCase {
    TRoad Road;
    const char *Name;
    // What the chat shows once the road came: the call's and the request's
    // pages, the transfer page's unfinished row, the line's resend link.
    const char16_t *Sign;
};
constexpr TRoadCase Roads[] = {
    {TRoad::Call, "the colleague calls", u"对方请求与你语音通话"},
    {TRoad::Assistance, "the colleague asks for remote assistance", u"对方请求与你远程协助"},
    {TRoad::FileOffer, "the colleague offers a file", u"未完成(1)"},
    {TRoad::LostLine, "a line sent to the colleague is reported lost", u"消息可能未送达"},
};

class TRestoreRun : public TXDemoRun
{
public:
    // Under manager (WindowManagerOnX.h), the roads given.
    TRestoreRun(const char *manager, std::vector<TRoad> roads)
        : TXDemoRun(true), FRoads(std::move(roads))
    {
        qputenv("VT_TEST_WM", manager);
        FEnvironment.insert(QString::fromLatin1(LossLimitVariable), QString::number(LossLimitMs));
        // What the keyboard rules took each gain of the keyboard for, shown
        // with a missing ask.
        FEnvironment.insert(QStringLiteral("VT_KEY_DECISIONS"), QStringLiteral("1"));
    }

private:
    void Play() override
    {
        FAsker = PlayColleague();
        ASSERT_TRUE(FAsker);
        FAsker->NeverAcknowledge();
        FChat = QStringLiteral("frmChat_%1").arg(FColleague);
        FInput = FChat + QStringLiteral("/edtInput");
        ASSERT_TRUE(FDemo.OpenChatWindow(FColleague));
        ASSERT_TRUE(PlaceBesideMain(FChat));
        const std::optional<TPlace> chat = PlaceOf(Client(), FChat);
        ASSERT_TRUE(chat);
        FChatWindow = chat->Window;
        for (int i = 0; i < Visitors; ++i)
            ASSERT_TRUE(VisitorOverTheChat(chat->Rect.topLeft()));
        for (const TRoadCase &road : Roads)
            if (std::find(FRoads.begin(), FRoads.end(), road.Road) != FRoads.end())
                Road(road);
    }

    // A visitor arrives while the user works in the chat; the user moves his
    // window, shown behind the chat, to the chat's place (at).
    ::testing::AssertionResult VisitorOverTheChat(QPoint at)
    {
        const QString visitor =
            QStringLiteral("frmWebVisitorChat_%1").arg(FPeer.Visitors().Arrive());
        if (!WaitForWindow(visitor, true))
            return ::testing::AssertionFailure() << visitor.toStdString() << " did not open";
        const std::optional<TPlace> place = PlaceOf(Client(), visitor);
        if (!place || !FDesktop.Do({QStringLiteral("windowmove"), place->Window,
                                    QString::number(at.x()), QString::number(at.y())}))
            return ::testing::AssertionFailure() << visitor.toStdString() << " could not be moved";
        if (!TestWait::WaitUntil(
                [&] {
                    const std::optional<TPlace> moved = PlaceOf(Client(), visitor);
                    return moved && (moved->Rect.topLeft() - at).manhattanLength() <= 8;
                },
                WindowPatience))
            return ::testing::AssertionFailure()
                   << visitor.toStdString() << " did not move over the chat";
        return ::testing::AssertionSuccess();
    }

    void Road(const TRoadCase &that)
    {
        SCOPED_TRACE(that.Name);
        const TRoad road = that.Road;
        // A lost line comes when it will: when it came before the user
        // typed (a slow machine), he sends another.
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (road == TRoad::LostLine) {
                ASSERT_TRUE(SendLine());
            }
            ASSERT_TRUE(Minimise(FDesktop, FChatWindow, WindowPatience));
            ASSERT_TRUE(ClickIntoEmpty(LookupBox, MainWindow));
            TSteadyTypist typist(FDesktop, u'k');
            ASSERT_TRUE(typist.Type(LettersBefore));
            ASSERT_TRUE(WaitForText(LookupBox, typist.Typed()))
                << Text(LookupBox).toStdString() << "; the keyboard in " << Active().toStdString();
            if (road == TRoad::LostLine && Iconic(FDesktop, FChatWindow) != true) {
                ASSERT_TRUE(BackToChat());
                continue;
            }
            // What it asks for after the road is the road's.
            EXPECT_NE(DemandsAttention(FDesktop, FChatWindow), true)
                << "the chat asks for attention already";
            ASSERT_TRUE(Arrive(road));
            // The chat comes back while the user types on, and he goes on.
            EXPECT_TRUE(typist.TypeUntil([&] { return Iconic(FDesktop, FChatWindow) == false; },
                                         MostLetters))
                << "the chat stayed minimised";
            ASSERT_TRUE(typist.Type(LettersAfter));
            LettersStayed(typist.Typed());
            InSightAndAsking();
            EXPECT_TRUE(TestWait::WaitUntil(
                [&] { return Text(FChat).contains(QString::fromUtf16(that.Sign)); },
                WindowPatience))
                << "the chat shows no sign of the road: " << Text(FChat).toStdString();
            ASSERT_TRUE(Withdraw(road));
            ASSERT_TRUE(BackToChat());
            return;
        }
        FAIL() << "the line was lost each time before the user typed";
    }

    // What the colleague does; the lost line needs nothing more.
    bool Arrive(TRoad road)
    {
        switch (road) {
        case TRoad::Call:
            return FAsker->Call(true);
        case TRoad::Assistance:
            return FAsker->AskForAssistance();
        case TRoad::FileOffer:
            FFileSid = FAsker->OfferFile(QStringLiteral(u"季度报告.txt"), 70000);
            return !FFileSid.isEmpty();
        case TRoad::LostLine:
            return true;
        }
        return false;
    }

    bool Withdraw(TRoad road)
    {
        switch (road) {
        case TRoad::Call:
            return FAsker->HangUp();
        case TRoad::Assistance:
            return FAsker->WithdrawAssistance();
        case TRoad::FileOffer:
            return FAsker->WithdrawFile(FFileSid);
        case TRoad::LostLine:
            return true;
        }
        return false;
    }

    // Every letter landed in the lookup box: none in the chat's input, and
    // the keyboard is still in the main window.
    void LettersStayed(const QString &typed)
    {
        EXPECT_TRUE(TestWait::WaitUntil(
            [&] { return Text(LookupBox).size() + Text(FInput).size() >= typed.size(); },
            WindowPatience))
            << "letters went elsewhere: " << Text(LookupBox).toStdString();
        EXPECT_EQ(Text(LookupBox).toStdString(), typed.toStdString());
        EXPECT_EQ(Text(FInput).toStdString(), "") << "letters reached the chat";
        EXPECT_EQ(Active().toStdString(), LookupBox.toStdString());
    }

    // The chat, back, lies over the visitors' windows with at least its
    // caption in sight, under the main window where the user types, and asks
    // for attention.
    void InSightAndAsking()
    {
        EXPECT_TRUE(TestWait::WaitUntil(
            [&] { return bool(CaptionInSight(FDesktop, Client(), FChat, MainWindow)); },
            SettlePatience))
            << CaptionInSight(FDesktop, Client(), FChat, MainWindow).message();
        EXPECT_TRUE(TestWait::WaitUntil(
            [&] { return DemandsAttention(FDesktop, FChatWindow) == true; }, SettlePatience))
            << "the chat does not ask for attention; the program wrote:\n"
            << Client().Output().toStdString();
    }

    // The user clicks into an edit box of a window and empties it: the
    // keyboard is there.
    ::testing::AssertionResult ClickIntoEmpty(const QString &box, const QString &window)
    {
        const QString place = Client().Ask(QStringLiteral("place ") + box);
        if (!FDesktop.ClickInto(Client(), box) || !WaitForActive(window) ||
            !FDesktop.Key(QStringLiteral("ctrl+a")) || !FDesktop.Key(QStringLiteral("Delete")) ||
            !WaitForText(box, QString()))
            return ::testing::AssertionFailure()
                   << "no keyboard in " << box.toStdString() << " (clicked at "
                   << place.toStdString() << "): it is in " << Active().toStdString()
                   << "; the box holds " << Text(box).toStdString() << "; windows "
                   << Windows().join(u' ').toStdString();
        return ::testing::AssertionSuccess();
    }

    // The user clicks into the chat, shown again, and empties its input;
    // when other windows lie over it, he brings it forward from the task bar
    // first.
    ::testing::AssertionResult BackToChat()
    {
        if (!WaitForIconic(FDesktop, FChatWindow, false, WindowPatience))
            return ::testing::AssertionFailure() << "the chat stays minimised";
        if (!CaptionInSight(FDesktop, Client(), FChat, QString()) &&
            (!FDesktop.Do({QStringLiteral("windowactivate"), FChatWindow}) ||
             !TestWait::WaitUntil(
                 [&] { return bool(CaptionInSight(FDesktop, Client(), FChat, QString())); },
                 WindowPatience)))
            return ::testing::AssertionFailure()
                   << "the chat did not come forward: "
                   << CaptionInSight(FDesktop, Client(), FChat, QString()).message();
        return ClickIntoEmpty(FInput, FChat);
    }

    // The user sends a line in the chat, which has the keyboard.
    ::testing::AssertionResult SendLine()
    {
        if (!FDesktop.Type(QStringLiteral("still there?"), 30) ||
            !WaitForText(FInput, QStringLiteral("still there?")) ||
            !FDesktop.Key(QStringLiteral("Return")) || !WaitForText(FInput, QString()))
            return ::testing::AssertionFailure() << "no line sent: " << Text(FInput).toStdString()
                                                 << "; the keyboard in " << Active().toStdString();
        return ::testing::AssertionSuccess();
    }

    const std::vector<TRoad> FRoads;
    std::unique_ptr<TestPeer::TPeerColleague> FAsker;
    QString FChat;
    QString FInput;
    QString FChatWindow; // its native id
    QString FFileSid;
};

const std::vector<TRoad> EveryRoad{TRoad::Call, TRoad::Assistance, TRoad::FileOffer,
                                   TRoad::LostLine};

TEST(RestoreEndToEnd, UnderOpenbox)
{
    TRestoreRun(TWindowManagerOnX::Twin(), EveryRoad).Run();
}

// metacity leaves the windows of ours it does not frame (skinned ones) the
// root's own children, and refuses the attention state to a window in full
// view: the order is read and the ask seen there all the same.
TEST(RestoreEndToEnd, UnderMetacity)
{
    TRestoreRun("metacity", EveryRoad).Run();
}

// fluxbox drops an ask made before it shows the window again.
TEST(RestoreEndToEnd, UnderFluxbox)
{
    TRestoreRun("fluxbox", EveryRoad).Run();
}

} // namespace
