// A multi-send to 1,000 receivers, in the message mode and in the SMS mode:
// from the send button until every request has been handed to the
// connection and every history row to the history (the recording host's).
// Goal (release preset) 2 s each.
#include "../tests/Core/Managers/RecordingSession.h"
#include "../tests/Main/support/TestSession.h"
#include "BTDOC20.h"
#include "BenchWidgets.h"
#include "ClientSession.h"
#include "MultiSendFrm.h"
#include "VTCore_Chat.h"
#include "VTUI_RichEdit.h"

#include <QHash>
#include <benchmark/benchmark.h>

namespace
{

constexpr int Receivers = 1000;

// Takes every row at once, as the history's queue does.
class TCountingHistory : public IChatHistory
{
public:
    bool AddMessage(THistoryCopy, const TDB_Message &) override { return ++Rows, true; }
    bool AddGroupRoomMessage(quint8, THistoryCopy, const TDB_ChatMessage &) override
    {
        return false;
    }
    bool AddSMSMsg(THistoryCopy, const TDB_SMSMsg &) override { return ++Rows, true; }
    void AfterCommit(std::function<void()> then) override { then(); }
    size_t Rows = 0;
};

struct TMultiSendBench {
    explicit TMultiSendBench(const QString &mode)
    {
        QStringList ids;
        for (int i = 0; i < Receivers; ++i) {
            auto user = std::make_shared<TOtherUser>();
            user->UserId = 20000 + i;
            user->NickName = QStringLiteral(u"同事%1").arg(i);
            user->Mobile = QStringLiteral("1380000%1").arg(i, 4, 10, QLatin1Char('0'));
            Users[user->UserId] = user;
            ids << QString::number(user->UserId);
        }
        TMultiSendLinks links;
        links.Form.IsForeground = [](const QWidget &) { return true; };
        Window = OpenMultiSendForm(Session, links, QStringLiteral("bench"), QString(),
                                   ids.join(u','), QString(), mode);
    }
    ~TMultiSendBench() { CloseAllMultiSendForms(); }

    TRecordingSession Host;
    TCountingHistory History;
    TChatNeighbours Neighbours{.History = &History};
    TChatManager Chat{Host, Neighbours};
    QHash<qint32, TOtherUserPtr> Users;
    std::unique_ptr<TCurrentUser> Me = SessionTest::OwnUser(QStringLiteral("Me"), 1);
    // The receivers and the own user as the window finds them: through its
    // session, over the bench's chat manager.
    TClientSession Session{[this] {
        TSessionParts parts = SessionTest::UsersParts(Users, Me.get());
        parts.Chat = &Chat;
        return parts;
    }()};
    TfrmMultiSend *Window = nullptr;
};

void Run(benchmark::State &state, const QString &mode)
{
    TMultiSendBench bench(mode);
    for (auto _ : state) {
        state.PauseTiming();
        bench.Host.Sent.clear();
        bench.History.Rows = 0;
        bench.Window->InputBox()->setPlainText(QStringLiteral(u"周五下午三点全员大会。"));
        state.ResumeTiming();
        bench.Window->SendByMode();
        if (bench.Host.Sent.size() != size_t(Receivers) || bench.History.Rows != size_t(Receivers))
            state.SkipWithError("not every message was sent and stored");
    }
    state.counters["receivers"] = Receivers;
    state.counters["limit_ms"] = 2000;
}

void BM_MultiSendMessage(benchmark::State &state)
{
    Run(state, QStringLiteral("SendMessage"));
}

void BM_MultiSendSMS(benchmark::State &state)
{
    Run(state, QStringLiteral("SendSMS"));
}

} // namespace

BENCHMARK(BM_MultiSendMessage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MultiSendSMS)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    return BenchWidgets::RunOnApplication(argc, argv);
}
