#pragma once
// Unit MultiSendFrm: sends one thing to many receivers at once: an instant
// message to each receiver, an SMS to each receiver with a mobile number
// and to typed numbers, or files or folders to each receiver. The mode is
// fixed for the window's life; the message and SMS modes stay open for the
// next text, the file modes close after one send and open the transfer
// manager.
//
// Receivers are held as (kind, id) — 1 a user, 2 an address-list entry
// (SMS only) — and looked up when drawn and when sent, so a window left open
// across a new login never reaches a freed record. The current user is never
// a receiver; duplicates are refused. File rows belong to the window; a
// path is listed once (exact comparison: Linux names are case-sensitive).
//
// Layout: the conversation window's, with the receivers as the right page
// (200 wide); the file modes show the file rows where the transcript and
// the input are. Object names: frmMultiSend, edtInput, btnSend, lblPrompt,
// edtNumbers, lblUserCount, btnAddUsers, btnAddFiles, zvUsers, zvFiles.
// Main thread only.

#include "ChatFormBase.h"
#include "MultiSendRules.h"
#include "VTCore_OtherUser.h"
#include "VTUI_ListModel.h"
#include "VTUI_Utils.h"

#include <functional>
#include <memory>
#include <vector>

class IDialogWizard;
class TAddrLstNode_Item;
class TBuiltInEmotionsInput;
class TMultiSendRowsView;
class TVTButton;
class TVTEdit;
class QAction;
class TVTLabel;
class TVTPopupMenu;
class TVTSpeedButton;
struct TDialogWizardSlots;

inline constexpr const char *MultiSendFrmUnit = "MultiSendFrm";

// What the window needs beside the session (its users, its own user and
// whether it may send SMS, the address list, the server's time and the
// managers come from it); the defaults come from the session.
struct TMultiSendLinks {
    TChatFormSeams Form;
    // Sizes of a file and of the files under a folder.
    std::function<qint64(const QString &)> FileSize;
    std::function<qint64(const QString &)> FolderSize;
    // Null: the program's facade.
    IDialogWizard *Wizard = nullptr;
};
TMultiSendLinks DefaultMultiSendLinks(TClientSession &session);

// The window's fixed form, in client coordinates: the pages' area on the
// left (the numbers' row on top in the SMS mode, then the transcript from
// below the header's fade, the tool bar and the input; the files list in
// the files modes), the
// receivers on the right, the buttons under the pages.
struct TMultiSendLayout {
    QRect Numbers, Transcript, ToolBar, Input, Files, Receivers, AddFiles, CloseButton, SendButton;
};
inline constexpr QSize MultiSendClient{610, 413};
TMultiSendLayout LayOutMultiSend(bool sms);

class TfrmMultiSend : public TChatFormBase
{
public:
    struct TReceiver {
        int Kind = 1; // 1 user, 2 address-list entry
        qint32 Id = 0;
        friend bool operator==(const TReceiver &, const TReceiver &) = default;
    };
    static constexpr int UserKind = 1;
    static constexpr int ItemKind = 2;

    TfrmMultiSend(TClientSession &session, TMultiSendLinks links, QWidget *parent = nullptr);
    ~TfrmMultiSend() override;

    void SetSendMode(const QString &mode);
    TMultiSendMode SendMode() const { return FMode; }
    void SetPrompt(const QString &prompt);

    // Adds a receiver; false for the current user, an unknown one or a
    // duplicate (and, in the SMS mode, one without a mobile number).
    bool AddReceiverUser(qint32 userId);
    bool AddReceiverItem(qint32 itemId);
    void RemoveReceiver(const TReceiver &receiver);
    // The callers' comma texts; unknown ids are skipped.
    void LoadReceiverUsers(const QString &commaText);
    void LoadReceiverItems(const QString &commaText);
    const std::vector<TReceiver> &Receivers() const { return FReceivers; }
    // btnAddUsers: the contact picker, leaving out who is listed.
    void AddUsersFromPicker();

