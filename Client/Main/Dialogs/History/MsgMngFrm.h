#pragma once
// Unit MsgMngFrm: the one message-manager window ("聊天记录"). Its chat page
// lists the organisation, the contacts, the groups and the discussion groups
// on the left and shows the chosen peer's history on the right (a local and
// a server page), or the recent conversations until a peer is chosen; its
// SMS page does the same for the organisation, the contacts, the address
// list and the other mobile numbers. The start-up switches decide which tab
// strips the user sees.
//
// The peer lists' zones hold (kind, id) only; every paint and click reads
// the record again through the session, so a contact removed or a record
// replaced by a push while the window is open is drawn and used no more.
// The organisation's rows below a department are made when it first opens
// (or when a selection needs them). Main thread only.
//
// Names the self-test driver reaches: lblPage (each pager's label),
// btnClear (the shown page's clear button), edtMsgMngPassword and
// btnMsgMngPassword (the server page's password), edtLookup.

#include "DepartmentReads.h"
#include "DialogParts.h"
#include "HistoryRows.h"
#include "VTBugReport.h"
#include "VTUI_Pager.h"
#include "VTUI_RowActivation.h"
#include "VTUI_RowPainter.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <array>
#include <memory>
#include <vector>

class TClientSession;
class TfrmPopupForm_LookupResult;
class TVTButton;
class TVTChatBox;
class TVTEdit;
class TVTLabel;
class TVTPageControl;
class TVTPanel;
class TVTPasswordEdit;
class TVTTabSheet;
class TVTZoneView;
class TZone;
class TZoneList;
enum class TLookupItemType : int;
struct TLookupItem;

inline constexpr const char *MsgMngFrmUnit = "MsgMngFrm";

// The kinds of the peer lists' zones.
enum TMsgMngZoneKind : int {
    mzkContacts = 1,     // "所有联系人"
    mzkGroups = 2,       // "群组"
    mzkRooms = 3,        // "讨论组"
    mzkOrganisation = 4, // "组织机构"
    mzkAddressList = 5,  // "通讯录"
    mzkContactGroup = 7,
    mzkGroup = 8,
    mzkRoom = 9,
    mzkContact = 14,  // id: the user; the group is its parent zone's id
    mzkDepart = 15,   // Tag 0: a department, 1: a department user
    mzkAddrLst = 16,  // Tag 0: a category, 1: a card
    mzkOthers = 17,   // "其他"
    mzkExMobile = 18, // id: the number's sid
};
// Tag of a kind-15 or kind-16 zone.
enum : int { mntBranch = 0, mntLeaf = 1 };

// The peer whose history a page shows.
struct TMsgMngPeer {
    // Chat page: 0 none, 1 contact, 2 group, 3 room, 4 department user.
    // SMS page: 0 none, 1 contact, 2 department user, 3 card, 4 other number.
    int Kind = 0;
    qint64 Id = 0;
    qint32 ContactGroupId = 0; // a contact's group
    friend bool operator==(const TMsgMngPeer &, const TMsgMngPeer &) = default;
};

// The twelve pagers.
enum TMsgMngPager : int {
    mpLocalUser,
    mpLocalGroup,
    mpLocalRoom,
    mpServerUser,
    mpServerGroup,
    mpServerRoom,
    mpSmsLocalUser,
    mpSmsLocalCard,
    mpSmsLocalMobile,
    mpSmsServerUser,
    mpSmsServerCard,
    mpSmsServerMobile,
    MsgMngPagerCount
};

// Where the window's parts go for a content rectangle (the form's client
// inside its frame and title). Page-relative rectangles are in the
// coordinates of a page of pgctrlClient.
struct TMsgMngLayout {
    QRect PageControl;
    QRect Lookup;
    QRect Items, SmsItems;
    QRect RightTop, SmsRightTop;
    QRect ChatBox, SmsChatBox; // the recent list shares ChatBox's place
    QRect Security;            // inside the server page of ChatBox's area
};
TMsgMngLayout MsgMngLayout(const QRect &content, bool enableSMS);

class TfrmMsgMng;

// The self-test driver's view of one peer list: its person, group, room,
// card and number rows already made, keyed "<kind>:<id>"; activating one
// selects it as a click does.
class TMsgMngRows : public QObject, public IVTRowActivation
{
public:
    TMsgMngRows(TfrmMsgMng &form, TVTZoneView *view, bool sms);
    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;
    bool RowsShown() const override;

private:
    TfrmMsgMng &FForm;
    TVTZoneView *FView;
    bool FSms;
};

class TfrmMsgMng : public TDialogFrame<TVTNormalForm>
{
public:
    explicit TfrmMsgMng(TClientSession &session, QWidget *parent = nullptr);
    ~TfrmMsgMng() override;
    // Escape closes it as it closes the transfer manager; Enter has no
    // answer here (VTUI_DialogKeys.h).
    bool IsDialog() const override { return true; }

