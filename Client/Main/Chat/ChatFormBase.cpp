#include "ChatFormBase.h"

#include "ChatSendKeys.h"
#include "ClientSession.h"
#include "VTCore_SystemConfig.h"

#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_KeptOnTop.h"
#include "VTUI_Keyboard.h"
#include "VTUI_NestedLoops.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_Resource.h"
#include "VTUI_RichEdit.h"
#include "VTUI_SkinManager.h"
#include "VTUI_UnaskedPlace.h"
#include "VTUI_WindowPlace.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, ChatFormBaseUnit, method};
}

QColor ThemeColor(int alpha)
{
    QColor color = ColorToQColor(SkinManager().CurrentTheme.Color);
    color.setAlpha(alpha);
    return color;
}

// The grey of a disabled caption.
constexpr QRgb DisabledCaption = 0x808080;

void Line(QPainter &graphics, int alpha, int x1, int y1, int x2, int y2)
{
    graphics.setPen(ThemeColor(alpha));
    graphics.drawLine(x1, y1, x2, y2);
}

// A key that types a character, not one of a shortcut.
bool TypesText(const QKeyEvent &event)
{
    const QString text = event.text();
    return !text.isEmpty() && text.front().isPrint() &&
           !(event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

} // namespace

TChatFormSeams DefaultChatFormSeams()
{
    TChatFormSeams seams;
    seams.IsForeground = [](const QWidget &window) {
        return QApplication::activeWindow() == &window;
    };
    seams.ScreenArea = [](const QWidget &) { return MainScreenArea(); };
    return seams;
}

namespace
{

class THoverUnderline : public QObject
{
public:
    explicit THoverUnderline(TVTLabel *label) : QObject(label), FLabel(label) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (watched == FLabel && (type == QEvent::Enter || type == QEvent::Leave))
            Guarded(TErrorSite{MainPackage, ChatFormBaseUnit, "lblShowNameMouseEnter"}, [&] {
                FontSpec font = FLabel->Font();
                font.Underline = type == QEvent::Enter;
                FLabel->SetFont(font);
            });
        return false;
    }

private:
    TVTLabel *FLabel;
};

} // namespace

std::string FormMethodName(const char *unit, const char *method)
{
    const std::string name(method);
    if (name.find('.') != std::string::npos)
        return name;
    std::string form(unit);
    if (form.ends_with("Frm"))
        form.resize(form.size() - 3);
    return "Tfrm" + form + '.' + name;
}

void RunReported(const char *unit, const char *method, const std::function<void()> &body)
{
    const std::string name = FormMethodName(unit, method);
    Guarded(TErrorSite{MainPackage, unit, name.c_str()}, body);
}

void UnderlineWhileHovered(TVTLabel *label)
{
    label->installEventFilter(new THoverUnderline(label));
}

void PlaceNewWindow(QWidget &form, const TChatFormSeams &seams, const QWidget *last)
{
    const QRect area =
        seams.ScreenArea ? seams.ScreenArea(form) : DefaultChatFormSeams().ScreenArea(form);
    PlaceCascaded(form, area, last);
    // Clicks and keys aimed at its input would land in a window kept on top.
    form.move(ClearOfKeptOnTop(QRect(form.pos(), form.size()), area, KeptOnTopFrames(form)));
}

QIcon PackageIcon(const QString &name)
{
    QIcon icon;
    ResourceManager().GetImageByName(name, icon);
    return icon;
}

