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
        const int step = FStep++;
        if (step % 4 == 3) {
            // A new visitor arrives.
            TPeerVisitor visitor;
            visitor.Id = 7100 + step;
            visitor.Location = step % 8 == 3 ? QStringLiteral(u"广州市") : QString();
            visitor.Address = QStringLiteral("203.0.113.%1").arg(step % 200);
            visitor.LastLoginTime = DateTime::FromQDateTime(QDateTime::currentDateTimeUtc());
            FVisitors.prepend(visitor);
            message = MakeBeginWebVisitorSessionPush(visitor);
        } else {
            // An active visitor writes.
            TPeerVisitor &visitor = FVisitors[step % std::min<qsizetype>(2, FVisitors.size())];
            ++visitor.Sent;
            message = MakeMessageFromWebVisitorPush(visitor.Id, Lines[step % 4], FLog.get());
        }
    }
    FServer.Send(message);
    FTimeline.After(FPause, [this] { Act(); });
}

} // namespace TestPeer
