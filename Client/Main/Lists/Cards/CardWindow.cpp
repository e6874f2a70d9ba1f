#include "CardWindow.h"

#include "VTUI_ObjectNames.h"

#include "ClientSession.h"
#include "VTUI_Resource.h"
#include "uDialogWizard.h"

#include <QBitmap>
#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

TCardSeams DefaultCardSeams()
{
    TCardSeams seams;
    seams.CursorPos = [] { return QCursor::pos(); };
    seams.ScreenWidth = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry().width() : 1024;
    };
    return seams;
}

TCardWindow::TCardWindow(TClientSession &session, const TCardSeams &seams, QSize cardSize,
                         const QString &objectName)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus),
      FSession(session), FSeams(seams), FSize(cardSize)
{
    setObjectName(objectName);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_X11DoNotAcceptFocus);
    setMouseTracking(true);
    setFixedSize(cardSize);
    for (QTimer *timer : {&FAutoHide, &FCheckMouse}) {
        timer->setInterval(500);
        timer->stop();
    }
    connect(&FAutoHide, &QTimer::timeout, this, [this] { AutoHideTick(); });
    connect(&FCheckMouse, &QTimer::timeout, this, [this] { CheckMouseTick(); });
    FBackground.SetImage(
        ResourceManager().GetImageByName(QStringLiteral("CardForm\\BackGround.png")));
    FBackground.SetMargins(8, 8, 8, 8);
    FBackground.SetWidth(cardSize.width());
    FBackground.SetHeight(cardSize.height());
    // A record a card shows may be freed by a new login or a logout.
    connect(&session, &TClientSession::LoggedOut, this, [this] { HideCard(); });
    connect(&session, &TClientSession::LoggedIn, this, [this] { HideCard(); });
}

TCardWindow::~TCardWindow() = default;

TGDIText *TCardWindow::AddText(int x, int y, int w, int h)
{
    auto *text = FElements.AddNew<TGDIText>();
    text->SetPosX(x);
    text->SetPosY(y);
    text->SetWidth(w);
    text->SetHeight(h);
    text->ShowHint = true;
    text->EnableHint = true;
    text->SetFontColor(CardDark);
    return text;
}

TGDIIMG *TCardWindow::AddImage(int x, int y, int w, int h)
{
    auto *image = FElements.AddNew<TGDIIMG>();
    image->SetPosX(x);
    image->SetPosY(y);
    image->SetWidth(w);
    image->SetHeight(h);
    image->Stretch = true;
    return image;
}

IDialogWizard *TCardWindow::Wizard() const
{
    return FSeams.Wizard ? FSeams.Wizard : DialogWizard();
}

int TCardWindow::PointerY() const
{
    return FSeams.CursorPos ? FSeams.CursorPos().y() : 0;
}

void TCardWindow::SetCardPos(int left, int top)
{
    move(left, top);
}

void TCardWindow::PaintCard()
{
    ++FPaintCount;
    FElements.SetScreenLeft(x());
    FElements.SetScreenTop(y());
    QImage picture(FSize, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        FBackground.DrawIfVisible(&painter, 0, 0);
        FElements.Paint(painter, 0, 0);
    }
    FPicture = std::move(picture);
    // What the card says, for scripts (the self-test driver's text command).
    QStringList texts;
    for (int i = 0; i < FElements.Count(); ++i)
        if (const auto *text = dynamic_cast<const TGDIText *>(FElements.GetItem(i));
            text && text->Visible && !text->Text.isEmpty())
            texts.append(text->Text);
    setProperty(ShownTextProperty, texts.join(u'\n'));
    // Without a compositor the window cannot be translucent: the card's
    // shape (its background's, the same for every paint) cuts the corners.
    if (!FMasked && QGuiApplication::platformName() == u"xcb") {
        setMask(QBitmap::fromImage(FPicture.createAlphaMask()));
        FMasked = true;
    }
    update();
}

void TCardWindow::StopTimers()
{
    FAutoHide.stop();
    FCheckMouse.stop();
}

void TCardWindow::ShowAt(int left, int top, const QRect &source)
{
    SetCardPos(left, top);
    FSource = source;
    PaintCard();
    show();
    raise();
    FAutoHide.stop();
    FCheckMouse.start();
    FShown = true;
}

void TCardWindow::HideCard()
{
    FShown = false;
    hide();
    StopTimers();
    FElements.MouseMove(-1, -1, 0);
}

void TCardWindow::HideLater()
{
    if (FShown && !FAutoHide.isActive())
        FAutoHide.start();
}

void HideCardWindow(TCardWindow *card, bool now)
{
    if (!card)
        return;
    if (now)
        card->HideCard();
    else
        card->HideLater();
}

void TCardWindow::CheckMouseTick()
{
    const QPoint p = FSeams.CursorPos ? FSeams.CursorPos() : QPoint(-1, -1);
    const bool inside = geometry().contains(p) || FSource.contains(p);
    if (inside)
        FAutoHide.stop();
    else if (!FAutoHide.isActive())
        FAutoHide.start();
}

void TCardWindow::AutoHideTick()
{
    FAutoHide.stop();
    HideCard();
}

void TCardWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(0, 0, FPicture);
}

void TCardWindow::mouseMoveEvent(QMouseEvent *event)
{
    FLast = event->position().toPoint();
    const bool hand = FElements.MouseMove(FLast.x(), FLast.y(), 0);
    setCursor(hand ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

void TCardWindow::leaveEvent(QEvent *)
{
    FElements.MouseMove(-1, -1, 0);
}

void TCardWindow::mousePressEvent(QMouseEvent *)
{
    FElements.MouseDown(FLast.x(), FLast.y());
}
