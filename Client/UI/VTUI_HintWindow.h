#pragma once
// Unit VTUI_HintWindow: the application's tool-tip window. An application-wide
// filter turns every tool-tip request into our own hint window, shown
// without taking the focus, kept on the screen it belongs to, and slid or
// faded in briefly unless hints follow each other quickly or the text is
// long. Hint text is always drawn as plain text: names from peers reach it.

#include <QElapsedTimer>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <vector>

inline constexpr const char *VTUI_HintWindowUnit = "VTUI_HintWindow";

// ---- The pure rules.

// The window's bounds for a requested rectangle in a monitor's free area: 4
// pixels taller, cut to the area's size and moved wholly inside it.
QRect HintWindowBounds(const QRect &requested, const QRect &monitor);

// A screen as a hint sees it: its whole area and the part free of panels.
struct THintScreen {
    QRect Geometry;
    QRect Available;
};

// The free area a hint at point belongs to: that of the screen holding the
// point, else of the screen nearest to it (a point just below the last row
// of pixels); empty without screens.
QRect HintScreenArea(const QPoint &point, const std::vector<THintScreen> &screens);

// How a hint comes in.
enum class THintAnimation { None, Blend, SlideUp, SlideDown };

struct THintAnimationRule {
    static constexpr qint64 QuietMs = 250; // since the last hint
    static constexpr int MaxLength = 100;  // characters
    static constexpr int DurationMs = 100;
};

// Animated only when more than 250 ms passed since the last hint, the text is
// under 100 characters and the desktop animates tool tips: blended when it
// fades them, else slid up when the cursor is below the hint's top, down
// otherwise.
THintAnimation ChooseHintAnimation(qint64 sinceLastMs, int textLength, bool animateTooltips,
                                   bool fadeTooltips, int cursorY, int hintTop);

// The size a text needs: its width + 6 by its height + 4.
QSize HintTextSize(const QString &text, const QFont &font);

// ---- The window.

class TVTHintWindow : public QWidget
{
public:
    explicit TVTHintWindow(QWidget *parent = nullptr);

    // Shows hint in rect (screen coordinates), kept inside the free area of
    // the screen at its top-left corner.
    void ActivateHint(const QRect &rect, const QString &hint);

    const QString &Caption() const { return FCaption; }
    // A new caption sizes the window to it (not while a hint is being
    // shown, which sizes it from its rectangle).
    void SetCaption(const QString &value);
    THintAnimation LastAnimation() const { return FLastAnimation; }
    bool Activating() const { return FActivating; }

    // Milliseconds of a steady clock; tests hand in their own.
    std::function<qint64()> Clock;
    // Whether the desktop animates and fades tool tips; the application's
    // effect settings unless a test decides.
    std::function<bool()> AnimateTooltips;
    std::function<bool()> FadeTooltips;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void Animate(THintAnimation animation);

    QString FCaption;
    bool FActivating = false;
    qint64 FLastActive = 0;
    bool FEverActive = false;
    THintAnimation FLastAnimation = THintAnimation::None;
};

// The application-wide filter: a tool-tip request shows the widget's tool
// tip in the one hint window (and swallows Qt's own); pressing, typing,
// leaving or the hide pause hides it.
class THintController : public QObject
{
public:
    static constexpr int HidePauseMs = 2500;
    // Pixels below the cursor's hot spot.
    static constexpr int CursorOffsetY = 20;

    explicit THintController(QObject *parent = nullptr);
    ~THintController() override;

    TVTHintWindow *HintWindow() const { return FWindow.data(); }
    void ShowHint(const QString &text, const QPoint &globalPos);
    void HideHint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<TVTHintWindow> FWindow;
    QTimer FHideTimer;
};

// Installs the filter on the application (once); the controller.
THintController *InstallHintWindow();

// A tool tip a control works out itself (a link, a tab), shown as plain
// text: in the hint window when the filter is installed, else in Qt's tip
// with the text escaped, since Qt's tip guesses rich text and would lay out
// markup and load the pictures it names. Empty text hides the tip.
void ShowPlainToolTip(const QPoint &globalPos, const QString &text, QWidget *widget);
