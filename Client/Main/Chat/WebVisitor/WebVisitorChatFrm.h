#pragma once
// Unit WebVisitorChatFrm: the window in which the user answers one visitor
// of the organisation's web site. The window keeps the visitor's id and
// reads the visitor manager's record whenever it refreshes; the visitor's
// messages come to it through the session's conversation router (kind
// WebVisitor), the recent messages, the server's history pages, the
// session's begin and end and the remark changes through the session's
// signals. There is no local history: the history page asks the server,
// ten messages a page.
//
// Visitors are anonymous web users: everything they send goes through the
// transcript's escaping builders, and their browser, system and source page
// are painted as text.
//
// Right pages: 0 the visitor's facts and remark (200 wide), 1 the history
// (480). Object names: frmWebVisitorChat_<id>, edtInput, btnSend,
// lblShowName, lblSendMsgs, lblRecvMsgs, mmRemarkText, btnChangeRemarkText,
// btnChatLogs, ChatBox_ChatLogs. Main thread only.

#include "ChatFormBase.h"
#include "ConversationWindows.h"
#include "DateTime.h"
#include "VTUI_Utils.h"

#include <functional>
#include <memory>

class QLabel;
class TBuiltInEmotionsInput;
class TInputPictures;
class TMsgBoxConversationItem;
class TVTBitBtn;
class TVTButton;
class TVTImageBox;
class TVTLabel;
class TVTMemo;
class TVTPagerBar;
class TVTPopupMenu;
class TVTSpeedButton;
class TWebVisitor;
class TWebVisitorManager;
class TWebVisitorMessage;
struct TDialogWizardSlots;

inline constexpr const char *WebVisitorChatFrmUnit = "WebVisitorChatFrm";

// What the window needs beside the session (the visitors, the login state,
// the message ids, the server's time and the own name come from it); the
// defaults come from the session.
struct TWebVisitorChatLinks {
    TChatFormSeams Form;
};
TWebVisitorChatLinks DefaultWebVisitorChatLinks(TClientSession &session);

// The offline hint line and its element id.
inline constexpr const char *WebVisitorOfflineHintId = "OfflineHint";
QString WebVisitorOfflineHintHtml();
// "操作系统: %s  浏览器: %s" and "来自网页: <url>" ("?" without one).
QString WebVisitorClientText(const QString &os, const QString &browser);
QString WebVisitorSourceText(const QString &url);

class TfrmWebVisitorChat : public TChatFormBase
{
public:
    static constexpr int PageSize = 10;
    enum TPage { vpVisitorInfo = 0, vpChatLogs = 1 };

    TfrmWebVisitorChat(TClientSession &session, TWebVisitorChatLinks links,
                       QWidget *parent = nullptr);
    ~TfrmWebVisitorChat() override;

    // First filling; false (nothing filled) for a visitor the manager does
    // not list. Starts the transcript, which asks for the recent messages.
    bool LoadData(qint32 visitorId);
    // Reads the visitor's record again.
    void UpdateData();

    // A message the visitor wrote (the router's hand-over).
    bool TakeMessage(const std::shared_ptr<TMsgBoxConversationItem> &item);
    // Sends the input (send button, send key, Alt+S).
    void SendMessage();
    // Asks the server for the history page of the pager's index.
    void GetChatLogs();
    // The history button: shows (and asks for) or hides the history page.
    void ViewChatLogs(bool show);
    // lblShowName's click: the remark name through the input prompt.
    void ChangeRemarkName();
    // btnChangeRemarkText: sends the memo's text.
    void ChangeRemarkText();
    void ShowEmotionPicker();

    void AddChatBoxHtml_OfflineHint();
    void DelChatBoxHtml_OfflineHint();
    bool OfflineHintAdded() const { return FOfflineHintAdded; }
    // How often a message flashed the window while it was in the background.
    int FlashCount() const { return FFlashCount; }

