#include "RoomHintFrm.h"

#include "VTBugReport.h"
#include "VTCore_Rooms.h"
#include "VTUI_Resource.h"
#include "WindowRegistry.h"
#include "uDialogWizard.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, RoomHintFrmUnit, method};
}

TWindowRegistry<int, TfrmRoomHint> &Registry()
{
    // Never destroyed: see HintFrm.
    static auto *registry = new TWindowRegistry<int, TfrmRoomHint>(RoomHintFrmUnit);
    return *registry;
}

TGroupRoomHintKind RoomKind()
{
    return {RoomHintFrmUnit,
            QStringLiteral(u"讨论组提示"),
            QStringLiteral(u"讨论组名称"),
            72,
            &TResourceManager::RoomImages,
            [](qint32 id) {
                if (TDialogWizard *wizard = DialogWizard())
                    wizard->OpenRoomChatForm(id);
            }};
}

} // namespace

TfrmRoomHint::TfrmRoomHint(TClientSession &session, QWidget *parent)
    : TGroupRoomHintForm(session, RoomKind(), parent)
{
    setObjectName(QStringLiteral("frmRoomHint"));
}

void TfrmRoomHint::SetRoom(const std::shared_ptr<TRoom> &Room, bool clickable)
{
    if (Room)
        SetRecord(Room->RoomId, Room->RoomName, clickable);
}

void OpenRoomHintForm(TClientSession &session, const std::shared_ptr<TRoom> &Room,
                      const QString &Text, bool Clickable, bool AutoClose, qint32 CloseDelay)
{
    Guarded(Site("OpenRoomHintForm"), [&] {
        QMutexLocker locker(&FormListLock());
        auto *form = new TfrmRoomHint(session);
        form->SetRoom(Room, Clickable);
        Registry().Add(form->RoomId(), form);
        form->ShowNotice(Text, AutoClose, CloseDelay);
    });
}

void CloseAllRoomHintForms()
{
    Guarded(Site("CloseAllRoomHintForms"), [&] { Registry().CloseAll(); });
}

QList<TfrmRoomHint *> RoomHintForms()
{
    return Registry().Forms();
}
