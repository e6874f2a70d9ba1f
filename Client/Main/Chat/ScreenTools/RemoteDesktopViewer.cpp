#include "RemoteDesktopViewer.h"

#include "ClientSession.h"
#include "RemoteDesktopInput.h"
#include "VTBugReport.h"
#include "VTException.h"
#include "VTUI_Prompts.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace
{

constexpr QSize InitialClientSize{584, 362};
constexpr QSize TitleStripSize{283, 24};

TErrorSite Site(const char *method)
{
    return TErrorSite{MainPackage, RemoteDesktopFrmUnit, method};
}

class TSessionRemoteScreen final : public IRemoteScreen
{
public:
    explicit TSessionRemoteScreen(TRemoteDesktopSessionPtr session) : FSession(std::move(session))
    {
    }
    const QImage *Screen() const override
    {
        const TP2PRDControler *controler = FSession ? FSession->GetControler() : nullptr;
        return controler ? &controler->ScreenBitmap() : nullptr;
    }
    void Send(const TRemoteDesktopInputRecord &record) override
    {
        if (FSession)
            FSession->SendControlMessage(record);
    }

private:
    TRemoteDesktopSessionPtr FSession;
};

} // namespace

// The remote screen at its own size; pointer positions on it are positions
// on the remote screen.
class TRemoteScreenImage final : public QWidget
{
public:
    TRemoteScreenImage(QWidget *parent, std::function<void(const TRemoteDesktopInputRecord &)> send)
        : QWidget(parent), FSend(std::move(send))
    {
        setObjectName(QStringLiteral("imgScreen"));
        setMouseTracking(true);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    void SetPicture(const QImage &picture)
    {
        FPicture = picture;
        if (size() != picture.size())
            resize(picture.size());
        update();
    }
    const QImage &Picture() const { return FPicture; }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.drawImage(event->rect().topLeft(), FPicture, event->rect());
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        FSend(RemoteMoveRecord(event->position().toPoint()));
    }
    void mousePressEvent(QMouseEvent *event) override { Button(*event, true); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { Button(*event, true); }
    void mouseReleaseEvent(QMouseEvent *event) override { Button(*event, false); }

private:
    void Button(const QMouseEvent &event, bool down)
    {
        if (const auto record =
                RemoteButtonRecord(event.button(), down, event.position().toPoint()))
            FSend(*record);
    }

    std::function<void(const TRemoteDesktopInputRecord &)> FSend;
    QImage FPicture;
};

std::shared_ptr<IRemoteScreen> RemoteScreenOfSession(TRemoteDesktopSessionPtr session)
{
    return std::make_shared<TSessionRemoteScreen>(std::move(session));
}

TfrmRemoteDesktopViewer::TfrmRemoteDesktopViewer(TClientSession &session,
                                                 std::shared_ptr<IRemoteScreen> screen)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint), FSession(session),
      FScreen(std::move(screen))
{
    setObjectName(QStringLiteral("frmRemoteDesktopViewer"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::StrongFocus);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    resize(InitialClientSize);
    setMinimumSize(InitialClientSize);
    FScrollBox = new QScrollArea(this);
    FScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    FScrollBox->setFrameShape(QFrame::NoFrame);
    FScrollBox->setFocusPolicy(Qt::NoFocus);
    FScrollBox->setAlignment(Qt::AlignCenter);
    FScrollBox->setWidgetResizable(false);
    FScrollBox->setPalette(white);
    imgScreen = new TRemoteScreenImage(nullptr, [this](const auto &record) { Send(record); });
    imgScreen->resize(InitialClientSize);
    FScrollBox->setWidget(imgScreen);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FScrollBox);
    CreateTitleStrip();
    SetRemoteUserName(QString());
}

TfrmRemoteDesktopViewer::~TfrmRemoteDesktopViewer()
{
    if (auto notify = std::exchange(OnViewerDestroy, nullptr))
        Guarded(Site("TfrmRemoteDesktop.FormDestroy"), [&] { notify(*this); });
}

void TfrmRemoteDesktopViewer::CreateTitleStrip()
{
    pnlTitle = new QWidget(this);
    pnlTitle->setObjectName(QStringLiteral("pnlTitle"));
    pnlTitle->resize(TitleStripSize);
    pnlTitle->setAutoFillBackground(true);
    QPalette grey = pnlTitle->palette();
    grey.setColor(QPalette::Window, QColor(0x60, 0x60, 0x60));
    grey.setColor(QPalette::WindowText, Qt::white);
    grey.setColor(QPalette::ButtonText, Qt::white);
    pnlTitle->setPalette(grey);
    lblTitle = new QLabel(pnlTitle);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setTextFormat(Qt::PlainText); // the caption holds the peer's name
    lblTitle->move(34, 4);
    lblTitle->resize(180, 16);
    const auto button = [this](const char *name, int left, const QString &glyph,
                               const QString &hint, auto action) {
        auto *btn = new QToolButton(pnlTitle);
        btn->setObjectName(QLatin1String(name));
        btn->setAutoRaise(true);
        btn->setFocusPolicy(Qt::NoFocus);
        btn->setText(glyph);
        btn->setToolTip(hint);
        btn->setGeometry(left, 2, 18, 18);
        connect(btn, &QToolButton::clicked, this, action);
    };
    button("btnMin", 218, QStringLiteral(u"–"), QStringLiteral(u"最小化"),
           [this] { showMinimized(); });
    button("btnMax", 238, QStringLiteral(u"❐"), QStringLiteral(u"向下还原"),
           [this] { showNormal(); });
    button("btnClose", 261, QStringLiteral(u"×"), QStringLiteral(u"关闭"), [this] { close(); });
    pnlTitle->hide();
}

