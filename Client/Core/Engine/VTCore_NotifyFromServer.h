#pragma once
// The dispatcher of server commands. The engine fires every document that
// arrives on the main connection on the bus under the document's name; the
// dispatcher holds one subscription per command name of its list and routes
// each to its handler. An answer is the request's name followed by "[ACK]",
// a push is "Server:" followed by the event.
//
// Each area declares its route table (command name -> handler) beside its
// handlers; the dispatcher collects the tables and reaches each area's object
// on the engine. The subscription of every name exists for the dispatcher's
// whole life, logged in or not (the login answers arrive before the session
// is up). Every name of the list has its row in some area's table.

#include "VTCore_BindingEvents.h"

#include <QStringView>
#include <array>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class TBTDOC20;
class TVelotalkClient;

// A row collected from an area's route table.
struct TServerCommandRoute {
    QStringView Name;        // the command name, as the server spells it
    const char *HandlerName; // "TNotifyFromServer.<handler>", for the error report
    // Finds the area's object on the engine and runs the handler on the
    // received document (valid only until the handler returns).
    std::function<void(TVelotalkClient &client, const TBTDOC20 &doc)> Handler;
};

class TNotifyFromServer
{
public:
    // Every command name the dispatcher subscribes, in registration order.
    static std::span<const QStringView> Commands();
    // The rows of every area's route table.
    static const std::vector<TServerCommandRoute> &Routes();
    // The row of that command, regardless of case; null when none.
    static const TServerCommandRoute *FindRoute(QStringView name);

    // Registers every command name of the list. client is the engine the
    // handlers work on (null only in tests of the registration itself).
    explicit TNotifyFromServer(TVelotalkClient *client);
    // Unregisters them: no handler of this object runs afterwards.
    virtual ~TNotifyFromServer();
    TNotifyFromServer(const TNotifyFromServer &) = delete;
    TNotifyFromServer &operator=(const TNotifyFromServer &) = delete;

    // The engine; raises when there is none.
    TVelotalkClient &Client() const;
    // The document a handler was fired with; raises when there is none.
    static const TBTDOC20 &Document(const TBindingEvent *sender);

protected:
    // Runs on the main thread inside the fire of command (the sender's Data is
    // the received document, its Value the frame's sequence number). Runs the
    // route's handler when there is one. Whatever the handler raises is
    // reported under the handler's name and goes no further; what it did
    // before the failing step stays done.
    virtual void Dispatch(QStringView command, const TServerCommandRoute *route,
                          TBindingEvent *sender);

private:
    void InstallBindingEvents();
    void UnInstallBindingEvents() noexcept;

    TVelotalkClient *const FClient;
    // One per name of the list, in its order.
    std::vector<std::unique_ptr<TBindingEvent>> FBindingEvents;
};

// Commands that managers subscribe to themselves instead of going through the
// dispatcher. The bus compares names without regard to case, so the mixed
// "[Ack]" of the offline-files answer still meets the server's "[ACK]".
namespace ManagerCommands
{

inline constexpr std::array<QStringView, 1> AgentItem{
    u"Agent.RemoveUserAgentItem[ACK]",
};

inline constexpr std::array<QStringView, 7> RemoteDesktop{
    u"Server:RemoteDesktopRequest",     u"Server:RemoteDesktopAccept",
    u"Server:RemoteDesktopCancel",      u"Server:RemoteDesktopP2PRequest",
    u"Server:RemoteDesktopP2PResponse", u"Server:RemoteDesktopStart",
    u"Server:RemoteDesktopStartAck",
};

inline constexpr std::array<QStringView, 11> FileTrans{
    u"Server:SendFile",
    u"Server:PrepareAcceptFile",
    u"Server:AcceptFile",
    u"Server:CancelFile",
    u"Server:FileTransP2PRequest",
    u"Server:FileTransP2PResponse",
    u"Server:TransmitFilesRequest",
    u"Server:TransmitFilesResponse",
    u"Server:FileTransSessionComplete",
    u"FileTrans.GetOfflineFiles[Ack]",
    u"Server:UploadOfflineFilesComplete",
};

inline constexpr std::array<QStringView, 9> AVChat{
    u"Server:AVChatRequest",    u"Server:AVChatAccept",      u"Server:AVChatCancel",
    u"Server:AVChatP2PRequest", u"Server:AVChatP2PResponse", u"Server:AVChatStart",
    u"Server:AVChatStartAck",   u"Server:AVChatOpenDevice",  u"Server:AVChatOpenDeviceAck",
};

inline constexpr std::array<QStringView, 1> WebApp{
    u"WebApps.GetUserWebApps[ACK]",
};

} // namespace ManagerCommands