QString ConversationTimeText(TDateTime time, TDateTime now)
{
    const QDateTime at = DateTime::ToQDateTime(time);
    const bool today = at.date() == DateTime::ToQDateTime(now).date();
    return at.toString(today ? QStringLiteral("HH:mm:ss") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

TChatFormBase::TChatFormBase(TClientSession &session, std::vector<int> pageMinWidths,
                             TChatFormSeams seams, QWidget *parent)
    : TVTChatForm(parent), FSession(session), FSeams(std::move(seams)),
      FPages(std::move(pageMinWidths))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    if (!FSeams.IsForeground || !FSeams.ScreenArea) {
        const TChatFormSeams defaults = DefaultChatFormSeams();
        if (!FSeams.IsForeground)
            FSeams.IsForeground = defaults.IsForeground;
        if (!FSeams.ScreenArea)
            FSeams.ScreenArea = defaults.ScreenArea;
    }
    Guarded(Site("TChatFormBase.Create"), [&] { BuildSharedControls(); });
    // The window previews its keys and the wheel wherever they arrive in it.
    qApp->installEventFilter(this);
}

TChatFormBase::~TChatFormBase()
{
    qApp->removeEventFilter(this);
}

void TChatFormBase::BuildSharedControls()
{
    FChatBox = new TVTChatBox(this);
    FChatBox->setObjectName(QStringLiteral("ChatBox"));
    FToolBar = new TVTPanel(this);
    FToolBar->setObjectName(QStringLiteral("pnlToolBar"));
    FToolBar->OnCustomPaint = [this](QObject *, QPainter &graphics, const QRect &rect) {
        PaintToolBar(graphics, rect);
    };
    FInputBox = new TVTRichEdit(this);
    FInputBox->setObjectName(QStringLiteral("edtInput"));
    FInputBox->setFrameShape(QFrame::NoFrame);
    FInputBox->setTabChangesFocus(false);
    FInputBox->setLineWrapMode(QTextEdit::WidgetWidth);

    FCloseButton = new TVTButton(this);
    FCloseButton->setObjectName(QStringLiteral("btnClose"));
    FCloseButton->SetCaption(QStringLiteral(u"关闭"));
    FCloseButton->setToolTip(QStringLiteral("Alt + Q"));
    FCloseButton->SetTabStop(false);
    FCloseButton->SetOnCustomPaint([this](QObject *sender, QPainter &graphics, const QRect &rect) {
        PaintCaption(sender, graphics, rect);
    });
    FCloseButton->OnClick = [this](QObject *) { CloseWindow(); };
    FSendButton = new TVTDropDownButton(this);
    FSendButton->setObjectName(QStringLiteral("btnSend"));
    FSendButton->SetCaption(QStringLiteral(u"发送"));
    FSendButton->setToolTip(QStringLiteral("Alt + S"));
    FSendButton->SetOnCustomPaint([this](QObject *sender, QPainter &graphics, const QRect &rect) {
        PaintCaption(sender, graphics, rect);
    });
    FSendButton->OnClick = [this](QObject *) {
        if (FSendButton->MouseInArrow()) {
            PopUpSendKeyMenu();
            return;
        }
        SendInput();
    };
    FSendKeyMenu = new TVTPopupMenu(this);
    FSendKeyMenu->setObjectName(QStringLiteral("pmSendButton"));
    FSendByEnter = FSendKeyMenu->addAction(QStringLiteral(u"按Enter键发送"));
    FSendByEnter->setObjectName(QStringLiteral("acSendByEnter"));
    FSendByCtrlEnter = FSendKeyMenu->addAction(QStringLiteral(u"按Ctrl+Enter键发送"));
    FSendByCtrlEnter->setObjectName(QStringLiteral("acSendByCtrlEnter"));
    for (QAction *action : {FSendByEnter, FSendByCtrlEnter})
        action->setCheckable(true);
    connect(FSendByEnter, &QAction::triggered, this, [this] { SetSendKeyMode(SendByEnter); });
    connect(FSendByCtrlEnter, &QAction::triggered, this,
            [this] { SetSendKeyMode(SendByCtrlEnter); });

    FMiddle = new TVTPanel(this);
    FMiddle->setObjectName(QStringLiteral("pnlMiddle"));
    FMiddle->setCursor(Qt::PointingHandCursor);
    FMiddle->OnCustomPaint = [this](QObject *, QPainter &graphics, const QRect &rect) {
        PaintMiddle(graphics, rect);
    };

    FRightPage = new TVTPageControl(this);
    FRightPage->setObjectName(QStringLiteral("pgctrlRight"));
    FRightPage->SetShowTabHint(true);
    FRightPage->setFocusPolicy(Qt::NoFocus);
    FRightPage->SetShowCard(false);
    FRightPage->SetShowCloseButton(true);
    FRightPage->SetOnDrawBackground([this](QObject *, QPainter &graphics, const QRect &rect) {
        PaintRightPage(graphics, rect);
    });
    FRightPage->OnCloseBtnClick = [this](QObject *) {
        Guarded(Site("TChatFormBase.pgctrlRightCloseBtnClick"), [&] {
            const int page = FPages.Active;
            if (page <= 0)
                return;
            CloseRightPage(page);
            RightPageClosed(page);
        });
    };
    for (int page = 0; page < FPages.Count(); ++page) {
        auto *sheet = new TVTTabSheet(FRightPage);
        sheet->SetPageControl(FRightPage);
        sheet->SetTabCanClose(page > 0);
        sheet->SetTabVisible(page == 0);
        sheet->SetOnDrawBackground([this, sheet](QObject *, QPainter &graphics, const QRect &rect) {
            PaintSheet(sheet, graphics, rect);
        });
        auto *layout = new QVBoxLayout(sheet);
        layout->setSpacing(0);
        layout->setContentsMargins(page > 0 ? QMargins(2, 0, 2, 2) : QMargins());
        FSheets.push_back(sheet);
    }
    FRightPage->SetActivePage(FSheets.empty() ? nullptr : FSheets.front());
    // Nothing shows in its place before the first layout.
    PlaceShared(LayOutChat(ChatMetrics::FirstClient, FPages.WidthFor(0)));
}

TVTTabSheet *TChatFormBase::Page(int page) const
{
    return page >= 0 && page < int(FSheets.size()) ? FSheets[size_t(page)] : nullptr;
}

// ---- Layout.

QSize TChatFormBase::ClientSize() const
{
    return size() - QSize(Frame().ExtraWidth(), Frame().ExtraHeight());
}

QRect TChatFormBase::ToForm(const QRect &client) const
{
    return client.translated(Frame().ContentOrigin());
}

QPoint TChatFormBase::FromForm(const QPoint &formPoint) const
{
    return formPoint - Frame().ContentOrigin();
}

TChatLayout TChatFormBase::CurrentLayout() const
{
    return LayOutChat(ClientSize(), FRightPage->isVisibleTo(this) ? FRightPage->width() : 0);
}

int TChatFormBase::ScreenWidth() const
{
    return FSeams.ScreenArea(*this).width();
}

void TChatFormBase::PlaceShared(const TChatLayout &layout)
{
    FChatBox->setGeometry(ToForm(layout.Transcript));
    FToolBar->setGeometry(ToForm(layout.ToolBar));
    FInputBox->setGeometry(ToForm(layout.Input));
    FCloseButton->setGeometry(ToForm(layout.CloseButton));
    FSendButton->setGeometry(ToForm(layout.SendButton));
    FMiddle->setGeometry(ToForm(layout.Middle));
    if (layout.Right.isEmpty()) {
        FRightPage->hide();
    } else {
        FRightPage->setGeometry(ToForm(layout.Right));
        FRightPage->show();
    }
    ControlsAligned(layout);
}

void TChatFormBase::FirstAlignControls()
{
    if (FFirstAligned)
        return;
    FBorderWidth = Frame().ExtraWidth();
    SetDesignClientSize(ChatMetrics::FirstClient.width(), ChatMetrics::FirstClient.height());
    setMinimumSize(size());
    PlaceShared(LayOutChat(ClientSize(), FPages.WidthFor(0)));
    FFirstAligned = true;
    ChangeRightActivePage(0);
}

void TChatFormBase::RealignControlsByRightWidth(int width)
{
    if (!FFirstAligned)
        return;
    const bool updates = updatesEnabled();
    setUpdatesEnabled(false);
    FRealigning = true;
    const TChatLayout now = CurrentLayout();
    const int clientWidth = ChatClientWidth({ClientSize().width(), now.Transcript.width(), width,
                                             isMaximized(), ScreenWidth(), FBorderWidth});
    if (clientWidth != ClientSize().width()) {
        resize(clientWidth + Frame().ExtraWidth(), height());
        // Widened past the screen's edge, the right page would be cut there.
        const int outer =
            frameGeometry().width() - QWidget::width() + clientWidth + Frame().ExtraWidth();
        const int left = ChatWindowLeft(x(), outer, FSeams.ScreenArea(*this));
        if (left != x())
            move(left, y());
    }
    // The window system may hold the window narrower than asked.
    PlaceShared(LayOutChat(ClientSize(), width));
    FRealigning = false;
    setUpdatesEnabled(updates);
}

void TChatFormBase::RealignControlsOnFormResize()
{
    if (!FFirstAligned || FRealigning)
        return;
    PlaceShared(CurrentLayout());
}

void TChatFormBase::ChangeRightActivePage(int page)
{
    Guarded(Site("TChatFormBase.ChangeRightActivePage"), [&] {
        if (!FFirstAligned || FSheets.empty())
            return;
        setMinimumWidth(0);
        const int width = FPages.Open(page);
        for (int i = 0; i < FPages.Count(); ++i)
            FSheets[size_t(i)]->SetTabVisible(FPages.Visible[size_t(i)]);
        FRightPage->SetActivePage(FSheets[size_t(FPages.Active)]);
        RealignControlsByRightWidth(width);
        SetLeastWidth(width);
        ApplyStrip();
    });
}

void TChatFormBase::SetLeastWidth(int rightWidth)
{
    // Never wider than the screen: there the transcript gives way instead.
    setMinimumWidth(std::min(ChatMinimumWidth(rightWidth, FBorderWidth), ScreenWidth()));
}

void TChatFormBase::ApplyStrip()
{
    const bool strip = FPages.StripShown();
    FRightPage->SetShowCard(strip);
    if (QLayout *layout = FSheets.front()->layout())
        layout->setContentsMargins(strip ? QMargins(2, 0, 2, 2) : QMargins());
    FRightPage->update();
}

void TChatFormBase::CloseRightPage(int page)
{
    Guarded(Site("TChatFormBase.CloseRightPage"),
            [&] { ChangeRightActivePage(FPages.Close(page)); });
}

TVTBitBtn *TChatFormBase::AddChatLogsButton(const char *unit, int page, std::function<void()> open)
{
    auto *button = new TVTBitBtn(FToolBar);
    button->setObjectName(QStringLiteral("btnChatLogs"));
    button->SetCaption(QStringLiteral(u"消息记录"));
    button->SetHoldDown(true);
    button->OnClick = [this, unit, page, button, open = std::move(open)](QObject *) {
        RunReported(unit, "acViewChatLogsExecute", [&] {
            if (!button->Down()) {
                CloseRightPage(page);
                return;
            }
            open();
            ChangeRightActivePage(page);
        });
    };
    return button;
}

void TChatFormBase::ShowOrHideRightPage()
{
    Guarded(Site("TChatFormBase.ShowOrHideRightPage"), [&] {
        if (!FFirstAligned)
            return;
        setMinimumWidth(0);
        const int width = FRightPage->isVisibleTo(this) ? 0 : FPages.WidthFor(FRightPage->width());
        RealignControlsByRightWidth(width);
        SetLeastWidth(width);
        FMiddle->update();
    });
}

// ---- Actions.

bool TChatFormBase::IsForegroundWindow() const
{
    return FSeams.IsForeground(*this);
}

quint8 TChatFormBase::SendKeyMode() const
{
    const TSystemConfig *config = FSession.SystemConfig();
    return config ? config->ChatOptions.SendMsgKey : SendByEnter;
}

void TChatFormBase::SetSendKeyMode(quint8 mode)
{
    Guarded(Site("TChatFormBase.SetSendKeyMode"), [&] {
        TSystemConfig *config = FSession.SystemConfig();
        if (!config)
            return;
        config->ChatOptions.SendMsgKey = mode;
        config->SaveData();
    });
}

void TChatFormBase::PopUpSendKeyMenu()
{
    Guarded(Site("TChatFormBase.btnSendClick"), [&] {
        const quint8 mode = SendKeyMode();
        FSendByEnter->setChecked(mode == SendByEnter);
        FSendByCtrlEnter->setChecked(mode == SendByCtrlEnter);
        FSendKeyMenu->Popup(FSendButton->mapToGlobal(QPoint(0, FSendButton->height())));
    });
}

void TChatFormBase::SendInput()
{
    Guarded(Site("TChatFormBase.Send"), [&] {
        if (!RefusedWithNoLogin())
            Send();
    });
}

bool TChatFormBase::RefusedWithNoLogin()
{
    if (FSession.Logined())
        return false;
    Prompts().VTMessageBox(QString::fromUtf16(OfflineMessageText), mbOk, miWarning);
    if (IsForegroundWindow())
        FocusInput();
    return true;
}

void TChatFormBase::CloseWindow()
{
    // Closing frees the window (WA_DeleteOnClose) once the event is over.
    close();
}

void TChatFormBase::closeEvent(QCloseEvent *event)
{
    TVTChatForm::closeEvent(event);
    // Freed once the event loop turns: a call or a line arriving meanwhile
    // finds or makes another window, never this one brought back.
    if (event->isAccepted() && testAttribute(Qt::WA_DeleteOnClose))
        MarkClosedForGood(*this);
}

void TChatFormBase::FocusInput()
{
    if (FInputBox && !FInputBox->hasFocus() && FInputBox->isVisible())
        FInputBox->setFocus(Qt::OtherFocusReason);
}

// ---- Skin.

void TChatFormBase::LoadResources()
{
    TVTChatForm::LoadResources();
    FMiddleLeftActive = GetStyleImageByName(QStringLiteral("ChatForm\\middle_left_active.png"));
    FMiddleRightActive = GetStyleImageByName(QStringLiteral("ChatForm\\middle_right_active.png"));
    FMiddleLeftArrow = GetStyleImageByName(QStringLiteral("ChatForm\\middle_left_arrow.png"));
    FMiddleRightArrow = GetStyleImageByName(QStringLiteral("ChatForm\\middle_right_arrow.png"));
}

void TChatFormBase::ChangeSkinTheme()
{
    TVTChatForm::ChangeSkinTheme();
    FChatBox->ChangeBackground();
    ChangeBaseTextColor();
    update();
}

void TChatFormBase::ChangeSkinColor()
{
    TVTChatForm::ChangeSkinColor();
    FChatBox->ChangeBackground();
    ChangeBaseTextColor();
    update();
}

void TChatFormBase::ChangeSkinBackGround()
{
    TVTChatForm::ChangeSkinBackGround();
    FChatBox->ChangeBackground();
    ChangeBaseTextColor();
    update();
}

// ---- Painting.

void TChatFormBase::PaintToolBar(QPainter &graphics, const QRect &rect)
{
    graphics.fillRect(rect, ThemeColor(40));
}

void TChatFormBase::PaintMiddle(QPainter &graphics, const QRect &rect)
{
    const bool shown = FRightPage->isVisibleTo(this);
    if (FMiddleHover)
        if (const TBitmapPtr &hover = shown ? FMiddleRightActive : FMiddleLeftActive)
            graphics.drawImage(rect, *hover);
    if (const TBitmapPtr &arrow = shown ? FMiddleRightArrow : FMiddleLeftArrow)
        graphics.drawImage(QPoint(rect.left() + 2, rect.top() + rect.height() / 2), *arrow);
}

void TChatFormBase::PaintRightPage(QPainter &graphics, const QRect &rect)
{
    graphics.fillRect(rect, Qt::white);
    if (!FPages.StripShown())
        return;
    const int w = rect.width();
    const int h = FRightPage->TabHeight();
    graphics.fillRect(QRect(2, 2, w - 4, h - 2), ThemeColor(50));
    Line(graphics, 40, 0, 0, 0, h - 1);
    Line(graphics, 40, w - 1, 0, w - 1, h - 1);
    Line(graphics, 40, 0, 0, w - 1, 0);
    Line(graphics, 100, 1, 2, 1, h - 1);
    Line(graphics, 100, w - 2, 2, w - 2, h - 1);
    Line(graphics, 100, 1, 1, w - 2, 1);
}

void TChatFormBase::PaintSheet(TVTTabSheet *sheet, QPainter &graphics, const QRect &rect)
{
    graphics.fillRect(rect, Qt::white);
    const bool first = !FSheets.empty() && sheet == FSheets.front();
    if (first && !FPages.StripShown()) {
        // Without the strip the member page blends with the window.
        graphics.drawImage(rect.topLeft(), SkinManager().SubBackgroundFor(size()),
                           QRect(sheet->mapTo(this, QPoint(0, 0)), rect.size()));
        return;
    }
    const int w = rect.width();
    const int h = rect.height();
    Line(graphics, 30, 0, 0, 0, h - 1);
    Line(graphics, 30, w - 1, 0, w - 1, h - 1);
    Line(graphics, 30, 0, h - 1, w - 1, h - 1);
    Line(graphics, 80, 1, 0, 1, h - 3);
    Line(graphics, 80, w - 2, 0, w - 2, h - 3);
    Line(graphics, 80, 1, h - 2, w - 2, h - 2);
}

void TChatFormBase::PaintCaption(QObject *sender, QPainter &graphics, const QRect &rect)
{
    auto *button = dynamic_cast<TVTBaseButton *>(sender);
    if (!button)
        return;
    QRect area = rect;
    QString key = QStringLiteral("Q");
    if (auto *send = dynamic_cast<TVTDropDownButton *>(sender)) {
        area.setWidth(rect.width() - send->ArrowWidth());
        key = QStringLiteral("S");
    }
    const bool pressed = button->MouseDown() && button->MouseIn();
    const TCaptionPieces pieces =
        AcceleratorCaption(QFontMetrics(button->font()), area, button->Caption() + u'(', key,
                           QStringLiteral(")"), pressed);
    graphics.save();
    graphics.setPen(button->isEnabled() ? ColorToQColor(button->FontColor())
                                        : QColor::fromRgb(DisabledCaption));
    QFont font = button->font();
    graphics.setFont(font);
    const int ascent = QFontMetrics(font).ascent();
    graphics.drawText(pieces.HeadAt + QPoint(0, ascent), pieces.Head);
    graphics.drawText(pieces.TailAt + QPoint(0, ascent), pieces.Tail);
    font.setUnderline(true);
    graphics.setFont(font);
    graphics.drawText(pieces.KeyAt + QPoint(0, ascent), pieces.Key);
    graphics.restore();
}

// ---- Events.

void TChatFormBase::showEvent(QShowEvent *event)
{
    TVTChatForm::showEvent(event);
    Guarded(Site("TChatFormBase.FormShow"), [&] {
        if (FFirstAligned)
            return;
        FirstAlignControls();
        FocusInput();
    });
}

void TChatFormBase::resizeEvent(QResizeEvent *event)
{
    TVTChatForm::resizeEvent(event);
    Guarded(Site("TChatFormBase.Resize"), [&] { RealignControlsOnFormResize(); });
}

void TChatFormBase::changeEvent(QEvent *event)
{
    TVTChatForm::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    Guarded(Site("TChatFormBase.WMSize"), [&] {
        // Restored: the least width follows the page as it is now.
        if (!FFirstAligned || FRealigning || isMinimized() || isMaximized())
            return;
        const int right = FRightPage->isVisibleTo(this) ? FRightPage->width() : 0;
        setMinimumWidth(std::min(ChatMinimumWidth(right, 0), ScreenWidth()));
    });
}

void TChatFormBase::mousePressEvent(QMouseEvent *event)
{
    TVTChatForm::mousePressEvent(event);
    Guarded(Site("TChatFormBase.FormMouseDown"), [&] { FocusInput(); });
}

bool TChatFormBase::eventFilter(QObject *watched, QEvent *event)
{
    bool handled = false;
    if (watched == FMiddle) {
        Guarded(Site("TChatFormBase.pnlMiddle"), [&] {
            switch (event->type()) {
            case QEvent::Enter:
            case QEvent::Leave:
                FMiddleHover = event->type() == QEvent::Enter;
                FMiddle->update();
                break;
            case QEvent::MouseButtonRelease:
                if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
                    FMiddle->rect().contains(
                        static_cast<QMouseEvent *>(event)->position().toPoint()))
                    ShowOrHideRightPage();
                break;
            default:
                break;
            }
        });
        return false;
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::Wheel)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || widget->window() != this)
        return false;
    Guarded(Site("TChatFormBase.KeyPreview"), [&] {
        handled = type == QEvent::KeyPress ? HandleKey(watched, *static_cast<QKeyEvent *>(event))
                                           : RouteWheel(*static_cast<QWheelEvent *>(event));
    });
    return handled;
}

