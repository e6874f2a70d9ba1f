#include "MsgMngReads.h"

#include "VTCore_AddressList.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_SMSExMobiles.h"

std::vector<TExMobileCopy> ReadExMobiles(TSMSExMobileManager &mobiles, TAddressListManager *list)
{
    std::vector<TExMobileCopy> copies;
    {
        const TManagerLock lock(mobiles);
        const TSMSExMobileList &items = mobiles.Items();
        copies.reserve(size_t(items.GetCount()));
        for (int i = 0; i < items.GetCount(); ++i)
            if (const TSMSExMobilePtr item = items.GetItem(i))
                copies.push_back({item->SId, item->Mobile});
    }
    // The address book's lock is taken after the numbers' is released: the
    // two are never held together.
    if (list)
        std::erase_if(copies, [list](const TExMobileCopy &copy) {
            return FindAddrLstItemId(*list, copy.Mobile) != 0;
        });
    return copies;
}

std::optional<QString> ReadExMobile(TSMSExMobileManager &mobiles, qint64 sid)
{
    const TManagerLock lock(mobiles);
    const TSMSExMobileList &items = mobiles.Items();
    for (int i = 0; i < items.GetCount(); ++i)
        if (const TSMSExMobilePtr item = items.GetItem(i); item && item->SId == sid)
            return item->Mobile;
    return std::nullopt;
}

std::optional<qint64> ReadExMobileSid(TSMSExMobileManager &mobiles, const QString &mobile)
{
    const TManagerLock lock(mobiles);
    const TSMSExMobilePtr item = mobiles.FindItem(mobile, false);
    return item ? std::optional<qint64>(item->SId) : std::nullopt;
}

qint32 FindAddrLstItemId(TAddressListManager &list, const QString &mobile)
{
    if (mobile.isEmpty())
        return 0;
    const TManagerLock lock(list);
    const TAddrLstItemPtr item = list.FindItemByMobile(mobile, 0);
    return item ? item->NodeId : 0;
}
