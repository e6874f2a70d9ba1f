// The contacts view's rows: how group and contact rows are drawn, what the
// pointer over a face opens, and the selected face's animation.
#include "ClientSession.h"
#include "OnlineRule.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_ZoneView.h"
#include "ZVS_Contacts.h"
#include "uDialogWizard.h"

#include <QFontMetrics>
#include <QPainter>

namespace
{

constexpr TColor Grey = 0x7F7F7F;
constexpr TColor Red = 0x0000FF;

FontSpec Font(int size, TColor colour)
{
    FontSpec font = TVTRowPainter::Font({}, colour);
    font.Size = size;
    return font;
}

// One text after another on a line, from left up to right, each on one
// line and ended with an ellipsis where it does not fit; top and height of
// each box, or centred on rect's height when height is 0. Gives where the
// next text would start.
int DrawRun(QPainter &graphics, const QString &text, const FontSpec &font, int left, int right,
            int top, int height)
{
    if (text.isEmpty() || right <= left)
        return left;
    const QFont pixel = font.ToPixelFont();
    const QString shown =
        QFontMetrics(pixel).elidedText(TVTRowPainter::OneLine(text), Qt::ElideRight, right - left);
    const int textHeight = TSkinHelper::GetTextHeight(graphics, shown, font);
    const int boxTop = height > 0 ? top : top - textHeight / 2;
    const int boxHeight = height > 0 ? height : textHeight;
    TSkinHelper::DrawRectText(graphics, shown, font, QRect(left, boxTop, right - left, boxHeight));
    return left + TSkinHelper::GetTextWidth(graphics, shown, font);
}

void DrawPicture(QPainter &graphics, const TBitmapPtr &picture, int x, int y)
{
    if (picture && !picture->isNull())
        graphics.drawImage(QPoint(x, y), *picture);
}

// Flips a blinking zone's state once per tick of the view's blink timer.
void StepBlink(TZone &zone)
{
    if (zone.Blinking() && zone.BlinkTick) {
        zone.BlinkState = zone.BlinkState == 0 ? 1 : 0;
        zone.BlinkTick = false;
    }
}

} // namespace

TRect TZVS_Contacts::FaceSquare(const TRect &zone, bool large, int corner)
{
    const int side = 2 * corner + (large ? 40 : 20);
    return TRect::FromBounds(zone.Left + 6, zone.Top + 4, side, side);
}

void TZVS_Contacts::OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                               const QRect &rect)
{
    TZVS_Base::OnDrawZone(sender, graphics, zone, rect);
    Guarded(Site("OnDrawZone"), [&] {
        if (!zone)
            return;
        if (ContactKind == zone->Data.Kind)
            DrawContact(graphics, *zone, rect);
        else
            DrawGroup(graphics, *zone, rect);
    });
}

void TZVS_Contacts::DrawGroup(QPainter &graphics, TZone &zone, const QRect &rect)
{
    StepBlink(zone);
    // A blinking header vanishes every other tick.
    if (zone.Blinking() && zone.BlinkState == 1)
        return;
    TContactManager *contacts = Contacts();
    const std::optional<TContactGroupHead> head =
        contacts ? ReadContactGroupHead(*contacts, qint32(zone.Data.Id)) : std::nullopt;
    if (!head)
        return;
    const TContactGroupCopy &group = head->Group;
    const int x = rect.x();
    const int middle = rect.y() + rect.height() / 2;
    DrawPicture(graphics, zone.Expanded() ? Expanded : Collapsed, x, rect.y() + 4);
    int right = x + rect.width() - 2;
    if (group.RemindMeWhenLogin == 1)
        right -= 16;
    if (group.NoMessage == 1)
        right -= 16;
    int left = DrawRun(graphics, group.Name, Font(12, clBlack), x + 16, right, middle, 0);
    left = DrawRun(graphics, QStringLiteral("[%1/%2]").arg(head->Online).arg(head->Total),
                   Font(11, clBlack), left, right, middle, 0);
    if (group.Id < 3)
        return;
    left += 2;
    for (const auto &[on, picture] :
         {std::pair{group.HideWhenOnline == 1, FMarks.HideWhenOnline},
          std::pair{group.OnlineWhenHide == 1, FMarks.OnlineWhenHide},
          std::pair{group.NoMessage == 1, FMarks.NoMessage},
          std::pair{group.RemindMeWhenLogin == 1, FMarks.RemindMeWhenLogin}}) {
        if (!on)
            continue;
        // A name that fills the row leaves no room: no mark beyond it.
        if (picture && !picture->isNull() && left + picture->width() <= x + rect.width())
            DrawPicture(graphics, picture, left,
                        rect.y() + (rect.height() - picture->height()) / 2);
        left += 16;
    }
}

namespace
{

TPersonLayout ContactFaceLayout(bool large)
{
    TPersonLayout layout;
    layout.Frame = large ? TRowLayout::LargeFrame : TRowLayout::SmallFrame;
    layout.FrameAt = large ? QPoint(6, 4) : QPoint(6, 2);
    layout.FaceSize = large ? 40 : 20;
    layout.StatusLeft = 32;
    layout.MobileLeft = 16;
    layout.MobileDrop = 6;
    return layout;
}

} // namespace

