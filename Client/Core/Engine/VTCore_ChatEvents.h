#pragma once
// What the dispatcher does with the server's pushes about messages: incoming
// one-to-one, group, room and SMS messages, receipts, reports of messages
// read on the user's mobile client, messages of the server's history, shake
// requests, the peer's writing status and the notice that an object of a
// received message can be downloaded. Each push writes the history, sends
// receipts and automatic replies through the chat manager, hands the message
// to an open window (IConversationSinks) or to the message box, and fires the
// topics by which the windows blink, sound and count.
//
// The dispatcher reaches these through the route table with the push's
// document. Main thread.

#include "VTCore_ServerRoutes.h"

#include <QString>

class IConversationSinks;
class ISession;
class TBTDOC20;
class TSessionState;
struct TChatNeighbours;
struct TChatOptions;

// What the chat events work on: the session, the managers beside the chat,
// the chat options, the engine's session state (the back-up counters) and
// the open conversation windows (null: none is open).
struct TChatEventHost {
    ISession &Session;
    const TChatNeighbours &Neighbours;
    const TChatOptions &Options;
    TSessionState &State;
    IConversationSinks *Sinks = nullptr;
};

class TChatEvents
{
public:
    explicit TChatEvents(const TChatEventHost &host) : FHost(host) {}

    static TServerRoutes<TChatEvents> Routes();

    void OnServer_ReceivedMessageExecute(const TBTDOC20 &doc);
    void OnServer_ReceivedMessageReportExecute(const TBTDOC20 &doc);
    void OnServer_MobileReceivedMessageReportExecute(const TBTDOC20 &doc);
    void OnServer_ReceivedGroupMessageExecute(const TBTDOC20 &doc);
    void OnServer_MobileReceivedGroupMessageReportExecute(const TBTDOC20 &doc);
    void OnServer_ReceivedRoomMessageExecute(const TBTDOC20 &doc);
    void OnServer_MobileReceivedRoomMessageReportExecute(const TBTDOC20 &doc);
    void OnServer_ReceivedSMSExecute(const TBTDOC20 &doc);
    void OnServer_ReceivedBackupMsgExecute(const TBTDOC20 &doc);
    void OnServer_ReceivedGroupBackupMsgExecute(const TBTDOC20 &doc);
    void OnServer_ReceivedRoomBackupMsgExecute(const TBTDOC20 &doc);
    void OnServer_ReceivedBackupSMSExecute(const TBTDOC20 &doc);
    void OnServer_ReceivedShakeWindowExecute(const TBTDOC20 &doc);
    void OnServer_ReceivedWritingStatusExecute(const TBTDOC20 &doc);
    void OnServer_CanDownloadSuperObjectExecute(const TBTDOC20 &doc);

    // What tells the group side from the room side (defined with the code).
    struct TSide;

private:
    void ReceivedGroupRoomMessage(const TSide &side, const TBTDOC20 &doc);
    void MobileReceivedGroupRoomMessageReport(const TSide &side, const TBTDOC20 &doc);
    void ReceivedGroupRoomBackupMsg(const TSide &side, const TBTDOC20 &doc);
    QString ChatFilesFolder() const;

    TChatEventHost FHost;
};
