#pragma once
// What the dispatcher does with the server's system messages, the agencies
// (another user letting the current user act for them) and the answer that
// puts an outside mobile number first: each changes the to-do, agent and
// SMS-number managers, the message box and the history, and announces the
// change with a topic (VTCore_TopicsChat.h).
//
// A sid travels as 64 bits only in the two answers that carry it so
// ("SMS.AddExMobile[ACK]", "SysMsg.RemoveSysMsg[ACK]"); elsewhere its low 32
// bits count, sign-extended. Nothing received is trusted: a missing node ends
// the handler with a report before anything changes. Main thread.

#include "VTCore_ServerRoutes.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class ISession;
class TAgentItemManager;
class TMsgBoxManager;
class TSMSExMobileManager;
class TToDoItemManager;
class TVelotalkClient;
struct TDB_SysMsg;

// The managers the handlers change and the engine's parts they use.
struct TSysMsgEventTargets {
    TToDoItemManager &ToDoItems;
    TAgentItemManager &AgentItems;
    TSMSExMobileManager &ExMobiles;
    TMsgBoxManager &MsgBox;
    ISession &Session;
    // One SYSMSGS row; a failure is the database's to report, and a notice
    // stored already (the server sends it again at a later login) is not
    // stored twice, without a report. stored runs once the row is on disk
    // (or its write has failed), at once without a history: the
    // acknowledgement a crash must not get ahead of.
    std::function<void(const TDB_SysMsg &, std::function<void()> stored)> AddSysMsg;
    // "[%HTTP_HOST%]" replaced by the current server's web address.
    std::function<QString(const QString &)> ConvertURLVariants;
    // Sends "Agent.GetAgencyItems" for the represented user.
    std::function<void(qint32)> GetAgencyItems;
};

// Acknowledges a system message ("SysMsg.SendReceivedFlag", the sid's low 32
// bits and received as -1 or 0); nothing while logged out.
void SendSysMsgReceivedFlag(ISession &session, qint64 sid, bool received);

class TSysMsgEvents
{
public:
    explicit TSysMsgEvents(const TSysMsgEventTargets &targets) : FT(targets) {}
    // The events over the engine's managers.
    static TSysMsgEvents For(TVelotalkClient &client);

    static TServerRoutes<TSysMsgEvents> Routes();

    void OnAddExMobileAckExecute(const TBTDOC20 &doc);
    void OnServer_ReceivedSysMsgExecute(const TBTDOC20 &doc);
    void OnServer_RemoveSysMsgExecute(const TBTDOC20 &doc);
    void OnRemoveSysMsgAckExecute(const TBTDOC20 &doc);
    void OnServer_SetUserAgentExecute(const TBTDOC20 &doc);
    void OnServer_RemoveUserAgentExecute(const TBTDOC20 &doc);
    void OnGetAgencyItemsAckExecute(const TBTDOC20 &doc);

private:
    void RemoveSysMsg(qint64 sid);

    TSysMsgEventTargets FT;
};
