#include "CardInfo.h"

#include "ClientSession.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "VTCore_OtherUser.h"
#include "VTUI_Resource.h"

#include <QFile>
#include <QImage>

namespace
{

// The display name is the show name without its "(login)" suffix.
template <class R> QString DisplayName(const R &record)
{
    return record.GetShowName(false);
}

} // namespace

TCardSources SessionCardSources(TClientSession &session)
{
    TCardSources sources;
    sources.FindUser = [&session](qint32 userId) {
        return userId > 0 ? session.FindOtherUser(QString::number(userId)) : nullptr;
    };
    sources.Me = [&session]() -> const TCurrentUser * { return session.CurrentUser(); };
    sources.FindGroup = [&session](qint32 groupId) -> std::shared_ptr<TGroup> {
        TGroupManager *groups = session.Groups();
        return groups ? groups->FindGroup(groupId, true) : nullptr;
    };
    return sources;
}

std::shared_ptr<const QImage> CardPhoto(const QString &localPhotoFile, int sex)
{
    if (!localPhotoFile.isEmpty() && QFile::exists(localPhotoFile)) {
        QImage photo(localPhotoFile);
        if (!photo.isNull())
            return std::make_shared<const QImage>(std::move(photo));
    }
    // A photo that does not decode shows the default as a missing one does.
    return ResourceManager().GetImageByName(sex == 2 ? QStringLiteral("DefaultPhotos\\women.png")
                                                     : QStringLiteral("DefaultPhotos\\man.png"));
}

std::shared_ptr<TOtherUser> TOtherUserCardInfo::Record() const
{
    return FSources.FindUser ? FSources.FindUser(FUserId) : nullptr;
}

std::shared_ptr<const QImage> TOtherUserCardInfo::GetPhoto() const
{
    const auto user = Record();
    return user ? CardPhoto(user->GetLocalPhotoFile(), user->Sex) : CardPhoto(QString(), 0);
}

QString TOtherUserCardInfo::GetDisplayName() const
{
    const auto user = Record();
    return user ? DisplayName(*user) : QString();
}

#define VT_CARD_FIELD(cls, getter, field, record)                                                  \
    QString cls::getter() const                                                                    \
    {                                                                                              \
        const auto r = record;                                                                     \
        return r ? r->field : QString();                                                           \
    }
VT_CARD_FIELD(TOtherUserCardInfo, GetDepartName, DepartName, Record())
VT_CARD_FIELD(TOtherUserCardInfo, GetJobTitle, JobTitle, Record())
VT_CARD_FIELD(TOtherUserCardInfo, GetTelephone, Telephone, Record())
VT_CARD_FIELD(TOtherUserCardInfo, GetMobile, Mobile, Record())
VT_CARD_FIELD(TUserCardInfo, GetDepartName, DepartName, Me())
VT_CARD_FIELD(TUserCardInfo, GetJobTitle, JobTitle, Me())
VT_CARD_FIELD(TUserCardInfo, GetTelephone, Telephone, Me())
VT_CARD_FIELD(TUserCardInfo, GetMobile, Mobile, Me())
#undef VT_CARD_FIELD

int TOtherUserCardInfo::UserType() const
{
    const auto user = Record();
    return user ? user->UserType : 0;
}

const TCurrentUser *TUserCardInfo::Me() const
{
    return FSources.Me ? FSources.Me() : nullptr;
}

void TUserCardInfo::SetUser()
{
    const TCurrentUser *me = Me();
    FUserId = me ? me->UserId : 0;
}

std::shared_ptr<const QImage> TUserCardInfo::GetPhoto() const
{
    const TCurrentUser *me = Me();
    return me ? CardPhoto(me->GetLocalPhotoFile(), me->Sex) : CardPhoto(QString(), 0);
}

QString TUserCardInfo::GetDisplayName() const
{
    const TCurrentUser *me = Me();
    return me ? DisplayName(*me) : QString();
}

int TUserCardInfo::UserType() const
{
    const TCurrentUser *me = Me();
    return me ? me->UserType : 0;
}

QString TGroupCardInfo::GetDisplayName() const
{
    const auto group = FSources.FindGroup ? FSources.FindGroup(FGroupId) : nullptr;
    return group ? group->GroupName + u'(' + QString::number(group->GroupId) + u')' : QString();
}

QString TGroupCardInfo::GetIntroduction() const
{
    const auto group = FSources.FindGroup ? FSources.FindGroup(FGroupId) : nullptr;
    return group ? group->Introduction : QString();
}
