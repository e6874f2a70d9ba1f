// Feeds arbitrary bytes as the login answer: a document that loads goes
// through the server information, the current user, the remembered logins
// and every manager's InitWhenLoginSuccess, in the engine's login order.
#include "../tests/Core/Managers/ChatTestHost.h"
#include "AppPaths.h"
#include "BTDOC20.h"
#include "FuzzSupport.h"
#include "VTCore_AddressList.h"
#include "VTCore_AgentItems.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Departments.h"
#include "VTCore_LocalUsers.h"
#include "VTCore_LoginParams.h"
#include "VTCore_RecentItems.h"
#include "VTCore_SMSExMobiles.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_ToDoLists.h"
#include "VTCore_WebVisitors.h"

#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzSupport::Quiet();
    FuzzSupport::EnsureApp();
    static QTemporaryDir root;
    static const bool rooted = (qputenv(AppPaths::AppRootVariable, root.path().toUtf8()), true);
    (void)rooted;

    TBTDOC20 doc;
    try {
        doc.Load(reinterpret_cast<const char *>(data), qint64(size));
    } catch (const Exception &) {
        return 0;
    }

    TServerInfo serverInfo;
    serverInfo.InitWhenLoginSuccess(doc);
    TCurrentUser user;
    if (!user.InitWhenLoginSuccess(doc))
        return 0;
    TLoginParams params;
    TLocalUserManager localUsers(params, user);
    localUsers.InitWhenLoginSuccess(doc);

    ChatTest::TChatTestHost host;
    host.MsgBox = std::make_unique<TMsgBoxManager>(host, host.Neighbours);
    TDepartmentManager departments(host, host);
    TAddressListManager addressList(host);
    TWebVisitorManager webVisitors(host);
    TRecentItemManager recentItems(host, *host.Contacts, *host.Groups, *host.Rooms);
    TToDoItemManager toDoItems(host);
    TAgentItemManager agentItems(host, &toDoItems);
    TSMSExMobileManager exMobiles(host);

    departments.InitWhenLoginSuccess(doc);
    host.Contacts->InitWhenLoginSuccess(doc);
    addressList.InitWhenLoginSuccess(doc);
    host.Groups->InitWhenLoginSuccess(doc);
    host.Rooms->InitWhenLoginSuccess(doc);
    webVisitors.InitWhenLoginSuccess(doc);
    recentItems.InitWhenLoginSuccess(doc);
    host.MsgBox->InitWhenLoginSuccess(doc);
    agentItems.InitWhenLoginSuccess(doc);
    toDoItems.InitWhenLoginSuccess(doc);
    exMobiles.InitWhenLoginSuccess(doc);
    return 0;
}
