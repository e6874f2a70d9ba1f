#pragma once
// The people of the demo: a few users of the demo organisation who greet
// whoever logs in soon after the login, answer what he sends them (repeating
// its text), sign in
// and out (now and then on a phone) and change their status every few
// seconds, and post in his groups; and the clients of his colleagues, which
// acknowledge the lines he sends them.
// One thread plays them (TPeerTimeline) with a seeded random source, so two
// runs with the same seed choose the same people, texts and changes in the
// same order. The pushes go to the server's latest connection.

#include "PeerRoster.h"
#include "PeerTimeline.h"
#include "TestPeerServer.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <random>
#include <span>

namespace TestPeer
{

struct TDemoLifeOptions {
    // False: the organisation stays still (benchmarks measure a quiet client).
    bool Lively = true;
    // From the first request after a login to the greeting.
    std::chrono::milliseconds Greeting{3000};
    // From a message to an actor to his answer.
    std::chrono::milliseconds Reply{2000};
    // Mean pauses between two presence changes and between two group posts
    // (each pause is drawn between half and one and a half of its mean).
    std::chrono::milliseconds Presence{4000};
    std::chrono::milliseconds GroupPost{25000};
    // From the first request after a login to a system message and a to-do
    // item for the user (the same two again at each later login).
    std::chrono::milliseconds Notices{4000};
    // From a call offered to an actor to his refusal (he is busy).
    std::chrono::milliseconds CallAnswer{4000};
    std::uint32_t Seed = 20240601u;

    // Longer than any test waits.
    static constexpr std::chrono::milliseconds Never{std::chrono::hours(1)};
    // Nobody greets, changes status, posts or sends notices by himself; an
    // actor answers a message after reply (by default never). The server
    // still answers every request of the program.
    static TDemoLifeOptions Quiet(std::chrono::milliseconds reply = Never)
    {
        return {.Greeting = Never,
                .Reply = reply,
                .Presence = Never,
                .GroupPost = Never,
                .Notices = Never};
    }
};

// Changes every copy of every user the roster lists (the organisation's,
// the contacts', the members').
void ForEveryUser(TPeerRoster &roster, const std::function<void(TRosterUser &)> &change);
// Sets the desktop status of userId wherever the roster lists him.
void SetLoginStatus(TPeerRoster &roster, qint32 userId, qint32 status);

class TDemoLife
{
public:
    // actors: the users who play; groups: where they post (members listed).
    TDemoLife(TTestPeerServer &server, QList<TRosterUser> actors, QList<TRosterGroup> groups,
              TDemoLifeOptions options);
    ~TDemoLife();
    TDemoLife(const TDemoLife &) = delete;
    TDemoLife &operator=(const TDemoLife &) = delete;

    // Rules for "Chat.SendMessage" (acknowledged for an actor or a user
    // SetAcknowledging names, and answered by an actor), "AVChat.Request"
    // (an actor called refuses the call), "Chat.SendSMS" (the phone answers),
    // "SMS.AddExMobile" (the number is kept), "Users.ActiveLogined"
    // (the session is ready: the life begins) and "Users.Logout" (it ends);
    // "GroupChat.SendGroupMessage" and "RoomChat.SendRoomMessage" are
    // answered by another member of the group or room. Install after the
    // login script, whose logout rule this replaces. A still life installs
    // the acknowledgements alone.
    void Install(TPeerScript &script);
    // The rooms whose members answer in them (none by default).
    void SetRooms(QList<TRosterGroup> rooms);
    // Besides the actors, the users whose clients acknowledge a line the
    // user sends them (none by default).
    void SetAcknowledging(QSet<qint32> userIds);
    void Start();
    void Stop();

    // The account the latest login answer let in: the one the actors greet
    // and who never posts as one of them.
    void LoginAnswered(qint32 userId);
    // A login was refused: what was planned for the earlier one is dropped.
    void LoginRefused();
    // Every actor's present desktop status written into roster (for a login
    // answer that agrees with the pushes sent so far).
    void ApplyPresence(TPeerRoster &roster) const;
    qint32 LoginStatus(qint32 actorId) const;

private:
    QList<TPeerMessage> Answer(const TBTDOC20 &request);
    QList<TPeerMessage> AnswerChat(const TBTDOC20 &request);
    void Begin();
    void End();
    // Runs play after delay unless the login it was planned for has ended
    // (logged out, or another login answered).
    void Plan(std::chrono::milliseconds delay, std::function<void(QList<TPeerMessage> &)> play);
    std::chrono::milliseconds Pause(std::chrono::milliseconds mean);
    quint32 Pick(quint32 bound);

    // Each adds the pushes of one doing to out; called under FLock.
    void Greet(QList<TPeerMessage> &out);
    // A notice and a to-do item for the user who logged in.
    void Notify(QList<TPeerMessage> &out);
    // The actor answers and repeats what he was told.
    void Reply(qint32 actorId, const QString &said, QList<TPeerMessage> &out);
    // Another member's answer in a group or room the user wrote in.
    void ReplyInGroup(bool room, qint32 id, QList<TPeerMessage> &out);
    QList<TPeerMessage> AnswerGroup(bool room, const TBTDOC20 &request);
    QList<TPeerMessage> AnswerCall(const TBTDOC20 &request);
    // The phone of an SMS answers it, repeating its text.
    QList<TPeerMessage> AnswerSMS(const TBTDOC20 &request);
    void PresenceTurn(QList<TPeerMessage> &out);
    void GroupTurn(QList<TPeerMessage> &out);
    void ComeOnline(int actor, QList<TPeerMessage> &out);
    void Say(int actor, const QString &text, QList<TPeerMessage> &out);
    QString Choose(std::span<const char16_t *const> texts);

    TTestPeerServer &FServer;
    const QList<TRosterUser> FActors;
    const QList<TRosterGroup> FGroups;
    QList<TRosterGroup> FRooms;
    const TDemoLifeOptions FOptions;
    TPeerTimeline FTimeline;

    mutable std::mutex FLock;
    std::mt19937 FRandom;
    QHash<qint32, qint32> FStatus; // actor id -> desktop status
    QSet<qint32> FMobile;          // actors online on a phone only
    QSet<qint32> FAcknowledging;
    qint32 FOwner = 0;
    qint64 FNoticeSid = 9000; // the demo's system messages, counted on
    // The notices sent to each account.
    QHash<qint32, QList<TPeerMessage>> FNotified;
    qint64 FExMobileSid = 0; // the numbers SMS went to, counted on
    // Every third answer to the user comes with a shake of his window.
    int FReplies = 0;
    quint64 FSession = 0; // counts logins answered and ended
    bool FLive = false;   // the greeting and the turns are planned
    qint64 FNextSid = 6000000000LL;
};

} // namespace TestPeer
