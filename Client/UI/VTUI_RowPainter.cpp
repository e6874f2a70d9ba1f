#include "VTUI_RowPainter.h"

#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_Zone.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace
{

const QString StyleFolder = QStringLiteral("ControlStyle\\ZoneView\\Default\\");

void DrawPicture(QPainter &graphics, const TBitmapPtr &picture, const QRect &rect, int corner)
{
    if (picture && !picture->isNull())
        TSkinHelper::DrawBackground(graphics, *picture, rect, {}, corner);
}

// text cut to width, with an ellipsis when elide.
QString Fit(const QString &text, const FontSpec &font, int width, bool elide)
{
    if (!elide)
        return text;
    return QFontMetrics(font.ToPixelFont()).elidedText(text, Qt::ElideRight, std::max(width, 0));
}

} // namespace

TRowState RowStateOf(const TZone &zone, bool shadeEnabled)
{
    return {zone.Selected(), zone.MouseDown || zone.MouseOver, zone.Shade, shadeEnabled};
}

TPersonLook PersonLookOf(const TPersonState &person)
{
    TPersonLook look;
    const TResourceManager &resources = ResourceManager();
    if (!person.OwnFace.isNull()) {
        look.Face = person.OwnFace;
        look.Grey = !person.Online;
    } else {
        const size_t index =
            (person.Sex == 2 ? 6 : 0) + (person.Large ? 2 : 0) + (person.Online ? 0 : 1);
        if (const TBitmapPtr &picture = resources.DefaultFaces[index])
            look.Face = *picture;
    }
    if (person.LoginStatus >= 1 && person.LoginStatus <= 4) {
        if (const TBitmapPtr &mark = resources.StatusImages[person.LoginStatus - 1])
            look.Mark = *mark;
        look.DesktopStatus = true;
    } else if (person.MobileStatus == 1) {
        if (const TBitmapPtr &mark = resources.MobileOnlineImages[person.Large ? 1 : 0])
            look.Mark = *mark;
        look.MobileMark = true;
    }
    return look;
}

TVTRowPainter::TVTRowPainter()
{
    LoadResources();
}

void TVTRowPainter::LoadResources()
{
    Load();
}

void TVTRowPainter::FollowSkin() const
{
    if (SkinManager().StyleFile.FileName() != FStyleFile)
        Load();
}

void TVTRowPainter::Load() const
{
    TSkinManager &skin = SkinManager();
    FStyleFile = skin.StyleFile.FileName();
    const auto load = [&](const char *name) {
        return skin.GetStyleImageByName(StyleFolder + QLatin1String(name));
    };
    FSelected = load("ZoneSelected.png");
    FSmallNormal = load("SmallFrame_Normal.png");
    FSmallActive = load("SmallFrame_Active.png");
    FLargeNormal = load("LargeFrame_Normal.png");
    FLargeActive = load("LargeFrame_Active.png");
    FFrameCorner = skin.GetStyleInt32ByName(StyleFolder + QStringLiteral("FrameCornerSize"), 3);
}

FontSpec TVTRowPainter::Font(const TRowLayout &layout, TColor colour)
{
    FontSpec font;
    font.Family = UIFontName;
    font.Size = layout.FontSize;
    font.Color = colour;
    return font;
}

void TVTRowPainter::DrawBackground(QPainter &graphics, const QRect &rect,
                                   const TRowState &state) const
{
    FollowSkin();
    if (state.Selected && FSelected) {
        TSkinHelper::DrawBackground(graphics, *FSelected, rect, {}, 8);
        return;
    }
    int alpha = 0;
    if (state.Hot)
        alpha = 40;
    else if (state.ShadeEnabled)
        alpha = std::clamp(state.Shade * 4, 0, 40);
    if (alpha == 0)
        return;
    QColor colour = ColorToQColor(SkinManager().CurrentTheme.Color);
    colour.setAlpha(alpha);
    graphics.fillRect(rect, colour);
}

QRect TVTRowPainter::FaceRect(const QRect &rect, const TRowLayout &layout) const
{
    FollowSkin();
    const int inset = layout.Frame == TRowLayout::NoFrame ? 0 : FFrameCorner;
    return {rect.x() + layout.FaceAt.x() + inset, rect.y() + layout.FaceAt.y() + inset,
            layout.FaceSize, layout.FaceSize};
}

void TVTRowPainter::DrawFace(QPainter &graphics, const QRect &rect, const TListRow &row,
                             bool selected, const TRowLayout &layout) const
{
    DrawFrame(graphics, rect.topLeft() + layout.FaceAt, layout.Frame, layout.FaceSize, selected);
    if (row.Face.isNull())
        return;
    const QRect face = FaceRect(rect, layout);
    if (row.SmallFace) {
        graphics.drawImage(QRect(face.topLeft() + layout.SmallFaceOffset,
                                 QSize(layout.SmallFaceSize, layout.SmallFaceSize)),
                           row.Face);
        return;
    }
    if (row.Grey)
        TSkinHelper::DrawGrayImage(graphics, row.Face, face);
    else
        graphics.drawImage(face, row.Face);
    if (!row.StatusMark.isNull()) {
        const QSize mark = row.StatusMark.size();
        graphics.drawImage(
            QPoint(face.right() + 1 - mark.width(), face.bottom() + 1 - mark.height()),
            row.StatusMark);
    }
}

void TVTRowPainter::DrawFrame(QPainter &graphics, const QPoint &at, TRowLayout::TFrame frame,
                              int faceSize, bool selected) const
{
    if (frame == TRowLayout::NoFrame)
        return;
    FollowSkin();
    const bool large = frame == TRowLayout::LargeFrame;
    const TBitmapPtr &picture =
        large ? (selected ? FLargeActive : FLargeNormal) : (selected ? FSmallActive : FSmallNormal);
    const int side = 2 * FFrameCorner + faceSize;
    DrawPicture(graphics, picture, QRect(at, QSize(side, side)), FFrameCorner);
}

