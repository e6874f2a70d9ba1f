#pragma once
// What both SMS windows share on the conversation window base: the SMS
// picture and title, the byte counter under the transcript, an input of at
// most 300 characters that Enter always sends (Ctrl+Enter breaks the line;
// the chat options' send key is not consulted), the transcript's menu, the
// echo of a sent text and the show of a received SMS with its time only.
// Main thread only.

#include "ChatFormBase.h"
#include "VTCore_OtherUser.h"

#include <functional>
#include <memory>

class IDialogWizard;
class TAddrLstNode_Item;
class TMsgBoxConversationItem;
class TVTBitBtn;
class TVTLabel;
class TVTSpeedButton;

// What an SMS window needs beside the session (its users, address-list
// entries, managers, own user and server time come from it); DefaultSMSLinks
// reads the options.
struct TSMSLinks {
    TChatFormSeams Form;
    // Whether the picker offers address-list entries.
    bool EnableAddressList = true;
    // Null: the program's facade.
    IDialogWizard *Wizard = nullptr;
};
TSMSLinks DefaultSMSLinks(TClientSession &session);

inline constexpr int SMSInputMaxLength = 300;

class TSMSFormBase : public TChatFormBase
{
public:
    // clientSize: the window's own size, fixed or the least the user may
    // shrink it to.
    TSMSFormBase(TClientSession &session, TSMSLinks links, std::vector<int> pageMinWidths,
                 QSize clientSize, bool fixedSize, const char *unit, QWidget *parent = nullptr);

    // A new window at its size: centred on the screen when it is the only
    // one of its kind (last null), else a step on from the last one opened.
    void PlaceNew(const QWidget *last);

    TVTLabel *Counter() const { return FCounter; }
    TVTLabel *Title() const { return FTitle; }
    TVTPopupMenu *TranscriptMenu() const { return FTranscriptMenu; }
    // Cut, copy, paste, select all, clear.
    TVTPopupMenu *InputMenu() const { return FInputMenu; }
    // Enter sends, whatever the chat options say.
    quint8 SendKeyMode() const override;
    // "清屏".
    virtual void ClearTranscript();
    bool NoAutoReplyHint() const { return FNoAutoReplyHint; }

protected:
    void Run(const char *method, const std::function<void()> &body) const;
    IDialogWizard *Wizard() const;
    // The message (OK, warning) and the focus back in the input.
    void Warn(const QString &text, QWidget *focus = nullptr);
    // The server's time now, else the local one.
    TDateTime ServerNow() const;
    // The session's users by id (none for 0) and by number.
    TOtherUserPtr FindUser(qint32 userId) const;
    TOtherUserPtr FindUserByMobile(const QString &mobile) const;
    // The echo of a text about to be sent, under msgId.
    void Echo(const QString &text, const QString &msgId, TDateTime sendTime);
    // A received SMS shown under the sender's name; false for an item of a
    // kind no SMS window shows (dropped automatic replies are still taken).
    void ShowReceived(const TMsgBoxConversationItem &item, const QString &sender);
    // A delivered message the window takes when it matches: shown under the
    // sender's name, the window flashed when in the background. method: the
    // handler's, for the error report.
    bool TakeDelivered(const char *method, const std::shared_ptr<TMsgBoxConversationItem> &item,
                       const std::function<bool(const TMsgBoxConversationItem &)> &matches,
                       const QString &sender);
    // The input after a send: cleared and focused when the window is active.
    void InputSent();
    // The first show takes the window's own size and loads the transcript.
    void showEvent(QShowEvent *event) override;
    // The transcript page is ready.
    virtual void TranscriptReady() {}

    TSMSLinks FLinks;
    TVTSpeedButton *FSMSButton = nullptr;
    TVTLabel *FTitle = nullptr;
    TVTLabel *FCounter = nullptr;
    bool FNoAutoReplyHint = false;

private:
    void LimitInput();
    void BuildInputMenu();

    const char *FUnit;
    QSize FClientSize;
    bool FFixedSize;
    TVTPopupMenu *FTranscriptMenu = nullptr;
    TVTPopupMenu *FInputMenu = nullptr;
    bool FLimiting = false;
};
