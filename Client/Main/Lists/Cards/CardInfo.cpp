#include "CardInfo.h"

#include "ClientSession.h"
#include "GDIElements.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Groups.h"
#include "VTCore_OtherUser.h"
#include "VTUI_Resource.h"

#include <QImage>

namespace
{

// The same fields of either record kind; the display name is the show name
// without its "(login)" suffix.
template <class R> TCardPersonFields FieldsOf(const R &record)
{
    TCardPersonFields f;
    f.LocalPhotoFile = record.GetLocalPhotoFile();
    f.Sex = record.Sex;
    f.UserType = record.UserType;
    f.DisplayName = record.GetShowName(false);
    f.DepartName = record.DepartName;
    f.JobTitle = record.JobTitle;
    f.Telephone = record.Telephone;
    f.Mobile = record.Mobile;
    return f;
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
    if (auto photo = DecodeImageFile(localPhotoFile))
        return photo;
    // A photo that does not decode shows the default as a missing one does.
    return ResourceManager().GetImageByName(sex == 2 ? QStringLiteral("DefaultPhotos\\women.png")
                                                     : QStringLiteral("DefaultPhotos\\man.png"));
}

std::shared_ptr<const QImage> TBaseCardInfo::GetPhoto() const
{
    const TCardPersonFields f = Fields();
    return CardPhoto(f.LocalPhotoFile, f.Sex);
}

TCardPersonFields TOtherUserCardInfo::Fields() const
{
    const auto user = FSources.FindUser ? FSources.FindUser(FUserId) : nullptr;
    return user ? FieldsOf(*user) : TCardPersonFields();
}

void TUserCardInfo::SetUser()
{
    const TCurrentUser *me = FSources.Me ? FSources.Me() : nullptr;
    FUserId = me ? me->UserId : 0;
}

TCardPersonFields TUserCardInfo::Fields() const
{
    const TCurrentUser *me = FSources.Me ? FSources.Me() : nullptr;
    return me ? FieldsOf(*me) : TCardPersonFields();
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
