#pragma once
// A host for the chat manager, the message box and the message events in
// tests: it records every command sent, every history row, recent item and
// extra number, and owns real contact, group and room managers (which send
// through the same recording). The user's folder is a temporary folder.

#include "BTDOC20.h"
#include "RecordingSession.h"
#include "TestWait.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_Chat.h"
#include "VTCore_Contacts.h"
#include "VTCore_Groups.h"
#include "VTCore_MsgBox.h"
#include "VTCore_Rooms.h"
#include "VTCore_SessionRoles.h"
#include "VTCore_SessionState.h"
#include "VTCore_SystemConfig.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace ChatTest
{

// One row written to the history, as it was written.
struct THistoryRow {
    QString Table;       // "message", "group", "room", "sms", with "backup." in front for the cache
    TDB_Message Message; // "message"
    TDB_ChatMessage Chat; // "group", "room"
    TDB_SMSMsg SMS;       // "sms"
};

class TRecordingHistory : public IChatHistory
{
public:
    std::vector<THistoryRow> Rows;

    bool AddMessage(THistoryCopy copy, const TDB_Message &row) override
    {
        Rows.push_back({.Table = Name(copy, "message"), .Message = row});
        return true;
    }
    bool AddGroupRoomMessage(quint8 kind, THistoryCopy copy, const TDB_ChatMessage &row) override
    {
        Rows.push_back({.Table = Name(copy, kind == 1 ? "group" : "room"), .Chat = row});
        return true;
    }
    bool AddSMSMsg(THistoryCopy copy, const TDB_SMSMsg &row) override
    {
        Rows.push_back({.Table = Name(copy, "sms"), .SMS = row});
        return true;
    }
    // At once, as after a commit, unless the test holds them to run later.
    void AfterCommit(std::function<void()> then) override
    {
        if (HoldCommits)
            Held.push_back(std::move(then));
        else
            then();
    }
    // Runs the steps held so far, as a commit does.
    void Commit()
    {
        for (const auto &step : std::exchange(Held, {}))
            step();
    }
    bool HoldCommits = false;
    std::vector<std::function<void()>> Held;

private:
    static QString Name(THistoryCopy copy, const char *table)
    {
        return (copy == THistoryCopy::Backup ? QStringLiteral("backup.") : QString()) +
               QString::fromLatin1(table);
    }
};

class TChatTestHost : public TRecordingSession,
                      public IRecentList,
                      public IExtraMobiles,
                      public IBlackList
{
public:
    TChatTestHost()
    {
        UserRootPath = Folder.path() + u'/';
        Contacts = std::make_unique<TContactManager>(*this, *this);
        Groups = std::make_unique<TGroupManager>(*this);
        Rooms = std::make_unique<TRoomManager>(*this);
        Sound = std::make_unique<TSoundOptions>(3600 * 1000);
        Neighbours.Contacts = Contacts.get();
        Neighbours.Groups = Groups.get();
        Neighbours.Rooms = Rooms.get();
        Neighbours.History = &HistoryRows;
        Neighbours.Recent = this;
        Neighbours.Mobiles = this;
        Neighbours.BlackList = this;
        Neighbours.Sound = Sound.get();
    }
    ~TChatTestHost() override
    {
        // Their threads and topics end before the neighbours go.
        Neighbours.Chat = nullptr;
        Neighbours.MsgBox = nullptr;
        Chat.reset();
        MsgBox.reset();
    }

    // Builds the chat manager and the message box on this host.
    void MakeManagers(const TChatSettings &settings = {})
    {
        Chat = std::make_unique<TChatManager>(*this, Neighbours, settings);
        MsgBox = std::make_unique<TMsgBoxManager>(*this, Neighbours);
        Neighbours.Chat = Chat.get();
        Neighbours.MsgBox = MsgBox.get();
    }

    // ---- Roles.
    bool BlackListedBy(qint32 userId) const override { return BlackListedByIds.contains(userId); }
    void AddRecentContact(qint32 userId) override
    {
        Recent.append(QStringLiteral("1:%1").arg(userId));
    }
    void AddRecentGroup(qint32 groupId) override
    {
        Recent.append(QStringLiteral("2:%1").arg(groupId));
    }
    void AddRecentRoom(qint32 roomId) override
    {
        Recent.append(QStringLiteral("3:%1").arg(roomId));
    }
    void AddEXMobile(const QString &mobile) override { ExMobiles.append(mobile); }

    // ---- Fixture helpers.
    // Groups 0 (default) and 1 (strangers), and a contact in group 0.
    void AddContactGroups()
    {
        Contacts->PutContactGroup(0, [](TContactGroup &) {});
        Contacts->PutContactGroup(1, [](TContactGroup &) {});
    }
    TContactPtr AddContact(qint32 userId, const QString &nickName, qint32 noMessage = 0)
    {
        return Contacts
            ->PutContact(userId, 0,
                         [&](TContact &c) {
                             c.UserId = userId;
                             c.NickName = nickName;
                             c.NoMessage = noMessage;
                         })
            .first;
    }
    TGroupPtr AddGroup(qint32 groupId, const QString &name, quint8 hint, qint64 lastReadSid = 0,
                       qint64 lastRecvSid = 0)
    {
        return Groups
            ->PutRecord(groupId,
                        [&](TGroup &g) {
                            g.GroupName = name;
                            g.MyMsgHintSetting = hint;
                            g.MyLastReadMsgSid = lastReadSid;
                            g.MyLastRecvMsgSid = lastRecvSid;
                        })
            .first;
    }
    TRoomPtr AddRoom(qint32 roomId, const QString &name, quint8 hint, qint64 lastReadSid = 0,
                     qint64 lastRecvSid = 0)
    {
        return Rooms
            ->PutRecord(roomId,
                        [&](TRoom &r) {
                            r.RoomName = name;
                            r.MyMsgHintSetting = hint;
                            r.MyLastReadMsgSid = lastReadSid;
                            r.MyLastRecvMsgSid = lastRecvSid;
                        })
            .first;
    }
    QTemporaryDir Folder;
    QSet<qint32> BlackListedByIds;
    TRecordingHistory HistoryRows;
    QStringList Recent;
    QStringList ExMobiles;
    TChatOptions Options;
    // The engine's state the message events count in.
    TSessionState State;
    std::unique_ptr<TSoundOptions> Sound;
    std::unique_ptr<TContactManager> Contacts;
    std::unique_ptr<TGroupManager> Groups;
    std::unique_ptr<TRoomManager> Rooms;
    std::unique_ptr<TChatManager> Chat;
    std::unique_ptr<TMsgBoxManager> MsgBox;
    // What the chat manager, the message box and the message events see.
    TChatNeighbours Neighbours;
};

// Records the fires of topics: name, Data as a number, Value. An answer can
// be given for a query topic.
class TTopicRecorder
{
public:
    struct THit {
        QString Topic;
        qint64 Data;
        qint64 Value;
        friend bool operator==(const THit &, const THit &) = default;
    };

    explicit TTopicRecorder(const QStringList &topics)
    {
        for (const QString &topic : topics)
            Listen(topic);
    }
    void Listen(const QString &topic, int answer = 0,
                std::function<void(TBindingEvent *)> also = {})
    {
        FEvents.push_back(std::make_unique<TBindingEvent>(
            topic,
            [this, topic, answer, also](TBindingEvent *sender) {
                Hits.push_back(
                    {topic, qint64(reinterpret_cast<intptr_t>(sender->Data)), sender->Value});
                if (also)
                    also(sender);
                sender->Result = answer;
            },
            true));
    }
    QStringList Topics() const
    {
        QStringList topics;
        for (const THit &hit : Hits)
            topics.append(hit.Topic);
        return topics;
    }

    std::vector<THit> Hits;

private:
    std::vector<std::unique_ptr<TBindingEvent>> FEvents;
};

using TestWait::WaitUntil;

} // namespace ChatTest
