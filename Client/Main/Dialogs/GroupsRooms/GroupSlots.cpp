#include "GroupSlots.h"

#include "AddGroupFrm.h"
#include "ChangeGroupOwnerFrm.h"
#include "GroupMngFrm.h"
#include "JoinGroupFrm.h"
#include "JoinGroupWindows.h"
#include "ViewGroupFrm.h"
#include "uDialogWizard.h"

void FillGroupRoomSlots(TDialogWizardSlots &wizardSlots, TClientSession &session)
{
    wizardSlots.OpenAddGroupForm = [&session](const QByteArray &memberIds) {
        OpenAddGroupForm(session, memberIds);
    };
    wizardSlots.CloseAddGroupForm = [] { CloseAddGroupForm(); };
    wizardSlots.OpenAddRoomForm = [&session](const QByteArray &memberIds) {
        OpenAddRoomForm(session, memberIds);
    };
    wizardSlots.CloseAddRoomForm = [] { CloseAddRoomForm(); };
    wizardSlots.OpenViewGroupForm = [&session](qint32 id) { OpenViewGroupForm(session, id); };
    wizardSlots.CloseAllViewGroupForms = [] { CloseAllViewGroupForms(); };
    wizardSlots.OpenJoinGroupForm = [&session](const std::shared_ptr<TGroup> &group) {
        OpenJoinGroupForm(session, group);
    };
    wizardSlots.CloseAllJoinGroupForms = [] { CloseAllJoinGroupForms(); };
    wizardSlots.OpenJoinGroupRequestForm = [&session](qint32 id, qint32 userId,
                                                      const QString &message) {
        OpenJoinGroupRequestForm(session, id, userId, message);
    };
    wizardSlots.CloseAllJoinGroupRequestForms = [] { CloseAllJoinGroupRequestForms(); };
    wizardSlots.OpenJoinGroupResponseForm = [&session](qint32 id, qint32 userId,
                                                       const QString &message, bool accepted) {
        OpenJoinGroupResponseForm(session, id, userId, message, accepted);
    };
    wizardSlots.CloseAllJoinGroupResponseForms = [] { CloseAllJoinGroupResponseForms(); };
    for (const bool room : {false, true}) {
        auto &open = room ? wizardSlots.OpenRoomMngForm : wizardSlots.OpenGroupMngForm;
        open = [&session, room](qint32 id, const QString &pageKey) {
            OpenGroupMngForm(session, room, id, pageKey);
        };
        auto &close = room ? wizardSlots.CloseRoomMngForm : wizardSlots.CloseGroupMngForm;
        close = [room](qint32 id) { CloseGroupMngForm(room, id); };
        auto &closeAll =
            room ? wizardSlots.CloseAllRoomMngForms : wizardSlots.CloseAllGroupMngForms;
        closeAll = [room] { CloseAllGroupMngForms(room); };
        auto &openOwner =
            room ? wizardSlots.OpenChangeRoomOwnerForm : wizardSlots.OpenChangeGroupOwnerForm;
        openOwner = [&session, room](qint32 id) { OpenChangeGroupOwnerForm(session, room, id); };
        auto &closeOwner =
            room ? wizardSlots.CloseChangeRoomOwnerForm : wizardSlots.CloseChangeGroupOwnerForm;
        closeOwner = [room](qint32 id) { CloseChangeGroupOwnerForm(room, id); };
        auto &closeAllOwners = room ? wizardSlots.CloseAllChangeRoomOwnerForms
                                    : wizardSlots.CloseAllChangeGroupOwnerForms;
        closeAllOwners = [room] { CloseAllChangeGroupOwnerForms(room); };
    }
}

void CloseAllGroupRoomWindows()
{
    for (const bool room : {false, true}) {
        CloseAllGroupMngForms(room);
        CloseAllChangeGroupOwnerForms(room);
    }
    CloseAddGroupForm();
    CloseAddRoomForm();
    CloseAllViewGroupForms();
    CloseAllJoinGroupForms();
    CloseAllJoinGroupRequestForms();
    CloseAllJoinGroupResponseForms();
}
