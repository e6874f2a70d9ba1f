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

namespace
{

// The group of the card, as the session holds it now.
std::shared_ptr<TGroup> FindGroup(const TClientSession &session, qint32 groupId)
{
    TGroupManager *groups = session.Groups();
    return groups ? groups->FindGroup(groupId, true) : nullptr;
}

} // namespace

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
    const auto user = FUserId > 0 ? FSession.FindOtherUser(QString::number(FUserId)) : nullptr;
    return user ? FieldsOf(*user) : TCardPersonFields();
}

void TUserCardInfo::SetUser()
{
    const TCurrentUser *me = FSession.CurrentUser();
    FUserId = me ? me->UserId : 0;
}

TCardPersonFields TUserCardInfo::Fields() const
{
    const TCurrentUser *me = FSession.CurrentUser();
    return me ? FieldsOf(*me) : TCardPersonFields();
}

QString TGroupCardInfo::GetDisplayName() const
{
    const auto group = FindGroup(FSession, FGroupId);
    return group ? group->GroupName + u'(' + QString::number(group->GroupId) + u')' : QString();
}

QString TGroupCardInfo::GetIntroduction() const
{
    const auto group = FindGroup(FSession, FGroupId);
    return group ? group->Introduction : QString();
}
