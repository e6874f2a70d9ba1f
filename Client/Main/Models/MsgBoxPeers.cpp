#include "MsgBoxPeers.h"

#include "ClientSession.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTCore_Groups.h"
#include "VTCore_ManagerLock.h"
#include "VTCore_OtherUserFace.h"
#include "VTCore_Rooms.h"

namespace
{

// A user as a row shows it: name, face, grey while offline or hidden.
TMsgBoxPeer UserPeer(const TOtherUser &user)
{
    TMsgBoxPeer peer;
    peer.Found = true;
    peer.Name = user.GetShowName(false);
    peer.Picture = GetFaceImage(user);
    peer.Gray = user.LoginStatus == 0 || user.LoginStatus == 5;
    std::lock_guard faceLock(FaceImageLock());
    peer.Animated = !peer.Gray && FaceImageBuilt(user) && user.Face && user.Face->FaceAnimated;
    return peer;
}

// A group or a room as a row shows it: its name.
template <class Manager> TMsgBoxPeer RecordPeer(Manager *manager, qint32 id)
{
    TMsgBoxPeer peer;
    if (!manager)
        return peer;
    const TManagerLock<Manager> lock(*manager);
    if (const auto record = manager->FindRecord(id, false)) {
        peer.Found = true;
        peer.Name = record->RecordName();
    }
    return peer;
}

} // namespace

TMsgBoxPeer FindMsgBoxPeer(const TClientSession &session, int peerKind, qint32 id)
{
    TMsgBoxPeer peer;
    const QString key = QString::number(id);
    switch (peerKind) {
    case mpkContact:
        if (TContactManager *contacts = session.Contacts()) {
            const TManagerLock<TContactManager> lock(*contacts);
            if (const auto contact = contacts->FindContact(key, false))
                peer = UserPeer(*contact);
        }
        break;
    case mpkUser:
        if (TDepartmentManager *departs = session.Departments()) {
            const TManagerLock<TDepartmentManager> lock(*departs);
            if (const auto user = departs->FindDepartUser(key))
                peer = UserPeer(*user);
        }
        break;
    case mpkGroup:
        peer = RecordPeer(session.Groups(), id);
        break;
    case mpkRoom:
        peer = RecordPeer(session.Rooms(), id);
        break;
    default:
        break;
    }
    return peer;
}

bool StepMsgBoxFace(const TClientSession &session, qint32 id, bool selected, QImage &face)
{
    TContactManager *contacts = session.Contacts();
    if (!contacts)
        return false;
    const TManagerLock<TContactManager> lock(*contacts);
    const auto contact = contacts->FindContact(QString::number(id), false);
    if (!contact)
        return false;
    std::lock_guard faceLock(FaceImageLock());
    if (selected)
        NextFaceImageFrame(*contact);
    else
        ResetFaceImageFrame(*contact);
    const QImage now = GetFaceImage(*contact);
    if (now.cacheKey() == face.cacheKey())
        return false;
    face = now;
    return true;
}
