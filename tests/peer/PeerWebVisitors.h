#pragma once
// The web-site visitors of the test peer: their sessions in the login
// answer ("webvisitorsessions"), the pushes of a visit beginning or ending
// and of a visitor's message, and the answer to "WebVisitors.RemoveWebVisitor"
// (accepted for any visitor). Times are UTC, as the server sends them.

#include "PeerFrames.h"
#include "PeerScript.h"

#include <QList>
#include <QString>

class TBTNode20;

namespace TestPeer
{

struct TPeerVisitor {
    qint32 Id = 0;
    QString SrcUrl = QStringLiteral("http://www.example.com/");
    QString Address = QStringLiteral("192.0.2.10");
    QString Location;
    QString OS = QStringLiteral("Linux");
    QString Browser = QStringLiteral("Firefox");
    QString RemarkName;
    qint16 IsActive = 1;
    qint32 LoginTimes = 1;
    double LastLoginTime = 0; // UTC, TDateTime days
    qint32 Sent = 0;
    qint32 Received = 0;
};

// A few visitors with plausible places, arrived in the last hours before now.
QList<TPeerVisitor> MakeDemoVisitors();

void AppendWebVisitorNodes(TBTNode20 &top, const QList<TPeerVisitor> &visitors);
TPeerMessage MakeBeginWebVisitorSessionPush(const TPeerVisitor &visitor);
TPeerMessage MakeEndWebVisitorSessionPush(qint32 visitorId);
TPeerMessage MakeMessageFromWebVisitorPush(qint32 visitorId, const QString &content);
void InstallWebVisitorAnswers(TPeerScript &script);

} // namespace TestPeer