    // A file or folder row; false when the path is listed or too large.
    bool AddFileItem(const TMultiSendFile &file);
    bool AddPath(const QString &path, bool isDir);
    void RemoveFileItem(const QString &fileName);
    const std::vector<TMultiSendFile> &Files() const { return FFiles; }
    // btnAddFiles: the file chooser (files mode) or the folder chooser.
    void AddFilesFromDialog();

    // btnSend.
    void SendByMode();

    TVTLabel *PromptLabel() const { return FPrompt; }
    TVTLabel *UserCountLabel() const { return FUserCount; }
    TVTEdit *NumbersEdit() const { return FNumbers; }
    TMultiSendRowsView *UsersView() const { return FUsersView; }
    TMultiSendRowsView *FilesView() const { return FFilesView; }
    TVTButton *AddFilesButton() const { return FAddFiles; }

    // The receivers' menu for a row, opened at a screen point: "查看资料"
    // for both kinds, "打开聊天窗口" for a user.
    void zvUsersZonePopup(const TListKey &key, const QPoint &at);
    TVTPopupMenu *UsersMenu() const { return pmUsers; }
    // "查看资料": a user's contact window or an address-list entry's window.
    void ViewReceiver(const TListKey &key);

protected:
    void Send() override { SendByMode(); }
    void ControlsAligned(const TChatLayout &layout) override;
    void showEvent(QShowEvent *event) override;
    void LoadResources() override;

private:
    void Run(const char *method, const std::function<void()> &body) const;
    IDialogWizard *Wizard() const;
    TOtherUserPtr FindUser(qint32 userId) const;
    // An address-list entry by id; null when none.
    std::shared_ptr<TAddrLstNode_Item> FindItem(qint32 itemId) const;
    QString FontText() const;
    void BuildHeader();
    void BuildToolBar();
    void BuildReceiverPage();
    void Warn(const char16_t *text);
    void FocusInputWhenActive();
    void RefreshReceivers();
    void RefreshFiles();
    void SendMessages();
    void SendSMS();
    // The receiver's mobile number; empty when it has none (or is gone).
    QString MobileOf(const TReceiver &receiver) const;
    void Echo(const QString &content, TDateTime time);
    void SendFiles();
    void ShowEmotionPicker();
    void ShowFontPicker();
    void TranscriptReady();

    TMultiSendLinks FLinks;
    TMultiSendMode FMode = TMultiSendMode::Message;
    std::vector<TReceiver> FReceivers;
    std::vector<TMultiSendFile> FFiles;
    TVTLabel *FPrompt = nullptr;
    TVTLabel *FNumbersLabel = nullptr;
    TVTEdit *FNumbers = nullptr;
    TVTButton *FAddFiles = nullptr;
    TVTLabel *FUserCount = nullptr;
    TVTSpeedButton *FAddUsers = nullptr;
    TVTSpeedButton *FFont = nullptr;
    TVTSpeedButton *FEmotion = nullptr;
    TVTLabel *FNoMobileHint = nullptr;
    TMultiSendRowsView *FUsersView = nullptr;
    TMultiSendRowsView *FFilesView = nullptr;
    TVTPopupMenu *pmUsers = nullptr;
    QAction *FChatAction = nullptr;
    TListKey FPopupUser;
    std::unique_ptr<TBuiltInEmotionsInput> FInput;
};

// The facade's OpenMultiSendForm and CloseAllMultiSendForms.
void FillMultiSendSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);
// Opens a window as the facade does; the first open one is centred.
TfrmMultiSend *OpenMultiSendForm(TClientSession &session, const TMultiSendLinks &links,
                                 const QString &caption, const QString &prompt,
                                 const QString &userIds, const QString &itemIds,
                                 const QString &mode);
void CloseAllMultiSendForms();
int MultiSendFormCount();
