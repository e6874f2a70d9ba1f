// The call panel's table and the call pages' media rules, without a
// window: each road of a voice or a video call in both roles to its end
// state with the manager's orders, the ring and the notices; the labels and
// buttons of each state; the rolling voice buffers, their clamp and repaint
// throttle; the remote picture's place; the dragged local picture's clamp.
#include "CallMedia.h"
#include "CallState.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <vector>

namespace
{

using E = TCallEvent;
using S = TCallState;

// Runs events from idle (the call held throughout unless gone) and writes
// what each taken step asked for.
struct TRoad {
    S State = S::Idle;
    QStringList Steps;
    bool Ringing = false;
};

TRoad Drive(const std::vector<E> &events, bool sessionExists = true)
{
    TRoad road;
    for (E event : events) {
        const TCallStep step = CallStep(road.State, event, sessionExists);
        if (!step.Taken) {
            road.Steps << QStringLiteral("ignored");
            continue;
        }
        road.State = step.To;
        static const char *const orders[] = {"", "request", "accept", "refuse", "cancel"};
        static const char *const notices[] = {"", "accept-notice", "cancel-notice"};
        if (step.Order != TCallOrder::None)
            road.Steps << QLatin1String(orders[int(step.Order)]);
        if (step.Notice != TCallNotice::None)
            road.Steps << QLatin1String(notices[int(step.Notice)]) +
                              (step.NoticeFlag ? QStringLiteral("(true)")
                                               : QStringLiteral("(false)"));
        if (step.Ringing == TCallRinging::Start)
            road.Ringing = true;
        if (step.Ringing == TCallRinging::Stop)
            road.Ringing = false;
    }
    return road;
}

TEST(CallState, EachRoadOfACallInBothRolesEndsWhereItShouldWithItsOrdersNoticesAndRing)
{
    struct Case {
        const char *Name;
        std::vector<E> Events;
        S End;
        QStringList Steps;
        bool Ringing;
    };
    const Case cases[] = {
        {"calling out rings", {E::Start}, S::CallingOut, {"request"}, true},
        {"the peer accepts, the set-up runs to talking",
         {E::Start, E::PeerAccepted, E::Connected, E::OpeningDevices, E::Started},
         S::Talking,
         {"request", "accept-notice(true)"},
         false},
        {"the peer refuses",
         {E::Start, E::PeerRefused},
         S::Idle,
         {"request", "accept-notice(false)"},
         false},
        {"hanging up while calling out withdraws the offer",
         {E::Start, E::HangUp},
         S::Idle,
         {"request", "cancel", "cancel-notice(true)"},
         false},
        {"an offer rings", {E::Offered}, S::Called, {}, true},
        {"accepting an offer stops the ring",
         {E::Offered, E::Accept},
         S::Connecting,
         {"accept"},
         false},
        {"the callee's set-up runs to talking",
         {E::Offered, E::Accept, E::OpeningDevices, E::Started},
         S::Talking,
         {"accept"},
         false},
        {"refusing an offer writes no notice", {E::Offered, E::Refuse}, S::Idle, {"refuse"}, false},
        {"a withdrawn offer",
         {E::Offered, E::PeerCancelled},
         S::Idle,
         {"cancel-notice(false)"},
         false},
        {"the peer hangs up a running call",
         {E::Offered, E::Accept, E::Started, E::PeerCancelled},
         S::Idle,
         {"accept", "cancel-notice(false)"},
         false},
        {"a second offer during a call changes nothing",
         {E::Start, E::Offered},
         S::CallingOut,
         {"request", "ignored"},
         true},
        {"an answer to no offer of ours is ignored",
         {E::Offered, E::PeerAccepted},
         S::Called,
         {"ignored"},
         true},
        {"an offer is not hung up, it is refused",
         {E::Offered, E::HangUp},
         S::Called,
         {"ignored"},
         true},
        {"nothing to accept while calling out",
         {E::Start, E::Accept},
         S::CallingOut,
         {"request", "ignored"},
         true},
        {"no second start", {E::Start, E::Start}, S::CallingOut, {"request", "ignored"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        const TRoad road = Drive(c.Events);
        EXPECT_EQ(road.State, c.End);
        EXPECT_EQ(road.Steps, c.Steps);
        EXPECT_EQ(road.Ringing, c.Ringing);
    }
}

TEST(CallState, TheSetUpTopicsAndThePeersCancelChangeNothingWithoutACall)
{
    for (E event : {E::Connected, E::OpeningDevices, E::Started, E::PeerCancelled}) {
        SCOPED_TRACE(int(event));
        EXPECT_FALSE(CallStep(S::Accepted, event, false).Taken);
        EXPECT_TRUE(CallStep(S::Accepted, event, true).Taken);
        // Nor before a call began.
        EXPECT_FALSE(CallStep(S::Idle, event, true).Taken);
    }
}

TEST(CallState, EachStateShowsItsLabelButtonsAndPageOnTheVoiceAndTheVideoPage)
{
    struct Case {
        S State;
        const char16_t *Voice;
        const char16_t *Video;
        bool Accept, HangUp, CallButtons;
    };
    const Case cases[] = {
        {S::Idle, u"", u"", false, false, true},
        {S::CallingOut, u"请求对方语音通话", u"请求对方视频通话", false, true, false},
        {S::Called, u"对方请求与你语音通话", u"对方请求与你视频通话", true, false, false},
        {S::Accepted, u"对方已接受", u"对方已接受", false, true, false},
        {S::Connecting, u"正在建立连接...", u"正在建立连接...", false, true, false},
        {S::OpeningDevices, u"正在启动设备...", u"正在启动设备...", false, true, false},
        {S::Talking, u"开始语音通话", u"开始视频通话", false, true, false},
    };
    for (const Case &c : cases)
        for (bool voice : {true, false}) {
            SCOPED_TRACE(int(c.State) * 2 + voice);
            const TCallView view = CallViewOf(c.State, voice);
            EXPECT_EQ(view.Label, QString::fromUtf16(voice ? c.Voice : c.Video));
            EXPECT_EQ(view.PageShown, c.State != S::Idle);
            EXPECT_EQ(view.AcceptShown, c.Accept);
            EXPECT_EQ(view.HangUpShown, c.HangUp);
            EXPECT_EQ(view.CallButtonsEnabled, c.CallButtons);
        }
    EXPECT_EQ(CloseEventOf(S::Called), E::Refuse);
    EXPECT_EQ(CloseEventOf(S::Talking), E::HangUp);
    EXPECT_EQ(CloseEventOf(S::CallingOut), E::HangUp);
    EXPECT_FALSE(CloseEventOf(S::Idle));
}

TEST(CallState, AWindowOpenedDuringACallBeginsWhereTheCallIs)
{
    EXPECT_EQ(StateOfCall({}), S::Idle);
    EXPECT_EQ(StateOfCall({.Exists = true}), S::Called);
    EXPECT_EQ(StateOfCall({.Exists = true, .IsCaller = true}), S::CallingOut);
    EXPECT_EQ(StateOfCall({.Exists = true, .Answered = true}), S::Connecting);
    EXPECT_EQ(StateOfCall({.Exists = true, .Answered = true, .Started = true}), S::Talking);
}

QByteArray Frame(int index, int size = 640)
{
    return QByteArray(size, char(index));
}

TEST(CallMedia, TenVoiceFramesFillTheBufferNewestFirstAndAnOversizedCountIsClamped)
{
    TCallAudioLine line;
    for (int i = 1; i <= 10; ++i) {
        const QByteArray frame = Frame(i);
        line.Take(frame.constData(), frame.size(), frame.size(), 0);
    }
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(line.Bytes()[size_t(i * 640)], 10 - i) << "frame slot " << i;
    EXPECT_EQ(line.Bytes()[6399], 1);

    // A count beyond the buffer or beyond the bytes that came takes no more
    // than either; a negative one takes nothing.
    const QByteArray huge = Frame(42, 7000);
    line.Take(huge.constData(), huge.size(), 1 << 30, 0);
    EXPECT_EQ(line.Bytes()[0], 42);
    EXPECT_EQ(line.Bytes()[6399], 42);
    const QByteArray small = Frame(7, 4);
    line.Take(small.constData(), small.size(), 640, 0);
    EXPECT_EQ(line.Bytes()[3], 7);
    EXPECT_EQ(line.Bytes()[4], 42);
    line.Take(small.constData(), small.size(), -5, 0);
    EXPECT_EQ(line.Bytes()[0], 7);
    EXPECT_EQ(line.Bytes()[4], 42);
}

TEST(CallMedia, TheFirstFrameNeverRepaintsThenAtMostOnePer50msPerDirection)
{
    TCallAudioLine local, remote;
    const QByteArray frame = Frame(1);
    const auto take = [&](TCallAudioLine &line, qint64 now) {
        return line.Take(frame.constData(), frame.size(), frame.size(), now);
    };
    EXPECT_FALSE(take(local, 0)); // a clock at 0 is a time like any other
    EXPECT_FALSE(take(local, 49));
    EXPECT_TRUE(take(local, 50));
    EXPECT_FALSE(take(local, 60));
    EXPECT_FALSE(take(remote, 60)); // its own first frame
    EXPECT_TRUE(take(remote, 110));
    EXPECT_TRUE(take(local, 100));
}

TEST(CallMedia, TheRemotePictureIsScaledCentredAndCroppedEvenly)
{
    struct Case {
        QSize Picture, Panel;
        QRect Drawn;
    };
    const Case cases[] = {
        {{640, 480}, {480, 356}, {0, -2, 480, 360}},
        {{320, 240}, {400, 300}, {-34, -26, 469, 352}},
        {{352, 288}, {440, 356}, {0, -2, 440, 360}},
        {{0, 288}, {440, 356}, {}},
        {{352, 0}, {440, 356}, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RemotePictureRect(c.Picture, c.Panel), c.Drawn) << c.Picture.width();
}

TEST(CallMedia, TheDraggedLocalPictureStaysInsideTheRemoteOne)
{
    const QSize local(144, 113), remote(440, 356);
    EXPECT_EQ(ClampLocalPicture({-30, -5}, local, remote), QPoint(0, 0));
    EXPECT_EQ(ClampLocalPicture({400, 300}, local, remote), QPoint(296, 243));
    EXPECT_EQ(ClampLocalPicture({100, 50}, local, remote), QPoint(100, 50));
}

} // namespace
