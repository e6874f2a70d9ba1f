#pragma once
// Unit RequestToastFrm: what the call toast (AVChatRequestFrm) and the
// remote-assistance toast (RemoteDesktopRequestFrm) share. A toast is a
// stay-on-top notice at the corner of the work area with the peer's face
// (always in colour) and name, the request text and the buttons "接受" and
// "拒绝". One toast per user and kind; toasts of several users lie on top
// of each other at the same place.
//
// Accept opens the peer's chat window and hands the request to it, then
// closes; it stays when no window could be opened. Refuse answers the peer
// and closes. A close asked for by the peer's cancel waits (100 ms timer)
// until an accept at work is done (CanClose). The close box answers
// nothing: the request stays with the engine until the peer cancels.
//
// Object names: frmAVChatRequest_<id> or frmRemoteDesktopRequest_<id>,
// imgboxFace, lblShowName, lblText, btnAccept, btnRefuse. Main thread only.

#include "UnaskedWindows.h"
#include "VTCore_OtherUser.h"
#include "VTUI_FormFamily.h"
#include "WindowRegistry.h"

#include <QRect>
#include <QTimer>

#include <functional>

class IDialogWizard;
class TClientSession;
class TfrmChat;
class TVTButton;
class TVTImageBox;
class TVTLabel;
class TVTLinkLabel;

inline constexpr const char *RequestToastFrmUnit = "RequestToastFrm";

// What a toast uses beside the session it finds its user in and answers
// through.
struct TRequestToastLinks {
    // The work area the toasts sit at; the primary screen's when empty.
    std::function<QRect()> WorkArea;
    // Null: the program's facade.
    IDialogWizard *Wizard = nullptr;
};

// The user among the session's contacts, else among its department users;
// null when he is neither.
TOtherUserPtr RequestToastUser(const TClientSession &session, qint32 userId);

class TfrmRequestToast : public TVTHintForm
{
public:
    static constexpr int FormWidth = 267;
    static constexpr int FormHeight = 180;
    static constexpr int CloseIntervalMs = 100;

    ~TfrmRequestToast() override;

    TVTImageBox *imgboxFace;
    TVTLinkLabel *lblShowName;
    TVTLabel *lblText;
    TVTButton *btnAccept;
    TVTButton *btnRefuse;
    QTimer tmClose;

    qint32 UserId = 0;
    // A close was asked for; the timer closes the toast.
    bool DelayClose = false;
    // False while the accept hands the request to the chat window.
    bool CanClose = true;

    // Fills the toast for user: caption, text, name and face.
    void LoadData(const TOtherUser &user, const QString &caption, const QString &text);
    void UpdateImgBoxFace(const TOtherUser &user);
    void btnAcceptClick();
    void btnRefuseClick();
    // Closes through the timer, once no accept is at work.
    void StartDelayClose();
    void tmCloseTimer();

protected:
    TfrmRequestToast(const char *unit, const TClientSession &session, TRequestToastLinks links);
    // Hands the request to the peer's chat window.
    virtual void AcceptInWindow(TfrmChat &window) = 0;
    // Answers the peer's request with a refusal through the kind's manager.
    virtual void RefuseRequest() = 0;
    void Run(const char *method, const std::function<void()> &body) const;
    IDialogWizard *Wizard() const;
    void InitFormParams() override;

    const TClientSession &FSession;
    TRequestToastLinks FLinks;

private:
    const char *FUnit;
};

// Where a new toast goes: the corner of the links' work area.
QPoint RequestToastPosition(const TRequestToastLinks &links);

// The open toasts of one kind, one per user; every procedure holds the
// form-list lock (TWindowRegistry).
template <typename Toast> class TRequestToasts
{
public:
    explicit TRequestToasts(const char *unit) : FUnit(unit), FToasts(unit)
    {
        // A peer's request never takes the keyboard from the user's work.
        FToasts.ShowWith([](QWidget *toast) { ShowUnasked(*toast, TUnaskedKind::Notice); });
    }

    Toast *Find(qint32 userId) { return FToasts.Find(userId); }

    // The user's toast brought forward, else a new one made by make from the
    // user found (RequestToastUser) and placed at the corner; nothing for a
    // user the session does not know so.
    void Open(const TClientSession &session, qint32 userId, const TRequestToastLinks &links,
              const std::function<Toast *(const TOtherUser &user)> &make)
    {
        Guarded(TErrorSite{MainPackage, FUnit, "Open"}, [&] {
            FToasts.Open(userId, [&]() -> Toast * {
                const TOtherUserPtr user = RequestToastUser(session, userId);
                if (!user)
                    return nullptr;
                Toast *toast = make(*user);
                toast->setGeometry(
                    QRect(RequestToastPosition(links),
                          QSize(TfrmRequestToast::FormWidth, TfrmRequestToast::FormHeight)));
                return toast;
            });
        });
    }

    void DelayClose(qint32 userId)
    {
        Guarded(TErrorSite{MainPackage, FUnit, "DelayClose"}, [&] {
            QMutexLocker locker(&FormListLock());
            if (Toast *toast = FToasts.Find(userId))
                toast->StartDelayClose();
        });
    }

    void CloseAll()
    {
        Guarded(TErrorSite{MainPackage, FUnit, "CloseAll"}, [&] { FToasts.CloseAll(); });
    }

private:
    const char *FUnit;
    TWindowRegistry<qint32, Toast> FToasts;
};
