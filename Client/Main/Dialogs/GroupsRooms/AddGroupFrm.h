#pragma once
// Unit AddGroupFrm: the dialogs that create a group and a discussion group
// (one class for both twins). The user types a name and an introduction
// (and, for a group, how others may join); the opener may preset the first
// members. OK sends one create request and closes at once: the answer
// reaches the group and discussion-group lists, not this dialog. At most one
// dialog of each kind is open; opening it again keeps what was typed and
// replaces only the preset members.

#include "ClientSession.h"
#include "DialogParts.h"
#include "GroupDialogCalls.h"
#include "GroupSideTexts.h"

#include <QByteArray>
#include <QStringList>

class TVTButton;
class TVTComboBox;
class TVTEdit;
class TVTMemo;

inline constexpr const char *AddGroupFrmUnit = "AddGroupFrm";

class TfrmAddGroup : public TDialogFrame<TVTToolForm>
{
public:
    TfrmAddGroup(TClientSession &session, bool room);

    TVTEdit *edtGroupName;      // edtRoomName on the discussion-group dialog
    TVTComboBox *cbJoinSetting; // null on the discussion-group dialog
    TVTMemo *mmGroupIntro;      // mmRoomIntro
    TVTButton *btnOK, *btnCancel;

    bool Room() const { return FSide.Room; }
    const QStringList &MemberIds() const { return FMemberIds; }
    // The ids of a comma text (an empty text: none).
    void SetMemberIds(const QByteArray &commaText);

    void btnOKClick();

private:
    TClientSession &FSession;
    const TGroupSideTexts &FSide;
    QStringList FMemberIds;
};

// The join setting a choice of the combo gives: 0 and 2 as they stand, 1
// for anything else (no choice included).
qint16 JoinSettingOfChoice(int itemIndex);

// The open dialog of that kind, or null.
TfrmAddGroup *FindAddGroupForm(bool room);
void OpenAddGroupForm(TClientSession &session, const QByteArray &memberIds);
void CloseAddGroupForm();
void OpenAddRoomForm(TClientSession &session, const QByteArray &memberIds);
void CloseAddRoomForm();
