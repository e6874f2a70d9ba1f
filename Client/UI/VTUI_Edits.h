#pragma once
// Unit VTUI_Edits, the text inputs of the skin: a single-line edit, a memo
// and a hot-key capture field, each a platform text widget whose native
// border is replaced by the flat theme-coloured frame (lit while hovered or
// focused). The edit's input hint is its placeholder: it is never part of
// the text, so Text is exactly what the user typed and the text colour never
// changes. Native-control fonts are points (9 pt).

#include "VTUI_Color.h"
#include "VTUI_EditFrame.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>

using TEditNotifyEvent = std::function<void(QObject *sender)>;

inline constexpr TColor DefaultBorderColor = 0xD2BFA1;
inline constexpr TColor DefaultBorderActiveColor = 0xC08B33;
inline constexpr TColor DefaultHighLightColor = 0xFDC860;
inline constexpr int EditFontPoints = 9;
inline constexpr int EditHeight = 22;

// The frame properties the three inputs share. The colours are stored only:
// the frame takes the theme's colour.
class TEditFrameProps
{
public:
    TColor BorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor value);
    TColor BorderActiveColor() const { return FBorderActiveColor; }
    void SetBorderActiveColor(TColor value);
    TColor HighLightColor() const { return FHighLightColor; }
    void SetHighLightColor(TColor value);
    bool BorderEanbled() const { return FBorderEanbled; }
    void SetBorderEanbled(bool value);
    bool Hovered() const { return FHovered; }

protected:
    explicit TEditFrameProps(QWidget *self) : FSelf(self) {}
    virtual ~TEditFrameProps() = default;
    virtual void FrameChanged();

    QWidget *FSelf;
    TColor FBorderColor = DefaultBorderColor;
    TColor FBorderActiveColor = DefaultBorderActiveColor;
    TColor FHighLightColor = DefaultHighLightColor;
    bool FBorderEanbled = true;
    bool FHovered = false;
};

class TVTEdit : public QLineEdit, public TEditFrameProps
{
public:
    explicit TVTEdit(QWidget *parent = nullptr);

    // What the user typed (the hint is never part of it).
    QString Text() const { return text(); }
    void SetText(const QString &value) { setText(value); }
    const QString &InputHint() const { return FInputHint; }
    void SetInputHint(const QString &value);
    // Kept for owners that re-show the hint after clearing an edit: the
    // placeholder shows by itself, so this only repaints.
    void UpdateInputHint();
    bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);

    TFrameState FrameState() const;
    // Fires once per real change of the text.
    TEditNotifyEvent OnChange;

protected:
    void FrameChanged() override;
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ApplyMargins();

    bool FTransparent = false;
    QString FInputHint;
};

class TVTMemo : public QPlainTextEdit, public TEditFrameProps
{
public:
    explicit TVTMemo(QWidget *parent = nullptr);

    QString Text() const { return toPlainText(); }
    void SetText(const QString &value) { setPlainText(value); }
    bool WordWrap() const { return lineWrapMode() != NoWrap; }
    void SetWordWrap(bool value) { setLineWrapMode(value ? WidgetWidth : NoWrap); }
    bool WantTabs() const { return !tabChangesFocus(); }
    void SetWantTabs(bool value) { setTabChangesFocus(!value); }

    TFrameState FrameState() const;
    TEditNotifyEvent OnChange;

protected:
    void FrameChanged() override;
    bool event(QEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
};

// Which chords the hot-key field refuses as they are; a refused chord takes
// Modifiers instead of its own.
enum class THotKeyInvalidKey {
    hcNone = 1,
    hcShift = 2,
    hcCtrl = 4,
    hcAlt = 8,
    hcShiftCtrl = 16,
    hcShiftAlt = 32,
    hcCtrlAlt = 64,
    hcShiftCtrlAlt = 128
};
using THotKeyInvalidKeys = int; // bits of THotKeyInvalidKey

// The one-chord capture field; HotKey is the stored shortcut word.
class TVTHotKey : public QLineEdit, public TEditFrameProps
{
public:
    explicit TVTHotKey(QWidget *parent = nullptr);

    quint16 HotKey() const { return FHotKey; }
    void SetHotKey(quint16 value);
    THotKeyInvalidKeys InvalidKeys() const { return FInvalidKeys; }
    void SetInvalidKeys(THotKeyInvalidKeys value) { FInvalidKeys = value; }
    // Modifier bits of the shortcut word (scShift, scCtrl, scAlt).
    quint16 Modifiers() const { return FModifiers; }
    void SetModifiers(quint16 value) { FModifiers = value & 0xE000; }

    // The chord a key press makes, the refused ones given Modifiers; 0 for
    // a modifier key alone or an unknown key.
    quint16 ChordOf(QKeyCombination combination) const;

    TFrameState FrameState() const;
    TEditNotifyEvent OnChange;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool event(QEvent *event) override;

private:
    quint16 FHotKey = 0;
    THotKeyInvalidKeys FInvalidKeys =
        int(THotKeyInvalidKey::hcNone) | int(THotKeyInvalidKey::hcShift);
    quint16 FModifiers = 0x8000; // Alt
};