void TfrmRemoteDesktopViewer::SetRemoteUserName(const QString &name)
{
    FRemoteUserName = name;
    const QString caption =
        name.isEmpty() ? QStringLiteral(u"对方桌面") : QStringLiteral(u"远程协助 - ") + name;
    setWindowTitle(caption);
    lblTitle->setText(caption);
}

QWidget *TfrmRemoteDesktopViewer::ImageWidget() const
{
    return imgScreen;
}

void TfrmRemoteDesktopViewer::RepaintImage()
{
    Guarded(Site("TfrmRemoteDesktop.RepaintImage"), [&] {
        const QImage *screen = FScreen ? FScreen->Screen() : nullptr;
        if (!screen || screen->isNull())
            return;
        // A shallow copy: the channel detaches when it draws the next block.
        imgScreen->SetPicture(*screen);
    });
}

void TfrmRemoteDesktopViewer::Send(const TRemoteDesktopInputRecord &record)
{
    Guarded(Site("TfrmRemoteDesktop.SendInput"), [&] {
        if (FScreen)
            FScreen->Send(record);
    });
}

bool TfrmRemoteDesktopViewer::event(QEvent *event)
{
    switch (static_cast<int>(event->type())) {
    case WM_REMOTEDESKTOPREPAINT:
        RepaintImage();
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        // Every key of the window goes over, Tab and Alt chords included;
        // the release of an automatic repeat is not a real one.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (!(key->isAutoRepeat() && event->type() == QEvent::KeyRelease))
            if (const auto record = RemoteKeyRecord(*key))
                Send(*record);
        return true;
    }
    case QEvent::ShortcutOverride:
        event->accept();
        return true;
    default:
        return QWidget::event(event);
    }
}

void TfrmRemoteDesktopViewer::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        FollowWindowState();
}

void TfrmRemoteDesktopViewer::FollowWindowState()
{
    const Qt::WindowStates state = windowState();
    if (state & Qt::WindowMinimized)
        return;
    if (state & Qt::WindowMaximized) {
        // Maximised means the whole screen without a frame.
        setWindowState((state & ~Qt::WindowMaximized) | Qt::WindowFullScreen);
        return;
    }
    pnlTitle->setVisible(state & Qt::WindowFullScreen);
    if (pnlTitle->isVisible()) {
        PlaceTitleStrip();
        pnlTitle->raise();
    }
}

void TfrmRemoteDesktopViewer::PlaceTitleStrip()
{
    pnlTitle->move((width() - TitleStripSize.width()) / 2, 0);
}

void TfrmRemoteDesktopViewer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (pnlTitle->isVisible())
        PlaceTitleStrip();
    RepaintImage();
}

void TfrmRemoteDesktopViewer::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    RepaintImage();
}

void TfrmRemoteDesktopViewer::closeEvent(QCloseEvent *event)
{
    const int answer = Guarded(
        Site("TfrmRemoteDesktop.FormClose"),
        [&] {
            return Prompts().VTMessageBox(
                QStringLiteral(u"关闭窗口，您将结束与 \"%1\" 的远程协助会话！")
                    .arg(FRemoteUserName),
                mbYesNo, miWarning);
        },
        static_cast<int>(mrNo));
    if (answer == mrYes)
        event->accept();
    else
        event->ignore();
}

TfrmRemoteDesktopViewer *AcceptRemoteDesktop(TClientSession &session, qint32 userId,
                                             const QString &userName)
{
    TRemoteDesktopManager *manager = session.RemoteDesktop();
    return manager ? AcceptRemoteDesktop(session, *manager, userId, userName) : nullptr;
}

TfrmRemoteDesktopViewer *AcceptRemoteDesktop(TClientSession &session,
                                             TRemoteDesktopManager &manager, qint32 userId,
                                             const QString &userName)
{
    return Guarded(
        Site("AcceptRemoteDesktop"),
        [&]() -> TfrmRemoteDesktopViewer * {
            auto viewer = std::make_unique<TfrmRemoteDesktopViewer>(session, nullptr);
            viewer->SetRemoteUserName(userName);
            manager.Accept(userId, true, viewer.get(), WM_REMOTEDESKTOPREPAINT,
                           WM_REMOTEDESKTOPMSG2, WM_REMOTEDESKTOPMSG3);
            TRemoteDesktopSessionPtr remote = manager.FindSession(userId, true);
            if (!remote)
                throw Exception(
                    QStringLiteral("No remote-desktop session with user %1").arg(userId));
            viewer->Bind(RemoteScreenOfSession(std::move(remote)));
            return viewer.release();
        },
        static_cast<TfrmRemoteDesktopViewer *>(nullptr));
}
