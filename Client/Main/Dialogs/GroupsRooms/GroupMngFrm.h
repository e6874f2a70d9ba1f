#pragma once
// Unit GroupMngFrm: the management window of a group and of a discussion
// group (one class for both twins), one per record. The info page shows the
// profile; the record's managers may edit the name, introduction, notice
// and (group) the join setting. The settings page holds the user's own
// message setting, which every member may change. OK sends only what
// changed and closes. An owner change reloads the window (typed text is
// replaced: the rights may have changed with it).

#include "ClientSession.h"
#include "DialogParts.h"
#include "GroupDialogCalls.h"
#include "GroupSideTexts.h"

class TVTButton;
class TVTEdit;
class TVTMemo;
class TVTPageControl;
class TVTRadioButton;
class TVTTabSheet;

inline constexpr const char *GroupMngFrmUnit = "GroupMngFrm";

class TfrmGroupMng : public TDialogFrame<TVTToolForm>
{
public:
    TfrmGroupMng(TClientSession &session, bool room);

    TVTPageControl *pgctrlClient;
    TVTTabSheet *tsInfo, *tsSetting;
    TVTEdit *edtGroupId, *edtCreateTime, *edtCreator, *edtOwner, *edtGroupName;
    TVTMemo *mmIntroduction, *mmNotice;
    // Null on the discussion-group window.
    TVTRadioButton *btnAllUsers, *btnNeedCheck, *btnNoJoin;
    TVTRadioButton *btnAutoOpen, *btnPointOut, *btnNoHint;
    TVTButton *btnOK, *btnCancel;

    bool Room() const { return FSide.Room; }
    qint32 RecordId() const { return FId; }
    bool IsManager() const { return FManager; }
    // Loads the record; false when the user has no such record.
    bool LoadData(qint32 id);
    // 0 for the info page's key, 1 for the settings page's, else 0.
    void ShowPage(const QString &pageKey);
    // The radio groups as read: 1 when none is checked.
    qint16 ReadJoinSetting() const;
    qint16 ReadMsgSetting() const;

    void btnOKClick();

private:
    void LoadControls(const TGroupMngCopy &record);

    TClientSession &FSession;
    const TGroupSideTexts &FSide;
    qint32 FId = 0;
    bool FManager = false;
    // The texts as the fields showed them at loading, for change detection.
    QString FName, FIntroduction, FNotice;
    int FJoinSetting = 0;
    int FMsgSetting = 0;
};

TfrmGroupMng *FindGroupMngForm(bool room, qint32 id);
// Nothing for a record the user does not have; an open window comes
// forward on the page it shows.
void OpenGroupMngForm(TClientSession &session, bool room, qint32 id, const QString &pageKey);
void CloseGroupMngForm(bool room, qint32 id);
void CloseAllGroupMngForms(bool room);
