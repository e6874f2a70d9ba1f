#include "GDIIMGADV.h"

#include <QPainter>

namespace
{

// A slice of the given size filled from the source region; none when either
// side would be empty.
QImage Slice(const QImage &source, int width, int height, const QRect &from)
{
    if (width <= 0 || height <= 0)
        return QImage();
    QImage slice(width, height, QImage::Format_ARGB32_Premultiplied);
    slice.fill(Qt::transparent);
    QPainter painter(&slice);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRect(0, 0, width, height), source, from);
    return slice;
}

void DrawPart(QPainter &painter, int x, int y, const QImage &slice, int width, int height)
{
    if (!slice.isNull() && width > 0 && height > 0)
        painter.drawImage(QPoint(x, y), slice, QRect(0, 0, width, height));
}

} // namespace

TGDIIMGADV::~TGDIIMGADV()
{
    ResetCache();
}

void TGDIIMGADV::SetMargins(int left, int top, int right, int bottom)
{
    SetTopMargin(top);
    SetRightMargin(right);
    SetLeftMargin(left);
    SetBottomMargin(bottom);
}

#define VT_MARGIN_SETTER(name, field)                                                              \
    void TGDIIMGADV::name(int v)                                                                   \
    {                                                                                              \
        if (field != v)                                                                            \
            FSlicesDirty = true;                                                                   \
        field = v;                                                                                 \
    }
VT_MARGIN_SETTER(SetTopMargin, TopMargin)
VT_MARGIN_SETTER(SetRightMargin, RightMargin)
VT_MARGIN_SETTER(SetLeftMargin, LeftMargin)
VT_MARGIN_SETTER(SetBottomMargin, BottomMargin)
#undef VT_MARGIN_SETTER

void TGDIIMGADV::SetImage(std::shared_ptr<const QImage> image)
{
    TGDIIMG::SetImage(std::move(image));
    if (!Image)
        ResetCache();
}

void TGDIIMGADV::AutoSizeToImage()
{
    if (!Image)
        return;
    SetWidth(Image->width());
    SetHeight(Image->height());
}

void TGDIIMGADV::DrawImage(QPainter &painter, int x, int y)
{
    EnsureComposed();
    if (!FComposed.isNull())
        painter.drawImage(QPoint(x, y), FComposed);
}

void TGDIIMGADV::EnsureComposed()
{
    if (!Image)
        return;
    if (Image == FComposedPicture && Width == FComposedWidth && Height == FComposedHeight &&
        MaxWidth >= Width && MaxHeight >= Height)
        return;
    Rebuild();
    FComposedPicture = Image;
    FComposedWidth = Width;
    FComposedHeight = Height;
}

void TGDIIMGADV::Rebuild()
{
    if (!Image)
        return;
    const bool newPicture = Image != FComposedPicture;
    if (FSourceDirty || newPicture) {
        FSource = Image;
        FSourceDirty = false;
    }
    if (FSlicesDirty || newPicture || MaxWidth < Width || MaxHeight < Height)
        BuildSlices();
    if (newPicture || Width != FComposedWidth || Height != FComposedHeight)
        ComposeImage();
    FBuilt = true;
}

void TGDIIMGADV::BuildSlices()
{
    MaxWidth = std::max(MaxWidth, Width);
    MaxHeight = std::max(MaxHeight, Height);
    const int l = LeftMargin, t = TopMargin, r = RightMargin, b = BottomMargin;
    const int cw = MaxWidth - l - r;
    const int ch = MaxHeight - t - b;
    const QImage &s = *FSource;
    const int w = s.width(), h = s.height();
    FTopLeft = Slice(s, l, t, QRect(0, 0, l, t));
    FTopRight = Slice(s, r, t, QRect(w - r, 0, r, t));
    FBottomLeft = Slice(s, l, b, QRect(0, h - b, l, b));
    FBottomRight = Slice(s, r, b, QRect(w - r, h - b, r, b));
    FTop = Slice(s, cw, t, QRect(l, 0, w - l - r, t));
    FBottom = Slice(s, cw, b, QRect(l, h - b, w - l - r, b));
    FRight = Slice(s, r, ch, QRect(w - r, t, r, h - t - b));
    FLeft = Slice(s, l, ch, QRect(0, t, l, h - t - b));
    FCentre = Slice(s, cw, ch, QRect(l, t, w - l - r, h - t - b));
    FSlicesDirty = false;
}

void TGDIIMGADV::ComposeImage()
{
    ++FComposeCount;
    const int width = Width, height = Height;
    const int l = LeftMargin, t = TopMargin, r = RightMargin, b = BottomMargin;
    FComposed = width > 0 && height > 0 ? QImage(width, height, QImage::Format_ARGB32_Premultiplied)
                                        : QImage();
    if (FComposed.isNull())
        return;
    FComposed.fill(Qt::transparent);
    QPainter painter(&FComposed);
    DrawPart(painter, 0, 0, FTopLeft, l, t);
    DrawPart(painter, width - r, 0, FTopRight, r, t);
    DrawPart(painter, 0, height - b, FBottomLeft, l, b);
    DrawPart(painter, width - r, height - b, FBottomRight, r, b);
    DrawPart(painter, l, 0, FTop, width - l - r, t);
    DrawPart(painter, l, height - b, FBottom, width - l - r, b);
    DrawPart(painter, width - r, t, FRight, r, height - t - b);
    DrawPart(painter, 0, t, FLeft, l, height - t - b);
    if (!FCentre.isNull() && width - l - r > 0 && height - t - b > 0)
        painter.drawImage(QRect(l, t, width - l - r, height - t - b), FCentre);
}

void TGDIIMGADV::ResetCache()
{
    if (!FBuilt)
        return;
    MaxWidth = MaxHeight = FComposedWidth = FComposedHeight = 0;
    FSourceDirty = FSlicesDirty = true;
    FComposed = QImage();
    FSource.reset();
    FComposedPicture.reset();
    FTopLeft = FTopRight = FBottomLeft = FBottomRight = FCentre = QImage();
    FTop = FBottom = FLeft = FRight = QImage();
    FBuilt = false;
}
