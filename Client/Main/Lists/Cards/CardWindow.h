#pragma once
// What the contact and group cards share: a frameless, stay-on-top tool
// window shown without activation, painted from one picture that the element
// list renders over a nine-slice background, and the two 500-ms timers that
// hide it once the pointer has left both the card and the picture it was
// opened for.

#include "CardInfo.h"
#include "GDIElements.h"
#include "GDIIMGADV.h"

#include <QTimer>
#include <QWidget>
#include <functional>

class IDialogWizard;
class TClientSession;

// What a card asks of its surroundings; tests replace them.
struct TCardSeams {
    std::function<QPoint()> CursorPos;
    // Null: the program's facade.
    IDialogWizard *Wizard = nullptr;
    std::function<int()> ScreenWidth;
};
TCardSeams DefaultCardSeams();

class TCardWindow : public QWidget
{
public:
    TCardWindow(TClientSession &session, const TCardSeams &seams, QSize cardSize,
                const QString &objectName);
    ~TCardWindow() override;

    bool Shown() const { return FShown; }
    QRect SourceRect() const { return FSource; }
    const QImage &Picture() const { return FPicture; }
    TGDIElements &Elements() { return FElements; }
    bool AutoHideArmed() const { return FAutoHide.isActive(); }
    bool CheckingMouse() const { return FCheckMouse.isActive(); }
    int PaintCount() const { return FPaintCount; }

    void SetCardPos(int left, int top);
    void PaintCard();
    void HideCard();
    // Hide after the delay (the pointer is on a row but not its picture).
    void HideLater();
    // Each timer's step, also called by tests instead of waiting.
    void CheckMouseTick();
    void AutoHideTick();

protected:
    // Timers off, place, keep the source, paint, show on top.
    void ShowAt(int left, int top, const QRect &source);
    void StopTimers();
    int PointerY() const;
    IDialogWizard *Wizard() const;
    TGDIText *AddText(int x, int y, int w, int h);
    TGDIIMG *AddImage(int x, int y, int w, int h);

    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

    TClientSession &FSession;
    TCardSeams FSeams;

private:
    QSize FSize;
    TGDIIMGADV FBackground;
    TGDIElements FElements;
    QTimer FAutoHide, FCheckMouse;
    QRect FSource;
    QPoint FLast;
    QImage FPicture;
    bool FShown = false;
    bool FMasked = false;
    int FPaintCount = 0;
};

// A program's card (none when not made yet) hidden at once or after the
// delay.
void HideCardWindow(TCardWindow *card, bool now);

// Card colours: blue names, dark details.
inline constexpr QRgb CardBlue = 0xC00000FFu;
inline constexpr QRgb CardDark = 0xC0000000u;
