#pragma once
// Unit SMSGroupChatFrm: one SMS to many at once: the numbers typed into
// edtMobiles and the receivers picked into the list of the right page
// (SMSReceivers.h). Each send is echoed once and goes out as one SMS per
// typed number and per receiver, each under its own id, all at one time;
// duplicates are the user's choice and are kept. The window is keyed by the
// own user id and shows the SMS delivered under it.
//
// Object names: frmSMSGroupChat, edtMobiles, edtInput, btnSend, lblCounter,
// lblReceiverNum, btnAddReceiver, zvReceivers. Main thread only.

#include "SMSFormBase.h"
#include "SMSReceivers.h"
#include "WindowRegistry.h"

class QAction;
class TChatRowsView;
class TVTEdit;

inline constexpr const char *SMSGroupChatFrmUnit = "SMSGroupChatFrm";
inline constexpr int SMSGroupClientWidth = 654;
inline constexpr int SMSGroupClientHeight = 500;
inline constexpr int SMSReceiverPageWidth = 200;
inline constexpr char16_t SMSSentNotice[] = u"已发送短信可在接收人员的短信记录中查看";

class TfrmSMSGroupChat : public TSMSFormBase
{
public:
    TfrmSMSGroupChat(TClientSession &session, TSMSLinks links, QWidget *parent = nullptr);

    // Keys the window by the starting user; false when he is not known.
    bool LoadData(qint32 userId);
    bool TakeMessage(const std::shared_ptr<TMsgBoxConversationItem> &item);

    qint32 UserId() const { return FUserId; }
    // Sends that reached the receiver list since receivers were last added.
    int SentCount() const { return FSentCount; }
    int QueuedCount() const { return FQueuedCount; }
    TVTEdit *MobilesEdit() const { return FMobiles; }
    TSMSReceiverList &Receivers() { return FReceivers; }
    TChatRowsView *ReceiverView() const { return FView; }
    TVTLabel *ReceiverNum() const { return FReceiverNum; }
    TVTPopupMenu *ReceiverMenu() const { return FReceiverMenu; }
    TVTPopupMenu *ReceiverClientMenu() const { return FClientMenu; }

    // ---- The receiver list's actions, on the popup target where they
    // need one.
    void AddReceivers();
    void AddPicked(const QList<qint32> &userIds, const QList<qint32> &itemIds);
    void SetPopupTarget(const TSMSReceiver &receiver);
    void RemoveReceiver();
    void RemoveAllReceivers();
    void ChatWithReceiver(const TSMSReceiver &receiver);
    void ViewReceiverInfo();
    // The rows again from the list (presence, removals).
    void RefreshReceivers();
    void ClearTranscript() override;

protected:
    void Send() override;
    void ControlsAligned(const TChatLayout &layout) override;
    void ChangeBaseTextColor() override;
    void TranscriptReady() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildReceiverPage();
    void PresenceChanged(const QList<qint64> &ids);
    void AddSentNotice();

    qint32 FUserId = 0;
    QString FShowName;
    int FSentCount = 0;
    int FQueuedCount = 0; // of those, the sends the chat manager queued whole
    bool FPresencePending = false;
    TSMSReceiverList FReceivers;
    std::optional<TSMSReceiver> FPopupTarget;
    TVTLabel *FNotice = nullptr;
    TVTLabel *FNotice2 = nullptr;
    TVTEdit *FMobiles = nullptr;
    TVTLabel *FReceiverNum = nullptr;
    TVTSpeedButton *FAddReceiver = nullptr;
    TChatRowsView *FView = nullptr;
    TVTPopupMenu *FReceiverMenu = nullptr;
    TVTPopupMenu *FClientMenu = nullptr;
    QAction *FSendMessage = nullptr;
    QAction *FSendSMS = nullptr;
};

class TSMSGroupChatWindows
{
public:
    TSMSGroupChatWindows(TClientSession &session, TSMSLinks links);
    TfrmSMSGroupChat *Open(qint32 userId);
    TfrmSMSGroupChat *Find(qint32 userId) { return FWindows.Find(userId); }
    void CloseAll() { FWindows.CloseAll(); }
    int Count() { return FWindows.Count(); }

private:
    TClientSession &FSession;
    TSMSLinks FLinks;
    TWindowRegistry<qint32, TfrmSMSGroupChat> FWindows;
};
