#pragma once
// Unit RemoteDesktopFrm: the window in which the helper of a remote
// assistance sees the other side's screen, unscaled (centred when smaller
// than the window, scrolled when larger), and works on it: every key press
// and release, mouse move and left or right button goes back as an input
// record. Maximising makes it a frameless full-screen window with a title
// strip; closing asks first. The session's channel assembles the pictures
// on the main thread and tells the window with the repaint event.

#include "VTCore_P2PRDClient.h"
#include "VTCore_RemoteDesktop.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QScrollArea;
class TClientSession;
class TRemoteScreenImage;

inline constexpr const char *RemoteDesktopFrmUnit = "RemoteDesktopFrm";
// Handed to the manager with the repaint message when accepting; the
// manager keeps them without use.
inline constexpr uint32_t WM_REMOTEDESKTOPMSG2 = 1430;
inline constexpr uint32_t WM_REMOTEDESKTOPMSG3 = 1431;

// What the viewer uses of its session.
class IRemoteScreen
{
public:
    virtual ~IRemoteScreen() = default;
    // The remote screen as last drawn; null without a channel.
    virtual const QImage *Screen() const = 0;
    virtual void Send(const TRemoteDesktopInputRecord &record) = 0;
};

// A session's screen and input; the session is kept while the viewer is.
std::shared_ptr<IRemoteScreen> RemoteScreenOfSession(TRemoteDesktopSessionPtr session);

class TfrmRemoteDesktopViewer : public QWidget
{
public:
    TfrmRemoteDesktopViewer(TClientSession &session, std::shared_ptr<IRemoteScreen> screen);
    ~TfrmRemoteDesktopViewer() override;

    // Called once with the viewer when it goes; the owner may clear it
    // before freeing the viewer itself.
    std::function<void(TfrmRemoteDesktopViewer &)> OnViewerDestroy;

    // The session shown; set before the viewer shows.
    void Bind(std::shared_ptr<IRemoteScreen> screen) { FScreen = std::move(screen); }
    void SetRemoteUserName(const QString &name);
    const QString &RemoteUserName() const { return FRemoteUserName; }
    // Shows the session's current picture; the previous one stays when
    // there is none.
    void RepaintImage();

    QWidget *ImageWidget() const;
    QWidget *TitleStrip() const { return pnlTitle; }
    QScrollArea *ScrollBox() const { return FScrollBox; }

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void CreateTitleStrip();
    void PlaceTitleStrip();
    void FollowWindowState();
    void Send(const TRemoteDesktopInputRecord &record);

    TClientSession &FSession;
    std::shared_ptr<IRemoteScreen> FScreen;
    QString FRemoteUserName;
    QScrollArea *FScrollBox = nullptr;
    TRemoteScreenImage *imgScreen = nullptr;
    QWidget *pnlTitle = nullptr;
    QLabel *lblTitle = nullptr;
};

// Accepts userId's request for help in a new hidden viewer, which the
// session repaints; null (reported) when the session is not there.
TfrmRemoteDesktopViewer *AcceptRemoteDesktop(TClientSession &session, qint32 userId,
                                             const QString &userName);
// The same through the given manager.
TfrmRemoteDesktopViewer *AcceptRemoteDesktop(TClientSession &session,
                                             TRemoteDesktopManager &manager, qint32 userId,
                                             const QString &userName);
