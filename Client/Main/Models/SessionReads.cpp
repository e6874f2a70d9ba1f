#include "SessionReads.h"

#include "ClientSession.h"
#include "VTCore_AddressList.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_ServerInfo.h"

TDateTime SessionServerTime(const TClientSession &session)
{
    const TServerInfo *server = session.ServerInfo();
    return server ? server->GetCurrentServerTime() : DateTime::Now();
}

QString OwnShowName(const TClientSession &session)
{
    const TCurrentUser *user = session.CurrentUser();
    return user ? user->GetShowName(false) : QString();
}

std::shared_ptr<TAddrLstNode_Item> FindAddrLstEntry(const TClientSession &session, qint32 itemId)
{
    TAddressListManager *list = session.AddressList();
    return list && itemId ? list->FindItem(itemId) : nullptr;
}

std::shared_ptr<TAddrLstNode_Item> FindAddrLstEntryByMobile(const TClientSession &session,
                                                            const QString &mobile)
{
    TAddressListManager *list = session.AddressList();
    const QString number = mobile.trimmed();
    return list && !number.isEmpty() ? list->FindItemByMobile(number, 0) : nullptr;
}
