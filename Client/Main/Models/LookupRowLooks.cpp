#include "LookupRowLooks.h"

#include "PersonFaces.h"

#include "VTCore_AddressList.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_Rooms.h"

#include <mutex>

namespace
{

bool OfflineOrHidden(const TOtherUser &user)
{
    return user.LoginStatus == 0 || user.LoginStatus == 5;
}

// Runs body under the manager's lock, or without one when there is no
// manager (its records are then nobody's but the caller's).
template <class Manager, class Body> void UnderLock(Manager *manager, Body &&body)
{
    if (!manager) {
        body();
        return;
    }
    TManagerLock lock(*manager);
    body();
}

// Runs body under the lock of the manager holding a user row's record.
template <class Body>
void UnderUserLock(const TLookupSources &sources, const TLookupItem &item, Body &&body)
{
    if (item.Kind == TLookupItemType::DepartUser)
        UnderLock(sources.Departments, body);
    else
        UnderLock(sources.Contacts, body);
}

void ReadUser(TOtherUser &user, bool selected, TLookupRowLook &look)
{
    look.Found = true;
    look.Text = user.GetShowName(true);
    look.Name = user.GetShowName(false);
    look.Account = user.UserName;
    look.Detail = user.Signature;
    look.Gray = OfflineOrHidden(user);
    look.Sex = user.Sex;
    const TPersonFace face = StepPersonFace(user, RowFaceStep(!look.Gray, selected));
    look.FaceBuilt = !face.Frame.isNull();
    if (!look.FaceBuilt)
        return;
    look.AnimatedFace = face.Animated && !look.Gray;
    look.Animating = look.AnimatedFace && selected;
    look.Face = face.Frame;
}

// A group's or a room's name and introduction.
template <class Manager, class Record>
void ReadGroupOrRoom(Manager *manager, const std::weak_ptr<Record> &weak, TLookupRowLook &look)
{
    if (const std::shared_ptr<Record> record = weak.lock())
        UnderLock(manager, [&] {
            look.Found = true;
            look.Text = record->RecordName();
            look.Detail = record->Introduction;
        });
}

} // namespace

TLookupRowLook ReadLookupRow(const TLookupSources &sources, const TLookupItem &item, bool selected)
{
    TLookupRowLook look;
    switch (item.Kind) {
    case TLookupItemType::DepartUser:
    case TLookupItemType::Contact:
        if (const std::shared_ptr<TOtherUser> user = item.User.lock())
            UnderUserLock(sources, item, [&] { ReadUser(*user, selected, look); });
        break;
    case TLookupItemType::Group:
        ReadGroupOrRoom(sources.Groups, item.Group, look);
        break;
    case TLookupItemType::Room:
        ReadGroupOrRoom(sources.Rooms, item.Room, look);
        break;
    case TLookupItemType::AddrLstItem:
        if (const TAddrLstItemPtr card = item.Card.lock())
            UnderLock(sources.AddressList, [&] {
                look.Found = true;
                look.Text = card->ActualName + u'(' + card->Mobile + u')';
            });
        break;
    case TLookupItemType::Other:
        look.Found = true;
        look.Text = item.Mobile;
        break;
    }
    return look;
}

bool LookupRowAnimated(const TLookupSources &sources, const TLookupItem &item)
{
    if (item.Kind != TLookupItemType::DepartUser && item.Kind != TLookupItemType::Contact)
        return false;
    const std::shared_ptr<TOtherUser> user = item.User.lock();
    if (!user)
        return false;
    bool animated = false;
    UnderUserLock(sources, item, [&] {
        std::lock_guard faceLock(FaceImageLock());
        animated = !OfflineOrHidden(*user) && FaceImageBuilt(*user) && user->Face &&
                   user->Face->FaceAnimated;
    });
    return animated;
}
