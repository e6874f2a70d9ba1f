#include "VTUI_ComboBox.h"

#include "VTUI_EditFrame.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_Utils.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <utility>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_EditsUnit, method};
}

constexpr int GradientEndAlpha = 60;

} // namespace

// ---- TVTComboBoxEdit

TVTComboBoxEdit::TVTComboBoxEdit(TVTComboBox *comboBox) : TVTEdit(comboBox), FComboBox(comboBox)
{
    SetBorderEanbled(false); // the combo draws the frame
}

void TVTComboBoxEdit::enterEvent(QEnterEvent *event)
{
    TVTEdit::enterEvent(event);
    if (FComboBox)
        FComboBox->update();
}

void TVTComboBoxEdit::leaveEvent(QEvent *event)
{
    TVTEdit::leaveEvent(event);
    if (!FComboBox)
        return;
    UIGuarded(Site("TVTComboBoxEdit.CMMouseLeave"), [&] {
        const QPoint pos = FComboBox->mapFromGlobal(QCursor::pos());
        FComboBox->FButtonHover = FComboBox->HitButton(pos.x(), pos.y());
        FComboBox->update();
    });
}

void TVTComboBoxEdit::focusInEvent(QFocusEvent *event)
{
    TVTEdit::focusInEvent(event);
    if (FComboBox)
        FComboBox->update();
}

void TVTComboBoxEdit::focusOutEvent(QFocusEvent *event)
{
    TVTEdit::focusOutEvent(event);
    if (FComboBox)
        FComboBox->FocusLeft();
}

// ---- TVTComboBox

TVTComboBox::TVTComboBox(QWidget *parent) : TVTCustomControl(parent), FEdit(nullptr)
{
    setFont(TSkinHelper::MakeFont(UIFontName, UIFontSize, 0));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    resize(160, 22);
    FEdit = new TVTComboBoxEdit(this);
    // Focus given to the combo lands in the edit while it takes the input.
    setFocusProxy(FEdit);
    PlaceEdit();
    FEdit->OnChange = [this](QObject *) { DoChange(); };
    LoadResources();
}

TVTComboBox::~TVTComboBox()
{
    // The edit dies with the widget base, after this object has stopped
    // being a combo: it must not call back.
    FEdit->FComboBox = nullptr;
    FEdit->OnChange = nullptr;
    // The list outlives us until the event loop frees it: cut it loose.
    if (TfrmPopupList *list = FPopupList) {
        disconnect(list, nullptr, this, nullptr);
        list->OnSelectedItem = nullptr;
        list->OnCustomDrawItem = nullptr;
        list->ClosePopup();
    }
}

void TVTComboBox::SetBorderColor(TColor value)
{
    FBorderColor = value;
    update();
}

void TVTComboBox::SetBorderActiveColor(TColor value)
{
    FBorderActiveColor = value;
    update();
}

void TVTComboBox::SetHighLightColor(TColor value)
{
    FHighLightColor = value;
    update();
}

void TVTComboBox::SetBorderEanbled(bool value)
{
    if (FBorderEanbled == value)
        return;
    FBorderEanbled = value;
    FEditMargins = value ? QMargins(2, 2, 24, 2) : QMargins(0, 0, ButtonWidth, 0);
    PlaceEdit();
    update();
}

void TVTComboBox::SetStyleName(const QString &value)
{
    if (FStyleName == value)
        return;
    FStyleName = value;
    LoadResources();
    update();
}

void TVTComboBox::SetEditMode(bool value)
{
    if (FEditMode == value)
        return;
    FEditMode = value;
    FEdit->setVisible(value);
    setFocusProxy(value ? FEdit : nullptr);
    update();
}

void TVTComboBox::SetItems(const QStringList &value)
{
    FItems = value;
    SetItemIndex(FItemIndex);
}

void TVTComboBox::SetItemIndex(int value)
{
    UIGuarded(Site("TVTComboBox.SetItemIndex"), [&] {
        if (value < 0 || value >= FItems.size()) {
            FEdit->SetText(QString());
            FItemIndex = -1;
        } else {
            FItemIndex = value;
            const QString &item = FItems.at(value);
            // The edit reports a change itself; an equal text it does not.
            if (FEdit->Text() == item)
                DoChange();
            else
                FEdit->SetText(item);
        }
        if (!FEditMode)
            update();
    });
}

