#pragma once
// Units GroupChatFrm and RoomChatFrm: the conversation window of one group
// or one discussion group (room). The two are twins, one class template over
// a side (TGroupSide, TRoomSide) that gives the manager, the conversation
// kind and the texts and names in which they differ.
//
// The window keeps its record's id and reads the record again whenever it
// acts (GroupChatReads); it follows the session's signals for its record,
// members, shelf and the members' presence. While it exists it is
// registered with the session's conversation router (TGroupChatWindows), so
// the group's messages come to it instead of the message box. Its right
// page holds the members (page 0), the shared files (1) and the history (2).
// Object names: frmGroupChat_<id> and frmRoomChat_<id>.
//
// Main thread only.

#include "ChatFormBase.h"
#include "ConversationWindows.h"
#include "GroupChatNotice.h"
#include "GroupChatReads.h"
#include "GroupChatTalk.h"
#include "GroupHistoryPage.h"

#include <QIcon>
#include <functional>
#include <memory>

class IDialogWizard;
class IShareShelf;
class TChatRowsView;
class TGroupChatMenus;
class TGroupMemberPage;
class TGroupShareFilesPage;
class TShareFilesView;
class TGroupManager;
class TMsgBoxConversationItem;
class TRoomManager;
class TVTBitBtn;
class TVTImageBox;
class TVTLabel;
class TVTSpeedButton;

// What the window needs beside the session (its records come from the
// session's managers); the defaults: DefaultGroupChatLinks.
struct TGroupChatLinks {
    TChatFormSeams Form;
    // Null: the program's facade.
    IDialogWizard *Wizard = nullptr;
    // What the conversation sends and reads through.
    TGroupTalkLinks Talk;
    // Where the history page reads (the window fills in the record's part).
    TGroupHistoryLinks History;
};
TGroupChatLinks DefaultGroupChatLinks(TClientSession &session);

// Every text and name in which the twins differ.
struct TGroupChatTexts {
    const char *Unit;         // "GroupChatFrm"
    const char *ObjectPrefix; // "frmGroupChat_"
    QString Word;             // in the history title: "群"
    QString DefaultName;
    QString ShareFilesHint;
    QString MembersTab;
    QString MembersCount; // with %1 online and %2 in all
    QString ExitHint;
    QString AddMemberHint;
    QString IconFolder; // "GroupChatForm\\"
    QString AddMemberIcon;
    QString ExitIcon;
    QString InfoSheetName;
    QString AddMemberButtonName;
    QString ExitButtonName;
};

struct TGroupSide {
    using TManager = TGroupManager;
    static constexpr bool Room = false;
    static constexpr TConversationKind Kind = TConversationKind::Group;
    static const TGroupChatTexts &Texts();
};

struct TRoomSide {
    using TManager = TRoomManager;
    static constexpr bool Room = true;
    static constexpr TConversationKind Kind = TConversationKind::Room;
    static const TGroupChatTexts &Texts();
};

// The right page's tabs.
enum TGroupChatPage { gcpMembers = 0, gcpShareFiles = 1, gcpChatLogs = 2 };

// "群 \"name\" 的聊天记录" and the room's twin.
QString GroupHistoryTitle(const QString &word, const QString &name);
// A text from the server on one line: line breaks and tabs as blanks.
QString OneLine(const QString &text);

