#pragma once
// Unit ChatFrm: the window in which the user talks with one other user (the
// peer). The window keeps the peer's id and looks the user up whenever it
// acts; it follows the session's presence and profile signals for him.
// While it exists it is registered with the session's conversation router
// (TChatWindows), so the peer's messages come to it instead of the message
// box. Its right page holds the profile (page 0), the voice and video
// calls, remote assistance, the history and the file transfers; opening one
// widens the window (ChatLayout.h).
//
// The lower half composes and sends: checked text with emotions, pictures,
// the chat font and the importance, quick replies and screen captures, and
// the writing status told to the peer (ChatFrmSend.cpp).
//
// It hears the peer (ChatFrmReceive.cpp): his messages with their read
// reports, lost messages to resend, his writing status, received files'
// links; it writes its own notices (ChatFrmNotices.cpp) and shakes
// (ChatFrmShake.cpp).
//
// Object names: frmChat_<id>, edtInput, btnSend, lblWriting, btnShake, the
// right-page tabs tsUserInfo ... tsTransmitFiles. Main thread only.

#include "CallLinks.h"
#include "ChatFiles.h"
#include "ChatFormBase.h"
#include "ChatHistoryPages.h"
#include "ChatNotices.h"
#include "ChatRules.h"
#include "ChatShake.h"
#include "ConversationWindows.h"
#include "InputPictures.h"
#include "RemoteAssistPage.h"
#include "TransferLinks.h"
#include "VTCore_OtherUser.h"
#include "VTCore_StoredMessages.h"
#include "VTUI_RichEdit.h"
#include "VTUI_Utils.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class IDialogWizard;
class QTimer;
class ILocalFiles;
class TChatCallPages;
class TChatMenus;
class TChatManager;
class TInputPickers;
class TMsgBoxConversationItem;
class TMsgBoxManager;
class TServerInfo;
class TSystemConfig;
class TVTImageBox;
class TVTLabel;
class TVTMemo;
class TVTSpeedButton;
class TVTBitBtn;
class TVTPopupMenu;

inline constexpr const char *ChatFrmUnit = "ChatFrm";

// What the window uses beside its session (the peer, the managers, the own
// user and the options come from the session); the defaults come from the
// session (DefaultChatLinks).
struct TChatLinks {
    TChatFormSeams Form;
    // What a path must pass before it is offered (the disk's by default).
    TSendFileChecks SendChecks;
    // Null: the program's facade.
    IDialogWizard *Wizard = nullptr;
    // ---- Receiving.
    // Opens and reveals received items; null: the installed seam.
    ILocalFiles *Files = nullptr;
    // The steady clock of the shake's limit, in milliseconds (wraps at 2^32).
    std::function<quint32()> Ticks;
    // The calls with the peer (CallPages.h).
    TCallLinks Calls;
    // The history page (ChatHistoryPages.h); its Id, Run and
    // OpenMessageManager are the window's.
    TChatHistoryLinks History;
};
TChatLinks DefaultChatLinks(TClientSession &session);

class TfrmChat : public TChatFormBase
{
public:
    TfrmChat(TClientSession &session, TChatLinks links, QWidget *parent = nullptr);
    ~TfrmChat() override;

    // Fills the window for the peer once; false (nothing filled) for a user
    // the session does not know.
    bool LoadData(qint32 userId);
    // Reads the peer's data again (presence, profile).
    void UpdateData();
    // A message of the peer; false when the window cannot show it.
    bool TakeMessage(const std::shared_ptr<TMsgBoxConversationItem> &item);
    // A shake asked for: at once when the transcript is ready, else then.
    void Shake();
    int ShakeCount() const { return FShakeCount; }

    qint32 UserId() const { return FUserId; }
    const QString &ShowName() const { return FShowName; }
    // The peer's desktop, mobile and third client status.
    quint8 LoginStatus() const { return FLoginStatus; }
    quint8 MobileStatus() const { return FLoginStatusMobile; }
    quint8 ThirdStatus() const { return FThirdLoginStatus; }
    bool PeerOnline() const;
    bool MobileMarkShown() const;

    // ---- Receiving (ChatFrmReceive.cpp).
    // The read report that waits for the window's activation; empty: none.
    const QString &PendingReadMsgId() const { return FPendingReadMsgId; }
    // "不再提醒": the peer's automatic replies are dropped from now on.
    void NoHintAutoWriteBack();
    bool NoAutoReplyHint() const { return FNoAutoReplyHint; }
    // The resend link: the lost copy goes again under its own id.
    void ResendMessage(const QString &msgId);
    int LostMessageCount() const { return int(FLostMessages.size()); }
    // A link of the transcript; true when it was a transfer link (then the
    // transcript never follows it).
    bool OpenTransferLink(const QString &url);
    bool PeerWritingShown() const;