void TVTComboBox::SetText(const QString &value)
{
    FEdit->SetText(value);
    // The list's lookup ignores case, as the items' own lookup always has.
    FItemIndex = -1;
    for (qsizetype i = 0; i < FItems.size(); ++i)
        if (FItems.at(i).compare(value, Qt::CaseInsensitive) == 0) {
            FItemIndex = int(i);
            break;
        }
    if (!FEditMode)
        update();
}

void TVTComboBox::SetOuterPopupList(QWidget *list)
{
    if (FOuterPopupList == list)
        return;
    FOuterPopupList = list;
    update();
}

bool TVTComboBox::ButtonDown() const
{
    return FButtonPressed || FPopupList || FOuterPopupList;
}

bool TVTComboBox::HitButton(int x, int y) const
{
    const int cw = width(), ch = height();
    return x >= cw - 24 && x < cw - 2 && y >= 2 && y < ch - 2;
}

void TVTComboBox::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TVTComboBox::OnButtonClick()
{
    UIGuarded(Site("TVTComboBox.OnButtonClick"), [&] {
        if (OnDropDown) {
            OnDropDown(this);
            return;
        }
        CloseOwnList();
        auto *list = new TfrmPopupList;
        FPopupList = list;
        connect(list, &QObject::destroyed, this,
                UIGuard(Site("TVTComboBox.OnPopupListDestroy"), [this] { OnPopupListDestroy(); }));
        list->OnSelectedItem = [this](QObject *sender, int &index) {
            UIGuarded(Site("TVTComboBox.OnPopupListSelectedItem"),
                      [&] { OnPopupListSelectedItem(sender, index); });
        };
        list->OnCustomDrawItem = OnCustomDrawItem;
        list->SetCombobox(this, FItems, FDropDownCount);
        list->move(mapToGlobal(QPoint(0, height() + 1)));
        list->show();
        list->update();
        update();
    });
}

void TVTComboBox::LoadResources()
{
    UIGuarded(Site("TVTComboBox.LoadResources"), [&] {
        const QString prefix = QStringLiteral("ControlStyle\\ComboBox\\%1\\").arg(FStyleName);
        FHoverImage = TStylePicture(prefix + QStringLiteral("Hover.png"));
        FDownImage = TStylePicture(prefix + QStringLiteral("Down.png"));
        FArrowImage = TStylePicture(prefix + QStringLiteral("Arrow.png"));
    });
}

void TVTComboBox::CloseOwnList()
{
    if (TfrmPopupList *list = FPopupList)
        list->ClosePopup();
}

// Neither the combo nor its edit keeps the focus: the own list goes.
void TVTComboBox::FocusLeft()
{
    UIGuarded(Site("TVTComboBox.WMKillFocus"), [&] {
        QWidget *focus = QApplication::focusWidget();
        if (focus != this && focus != FEdit)
            CloseOwnList();
        update();
    });
}

void TVTComboBox::PlaceEdit()
{
    FEdit->setGeometry(rect().marginsRemoved(FEditMargins));
}

void TVTComboBox::OnPopupListDestroy()
{
    FPopupList = nullptr;
    FButtonPressed = false;
    update();
}

void TVTComboBox::OnPopupListSelectedItem(QObject *sender, int &index)
{
    if (OnSelectedItem)
        OnSelectedItem(sender, index);
    SetItemIndex(index);
}

void TVTComboBox::DrawButton(QPainter &graphics, const TBitmapPtr &picture, const QRect &rect)
{
    if (!picture)
        return;
    TSkinHelper::DrawBackground(graphics, *picture, rect, TImageAttributes(), 2);
}

