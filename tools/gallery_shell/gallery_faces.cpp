#include "gallery_faces.h"

#include "VTCore_OtherUserFace.h"

#include <QPainter>
#include <memory>
#include <mutex>

QImage GalleryFace(int hue)
{
    QImage face(40, 40, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsv(hue, 160, 230));
    p.drawEllipse(QRectF(0, 0, 40, 40));
    p.setBrush(QColor(250, 225, 200));
    p.drawEllipse(QRectF(13, 7, 14, 15));
    p.setBrush(QColor::fromHsv((hue + 180) % 360, 120, 120));
    p.drawChord(QRectF(6, 24, 28, 28), 0, 180 * 16);
    return face;
}

void SetGalleryFace(TOtherUser &user, const QList<QImage> &frames)
{
    std::lock_guard lock(FaceImageLock());
    user.Face = std::make_shared<TOtherUserFace>();
    user.Face->FaceImageBuilt = true;
    user.Face->Frames = frames;
    user.Face->FaceAnimated = frames.size() > 1;
    user.Face->FrameCount = int(frames.size());
    user.Face->FrameDelays = QList<quint32>(frames.size(), 10);
}