    // ---- The shake (ChatFrmShake.cpp).
    // The shake button: refused while the peer is offline on the desktop,
    // and more than once in five seconds; else the notice, the window
    // shaken and the shake sent.
    void SendShake();
    // Shakes the window around its place; nothing while a shake runs.
    void ShakeMyWindow();
    bool Shaking() const { return FShake.Running(); }
    // Puts the window back where the shake started.
    void StopShake();
    // One tick of the running shake (its timer's; tests call it).
    void ShakeTick();
    // The shake timer's interval.
    static constexpr int ShakeIntervalMs = 16;

    // ---- Composing and sending.
    // Sends the input (the send button, the send keys, Alt+S).
    void SendMessage();
    // Adds a picture entry and embeds the picture at the caret; false for a
    // file that is no picture.
    bool InsertImage(const QString &fileName);
    void InsertImagesFromDialog();
    void InsertFilesFromDialog();
    void ShowQuickReplies();
    // A quick reply replaces the input and is sent.
    void SendQuickReply(const QString &text);
    void ShowEmotionPicker();
    void ShowFontPicker();
    void SnapScreen();
    void ToggleHideWhenSnapScreen();
    bool HideWhenSnapScreen() const { return FHideWhenSnapScreen; }
    const std::vector<TVTRichEditImageItem> &ImageItems() const { return FPictures->Items(); }
    bool WritingSent() const { return FWritingSent; }
    // The banned words read from the server's text at creation.
    const QStringList &SensitiveWords() const { return FSensitiveWords; }

    quint8 SendKeyMode() const override;

    // ---- Transcript notices (ChatFrmNotices.cpp): display only, each
    // stamped where it has a time with the server's time.
    void AddChatBoxHtml_AcceptSession(TChatSessionKind kind, bool accepted);
    void AddChatBoxHtml_CancelSession(TChatSessionKind kind, bool byMe);
    void AddChatBoxHtml_ShakeWindowSended();
    void AddChatBoxHtml_ReceivedShakeWindow();
    void AddChatBoxHtml_RefuseFileTrans(const TFileTransSession &session);
    void AddChatBoxHtml_CancelFileTrans(const TFileTransSession &session);
    void AddChatBoxHtml_CompleteFileTrans(const TFileTransSession &session);
    // A file or folder (told by the path) the window will not send.
    void AddChatBoxHtml_FileRefusal(TFileRefusal refusal, const QString &path);
    // At most one offline hint while it shows; added again once removed.
    void AddChatBoxHtml_OfflineHint();
    void DelChatBoxHtml_OfflineHint();
    // Each replaces its earlier line.
    void AddChatBoxHtml_ShakeWindowBusy();
    void AddChatBoxHtml_ShakeWindowWhenOffline();
    bool OfflineHintShown() const { return FOfflineHintShown; }

    TVTImageBox *FaceBox() const { return FFace; }
    TVTLabel *NameLabel() const { return FNameLabel; }
    TVTSpeedButton *ImportantButton() const { return FImportant; }
    TVTBitBtn *ChatLogsButton() const { return FChatLogsButton; }
    TVTDropDownButton *HeaderButton(int page) const;
    TVTMemo *ProfileMemo(int row) const;
    TVTPopupMenu *QuickReplyMenu() const { return FQuickReplyMenu; }
    TVTPopupMenu *SnapScreenMenu() const { return FSnapMenu; }
    TVTPopupMenu *InputMenu() const { return FInputMenu; }
    TInputPickers &Pickers() const { return *FPickers; }
    // The voice and video pages and their call.
    TChatCallPages &Calls() const { return *FCalls; }
    // The call toast's accept, once it opened the window.
    void AcceptAVChatRequest();
    // The remote-assistance page and its session.
    TChatRemoteAssistPage &RemoteAssist() const { return *FRemoteAssist; }
    // The remote-assistance toast's accept, once it opened the window.
    void AcceptRemoteDesktopRequest();
    // The font the input writes with, as font text with its colour.
    QString InputFontText() const;

    // ---- File transfers (ChatFiles.h).
    TChatFiles &Files() const { return *FFiles; }

    // ---- History and menus (ChatHistoryPages.h, ChatMenus.h).
    TChatHistoryPage *History() const { return FHistory; }
    TChatMenus &Menus() const { return *FMenus; }

protected:
    void Send() override { SendMessage(); }
    void ControlsAligned(const TChatLayout &layout) override;
    void RightPageClosed(int page) override;
    void ChangeBaseTextColor() override;
    void LoadResources() override;
    void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // ---- ChatFrm.cpp
    void BuildHeader();
    void BuildToolBar();
    void BuildProfilePage();
    void BuildPages();
    void BuildCalls();
    void BindSession();
    // The peer by id; null when the session knows no such user.
    TOtherUserPtr FindPeer(qint32 userId) const;
    // The own name shown on sent messages.
    QString OwnName() const;
    void FillFromUser(const TOtherUser &user);
    void RefreshFace(const TOtherUser &user);
    void RefreshPhoto(const TOtherUser &user);
    void PaintFace(QPainter &graphics, const QRect &rect);
    void TranscriptReady();
    void AddShakeNotice();
    void UpdateOfflineHint();
    void TogglePage(int page, bool open);
    void PlaceHeader();
    void OpenContactView(const QString &pageKey);
    void Run(const char *method, const std::function<void()> &body) const;
    IDialogWizard *Wizard() const;

