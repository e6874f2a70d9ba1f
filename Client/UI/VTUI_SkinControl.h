#pragma once
// What a skinned form or control offers its children: its back buffer, so a
// transparent child copies the parent's look behind itself instead of asking
// the parent to paint again. Holding the interface never owns the widget.

class QImage;
class QPainter;

class ISkinControl
{
public:
    // The back buffer the widget paints into; nullptr when it has none.
    virtual QImage *GetClientDC() = 0;
    // Draws the part (x, y, width, height) of the widget's background into
    // dc; srcX and srcY are the widget's place inside its parent.
    virtual void DrawBackground(QPainter &dc, int x, int y, int width, int height, int srcX,
                                int srcY) = 0;
    // Draws the widget's content without background into a foreign surface.
    virtual void DrawNoneBkgClient(QPainter &graphics, int x, int y, int width, int height, int,
                                   int) = 0;

protected:
    ~ISkinControl() = default;
};
