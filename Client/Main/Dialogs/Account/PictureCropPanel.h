#pragma once
// The editors' work panel: draws the empty hint, the GIF's size texts, or
// the zoomed picture under the darkened surroundings of the crop frame; the
// left button drags the frame (pressed inside it) or the picture, the wheel
// zooms.

#include <QWidget>

class TfrmChangePicture;

class TPictureCropPanel : public QWidget
{
public:
    TPictureCropPanel(TfrmChangePicture &editor, QWidget *parent);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void PaintEmpty(QPainter &painter);
    void PaintGifTexts(QPainter &painter);
    void PaintPicture(QPainter &painter);

    TfrmChangePicture &FEditor;
    bool FDraggingImage = false;
    bool FDraggingFrame = false;
    QPoint FLast;
};