template <class Side> class TGroupChatForm : public TChatFormBase
{
public:
    using TManager = typename Side::TManager;

    TGroupChatForm(TClientSession &session, TGroupChatLinks links, QWidget *parent = nullptr);
    ~TGroupChatForm() override;

    // Fills the window from the record; false (nothing filled) when the
    // manager does not hold it.
    bool LoadData(qint32 id);
    // Reads the record's fields again (name, caption, introduction, ...).
    void UpdateData();
    // A received message of the window's conversation; false when the
    // window cannot show it.
    bool TakeMessage(const std::shared_ptr<TMsgBoxConversationItem> &item);

    qint32 RecordId() const { return FId; }
    const TGroupChatCopy &Record() const { return FRecord; }
    TChatRowsView *MemberList() const;
    TGroupMemberPage *Members() const { return FMembers; }
    // The shared-files page; null before LoadData.
    TGroupShareFilesPage *ShareFilesPage() const { return FSharePage; }
    TShareFilesView *ShareFileList() const;
    // The transcript's and the input's menus; null before LoadData.
    TGroupChatMenus *Menus() const { return FMenus; }
    TVTLabel *NameLabel() const { return FNameLabel; }
    TVTLabel *MemberCountLabel() const;
    TVTLabel *HistoryTitleLabel() const { return FHistoryTitle; }
    TGroupChatTalk *Talk() const { return FTalk; }
    TGroupHistoryPage *History() const { return FHistory; }
    TGroupNoticeBox *NoticeBox() const { return FNoticeBox; }
    TVTImageBox *FaceBox() const { return FFace; }
    // The management dialog on the information or the settings page.
    void ViewInfo(bool settings);
    // Leaves the conversation, or dissolves it when the user owns it, after
    // the question.
    void ExitRecord();
    // The introduction as drawn under the name.
    QString ShownIntroduction() const;

protected:
    void Send() override;
    void ControlsAligned(const TChatLayout &layout) override;
    std::vector<TWheelArea> WheelAreas() const override;
    void ScrollWheelArea(int area, bool down) override;
    void RightPageClosed(int page) override;
    void ChangeBaseTextColor() override;
    void LoadResources() override;
    void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole) override;

private:
    void BuildControls();
    void BuildTalk();
    void BuildActions();
    void BindSession();
    TManager *Manager() const;
    IDialogWizard *Wizard() const;
    void BuildShareFilesPage();
    void BuildHistoryPage(TVTTabSheet *sheet);
    void RefreshFace();
    void TogglePage(int page, bool open);
    void ElideName();
    void Run(const char *method, const std::function<void()> &body) const;

    TGroupChatLinks FLinks;
    qint32 FId = 0;
    TGroupChatCopy FRecord;

    TVTImageBox *FFace = nullptr;
    TVTLabel *FNameLabel = nullptr;
    TVTSpeedButton *FAddMember = nullptr;
    TVTDropDownButton *FShareFilesButton = nullptr;
    TVTSpeedButton *FSMS = nullptr;
    TVTSpeedButton *FExit = nullptr;
    std::vector<TVTSpeedButton *> FToolButtons;
    TVTDropDownButton *FSnapScreen = nullptr;
    TVTSpeedButton *FImportant = nullptr;
    TVTBitBtn *FChatLogsButton = nullptr;
    TGroupMemberPage *FMembers = nullptr;
    std::unique_ptr<IShareShelf> FShelf;
    TGroupShareFilesPage *FSharePage = nullptr;
    TGroupChatMenus *FMenus = nullptr;
    TVTLabel *FHistoryTitle = nullptr;
    TGroupHistoryPage *FHistory = nullptr;
    TGroupChatTalk *FTalk = nullptr;
    TGroupNoticeBox *FNoticeBox = nullptr;
};

extern template class TGroupChatForm<TGroupSide>;
extern template class TGroupChatForm<TRoomSide>;
using TfrmGroupChat = TGroupChatForm<TGroupSide>;
using TfrmRoomChat = TGroupChatForm<TRoomSide>;

// The open windows of one side, one per id, each registered with the
// session's conversation router while it exists. The first window opened
// while none is open is centred on the screen; later ones keep the designed
// place, the screen's top-left corner.
template <class Side> class TGroupChatWindows
{
public:
    using TForm = TGroupChatForm<Side>;

    TGroupChatWindows(TClientSession &session, TGroupChatLinks links);

    // The window of id brought forward, else a new one, filled and shown;
    // null for an id the manager does not hold.
    TForm *Open(qint32 id);
    TForm *Find(qint32 id) { return FWindows.Find(id); }
    bool Close(qint32 id) { return FWindows.Close(id); }
    void CloseAll() { FWindows.CloseAll(); }
    int Count() { return FWindows.Count(); }

private:
    TClientSession &FSession;
    TGroupChatLinks FLinks;
    TConversationWindows<TForm> FWindows;
};

extern template class TGroupChatWindows<TGroupSide>;
extern template class TGroupChatWindows<TRoomSide>;