void TVTComboBox::CustomPaint(QPainter &graphics, const QRect &rect)
{
    TVTCustomControl::CustomPaint(graphics, rect);
    UIGuarded(Site("TVTComboBox.CustomPaint"), [&] {
        const int cw = width(), ch = height();
        const QColor theme = ThemeAccent();
        graphics.fillRect(QRect(2, 2, cw - 4, ch - 4), Qt::white);
        if (!FEditMode) {
            const QRect textRect(2, 2, cw - 26, ch - 4);
            if (OnCustomDrawText)
                OnCustomDrawText(this, graphics, textRect);
            else
                TSkinHelper::DrawRectText(graphics, Text(), FontSpec::FromQFont(font(), clBlack),
                                          textRect);
        }
        const QRect button(cw - 24, 2, ButtonWidth, ch - 4);
        const bool down = ButtonDown();
        if (down || FButtonHover) {
            graphics.fillRect(button, theme);
            DrawButton(graphics, (down ? FDownImage : FHoverImage).Get(), button);
        }
        if (const TBitmapPtr &arrow = FArrowImage.Get()) {
            const bool shifted = FButtonPressed || FPopupList;
            const QPoint at =
                shifted ? QPoint(cw - 15, (ch - 4) / 2 + 1) : QPoint(cw - 16, (ch - 4) / 2);
            graphics.drawImage(at, *arrow);
        }
        if (!FBorderEanbled)
            return;
        const QRect frame(1, 1, cw - 2, ch - 2);
        if (!isEnabled()) {
            QColor grey = ColorToQColor(DisabledAccentColor);
            grey.setAlpha(AccentIdleAlpha);
            TSkinHelper::DrawGradientFrame(graphics, frame, grey.rgba(), GradientEndAlpha, true);
            return;
        }
        const bool active = FMouseIn || FEdit->Hovered() || hasFocus() || FEdit->hasFocus();
        if (!active) {
            TSkinHelper::DrawGradientFrame(graphics, frame, ThemeAccent(AccentIdleAlpha).rgba(),
                                           GradientEndAlpha, true);
            return;
        }
        if (!FEdit->isReadOnly()) {
            graphics.setPen(ThemeAccent(AccentLineAlpha));
            graphics.drawLine(1, 0, cw - 2, 0);
            graphics.drawLine(0, 1, 0, ch - 2);
            graphics.drawLine(cw - 1, 1, cw - 1, ch - 2);
            graphics.drawLine(1, ch - 1, cw - 2, ch - 1);
        }
        TSkinHelper::DrawGradientFrame(graphics, frame, ThemeAccent(AccentActiveAlpha).rgba(),
                                       GradientEndAlpha, true);
    });
}

void TVTComboBox::resizeEvent(QResizeEvent *event)
{
    TVTCustomControl::resizeEvent(event);
    PlaceEdit();
}

void TVTComboBox::enterEvent(QEnterEvent *event)
{
    TVTCustomControl::enterEvent(event);
    const QPoint pos = event->position().toPoint();
    FButtonHover = HitButton(pos.x(), pos.y());
    update();
}

void TVTComboBox::leaveEvent(QEvent *event)
{
    TVTCustomControl::leaveEvent(event);
    FButtonHover = false;
    update();
}

void TVTComboBox::mousePressEvent(QMouseEvent *event)
{
    TVTCustomControl::mousePressEvent(event);
    UIGuarded(Site("TVTComboBox.MouseDown"), [&] {
        const QPoint pos = event->position().toPoint();
        const bool onButton = HitButton(pos.x(), pos.y());
        if (event->button() == Qt::LeftButton) {
            FClicks.Pressed(event->button());
            // The popup manager may already have closed the list at this
            // press (it is then hidden, freed later); either way this click
            // only closes it.
            FPressClosedList = FPopupList && (onButton || !FEditMode);
            if (FPressClosedList)
                CloseOwnList();
        }
        if (!hasFocus() && !FEdit->hasFocus())
            setFocus(Qt::MouseFocusReason);
        if (onButton)
            FButtonPressed = true;
        update();
    });
}

void TVTComboBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click presses (and may close the list)
    // but its release clicks nothing, as everywhere in the toolkit.
    mousePressEvent(event);
    FClicks.DoubleClicked(event->button());
}

void TVTComboBox::mouseMoveEvent(QMouseEvent *event)
{
    TVTCustomControl::mouseMoveEvent(event);
    const QPoint pos = event->position().toPoint();
    FButtonHover = HitButton(pos.x(), pos.y());
    update();
}

void TVTComboBox::mouseReleaseEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (FClicks.Released(event->button(), rect().contains(pos)))
        Click(pos);
    TVTCustomControl::mouseReleaseEvent(event);
    FButtonPressed = false;
    update();
}

void TVTComboBox::Click(const QPoint &pos)
{
    UIGuarded(Site("TVTComboBox.Click"), [&] {
        if (OnClick)
            OnClick(this);
        if (std::exchange(FPressClosedList, false))
            return;
        if (!FEditMode || HitButton(pos.x(), pos.y()))
            OnButtonClick();
    });
}

void TVTComboBox::focusOutEvent(QFocusEvent *event)
{
    TVTCustomControl::focusOutEvent(event);
    FocusLeft();
}
