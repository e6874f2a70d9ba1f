#pragma once
// Unit SMSChatFrm: the SMS conversation with one peer, who is a user with a
// mobile number (keyed by the user id), an address-list entry or a bare
// number (user id 0, keyed by the number). The header names the receiver
// and shows the number every send goes to; it follows the user's profile
// and the entry's edits, which may change the number and so the key.
// Received SMS come through the conversation router: a user's under its
// id, those of numbers to the window of that number (TSMSChatWindows).
//
// Object names: frmSMSChat_<id or number>, edtInput, btnSend, lblCounter,
// lblMobile, lblShowName. Main thread only.

#include "SMSFormBase.h"
#include "WindowRegistry.h"

#include <memory>

class TMsgBoxConversationItem;
struct TDialogWizardSlots;

inline constexpr const char *SMSChatFrmUnit = "SMSChatFrm";
inline constexpr int SMSChatClientWidth = 473;
inline constexpr int SMSChatClientHeight = 420;

class TfrmSMSChat : public TSMSFormBase
{
public:
    TfrmSMSChat(TClientSession &session, TSMSLinks links, QWidget *parent = nullptr);

    // Keys and fills the window: a known user (userId > 0) by his record,
    // else the address-list entry of mobile, else the bare number. False
    // (nothing filled) for a user without a mobile number, after the
    // message.
    bool LoadData(qint32 userId, const QString &mobile);
    // The header again from the user's record or the entry.
    void UpdateData();

    qint32 UserId() const { return FUserId; }
    // The number of a window of user id 0; empty for a user's window.
    const QString &MobileKey() const { return FPeerMobile; }
    qint32 AddrLstItemId() const { return FAddrLstItemId; }
    const QString &ShowName() const { return FShowName; }
    TVTLabel *MobileLabel() const { return FMobile; }
    TVTLabel *ShowNameLabel() const { return FShowNameLabel; }

    // Whether a received SMS is this window's: the sender's id, or for
    // sender 0 the number.
    bool Matches(const TMsgBoxConversationItem &item) const;
    // Shows a received SMS of this peer; false when it is not his.
    bool TakeMessage(const std::shared_ptr<TMsgBoxConversationItem> &item);

protected:
    void Send() override;
    void ControlsAligned(const TChatLayout &layout) override;
    void ChangeBaseTextColor() override;
    void TranscriptReady() override;

private:
    void SetHeader(const QString &name, const QString &shownName, const QString &mobile);
    void PlaceHeader();
    void LoadChatMsgList();
    void OpenPeerView();

    qint32 FUserId = 0;
    QString FPeerMobile;
    qint32 FAddrLstItemId = 0;
    QString FShowName;
    // The header's number, where every send goes, and the name beside it,
    // whole; the labels show them cut to the window's width.
    QString FHeaderMobile;
    QString FHeaderName;
    TVTLabel *FReceiverCaption = nullptr;
    TVTLabel *FMobile = nullptr;
    TVTLabel *FShowNameLabel = nullptr;
    TVTBitBtn *FSmsLogs = nullptr;
};

// The open SMS windows. A user's window is registered with the router under
// its id; the windows of numbers share the registration of id 0, which
// hands an SMS to the window of its number, or to none (the message box
// keeps it then).
class TSMSChatWindows
{
public:
    TSMSChatWindows(TClientSession &session, TSMSLinks links);
    ~TSMSChatWindows();

    // The window of the key brought forward, else a new one; null for a
    // user without a mobile number.
    TfrmSMSChat *Open(qint32 userId, const QString &mobile);
    TfrmSMSChat *Find(qint32 userId, const QString &mobile);
    void CloseAll() { FWindows.CloseAll(); }
    int Count() { return FWindows.Count(); }

private:
    bool DeliverToNumber(const std::shared_ptr<TMsgBoxConversationItem> &item);
    void NumberWindowGone();

    TClientSession &FSession;
    TSMSLinks FLinks;
    TWindowRegistry<qint32, TfrmSMSChat> FWindows;
    bool FNumbersRegistered = false;
    int FNumberWindows = 0;
};

// Fills the facade's SMS window operations (both windows).
void FillSMSSlots(TDialogWizardSlots &wizardSlots, TClientSession &session);