    qint32 VisitorId() const { return FVisitorId; }
    qint16 IsActive() const { return FIsActive; }
    const QString &ShowName() const { return FShowName; }
    TVTChatBox *HistoryBox() const { return FHistoryBox; }
    TVTPagerBar *PagerBar() const { return FPager; }
    TVTLabel *NameLabel() const { return FNameLabel; }
    TVTLabel *HistoryTitle() const { return FHistoryTitle; }
    TVTBitBtn *ChatLogsButton() const { return FChatLogsButton; }
    TVTMemo *RemarkMemo() const { return FRemarkText; }
    TVTImageBox *FaceBox() const { return FFace; }
    // The facts page's value labels by object name ("lblSendMsgs" ...).
    TVTLabel *FactLabel(const QString &name) const;
    TVTPopupMenu *TranscriptMenu() const { return FChatBoxMenu; }

protected:
    void Send() override { SendMessage(); }
    void ControlsAligned(const TChatLayout &layout) override;
    std::vector<TWheelArea> WheelAreas() const override;
    void ScrollWheelArea(int area, bool down) override;
    void RightPageClosed(int page) override;
    void ChangeBaseTextColor() override;
    void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole) override;
    void LoadResources() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Run(const char *method, const std::function<void()> &body) const;
    TWebVisitorManager *Visitors() const;
    std::shared_ptr<TWebVisitor> Visitor() const;
    QString NewMsgId() const;
    TDateTime ServerTime() const;
    QString OwnName() const;
    QString InputFontText() const;
    void BuildHeader();
    void BuildToolBar();
    void BuildInfoPage();
    void BuildHistoryPage();
    void BuildMenus();
    void BindSession();
    void Fill(const TWebVisitor &visitor);
    void UpdateImgBoxFace();
    void TranscriptReady();
    void RecentMessage(const TWebVisitorMessage &message);
    void HistoryMessage(const TWebVisitorMessage &message, qint32 maxPageIndex);
    void HistoryPageEnd(int count);
    void SetFact(const char *name, const QString &text);
    void AddToFact(const char *name, int delta);

    TWebVisitorChatLinks FLinks;
    qint32 FVisitorId = 0;
    QString FShowName;
    QString FSrcUrl, FClientOS, FWebBrowser;
    qint16 FIsActive = 0;
    bool FOfflineHintAdded = false;
    int FFlashCount = 0;
    TVTImageBox *FFace = nullptr;
    TVTLabel *FNameLabel = nullptr;
    TVTSpeedButton *FEmotion = nullptr;
    TVTBitBtn *FChatLogsButton = nullptr;
    TVTMemo *FRemarkText = nullptr;
    TVTButton *FSaveRemark = nullptr;
    TVTLabel *FHistoryTitle = nullptr;
    TVTChatBox *FHistoryBox = nullptr;
    TVTPagerBar *FPager = nullptr;
    TVTPopupMenu *FChatBoxMenu = nullptr;
    std::unique_ptr<TBuiltInEmotionsInput> FInput;
};

// The open visitor windows, one per visitor id.
class TWebVisitorChatWindows
{
public:
    TWebVisitorChatWindows(TClientSession &session, TWebVisitorChatLinks links);
    // The visitor's window brought forward, else a new one; null for a
    // visitor the manager does not list.
    TfrmWebVisitorChat *Open(qint32 visitorId);
    TfrmWebVisitorChat *Find(qint32 visitorId) { return FWindows.Find(visitorId); }
    void Close(qint32 visitorId) { FWindows.Close(visitorId); }
    void CloseAll() { FWindows.CloseAll(); }
    int Count() { return FWindows.Count(); }

private:
    TClientSession &FSession;
    TWebVisitorChatLinks FLinks;
    TConversationWindows<TfrmWebVisitorChat> FWindows;
};

// The facade's OpenWebVisitorChatForm, CloseWebVisitorChatForm and
// CloseAllWebVisitorChatForms.
void FillWebVisitorChatSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);
