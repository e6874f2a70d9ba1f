// The dispatcher's list of server commands, the route tables it collects,
// and its registration on the bus.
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
    void Dispatch(QStringView command, const TServerCommandRoute *route,
                  TBindingEvent *sender) override
    {
        FHits.append({command.toString(), IsMainThread(), sender->Data, sender->Value});
        TNotifyFromServer::Dispatch(command, route, sender);
    }

private:
    QList<THit> &FHits;
};

int Fire(const QString &name, void *data = nullptr, int64_t value = 0)
{
    return BindingEventManager().Fire(0, name, data, value);
}

} // namespace

TEST(NotifyFromServer, ListHoldsEachCommandOnceAndEveryRouteIsNamedAfterItsCommand)
{
    QSet<QString> folded;
    int answers = 0, pushes = 0;
    for (QStringView command : TNotifyFromServer::Commands()) {
        const QString name = command.toString();
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(folded.contains(name.toCaseFolded()));
        folded.insert(name.toCaseFolded());
        if (name.endsWith(u"[ACK]"))
            ++answers;
        else if (name.startsWith(u"Server:"))
            ++pushes;
    }
    EXPECT_EQ(answers, 70);
    EXPECT_EQ(pushes, 56);

    QSet<QString> routed;
    for (const TServerCommandRoute &route : TNotifyFromServer::Routes()) {
        const QString name = route.Name.toString();
        const QString handler = QString::fromLatin1(route.HandlerName);
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(route.Handler);
        // Only names of the list, each routed once.
        EXPECT_TRUE(folded.contains(name.toCaseFolded()));
        EXPECT_FALSE(routed.contains(name.toCaseFolded()));
        routed.insert(name.toCaseFolded());
        if (name.endsWith(u"[ACK]")) {
            // "Module.Action[ACK]" -> OnActionAckExecute.
            EXPECT_EQ(handler, QStringLiteral("TNotifyFromServer.On") +
                                   name.section(u'.', 1).chopped(5) + QStringLiteral("AckExecute"));
        } else {
            // The one push handler without the Execute suffix.
            const QString event = name.mid(7);
            const QString prefix = QStringLiteral("TNotifyFromServer.OnServer_") + event;
            EXPECT_EQ(handler,
                      event == u"MoveToBlackList" ? prefix : prefix + QStringLiteral("Execute"));
        }
    }

    // The managers' own commands go past the dispatcher.
    const std::vector<std::pair<std::vector<QStringView>, size_t>> managers{
        {{ManagerCommands::AgentItem.begin(), ManagerCommands::AgentItem.end()}, 1},
        {{ManagerCommands::RemoteDesktop.begin(), ManagerCommands::RemoteDesktop.end()}, 7},
        {{ManagerCommands::FileTrans.begin(), ManagerCommands::FileTrans.end()}, 11},
        {{ManagerCommands::AVChat.begin(), ManagerCommands::AVChat.end()}, 9},
        {{ManagerCommands::WebApp.begin(), ManagerCommands::WebApp.end()}, 1},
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

TEST(NotifyFromServer, EveryCommandHasAHandlerFoundWhateverItsCase)
{
    for (QStringView command : TNotifyFromServer::Commands()) {
        const QString name = command.toString();
        const TServerCommandRoute *route = TNotifyFromServer::FindRoute(command);
        EXPECT_NE(route, nullptr) << "no handler for " << name.toStdString();
        EXPECT_EQ(TNotifyFromServer::FindRoute(name.toUpper()), route) << name.toStdString();
    }
    EXPECT_EQ(TNotifyFromServer::FindRoute(u"Users.NoSuchCommand[ACK]"), nullptr);
}

TEST(NotifyFromServer, EveryCommandReachesItsRowWhateverItsCaseUntilTheDispatcherGoes)
{
    QList<TRecordingDispatcher::THit> hits;
    auto dispatcher = std::make_unique<TRecordingDispatcher>(hits);
    TBTDOC20 document;

    // Each name of the list, as the server might case it.
    const auto commands = TNotifyFromServer::Commands();
    for (QStringView command : commands) {
        const QString name = command.toString();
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
    for (QStringView command : commands)
        Fire(command.toString());
    EXPECT_TRUE(hits.isEmpty());
}
