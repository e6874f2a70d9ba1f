// The dispatcher's table of server commands and its registration on the bus.
#include "BTDOC20.h"
#include "TestWait.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_NotifyFromServer.h"
#include "VTMainThread.h"

#include <QCoreApplication>
#include <QSet>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace std::chrono_literals;

namespace
{

// Records which row each fire reached, and on which thread.
class TRecordingDispatcher : public TNotifyFromServer
{
public:
    struct THit {
        QString Route;
        bool OnMainThread;
        const void *Data;
        int64_t Value;
    };

    explicit TRecordingDispatcher(QList<THit> &hits) : TNotifyFromServer(nullptr), FHits(hits) {}

protected:
    void Dispatch(const TServerCommandRoute &route, TBindingEvent *sender) override
    {
        FHits.append({route.Name.toString(), IsMainThread(), sender->Data, sender->Value});
        TNotifyFromServer::Dispatch(route, sender);
    }

private:
    QList<THit> &FHits;
};

int Fire(const QString &name, void *data = nullptr, int64_t value = 0)
{
    return BindingEventManager().Fire(0, name, data, value);
}

} // namespace

TEST(NotifyFromServer, TableHoldsEachCommandOnceWithAHandlerNamedAfterIt)
{
    const auto &routes = TNotifyFromServer::Routes();
    QSet<QString> folded;
    int answers = 0, pushes = 0;
    for (const TServerCommandRoute &route : routes) {
        const QString name = route.Name.toString();
        const QString handler = QString::fromLatin1(route.HandlerName);
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(folded.contains(name.toCaseFolded()));
        folded.insert(name.toCaseFolded());
        ASSERT_TRUE(handler.startsWith(u"TNotifyFromServer.On"));
        const QString action = name.section(u'.', 1);
        if (name.endsWith(u"[ACK]")) {
            ++answers;
            // "Module.Action[ACK]" -> OnActionAckExecute.
            EXPECT_EQ(handler, QStringLiteral("TNotifyFromServer.On") + action.chopped(5) +
                                   QStringLiteral("AckExecute"));
        } else {
            ASSERT_TRUE(name.startsWith(u"Server:"));
            ++pushes;
            const QString event = name.mid(7);
            // The one push handler without the Execute suffix.
            const QString prefix = QStringLiteral("TNotifyFromServer.OnServer_") + event;
            const QString expected =
                event == u"MoveToBlackList" ? prefix : prefix + QStringLiteral("Execute");
            EXPECT_EQ(handler, expected);
        }
    }
    EXPECT_EQ(answers, 63);
    EXPECT_EQ(pushes, 56);

    // The managers' own commands go past the dispatcher.
    const std::vector<std::pair<std::vector<QStringView>, size_t>> managers{
        {{ManagerCommands::AgentItem.begin(), ManagerCommands::AgentItem.end()}, 1},
        {{ManagerCommands::RemoteDesktop.begin(), ManagerCommands::RemoteDesktop.end()}, 7},
        {{ManagerCommands::FileTrans.begin(), ManagerCommands::FileTrans.end()}, 11},
        {{ManagerCommands::AVChat.begin(), ManagerCommands::AVChat.end()}, 9},
        {{ManagerCommands::WebApp.begin(), ManagerCommands::WebApp.end()}, 1},
        {{ManagerCommands::AddressList.begin(), ManagerCommands::AddressList.end()}, 7},
    };
    for (const auto &[names, count] : managers) {
        EXPECT_EQ(names.size(), count);
        for (QStringView name : names) {
            SCOPED_TRACE(name.toString().toStdString());
            EXPECT_FALSE(folded.contains(name.toString().toCaseFolded()));
            folded.insert(name.toString().toCaseFolded());
        }
    }
}

TEST(NotifyFromServer, EveryCommandReachesItsRowWhateverItsCaseUntilTheDispatcherGoes)
{
    QList<TRecordingDispatcher::THit> hits;
    auto dispatcher = std::make_unique<TRecordingDispatcher>(hits);
    TBTDOC20 document;

    // Each name of the table, as the server might case it.
    const auto &routes = TNotifyFromServer::Routes();
    for (const TServerCommandRoute &route : routes) {
        const QString name = route.Name.toString();
        for (const QString &cased : {name, name.toLower(), name.toUpper()}) {
            hits.clear();
            Fire(cased, &document, 77);
            ASSERT_EQ(hits.size(), 1) << cased.toStdString();
            EXPECT_EQ(hits[0].Route, name);
            EXPECT_EQ(hits[0].Data, &document);
            EXPECT_EQ(hits[0].Value, 77);
        }
    }
    // Another event type is somebody else's.
    hits.clear();
    BindingEventManager().Fire(1, QStringLiteral("Users.Login[ACK]"), nullptr, 0);
    EXPECT_TRUE(hits.isEmpty());

    // A fire from the connection's thread runs the row on the main thread.
    hits.clear();
    std::atomic<bool> done{false};
    std::thread worker([&] {
        Fire(QStringLiteral("users.login[ack]"));
        done = true;
    });
    EXPECT_TRUE(TestWait::WaitUntil([&] { return done.load(); }));
    worker.join();
    ASSERT_EQ(hits.size(), 1);
    EXPECT_EQ(hits[0].Route, u"Users.Login[ACK]");
    EXPECT_TRUE(hits[0].OnMainThread);

    // Gone with the dispatcher.
    dispatcher.reset();
    hits.clear();
    for (const TServerCommandRoute &route : routes)
        Fire(route.Name.toString());
    EXPECT_TRUE(hits.isEmpty());
}
