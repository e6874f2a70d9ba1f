#include "VTCore_SMSExMobiles.h"

#include "BTDOC20.h"
#include "VTBugReport.h"
#include "VTCore_CommonTime.h"
#include "VTCore_DocReader.h"
#include "VTCore_Session.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_SMSExMobilesUnit, method};
}

bool SameMobile(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

TSMSExMobileManager::TSMSExMobileManager(ISession &session) : FSession(session) {}

TSMSExMobilePtr TSMSExMobileManager::FindItem(const QString &mobile, bool useLock)
{
    return Guarded(Site("TSMSExMobileManager.FindItem"), [&]() -> TSMSExMobilePtr {
        std::unique_lock lock(FLock, std::defer_lock);
        if (useLock)
            lock.lock();
        for (const TSMSExMobilePtr &item : FItems) {
            if (SameMobile(item->Mobile, mobile))
                return item;
        }
        return nullptr;
    });
}

void TSMSExMobileManager::AddEXMobile(const QString &mobile)
{
    Guarded(Site("TSMSExMobileManager.AddEXMobile"), [&] {
        {
            std::lock_guard lock(FLock);
            const TSMSExMobilePtr first = FItems.GetItem(0);
            if (first && SameMobile(first->Mobile, mobile))
                return;
        }
        FSession.Request(QString::fromLatin1(AddExMobileCommand), [&](TBTNode20 &top) {
            top.AddWideString(QStringLiteral("mobile"), mobile);
        });
    });
}

void TSMSExMobileManager::InitWhenLoginSuccess(const TBTDOC20 &doc)
{
    Guarded(Site("TSMSExMobileManager.InitWhenLoginSuccess"), [&] {
        std::lock_guard lock(FLock);
        FItems.Clear();
        const TBTNode20 *rows = doc.FindNodeByPath(QStringLiteral("smsexmobiles"));
        if (!rows)
            return;
        for (const TBTNode20 *row : rows->ChildNodes()) {
            const TDocReader fields(*row, doc.Name());
            auto item = std::make_shared<TSMSExMobile>();
            item->SId = fields.Int64(QStringLiteral("sid"));
            item->Mobile = fields.Text(QStringLiteral("mobile"));
            item->CreateTime = UTCToLocal(fields.DateTime(QStringLiteral("createtime")));
            FItems.Add(std::move(item));
        }
    });
}
