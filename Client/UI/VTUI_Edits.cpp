#include "VTUI_Edits.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_HotKeyCodes.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_Utils.h"

#include <QKeyEvent>
#include <QPainter>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_EditsUnit, method};
}

QFont EditFont()
{
    FontSpec font;
    font.Family = UIFontName;
    font.Size = EditFontPoints;
    return font.ToPointFont();
}

// The hint's grey.
constexpr TColor HintColor = 0x808080;

// Which refused-chord class a set of modifier bits falls in.
int InvalidKeyClass(quint16 modifiers)
{
    const bool shift = modifiers & scShift, ctrl = modifiers & scCtrl, alt = modifiers & scAlt;
    static constexpr THotKeyInvalidKey classes[8] = {
        THotKeyInvalidKey::hcNone,    THotKeyInvalidKey::hcShift,
        THotKeyInvalidKey::hcCtrl,    THotKeyInvalidKey::hcShiftCtrl,
        THotKeyInvalidKey::hcAlt,     THotKeyInvalidKey::hcShiftAlt,
        THotKeyInvalidKey::hcCtrlAlt, THotKeyInvalidKey::hcShiftCtrlAlt};
    return int(classes[(shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0)]);
}

bool IsModifierKey(int key)
{
    return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
           key == Qt::Key_Meta || key == Qt::Key_AltGr;
}

} // namespace

// ---- Shared frame properties.

void TEditFrameProps::SetBorderColor(TColor value)
{
    if (FBorderColor != value) {
        FBorderColor = value;
        FrameChanged();
    }
}

void TEditFrameProps::SetBorderActiveColor(TColor value)
{
    if (FBorderActiveColor != value) {
        FBorderActiveColor = value;
        FrameChanged();
    }
}

void TEditFrameProps::SetHighLightColor(TColor value)
{
    if (FHighLightColor != value) {
        FHighLightColor = value;
        FrameChanged();
    }
}

void TEditFrameProps::SetBorderEanbled(bool value)
{
    if (FBorderEanbled != value) {
        FBorderEanbled = value;
        FrameChanged();
    }
}

void TEditFrameProps::FrameChanged()
{
    FSelf->update();
}

// ---- TVTEdit.

TVTEdit::TVTEdit(QWidget *parent) : QLineEdit(parent), TEditFrameProps(this)
{
    setFrame(false);
    setFont(EditFont());
    resize(width(), EditHeight);
    QPalette p = palette();
    p.setColor(QPalette::PlaceholderText, ColorToQColor(HintColor));
    setPalette(p);
    ApplyMargins();
    connect(this, &QLineEdit::textChanged, this, UIGuard(Site("TVTEdit.Change"), [this] {
                if (OnChange)
                    OnChange(this);
            }));
}

void TVTEdit::SetInputHint(const QString &value)
{
    UIGuarded(Site("TVTEdit.SetInputHint"), [&] {
        if (FInputHint == value)
            return;
        FInputHint = value;
        if (!hasFocus())
            setPlaceholderText(value);
        // Owners set a hint on an edit to start it afresh: what it held goes.
        clear();
    });
}

void TVTEdit::UpdateInputHint()
{
    update();
}

void TVTEdit::SetTransparent(bool value)
{
    if (FTransparent == value)
        return;
    FTransparent = value;
    QPalette p = palette();
    p.setColor(QPalette::Base, value ? QColor(Qt::transparent) : QColor(Qt::white));
    setPalette(p);
    setAutoFillBackground(false);
    FrameChanged();
}

TFrameState TVTEdit::FrameState() const
{
    return {isEnabled(), FHovered, hasFocus(), isReadOnly(), FBorderEanbled, FTransparent};
}

void TVTEdit::FrameChanged()
{
    ApplyMargins();
    update();
}

void TVTEdit::ApplyMargins()
{
    // The frame's bands stand where the native border was.
    if (FBorderEanbled && !FTransparent)
        setTextMargins(EditBands.Side, EditBands.Top, EditBands.Side, EditBands.Top);
    else
        setTextMargins(0, 0, 0, 0);
}

void TVTEdit::paintEvent(QPaintEvent *event)
{
    UIGuarded(Site("TVTEdit.DrawFrame"), [&] {
        if (FTransparent) {
            // The skin picture under the control, then the text over it.
            QPainter background(this);
            TSkinHelper::DrawBackground(this, background, 0, 0, width(), height(), x(), y());
        }
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        DrawEditFrame(painter, this, ChooseFrameLook(FrameState()), EditBands, true);
    });
}

void TVTEdit::enterEvent(QEnterEvent *event)
{
    QLineEdit::enterEvent(event);
    FHovered = true;
    update();
}

void TVTEdit::leaveEvent(QEvent *event)
{
    QLineEdit::leaveEvent(event);
    FHovered = false;
    update();
}

// The hint steps aside while the user types into the edit.
void TVTEdit::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    setPlaceholderText(QString());
    update();
}

void TVTEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    setPlaceholderText(FInputHint);
    update();
}

void TVTEdit::changeEvent(QEvent *event)
{
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::EnabledChange || event->type() == QEvent::ReadOnlyChange)
        update();
}

// ---- TVTMemo.

TVTMemo::TVTMemo(QWidget *parent) : QPlainTextEdit(parent), TEditFrameProps(this)
{
    setFrameShape(QFrame::NoFrame);
    setFont(EditFont());
    setTabChangesFocus(true);
    FrameChanged();
    connect(this, &QPlainTextEdit::textChanged, this, UIGuard(Site("TVTMemo.Change"), [this] {
                if (OnChange)
                    OnChange(this);
            }));
}

TFrameState TVTMemo::FrameState() const
{
    return {isEnabled(), FHovered, hasFocus(), isReadOnly(), FBorderEanbled, false};
}

void TVTMemo::FrameChanged()
{
    const int m = FBorderEanbled ? MemoBands.Side : 0;
    setViewportMargins(m, m, m, m);
    update();
}

bool TVTMemo::event(QEvent *event)
{
    const bool handled = QPlainTextEdit::event(event);
    // The frame lives in the margins around the viewport, which only the
    // scroll area's own paint reaches.
    if (event->type() == QEvent::Paint)
        UIGuarded(Site("TVTMemo.DrawFrame"), [&] {
            QPainter painter(this);
            DrawEditFrame(painter, this, ChooseFrameLook(FrameState()), MemoBands, false);
        });
    return handled;
}

void TVTMemo::enterEvent(QEnterEvent *event)
{
    QPlainTextEdit::enterEvent(event);
    FHovered = true;
    update();
}

void TVTMemo::leaveEvent(QEvent *event)
{
    QPlainTextEdit::leaveEvent(event);
    FHovered = false;
    update();
}

void TVTMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    update();
}

// ---- TVTHotKey.

TVTHotKey::TVTHotKey(QWidget *parent) : QLineEdit(parent), TEditFrameProps(this)
{
    setFrame(false);
    setFont(EditFont());
    resize(width(), EditHeight);
    setTextMargins(MemoBands.Side, MemoBands.Top, MemoBands.Side, MemoBands.Top);
    setContextMenuPolicy(Qt::NoContextMenu);
    // The text only shows the chord; typing never edits it.
    setReadOnly(true);
    setAttribute(Qt::WA_InputMethodEnabled, false);
}

void TVTHotKey::SetHotKey(quint16 value)
{
    UIGuarded(Site("TVTHotKey.SetHotKey"), [&] {
        if (FHotKey == value)
            return;
        FHotKey = value;
        setText(ShortCutText(value));
        if (OnChange)
            OnChange(this);
    });
}

quint16 TVTHotKey::ChordOf(QKeyCombination combination) const
{
    if (IsModifierKey(combination.key()))
        return 0;
    quint16 chord = KeyCombinationToShortCut(combination);
    if (chord == 0)
        return 0;
    if (FInvalidKeys & InvalidKeyClass(chord & 0xE000))
        chord = static_cast<quint16>((chord & 0xFF) | FModifiers);
    return chord;
}

TFrameState TVTHotKey::FrameState() const
{
    // The field is read-only only to keep typing out; it shows the active
    // look like any input.
    return {isEnabled(), FHovered, hasFocus(), false, FBorderEanbled, false};
}

void TVTHotKey::paintEvent(QPaintEvent *event)
{
    UIGuarded(Site("TVTHotKey.DrawFrame"), [&] {
        QLineEdit::paintEvent(event);
        QPainter painter(this);
        DrawEditFrame(painter, this, ChooseFrameLook(FrameState()), MemoBands, false);
    });
}

void TVTHotKey::keyPressEvent(QKeyEvent *event)
{
    UIGuarded(Site("TVTHotKey.KeyPress"), [&] {
        const int key = event->key();
        if ((key == Qt::Key_Tab || key == Qt::Key_Backtab) &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            event->ignore();
            return;
        }
        event->accept();
        // A bare Backspace or Delete clears the field, as the native one does.
        if ((key == Qt::Key_Backspace || key == Qt::Key_Delete) &&
            !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            SetHotKey(0);
            return;
        }
        const Qt::KeyboardModifiers modifiers =
            event->modifiers() &
            (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::KeypadModifier);
        if (const quint16 chord = ChordOf(QKeyCombination(modifiers, Qt::Key(key))))
            SetHotKey(chord);
    });
}

bool TVTHotKey::event(QEvent *event)
{
    // Tab with Ctrl or Alt is a chord, not a focus move.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void TVTHotKey::enterEvent(QEnterEvent *event)
{
    QLineEdit::enterEvent(event);
    FHovered = true;
    update();
}

void TVTHotKey::leaveEvent(QEvent *event)
{
    QLineEdit::leaveEvent(event);
    FHovered = false;
    update();
}

void TVTHotKey::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    update();
}
