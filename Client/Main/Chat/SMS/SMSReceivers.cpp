#include "SMSReceivers.h"

#include "ClientSession.h"
#include "SessionReads.h"
#include "VTCore_AddressList.h"
#include "VTCore_OtherUserFace.h"

#include <algorithm>

std::optional<TSMSReceiverInfo> TSMSReceiverList::Resolve(const TSMSReceiver &receiver) const
{
    if (receiver.Kind == TSMSReceiverKind::User) {
        const TOtherUserPtr user =
            receiver.Id > 0 ? FSession.FindOtherUser(QString::number(receiver.Id)) : nullptr;
        if (!user)
            return std::nullopt;
        return TSMSReceiverInfo{user->GetShowName(false),
                                user->Mobile.trimmed(),
                                user->LoginStatus != 0 && user->LoginStatus != 5,
                                user->LoginStatus,
                                user->Sex,
                                GetFaceImage(*user),
                                user};
    }
    const auto entry = FindAddrLstEntry(FSession, receiver.Id);
    if (!entry)
        return std::nullopt;
    return TSMSReceiverInfo{entry->ActualName, entry->Mobile.trimmed(), false, 0, entry->Sex};
}

int TSMSReceiverList::Add(const QList<qint32> &userIds, const QList<qint32> &itemIds)
{
    int added = 0;
    const auto add = [&](TSMSReceiverKind kind, qint32 id) {
        const TSMSReceiver receiver{kind, id};
        if (Contains(receiver))
            return;
        const auto info = Resolve(receiver);
        if (!info || info->Mobile.isEmpty())
            return;
        FItems.push_back(receiver);
        ++added;
    };
    for (const qint32 id : userIds)
        add(TSMSReceiverKind::User, id);
    Sort();
    for (const qint32 id : itemIds)
        add(TSMSReceiverKind::Entry, id);
    return added;
}

bool TSMSReceiverList::Remove(const TSMSReceiver &receiver)
{
    const auto it = std::find(FItems.begin(), FItems.end(), receiver);
    if (it == FItems.end())
        return false;
    FItems.erase(it);
    return true;
}

int TSMSReceiverList::Prune()
{
    return int(std::erase_if(FItems, [this](const TSMSReceiver &r) { return !Resolve(r); }));
}

void TSMSReceiverList::Sort()
{
    // The users' places, in list order; entries are never moved.
    std::vector<size_t> places;
    std::vector<std::pair<TSMSReceiver, bool>> users;
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].Kind == TSMSReceiverKind::User) {
            places.push_back(i);
            const auto info = Resolve(FItems[i]);
            users.emplace_back(FItems[i], info && info->Online);
        }
    std::stable_sort(users.begin(), users.end(),
                     [](const auto &a, const auto &b) { return a.first.Id < b.first.Id; });
    std::stable_partition(users.begin(), users.end(), [](const auto &u) { return u.second; });
    for (size_t i = 0; i < places.size(); ++i)
        FItems[places[i]] = users[i].first;
}

int TSMSReceiverList::OnlineCount() const
{
    return int(std::count_if(FItems.begin(), FItems.end(), [this](const TSMSReceiver &r) {
        const auto info = Resolve(r);
        return r.Kind == TSMSReceiverKind::User && info && info->Online;
    }));
}

bool TSMSReceiverList::Contains(const TSMSReceiver &receiver) const
{
    return std::find(FItems.begin(), FItems.end(), receiver) != FItems.end();
}

QList<qint32> TSMSReceiverList::Ids(TSMSReceiverKind kind) const
{
    QList<qint32> ids;
    for (const TSMSReceiver &r : FItems)
        if (r.Kind == kind)
            ids.append(r.Id);
    return ids;
}

QString TSMSReceiverList::CountText() const
{
    return QStringLiteral(u"接收人(%1/%2)").arg(OnlineCount()).arg(Count());
}