    // ---- ChatFrmReceive.cpp
    void BindReceiving();
    TDateTime ServerNow() const;
    void ShowReceived(const TMsgBoxConversationItem &item, bool autoReply);
    void LoadChatMsgList();
    void Activated();
    void ReadElsewhere();
    void PeerWriting(bool writing);
    void MessageLost(const TStoredMessage &message);
    void ShowSent(const TStoredMessage &message, bool resendLink, TDateTime time);

    // ---- ChatFrmNotices.cpp
    QString NoticeTime() const;
    void AddNotice(const char *method, const std::function<QString()> &html);
    TFileNoticeItem NoticeItem(const TFileTransSession &session) const;
    void ReplaceHint(TChatHint hint);

    // ---- ChatFrmSend.cpp
    void BuildComposer();
    void BuildMenus();
    void InputChanged();
    void ApplyInputFont(const FontSpec &font);
    void ChatFontChanged(QObject *window);
    void WithdrawWritingStatus();
    void PopUpInputMenu();
    void Warn(const QString &text);
    void FocusInputWhenActive();

    TChatLinks FLinks;
    qint32 FUserId = 0;
    QString FShowName;
    QString FSignature;
    quint8 FLoginStatus = 0;
    quint8 FLoginStatusMobile = 0;
    quint8 FThirdLoginStatus = 0;
    bool FTranscriptReady = false;
    bool FShakeOnShow = false;
    int FShakeCount = 0;
    bool FOfflineHintShown = false;
    bool FFirstShown = false;

    bool FNoAutoReplyHint = false;
    QString FPendingReadMsgId;
    TDateTime FPendingReadSendTime = 0;
    std::vector<TStoredMessage> FLostMessages;
    quint32 FLastShakeTick = 0;
    TShakeState FShake;
    QTimer *FShakeTimer = nullptr;

    std::unique_ptr<TInputPictures> FPictures;
    QStringList FSensitiveWords;
    bool FWritingSent = false;
    bool FHideWhenSnapScreen = false;
    // Set while the window clears its input itself: no writing status.
    bool FMuteChange = false;
    FontSpec FInputFont;
    std::unique_ptr<TInputPickers> FPickers;

    TVTImageBox *FFace = nullptr;
    TVTLabel *FNameLabel = nullptr;
    TVTLabel *FWriting = nullptr;
    TVTDropDownButton *FFileTrans = nullptr;
    TVTDropDownButton *FVoice = nullptr;
    TVTDropDownButton *FVideo = nullptr;
    TVTSpeedButton *FAddRoom = nullptr;
    TVTSpeedButton *FRemoteDesktop = nullptr;
    std::vector<TVTSpeedButton *> FToolButtons;
    TVTSpeedButton *FFont = nullptr;
    TVTSpeedButton *FEmotion = nullptr;
    TVTSpeedButton *FInsertImages = nullptr;
    TVTDropDownButton *FSnapScreen = nullptr;
    TVTSpeedButton *FShakeWindow = nullptr;
    TVTSpeedButton *FImportant = nullptr;
    TVTSpeedButton *FQuickReply = nullptr;
    TVTSpeedButton *FInsertFiles = nullptr;
    TVTBitBtn *FChatLogsButton = nullptr;
    TVTImageBox *FPhoto = nullptr;
    std::vector<TVTMemo *> FMemos;
    TVTLabel *FHistoryTitle = nullptr;
    TVTPopupMenu *FQuickReplyMenu = nullptr;
    TVTPopupMenu *FSnapMenu = nullptr;
    QAction *FHideWhenSnapAction = nullptr;
    TVTPopupMenu *FInputMenu = nullptr;
    TChatCallPages *FCalls = nullptr;               // a child
    TChatRemoteAssistPage *FRemoteAssist = nullptr; // a child
    TChatFiles *FFiles = nullptr;
    TChatHistoryPage *FHistory = nullptr;
    TChatMenus *FMenus = nullptr;
};

// The open chat windows, one per peer, each registered with the session's
// conversation router while it exists. The first window opened while none
// is open is centred on the screen; later ones keep the designed place.
class TChatWindows
{
public:
    TChatWindows(TClientSession &session, TChatLinks links);

    // The peer's window brought forward (and shaken at once when asked),
    // else a new one, filled and shown, that shakes once its transcript is
    // ready; null for an id the session does not know.
    TfrmChat *Open(qint32 userId, bool shake = false);
    TfrmChat *Find(qint32 userId) { return FWindows.Find(userId); }
    void CloseAll() { FWindows.CloseAll(); }
    int Count() { return FWindows.Count(); }

private:
    TClientSession &FSession;
    TChatLinks FLinks;
    TConversationWindows<TfrmChat> FWindows;
};
