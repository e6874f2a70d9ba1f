#include "PeerDemoVisitors.h"

#include "DateTime.h"

#include <QDateTime>

namespace TestPeer
{

namespace
{

const QString Lines[] = {QStringLiteral(u"你好，请问有人在吗？"),
                         QStringLiteral(u"我想了解一下你们的产品价格。"),
                         QStringLiteral(u"可以发一份资料给我吗？"), QStringLiteral(u"谢谢！")};

} // namespace

TDemoVisitors::TDemoVisitors(TTestPeerServer &server, std::chrono::milliseconds pause)
    : FServer(server), FPause(pause), FVisitors(MakeDemoVisitors())
{
}

TDemoVisitors::~TDemoVisitors()
{
    Stop();
}

void TDemoVisitors::Install(TPeerScript &script)
{
    InstallWebVisitorAnswers(script, FLog);
}

void TDemoVisitors::AppendToLoginAnswer(TBTNode20 &top)
{
    std::lock_guard lock(FLock);
    AppendWebVisitorNodes(top, FVisitors);
    FStill = false;
    if (FStarted || FPause.count() <= 0)
        return;
    FStarted = true;
    FTimeline.Start();
    FTimeline.After(FPause, [this] { Act(); });
}

void TDemoVisitors::LoginRefused()
{
    std::lock_guard lock(FLock);
    FStill = true;
}

void TDemoVisitors::Stop()
{
    FTimeline.Stop();
}

void TDemoVisitors::Act()
{
    TPeerMessage message;
    {
        std::lock_guard lock(FLock);
        if (FStill) {
            FTimeline.After(FPause, [this] { Act(); });
            return;
        }
        const int step = FStep;
        if (step % 4 == 3) {
            message = ArrivalPush();
        } else {
            // An active visitor writes.
            ++FStep;
            message = LinePush(FVisitors[step % std::min<qsizetype>(2, FVisitors.size())].Id,
                               Lines[step % 4]);
        }
    }
    FServer.Send(message);
    FTimeline.After(FPause, [this] { Act(); });
}

TPeerMessage TDemoVisitors::ArrivalPush()
{
    const int step = FStep++;
    TPeerVisitor visitor;
    visitor.Id = 7100 + step;
    visitor.Location = step % 8 == 3 ? QStringLiteral(u"广州市") : QString();
    visitor.Address = QStringLiteral("203.0.113.%1").arg(step % 200);
    visitor.LastLoginTime = DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
    FVisitors.prepend(visitor);
    return MakeBeginWebVisitorSessionPush(visitor);
}

TPeerMessage TDemoVisitors::LinePush(qint32 visitorId, const QString &text)
{
    for (TPeerVisitor &visitor : FVisitors)
        if (visitor.Id == visitorId)
            ++visitor.Sent;
    return MakeMessageFromWebVisitorPush(visitorId, text, FLog.get());
}

qint32 TDemoVisitors::Arrive()
{
    TPeerMessage message;
    qint32 id = 0;
    {
        std::lock_guard lock(FLock);
        message = ArrivalPush();
        id = FVisitors.first().Id;
    }
    return FServer.Send(message) ? id : 0;
}

bool TDemoVisitors::Write(qint32 visitorId, const QString &text)
{
    TPeerMessage message;
    {
        std::lock_guard lock(FLock);
        message = LinePush(visitorId, text);
    }
    return FServer.Send(message);
}

QList<qint32> TDemoVisitors::ActiveIds() const
{
    std::lock_guard lock(FLock);
    QList<qint32> ids;
    for (const TPeerVisitor &visitor : FVisitors)
        if (visitor.IsActive)
            ids.append(visitor.Id);
    return ids;
}

} // namespace TestPeer
