#pragma once
// Unit CallPages: the voice and the video page of the one-to-one chat
// window and the call they carry. The pages follow the pure table of
// CallState.h: the user's buttons and the session's call signals for the
// window's peer move it; each step reads the call afresh from the session's
// call manager (CallReads.h), so nothing here ever holds a call the manager
// may free. Frames arrive as posted events on this object, which the window
// hands the manager as the call's receiver; every record goes back to the
// manager once drawn.
//
// Object names: lblCallState, btnAcceptCall, btnRefuseCall, btnHangUp on
// each page (one page shows at a time), pnlAudioDraw, pnlRemoteVideo,
// pnlLocalVideo. Main thread only.

#include "CallLinks.h"
#include "CallMedia.h"
#include "CallState.h"

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QTimer>

class QPainter;

#include <functional>

class TChatFormBase;
class TClientSession;
class TVTButton;
class TVTDropDownButton;
class TVTLabel;
class TVTPanel;
class TVTPopupMenu;

inline constexpr const char *CallPagesUnit = "CallPages";

class TChatCallPages : public QObject
{
public:
    // What the pages need of their window.
    struct THost {
        TChatFormBase *Form = nullptr;
        TVTDropDownButton *VoiceButton = nullptr;
        TVTDropDownButton *VideoButton = nullptr;
        // A transcript notice: accept (flag: the peer accepted) or cancel
        // (flag: this user hung up) of a voice or a video call.
        std::function<void(TCallNotice notice, bool voice, bool flag)> Notice;
        // Opens the device dialog on its voice (0) or video (1) page.
        std::function<void(int page)> OpenDevices;
    };
    static constexpr int RingIntervalMs = 3000;

    TChatCallPages(TClientSession &session, TCallLinks links, THost host);
    ~TChatCallPages() override;

    // Follows the calls with userId from now on; a call already offered or
    // under way shows at once.
    void Bind(qint32 userId);

    // The window's first show: a page asked for before it shows now.
    void FormShown();

    // ---- The user's side.
    void Start(bool voice);
    void AcceptOnPage();
    // The call toast's accept: every kind of frame is asked for.
    void AcceptAVChatRequest();
    void Refuse();
    void HangUp();
    // The right page's close button closed page.
    void PageClosed(int page);
    // A header button's click: the main part starts, the arrow pops its menu.
    void HeaderClicked(bool voice);
    // One tick of the ring timer.
    void RingTick();

    TCallState State() const { return FState; }
    bool Voice() const { return FVoice; }
    bool Ringing() const { return FRingTimer.isActive(); }
    bool AudioStarted() const { return FAudioStarted; }
    const TCallAudioLine &LocalAudio() const { return FLocalAudio; }
    const TCallAudioLine &RemoteAudio() const { return FRemoteAudio; }
    const QImage &LocalPicture() const { return FLocalPicture; }
    const QImage &RemotePicture() const { return FRemotePicture; }
    // Whether the pictures are drawn rather than the placeholders.
    bool PicturesDrawn() const;
    // The repaints each panel was asked for since creation.
    int AudioRepaints() const { return FAudioRepaints; }
    int LocalVideoRepaints() const { return FLocalVideoRepaints; }
    int RemoteVideoRepaints() const { return FRemoteVideoRepaints; }

    TVTLabel *StateLabel(bool voice) const { return Controls(voice).Label; }
    TVTButton *AcceptButton(bool voice) const { return Controls(voice).Accept; }
    TVTButton *RefuseButton(bool voice) const { return Controls(voice).Refuse; }
    TVTButton *HangUpButton(bool voice) const { return Controls(voice).HangUp; }
    TVTPanel *AudioPanel() const { return FAudioDraw; }
    TVTPanel *RemoteVideoPanel() const { return FRemoteVideo; }
    TVTPanel *LocalVideoPanel() const { return FLocalVideo; }
    TVTPopupMenu *Menu(bool voice) const { return voice ? FVoiceMenu : FVideoMenu; }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TControls {
        TVTLabel *Label = nullptr;
        TVTButton *Accept = nullptr;
        TVTButton *Refuse = nullptr;
        TVTButton *HangUp = nullptr;
    };
    const TControls &Controls(bool voice) const { return voice ? FVoicePage : FVideoPage; }

    void BuildVoicePage();
    void BuildVideoPage();
    void BuildMenus();
    TControls BuildButtons(QWidget *parent, bool voice);
    using TPicturePaint = void (*)(QPainter &, const QRect &, const QImage &picture,
                                   const QImage &placeholder);
    // A panel showing picture while the call runs, else placeholder.
    TVTPanel *PicturePanel(QWidget *parent, const char *name, TPicturePaint paint,
                           const QImage &picture, const QString &placeholder);
    void PlaceVideo();
    void Connect();
    // Shows the call the manager already holds with the peer; false: none.
    bool AdoptCall();
    // Moves the panel by event; accept: whether an accept asks for every
    // kind of frame.
    void Apply(TCallEvent event, bool allFrames = false);
    void Show(const TCallStep &step, TCallState from);
    void Order(TCallOrder order, bool allFrames);
    void StartRinging();
    void StopRinging();
    void ClearPictures();
    void TakeAudio(const QEvent &event, TCallAudioLine &line);
    void TakeVideo(const QEvent &event, QImage &picture, TVTPanel *panel, int &repaints);
    void Run(const char *method, const std::function<void()> &body) const;

    TClientSession &FSession;
    TCallLinks FLinks;
    THost FHost;
    qint32 FUserId = 0;
    TCallState FState = TCallState::Idle;
    bool FVoice = true;
    bool FAudioStarted = false;
    QTimer FRingTimer;

    TCallAudioLine FLocalAudio, FRemoteAudio;
    QImage FLocalPicture, FRemotePicture;
    bool FLocalMoving = false;
    QPoint FLocalDown;
    int FAudioRepaints = 0, FLocalVideoRepaints = 0, FRemoteVideoRepaints = 0;

    TControls FVoicePage, FVideoPage;
    TVTPanel *FAudioDraw = nullptr;
    TVTPanel *FVideoBottom = nullptr;
    TVTPanel *FRemoteVideo = nullptr;
    TVTPanel *FLocalVideo = nullptr;
    TVTPopupMenu *FVoiceMenu = nullptr;
    TVTPopupMenu *FVideoMenu = nullptr;
};
