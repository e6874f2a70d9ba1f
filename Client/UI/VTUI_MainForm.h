#pragma once
// Unit VTUI_Forms, the main form: the Help system button, the main
// background above a 66-pixel bottom bar framed by strips of the source
// background, and docking at a screen edge with automatic hiding. A move
// made after a press, with the pointer within 10 pixels of the top, left or
// right of the screen, docks the window there; a check every 200 ms slides
// a docked window out of view (3 pixels stay) while the pointer is away and
// back in when the pointer reaches it. Slides step every 5 ms without
// blocking the event loop.

#include "VTUI_Docking.h"
#include "VTUI_FormFamily.h"

#include <QList>
#include <QPoint>
#include <memory>

class QVariantAnimation;

class TVTMainForm : public TVTHelpSkinForm
{
public:
    explicit TVTMainForm(QWidget *parent = nullptr);
    ~TVTMainForm() override;

    void EnableAutoHide();
    // Brings the window back and stops docking.
    void DisableAutoHide();
    // Brings the window back and forgets the edge; docking stays on.
    void ResetAutoHide();
    // Timer 3: slides a docked window in or out by where the pointer is.
    void CheckAutoHide();
    void SlideOutOfView();
    void SlideIntoView();

    bool AutoHide() const { return FAutoHide; }
    bool MouseWasDown() const { return FMouseWasDown; }
    TDockEdge DockEdge() const { return FDockEdge; }
    bool DockHidden() const { return FDockHidden; }
    bool Sliding() const;
    // Puts a running slide at its end at once.
    void FinishSlide();

    static constexpr int AutoHideCheckMs = 200;

protected:
    void InitFormParams() override;
    void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole) override;
    void mousePressEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

    // The pointer and the desktop as docking sees them.
    virtual bool GetCursorPos(QPoint &pos) const;
    virtual int DesktopWidth() const;

    int FBottomBarHeight = 66;

private:
    void StartSlide(const QList<QPoint> &path);
    // Where the window is going: the end of a running slide, else its place.
    QPoint SettledPos() const;

    bool FAutoHide = false;
    bool FMouseWasDown = false;
    TDockEdge FDockEdge = deNone;
    bool FDockHidden = false;
    QBasicTimer FAutoHideTimer;
    std::unique_ptr<QVariantAnimation> FSlide;
    QList<QPoint> FSlidePath;
};