void TVTRowPainter::DrawPerson(QPainter &graphics, const QRect &rect, int indent,
                               const TPersonLook &look, bool selected,
                               const TPersonLayout &layout) const
{
    const QPoint frameAt(indent + layout.FrameAt.x(), rect.y() + layout.FrameAt.y());
    DrawFrame(graphics, frameAt, layout.Frame, layout.FaceSize, selected);
    if (!look.Face.isNull()) {
        const int inset = layout.Frame == TRowLayout::NoFrame ? 0 : FFrameCorner;
        const QRect face(frameAt + QPoint(inset, inset), QSize(layout.FaceSize, layout.FaceSize));
        if (look.Grey)
            TSkinHelper::DrawGrayImage(graphics, look.Face, face);
        else
            graphics.drawImage(face, look.Face);
    }
    if (look.Mark.isNull())
        return;
    const int top = rect.y() + (rect.height() - layout.MarkSize) / 2;
    const QRect mark =
        look.MobileMark ? QRect(indent + layout.MobileLeft, top + layout.MobileDrop,
                                layout.MarkSize, layout.MarkSize)
                        : QRect(indent + layout.StatusLeft, top, layout.MarkSize, layout.MarkSize);
    graphics.drawImage(mark, look.Mark);
}

QRect TVTRowPainter::PersonFaceRect(const QRect &rect, int indent,
                                    const TPersonLayout &layout) const
{
    FollowSkin();
    const int inset = layout.Frame == TRowLayout::NoFrame ? 0 : FFrameCorner;
    const int side = 2 * inset + layout.FaceSize;
    return QRect(QPoint(indent, rect.y()) + layout.FrameAt, QSize(side, side));
}

int TVTRowPainter::PersonNameLeft(const TPersonLook &look, const TPersonLayout &layout)
{
    return look.DesktopStatus ? layout.NameLeftAfterStatus : layout.NameLeft;
}

QString TVTRowPainter::OneLine(const QString &text)
{
    QString line = text;
    for (QChar &c : line)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    return line;
}

void TVTRowPainter::DrawTextPair(QPainter &graphics, const QRect &rect, int left, int right,
                                 const TTextPair &pair)
{
    const auto centred = [&](const QString &text, const FontSpec &font, int from) {
        const QString shown = Fit(OneLine(text), font, right - from, pair.Elide);
        const int height = TSkinHelper::GetTextHeight(graphics, shown, font);
        TSkinHelper::DrawRectText(
            graphics, shown, font,
            QRect(from, rect.y() + (rect.height() - height) / 2, right - from, height));
        return shown;
    };
    if (right <= left)
        return;
    const QString text = centred(pair.Text, pair.TextFont, left);
    if (pair.Detail.isEmpty())
        return;
    const int after = left + TSkinHelper::GetTextWidth(graphics, text, pair.TextFont) +
                      (text.isEmpty() ? 0 : pair.Gap);
    if (after < right)
        centred(pair.Detail, pair.DetailFont, after);
}

void TVTRowPainter::DrawTexts(QPainter &graphics, const QRect &rect, const TListRow &row,
                              const TRowLayout &layout) const
{
    const FontSpec font = Font(layout, layout.TextColour);
    const int left = rect.x() + (row.TextLeft >= 0 ? row.TextLeft : layout.TextLeft);
    const int right = rect.x() + rect.width() - layout.RightMargin;
    int top = rect.y() + layout.TextTop;
    int height = layout.TextHeight;
    if (layout.TextTop < 0) {
        height = TSkinHelper::GetTextHeight(graphics, row.Text, font);
        top = rect.y() + (rect.height() - height) / 2;
    }
    const QString text = Fit(row.Text, font, right - left, layout.Elide);
    TSkinHelper::DrawRectText(graphics, text, font, QRect(left, top, right - left, height));
    if (row.SubText.isEmpty())
        return;
    FontSpec grey = font;
    grey.Color = layout.SubTextColour;
    if (layout.SubTextTop >= 0) {
        TSkinHelper::DrawRectText(
            graphics, Fit(row.SubText, grey, right - left, layout.Elide), grey,
            QRect(left, rect.y() + layout.SubTextTop, right - left, layout.TextHeight));
        return;
    }
    const int after = left + TSkinHelper::GetTextWidth(graphics, text, font) +
                      (text.isEmpty() ? 0 : layout.SubTextGap);
    if (after >= right)
        return;
    const QString sub = Fit(row.SubText, grey, right - after, layout.Elide);
    // An ellipsis alone says nothing.
    if (layout.Elide && sub == QStringLiteral("\u2026"))
        return;
    TSkinHelper::DrawRectText(graphics, sub, grey, QRect(after, top, right - after, height));
}

void TVTRowPainter::DrawRow(QPainter &graphics, const QRect &rect, const TListRow &row,
                            const TRowState &state, const TRowLayout &layout) const
{
    DrawBackground(graphics, rect, state);
    DrawFace(graphics, rect, row, state.Selected, layout);
    DrawTexts(graphics, rect, row, layout);
}

void TVTRowPainter::DrawHeader(QPainter &graphics, const QRect &rect, const QString &caption,
                               const TRowLayout &layout) const
{
    TSkinHelper::DrawRectText(graphics, caption, Font(layout, layout.TextColour),
                              QRect(rect.x() + layout.HeaderAt.x(), rect.y() + layout.HeaderAt.y(),
                                    rect.width() - layout.HeaderAt.x() - 2, layout.HeaderHeight));
}
