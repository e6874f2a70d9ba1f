#pragma once
// What a group or room conversation window says and hears: the input's
// pictures, pickers and capture, the send road, the messages the router
// delivers and those queued in the message box before the window opened,
// and the read reports that follow them.
//
// Sending: the code text of the input (refused when blank or while logged
// out, with nothing sent), echoed on the send side of the transcript, then handed to the chat
// manager with the pictures the text still holds; the input and its
// pictures are cleared and the importance button comes up.
// Receiving: each message shows on the send side when the user sent it
// (from another client) and on the receive side otherwise. The newest shown
// message is reported read (ack 2) at once while the window is the one the
// user works in; otherwise the report waits, the newest replacing an older
// one, and goes when the window is next activated, unless a read on the
// user's mobile client makes it pointless.
//
// Main thread only.

#include "DateTime.h"
#include "HistoryRows.h"
#include "InputPickers.h"
#include "InputPictures.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class IDialogWizard;
class TChatFormBase;
class TChatManager;
class TClientSession;
class TMsgBoxConversationItem;
class TVTBaseButton;

inline constexpr const char16_t *EmptyMessageText = u"不能发送空消息！";
// The code of a shared file's notice inside a message.
inline constexpr const char16_t *ShareFileCode = u"[Msg_ShareFile]";

// What the conversation needs beside the session (the managers, the own
// user, the server's time and the login state come from it).
struct TGroupTalkLinks {
    // Null: the program's facade (the capture tool).
    IDialogWizard *Wizard = nullptr;
};

// What the conversation knows of its record; the record's manager is the
// session's groups or rooms.
struct TGroupTalkRecord {
    bool Room = false;
    const char *Unit = "GroupChatFrm";
    // SetId when the window loads another record.
    qint32 Id = 0;
};

class TGroupChatTalk : public QObject
{
public:
    TGroupChatTalk(TClientSession &session, TChatFormBase &window, TGroupTalkRecord record,
                   TGroupTalkLinks links);
    ~TGroupChatTalk() override;
    void SetId(qint32 id) { FRecord.Id = id; }

    // The send road (the send button, Alt+S and the send key).
    void Send();
    // A message the router hands the open window.
    bool Deliver(const std::shared_ptr<TMsgBoxConversationItem> &item);
    // The transcript is ready: the warning line, then what the message box
    // holds for the conversation, which then leaves it.
    void TranscriptReady();
    // Puts a picture file into the input (the picture button, the capture,
    // a custom emotion).
    bool InsertImage(const QString &file);
    // The input's choosers ("插入图片", "插入文件") and the screen capture,
    // each under the window's error report.
    void InsertChosenImages();
    void InsertChosenFiles();
    void CaptureScreen();

    // The read report that waits for the window's activation.
    const QString &PendingReportMsgId() const { return FPendingMsgId; }
    qint32 PendingReportUserId() const { return FPendingUserId; }
    TInputPictures &Pictures() { return FPictures; }
    TInputPickers &Pickers() { return FPickers; }
    const FontSpec &InputFont() const { return FInputFont; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Run(const char *method, const std::function<void()> &body) const;
    void Bind();
    void BindButtons();
    qint32 Id() const { return FRecord.Id; }
    // Resets the record's unread counter (under the manager's lock).
    void ResetUnread();
    // Asks for the record's shared files again.
    void ListShareFiles();
    TChatManager *Chat() const;
    // Shows one message on its side.
    void Show(const TMsgBoxConversationItem &item);
    void Report(qint32 userId, const QString &msgId);
    void Activated();
    void ReadElsewhere();
    void ObjectDownloaded(const QString &msgId, const QString &code, const QString &file);
    void ShowEmotionPicker(const QWidget &button);
    void ShowFontPicker(const QWidget &button);
    void ApplyFont(const QString &fontText);
    void SnapScreen();
    // The capture button's arrow: whether the window hides while capturing.
    void PopUpSnapMenu(QWidget &button);
    void FocusInputWhenActive();

    TClientSession &FSession;
    TChatFormBase &FWindow;
    TGroupTalkRecord FRecord;
    TGroupTalkLinks FLinks;
    TInputPictures FPictures;
    TInputPickers FPickers;
    FontSpec FInputFont;
    QPointer<TVTBaseButton> FImportant;
    QString FPendingMsgId;
    qint32 FPendingUserId = 0;
};
