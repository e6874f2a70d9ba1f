#pragma once
// The rules of the chat window's file transfers that need no window: which
// road an offer takes by the peer's presence, when the window asks to turn
// an offer into an offline file, where an accepted offer is stored, the
// extension a "save as" keeps, and the record message the peer gets once a
// transfer completes.

#include "FileTransReads.h"

#include <QString>

// An offer of a file to a peer away from the desktop but on the phone goes
// at once to the server's storage; everything else is offered online.
enum class TSendRoad { Online, Offline };
TSendRoad SendRoadFor(bool isFile, quint8 loginStatus, quint8 mobileStatus);

// A new own file offer to peer while all his clients are offline.
bool AsksOfflineQuestion(const TFileTransCopy &copy, qint32 peer, quint8 loginStatus,
                         quint8 mobileStatus, quint8 thirdStatus);
inline constexpr const char16_t *OfflineQuestionText = u"对方不在线，是否转离线发送？";
enum class TOfflineAnswer { SendOffline, Wait, Cancel };
// Yes, No, and anything else (the box closed).
TOfflineAnswer OfflineAnswerFor(int modalResult);

// The record message of a completed transfer. peerName: the peer's shown
// name; offlineDays: how long the server keeps offline files.
QString FileTransRecordSentence(const TFileTransCopy &copy, const QString &peerName,
                                qint32 offlineDays);
QString FileTransRecordContent(const TFileTransCopy &copy, qint32 ownId, const QString &peerName,
                               qint32 offlineDays);
// The message type of the record.
inline constexpr quint8 FileTransRecordMsgType = 4;
