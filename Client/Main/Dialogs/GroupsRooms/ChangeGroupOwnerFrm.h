#pragma once
// Unit ChangeGroupOwnerFrm: the window in which the owner of a group or a
// discussion group (one class for both twins) hands it to another member,
// one per record. It lists the members who may take it over (OwnerChoice),
// follows members joining, leaving and changing presence while open, and
// fetches the members not yet known. OK with a member chosen sends the
// transfer and closes; there is no confirmation question.
//
// The rows hold member ids and copies read afresh at every change, never a
// member record: a push that replaces a record cannot leave a row behind.

#include "ClientSession.h"
#include "DialogParts.h"
#include "GroupDialogCalls.h"
#include "GroupSideTexts.h"
#include "VTUI_ListModel.h"

#include <QHash>
#include <QSet>
#include <memory>

class TOtherUser;
class TVTButton;
class TVTLabel;
class TVTListView;

inline constexpr const char *ChangeGroupOwnerFrmUnit = "ChangeGroupOwnerFrm";

class TfrmChangeGroupOwner : public TDialogFrame<TVTToolForm>
{
public:
    TfrmChangeGroupOwner(TClientSession &session, bool room);
    ~TfrmChangeGroupOwner() override;

    TVTLabel *lblText;
    TVTListView *zvMembers;
    TVTButton *btnOK, *btnCancel;
    TVTListModel Rows;

    bool Room() const { return FSide.Room; }
    qint32 RecordId() const { return FId; }
    // Loads the record and asks for its members; false when the user does
    // not own it.
    bool LoadData(qint32 id);
    // The rows' member ids, top to bottom.
    QList<qint32> MemberIds() const;
    // Marks the row of userId (one at a time); false when there is none.
    bool SelectMember(qint32 userId);
    qint32 SelectedMember();

    void btnOKClick();

private:
    // Reads the members again and lists those offered; leaving: a member
    // the manager still lists but who is on his way out.
    void SortMemberList(qint32 leaving = 0);

    TClientSession &FSession;
    const TGroupSideTexts &FSide;
    qint32 FId = 0;
    QSet<qint32> FShown;
    // The shown members' records, for their faces.
    QHash<qint32, std::weak_ptr<TOtherUser>> FPeople;
};

TfrmChangeGroupOwner *FindChangeGroupOwnerForm(bool room, qint32 id);
// Only for a record the user owns; otherwise nothing happens.
void OpenChangeGroupOwnerForm(TClientSession &session, bool room, qint32 id);
void CloseChangeGroupOwnerForm(bool room, qint32 id);
void CloseAllChangeGroupOwnerForms(bool room);