    TVTPageControl *pgctrlClient;
    TVTTabSheet *tsChatLogs, *tsSMSChatLogs;
    TVTEdit *edtLookup, *edtLookupSms;
    TVTZoneView *zvItems, *zvSmsItems, *zvRecentItems;
    TVTPanel *pnlRight_Top, *pnlRight_Top_Sms;
    TVTLabel *lblTitle, *lblTitle_Sms;
    TVTButton *btnClearMessages, *btnBack, *btnClearSMS;
    TVTPanel *pnlChatBox, *pnlSmsChatBox;
    TVTPageControl *pgctrlChatLogs, *pgctrlSmsChatLogs;
    TVTTabSheet *tsLocalList, *tsServerList, *tsSmsLocalList, *tsSmsServerList;
    TVTChatBox *ChatBox, *ChatBox_Server, *SmsChatBox, *SmsChatBox_Server;
    TVTPanel *pnlSecurity;
    TVTLabel *lblHint = nullptr;
    TVTPasswordEdit *edtPassword = nullptr;
    TVTButton *btnConfirm = nullptr;
    TVTPagerBar *pnlRight_Bottom, *pnlRight_Bottom_Server, *pnlRight_Bottom_Sms,
        *pnlRight_Bottom_Sms_Server;
    // What the self-test driver sees of the two peer lists.
    TMsgMngRows *ChatRows = nullptr, *SmsRows = nullptr;

    // Selects the peer given by id or number on page 0 (chat) or 1 (SMS);
    // any other page does nothing.
    void SelectActiveItem(qint32 userId, qint32 groupId, qint32 roomId, qint32 page,
                          const QString &mobile);
    // True: the history area with its buttons; false: the recent list.
    void ActiveChatLogsPage(bool show);
    void ActiveSmsChatLogsPage(bool show);

    void ClickLeftZone(TZone *zone);
    void ClickSmsLeftZone(TZone *zone);

    // Zone searches over a list's root zones; null for none. The caller
    // holds the view's zone-list lock.
    static TZone *FindLevel0Zone(TZoneList &zones, int kind);
    TZone *FindDepartUserZone(TZoneList &zones, qint32 userId);
    static TZone *FindContactZone(TZoneList &zones, qint32 userId);
    static TZone *FindGroupZone(TZoneList &zones, qint32 groupId);
    static TZone *FindRoomZone(TZoneList &zones, qint32 roomId);
    TZone *FindAddrLstItemZone(TZoneList &zones, qint32 itemId);
    TZone *FindExMobileZone(TZoneList &zones, const QString &mobile);

    const TMsgMngPeer &ActiveChatPeer() const { return FActiveChat; }
    const TMsgMngPeer &ActiveSmsPeer() const { return FActiveSms; }
    const TPager &Pager(TMsgMngPager which) const { return FPagers[size_t(which)]; }
    TPager &Pager(TMsgMngPager which) { return FPagers[size_t(which)]; }
    bool Verified() const { return FVerified; }

    // ---- The recent list, the quick lookups and the live lists
    // (MsgMngRecent.cpp). Recent zones hold (item type, item sid).
    void LoadRecentItems();
    // Shows the history of the recent zone's peer; the peer lists keep
    // their selection.
    void zvRecentItemsDblClickZone(TZone *zone);
    // The chat (SMS) lookup box's text changed or the box was clicked.
    void LookupChange(bool sms);
    // A lookup box's popup; null before the box's first use.
    TfrmPopupForm_LookupResult *LookupPopup(bool sms) const;
    void OnLookupResultPopupFormSelectItem(TLookupItemType itemType, const TLookupItem &item);
    void OnLookupSmsResultPopupFormSelectItem(TLookupItemType itemType, const TLookupItem &item);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    friend class TMsgMngRows;
    // One list's shape of the organisation.
    struct TTree {
        std::vector<TDepartShapeNode> Roots;
        // The shapes of department zones, by the zone's ZoneKind.
        std::vector<const TDepartShapeNode *> Shapes;
    };

    void BuildControls();
    TVTPagerBar *NewPagerBar(QWidget *page, const char *name);
    void FormResize();
    void FormCreate();

    // ---- Peer lists.
    void LoadAllLeftItems();
    // The top rows of the organisation in tree's order (the chat list's
    // shape is sorted as it is read, the SMS list's is not).
    void LoadAllDepartNodes(TZoneList &zones, TTree &tree);
    void LoadAllContacts(TZoneList &zones);
    void LoadAllGroups(TZoneList &zones, bool rooms);
    void LoadAllAddrLstNodes(TZoneList &zones);
    void LoadAllExMobiles(TZoneList &zones);
    // The child zones of a department zone, made from its shape once.
    void LoadDepartChildren(TZone &zone, TTree &tree);
    TTree &TreeOf(const TZone &zone);
    TZone *FindDepartUserZoneIn(TZoneList &zones, TTree &tree, qint32 userId);
    void DrawZone(QPainter &graphics, TZone &zone, const QRect &rect);
    void DrawFramed(QPainter &graphics, TZone &zone, const QRect &rect, int frameLeft,
                    const QImage &face, bool grey, int iconInset, int iconSize);
    void DrawName(QPainter &graphics, const QRect &rect, int left, const QString &name,
                  const QString &count = {});
    void DrawListBackground(QPainter &graphics, const QRect &rect);
    // A row's name for the self-test driver; empty for a record gone.
    QString ZoneText(const TZone &zone);
    void Repaint();
    void PresenceChanged(const QList<qint64> &userIds);
    // A contact, a group or a room the server removes leaves both lists.
    void DropLeftZones(int kind, qint64 id);