void TZVS_Contacts::DrawContact(QPainter &graphics, TZone &zone, const QRect &rect)
{
    StepBlink(zone);
    // A blinking contact jumps a pixel up and left every other tick.
    const QPoint origin =
        zone.Blinking() && zone.BlinkState == 0 ? rect.topLeft() - QPoint(1, 1) : rect.topLeft();
    const int x0 = origin.x();
    const int y0 = origin.y();
    TContactManager *contacts = Contacts();
    const qint32 groupId = zone.Parent ? qint32(zone.Parent->Data.Id) : 0;
    const std::optional<TContactRowCopy> row =
        contacts ? ReadContactRow(*contacts, groupId, qint32(zone.Data.Id)) : std::nullopt;
    if (!row)
        return;
    const quint8 own = OwnStatus();
    const bool online = IsShownOnline(row->LoginStatus, row->MobileStatus, row->ExtStatus, own,
                                      TOnlineVariant::Lists);
    const bool large = Large(zone);

    // The face: its own (a selected one animating while shown online), else
    // the default face by sex, size and presence.
    const TContactFace face =
        ReadContactFace(*contacts, groupId, row->UserId, RowFaceStep(online, zone.Selected()));
    if (face.Animated && online && zone.Selected())
        if (TVTZoneView *view = ZoneView())
            view->OpenPaintTimer();
    const TPersonLook look =
        PersonLookOf({face.Frame, online, row->Sex, row->LoginStatus, row->MobileStatus, large});
    const TPersonLayout layout = ContactFaceLayout(large);
    const bool desktop = DesktopOnline(row->LoginStatus);
    const QRect shifted(origin, rect.size());
    // Large rows place their marks apart from the painter's small layout.
    TPersonLook faceOnly = look;
    if (large)
        faceOnly.Mark = QImage();
    Painter.DrawPerson(graphics, shifted, x0, faceOnly, zone.Selected(), layout);
    if (large && !look.Mark.isNull()) {
        const QRect mark =
            look.MobileMark ? QRect(x0 + 26, y0 + 21, 32, 32) : QRect(x0 + 54, y0 + 4, 16, 16);
        graphics.drawImage(mark, look.Mark);
    }

    // Texts.
    const int X = rect.x();
    const int W = rect.width();
    int right = X + W - 2;
    if (!large) {
        if (row->RemindMeWhenLogin == 1)
            right = X + W - 20;
        if (row->NoMessage == 1)
            right -= 18;
        // Narrowed even when no mark shows (the own status decides that).
        if (row->HideWhenOnline == 1 || row->OnlineWhenHide == 1)
            right -= 18;
    }
    const QString id = FStyle.ShowUserId ? QString::number(row->UserId) : QString();
    if (large) {
        const int top = y0 + 4;
        int left = DrawRun(graphics, row->Name, Font(12, clBlack), x0 + (desktop ? 70 : 54), right,
                           top, 22);
        DrawRun(graphics, id, Font(11, Red), left, right, top, 22);
        DrawRun(graphics, row->Signature, Font(12, Grey), x0 + 54, right, y0 + 20, 22);
    } else {
        const int middle = y0 + rect.height() / 2;
        int left = DrawRun(graphics, row->Name, Font(12, clBlack), x0 + (desktop ? 48 : 32), right,
                           middle, 0);
        left = DrawRun(graphics, id, Font(11, Red), left, right, middle, 0);
        DrawRun(graphics, row->Signature, Font(12, Grey), left, right, middle, 0);
    }

    // Setting marks, from the right edge leftwards.
    const int markTop = large ? y0 + 4 : y0 + (rect.height() - 16) / 2;
    DrawContactMarks(graphics, FMarks, ContactMarkFlagsOf(*row), own, x0 + W, markTop);
}

void TZVS_Contacts::OnPaintTimer(TZoneSender sender, TZone *zone, const TRect &rect, bool &handle,
                                 bool &redraw)
{
    TZVS_Base::OnPaintTimer(sender, zone, rect, handle, redraw);
    Guarded(Site("OnPaintTimer"), [&] {
        if (!IsContact(zone) || !zone->Selected())
            return;
        TContactManager *contacts = Contacts();
        const qint32 groupId = zone->Parent ? qint32(zone->Parent->Data.Id) : 0;
        const std::optional<TContactRowCopy> row =
            contacts ? ReadContactRow(*contacts, groupId, qint32(zone->Data.Id)) : std::nullopt;
        if (!row)
            return;
        const bool moving = DesktopOnline(row->LoginStatus);
        const TContactFace face = ReadContactFace(*contacts, groupId, row->UserId,
                                                  moving ? TFaceStep::Next : TFaceStep::Keep);
        if (!face.Animated)
            return;
        handle = true;
        TVTZoneView *view = ZoneView();
        if (!moving || !view)
            return;
        // The timer sleeps until the next frame, and a new frame repaints the
        // face alone (a pixel more up and left for a blinking row's jump).
        view->PaintTimerDueIn(face.DueMs);
        if (face.Moved) {
            const QRect square =
                Painter.PersonFaceRect(rect.ToQRect(), rect.Left, ContactFaceLayout(Large(*zone)));
            view->RedrawRect(TRect::FromQRect(square.adjusted(-1, -1, 0, 0)));
        }
    });
}

void TZVS_Contacts::OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y,
                                  int &hitTest)
{
    TZVS_Base::OnZoneHitTest(sender, zone, rect, x, y, hitTest);
    Guarded(Site("OnZoneHitTest"), [&] {
        TVTZoneView *view = ZoneView();
        if (zone && FLinks.Wizard) {
            const TRect face = FaceSquare(rect, Large(*zone), FrameCornerSize);
            if (IsContact(zone) && face.Contains(x, y)) {
                const QRect square = face.ToQRect();
                FLinks.Wizard->ShowPersonCard(
                    TPersonCardKind::Contact, qint32(zone->Data.Id), HostGeometry(view),
                    view ? QRect(view->mapToGlobal(square.topLeft()), square.size()) : square);
            } else {
                FLinks.Wizard->HideCards();
            }
        }
        if (hitTest == -1 && view)
            view->setToolTip(QString());
    });
}
