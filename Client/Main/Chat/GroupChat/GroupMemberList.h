#pragma once
// The member page of a group or room window: the search box, the member
// count, the members in display order (owner, managers, online, offline)
// with their presence, a hover card (group window only), and the member and
// empty-area menus with the member actions.
//
// The list holds copies of the members (GroupChatReads) and reads them
// again on every change, so no row keeps a record a push replaced; a menu's
// target is a member id that a removal clears. The actions' refusals are a
// courtesy: the server checks the rights again.
//
// Main thread only.

#include "ChatRowsView.h"
#include "GroupChatReads.h"
#include "PersonFaces.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class IDialogWizard;
class QAction;
class QMenu;
class TClientSession;
class TSpellCodeMatcher;
class TVTEdit;
class TVTLabel;
class TVTPopupMenu;

// Every text in which the group's and the room's lists differ.
struct TMemberListTexts {
    const char *Unit;
    QString Count; // %1 online, %2 in all
    QString LookupHint;
    QString NotManager;
    QString RemoveOwner;
    QString RemoveConfirm; // %1 the member's name
    QString ManagerOwner;
    QString ManagerOutsider;
    QString AddMember;
    QString RemoveMember;
    QString ViewInfo;
    QString Settings;
    QString PictureFolder; // "GroupChatForm\\"
};
const TMemberListTexts &MemberListTexts(bool room);

// ---- The rules, apart from the widgets.

// Online for the member list: any client online, whatever the own status.
bool MemberOnline(const TGroupMemberCopy &member);
// Display order: by id, then the owner first, the managers next, then the
// online members, then the offline ones, each part in id order.
void SortMembers(std::vector<TGroupMemberCopy> &members, qint32 ownerId);
// Whether the user name, nickname, actual name, card name, mobile or
// telephone matches.
bool MemberMatches(const TSpellCodeMatcher &keyword, const TGroupMemberCopy &member);

// Why a member action is refused ("" when it may go ahead).
enum class TMemberAction { Remove, SetManager, AddToContacts };
struct TMemberActionContext {
    qint32 OwnerId = 0;
    qint32 OwnId = 0;
    qint16 OwnerUserType = 0;
    bool IsContact = false;
};
QString MemberRefusal(TMemberAction action, const TMemberListTexts &texts,
                      const TGroupMemberCopy &member, const TMemberActionContext &context);

// Which record the list shows (it reads and sends through the session's
// group or room manager), where it opens windows and how a menu pops up.
struct TMemberListLinks {
    bool Room = false;
    // The group's or room's id; SetId when the window loads another.
    qint32 Id = 0;
    // Null: the program's facade.
    IDialogWizard *Wizard = nullptr;
    // Pops a menu up at a screen point; unset: the skinned menu.
    std::function<void(QMenu &menu, const QPoint &at)> ShowMenu;
};

class TGroupMemberPage : public QWidget
{
public:
    TGroupMemberPage(TClientSession &session, TMemberListLinks links, QWidget *parent = nullptr);
    ~TGroupMemberPage() override;

    // Reads the record and its members again; leaving: a member the manager
    // still lists who is leaving (and who stops being a menu's target).
    // Membership changes refresh at once; presence and profile changes of
    // members once their burst is over (RefreshPending until then).
    void Refresh(qint32 leaving = 0);
    // The record listed from now on (the next Refresh reads it).
    void SetId(qint32 id) { FLinks.Id = id; }
    bool RefreshPending() const { return FRefreshTimer.isActive(); }

    TChatRowsView *View() const { return zvMembers; }
    TVTLabel *CountLabel() const { return lblMemberNum; }
    TVTEdit *LookupEdit() const { return edtLookup; }
    // The "no match" text; shown while a search finds nobody.
    TVTLabel *NoMatchLabel() const { return lblLookupResult; }
    const std::vector<TGroupMemberCopy> &Members() const { return FMembers; }
    // The ids of the rows shown, in order.
    std::vector<qint32> ShownIds() const;
    std::optional<qint32> MenuTarget() const { return FPopupMember; }
    // Aims the member actions at userId (a user's link in the transcript).
    void SetMenuTarget(qint32 userId) { FPopupMember = userId; }
    TVTPopupMenu *MemberMenu() const { return pmMembers; }
    TVTPopupMenu *ClientMenu() const { return pmMembersClient; }
    // The visible entries of a menu, separators as "-".
    static QStringList MenuEntries(const QMenu &menu);

    // ---- What the user does.
    void edtLookupChange();
    void edtLookupExit();
    // The member menu at a screen point for member userId.
    void zvMembersZonePopup(qint32 userId, const QPoint &at);
    void zvMembersClientPopup(const QPoint &at);
    void zvMembersDblClickZone(qint32 userId);
    void btnAddGroupMemberClick();
    void acAddGroupMemberExecute();
    void acRemoveGroupMemberExecute();
    void acSetGroupManagerExecute();
    void acAddToContactsExecute();
    void acViewMemberInfoExecute();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void BuildControls();
    // The list shows whole rows; what is left goes below it.
    void FitListToRows();
    void BindSession();
    void ApplySearch();
    void DrawMember(QPainter &graphics, TZone &zone, const QRect &rect);
    void StepFace(TZone *zone, bool &handle, bool &redraw);
    void HitTest(TZone &zone, const TRect &rect, int x, int y);
    const TGroupMemberCopy *Member(qint32 userId) const;
    const TGroupMemberCopy *Target() const;
    IDialogWizard *Wizard() const;
    qint32 OwnId() const;
    TMemberActionContext Context() const;
    void ReadRecord();
    void Run(const char *method, const std::function<void()> &body) const;

    TClientSession &FSession;
    TMemberListLinks FLinks;
    const TMemberListTexts &FTexts;
    TGroupChatCopy FRecord;
    std::vector<TGroupMemberCopy> FMembers; // display order
    std::optional<qint32> FPopupMember;
    // Coalesces a burst of presence and profile reports into one refresh.
    QTimer FRefreshTimer;
    QImage FOwnerMark, FManagerMark;

    TVTEdit *edtLookup = nullptr;
    TVTLabel *lblMemberNum = nullptr;
    TChatRowsView *zvMembers = nullptr;
    TVTLabel *lblLookupResult = nullptr;
    TVTPopupMenu *pmMembers = nullptr;
    TVTPopupMenu *pmMembersClient = nullptr;
    QAction *acAddGroupMember = nullptr;
    QAction *acRemoveGroupMember = nullptr;
    QAction *acSetGroupManager = nullptr;
    QAction *miMemberLine2 = nullptr;
};