    // A top zone, a contact group, a department or a category: a click
    // opens or closes it.
    static bool IsBranch(const TZone &zone);
    // Opens or closes a branch (its rows made first); false for a peer.
    bool ToggleBranch(TZone &zone);
    // A contact's group; 0 for any other zone.
    static qint32 ContactGroupOf(const TZone &zone);
    // Whether the contact or department user of zone is still known.
    bool PersonKnown(const TZone &zone);
    // Marks zone selected, opening its parents unless keepParents.
    static void SelectZone(TZone &zone, bool expandParents);
    void ResetPagers(std::initializer_list<TMsgMngPager> which);

    // ---- The seams of the history pages, which fill the right side:
    // what a selection asks of the server and shows, and emptying them.
    void RequestServerHistory(bool sms);
    void ShowLocalPage(bool sms);
    void GetMessages_Clear();
    void GetServerMessages_Clear();
    void GetSMS_Clear();

    // ---- The local pages.
    void ConnectLocalPages();
    // The pager of the active peer's page of store.
    TMsgMngPager PagerOf(bool sms, THistoryStore store) const;
    // A contact's (contact) or a department user's shown name; empty when
    // it is gone.
    QString PersonName(qint32 userId, bool contact, bool withAccount);
    THistorySender HistorySender() const;
    // The active peer's page of store (the local history or the copy of
    // the server's).
    void GetMessages_Page(THistoryStore store);
    void GetSMS_Page(THistoryStore store);
    // The active SMS peer: a person by user id, a card or another number by
    // the bare number.
    struct TSmsPeer {
        qint32 UserId = 0;
        QString Mobile, Name, TitleName;
        // A peer that is neither a person nor a number left would select
        // every bare number.
        bool Selects() const { return UserId != 0 || !Mobile.isEmpty(); }
    };
    TSmsPeer SmsPeer();
    // Asks, then deletes the active peer's local chat (SMS) history.
    void ClearLocalHistory(bool sms);
    // The delete of peer's history failed: the user is told, and the page
    // of that peer, when shown, is read again.
    void ClearFailed(bool sms, const TMsgMngPeer &peer);

    // ---- The server pages.
    void ConnectServerPages();
    // A history sheet became active: the server page (behind the password
    // for a person) or the local page again.
    void ChatLogsChange(bool sms);
    // The server sheet of the chat side: the password panel or the page.
    void ShowServerSheet(bool passwordPanel);
    void ShowServerPage(bool sms);

public:
    // "确  认": the typed password against the login's.
    void ConfirmPassword();
    // A link clicked in a chat transcript: a received item's link opens or
    // reveals it (a file that runs code is only revealed); a shared file's
    // link says where to fetch it.
    void OnCustomBeforeNavigate2(const QString &url);

private:
    TErrorSite Site(const char *method) const;

    void ConnectRecentAndLookups();
    void DrawRecentZone(QPainter &graphics, TZone &zone, const QRect &rect);
    void OpenChatHistory(const TMsgMngPeer &peer);
    void OpenSmsHistory(const TMsgMngPeer &peer);
    void OpenLookupResult(bool sms, TLookupItemType itemType, const TLookupItem &item);
    void OnClient_AddRecentItemExecute(int itemType, qint64 id);
    void OnClient_RemoveRecentItemExecute(int itemType, qint64 id);
    void OnClient_AddExMobileExecute(const QString &mobile);
    QPointer<TfrmPopupForm_LookupResult> FLookupPopup, FLookupSmsPopup;

    TClientSession &FSession;
    TVTRowPainter FPainter;
    TBitmapPtr FExpanded, FCollapsed, FGroupIcon, FRoomIcon, FCardIcon;
    std::array<TPager, MsgMngPagerCount> FPagers;
    TMsgMngPeer FActiveChat, FActiveSms;
    bool FVerified = false;
    // The organisation's users and departments as read at construction
    // (statuses follow the pushes), and each list's shape of it: rows below
    // a department are made from there when it opens.
    TDepartTreeCopy FOrg;
    std::unique_ptr<TTree> FChatTree, FSmsTree;
};

TfrmMsgMng *MsgMngForm();
void OpenMsgMngForm(TClientSession &session, qint32 userId, qint32 groupId, qint32 roomId,
                    qint32 page, const QString &mobile);
void CloseMsgMngForm();

struct TDialogWizardSlots;
// Fills the facade's OpenMsgMngForm and CloseMsgMngForm.
void FillMsgMngSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);