bool TChatFormBase::InInput(QObject *watched) const
{
    for (QObject *at = watched; at; at = at->parent())
        if (at == FInputBox)
            return true;
    return false;
}

bool TChatFormBase::InTranscript(QObject *watched) const
{
    for (QObject *at = watched; at; at = at->parent())
        if (at == FChatBox)
            return true;
    return false;
}

bool TChatFormBase::HandleKey(QObject *watched, QKeyEvent &event)
{
    const int key = event.key();
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (watched == FInputBox) {
        switch (InputKeyAction(SendKeyMode(), key, event.modifiers())) {
        case TInputKey::Send:
            SendInput();
            return true;
        case TInputKey::NewLine:
            // The input makes it, the same break for every such key.
            return false;
        case TInputKey::Other:
            break;
        }
    }
    if (key == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        CloseWindow();
        return true;
    }
    // The transcript has the keyboard once clicked into (a picture opened
    // from it, a line selected) and again when the keyboard comes back to
    // it, yet takes no text: what the user types is the reply, and goes on
    // in the input. Its shortcuts (copying a selection) stay its own.
    if (InTranscript(watched) && TypesText(event)) {
        FocusInput();
        if (FInputBox->hasFocus()) {
            SendKeyTo(*this, event);
            return true;
        }
    }
    if (IsDialogKey(key, modifiers) && !InInput(watched)) {
        // The control handles the key first; the input takes the focus after.
        QMetaObject::invokeMethod(
            this, [this] { Guarded(Site("TChatFormBase.CMDialogKey"), [&] { FocusInput(); }); },
            Qt::QueuedConnection);
        return false;
    }
    if (modifiers != Qt::AltModifier)
        return false;
    if (key == Qt::Key_Q) {
        CloseWindow();
        return true;
    }
    if (key == Qt::Key_S) {
        SendInput();
        return true;
    }
    if (key != Qt::Key_Alt)
        FocusInput();
    return false;
}

