#pragma once
// The web-site visitors of the test peer: their sessions in the login
// answer ("webvisitorsessions"), the pushes of a visit beginning or ending
// and of a visitor's message, and the answers of the "WebVisitors." requests
// (accepted for any visitor): removal, remark name and text echoed back, the
// user's messages kept in a log, whose recent messages and pages of history
// the peer answers. Times are UTC, as the server sends them.

#include "PeerFrames.h"
#include "PeerScript.h"

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>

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

// Each visitor's conversation as the server keeps it, oldest first; the
// answers read it on the peer's threads.
class TPeerVisitorLog
{
public:
    struct TEntry {
        bool ByVisitor = false;
        QString Content;
        double CreateTime = 0; // UTC
    };
    void Add(qint32 visitorId, bool byVisitor, const QString &content);
    QList<TEntry> Messages(qint32 visitorId) const;

private:
    mutable std::mutex FLock;
    QHash<qint32, QList<TEntry>> FMessages;
};

void AppendWebVisitorNodes(TBTNode20 &top, const QList<TPeerVisitor> &visitors);
TPeerMessage MakeBeginWebVisitorSessionPush(const TPeerVisitor &visitor);
TPeerMessage MakeEndWebVisitorSessionPush(qint32 visitorId);
// Also kept in log when one is given.
TPeerMessage MakeMessageFromWebVisitorPush(qint32 visitorId, const QString &content,
                                           TPeerVisitorLog *log = nullptr);
// The recent answer holds the last RecentCount messages; a page request
// beyond the last page gets an empty page.
inline constexpr int RecentCount = 10;
void InstallWebVisitorAnswers(TPeerScript &script, std::shared_ptr<TPeerVisitorLog> log = nullptr);

} // namespace TestPeer