bool TChatFormBase::RouteWheel(QWheelEvent &event)
{
    const int delta = event.angleDelta().y();
    if (delta == 0 || !FFirstAligned)
        return false;
    const bool down = delta < 0;
    const QPoint at = FromForm(mapFromGlobal(event.globalPosition().toPoint()));
    if (CurrentLayout().Transcript.contains(at)) {
        if (down)
            FChatBox->WebBrowserScrollDown(20);
        else
            FChatBox->WebBrowserScrollUp(20);
        return true;
    }
    // Elsewhere (the tab strip, a page's header) the window scrolls nothing.
    const int area = WheelAreaAt(WheelAreas(), at);
    if (area < 0)
        return false;
    ScrollWheelArea(area, down);
    return true;
}

void TChatFormBase::PopUpInputBoxMenu(TVTPopupMenu &menu)
{
    const bool selected = InputBox()->ContentSelected();
    const QMimeData *clip = QApplication::clipboard()->mimeData();
    for (QAction *action : menu.actions()) {
        const QString name = action->objectName();
        if (name == u"acInputBox_Cut" || name == u"acInputBox_Copy")
            action->setVisible(selected);
        else if (name == u"acInputBox_Paste")
            action->setVisible(clip && !clip->formats().isEmpty());
    }
    menu.Popup(QCursor::pos());
}
