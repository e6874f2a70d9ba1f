#include "ShareFilesView.h"

#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_Zone.h"

#include <QFontMetrics>
#include <QPainter>

namespace
{

constexpr int LookKind = 1;
constexpr int NameLeft = 52;
constexpr int NameTop = 8;
constexpr int LineHeight = 22;
constexpr int PartGap = 8;
constexpr TColor Grey = 0x7F7F7F;
constexpr TColor Green = 0x008000;
constexpr TColor Red = 0x0000C0;
constexpr TColor LinkColour = 0xC07100;

TRowLayout ShareRowLayout()
{
    TRowLayout layout;
    layout.FaceAt = {12, (ShareRowHeight - 32) / 2};
    layout.FaceSize = 32;
    layout.TextLeft = NameLeft;
    layout.TextTop = NameTop;
    layout.TextHeight = LineHeight;
    layout.RightMargin = 4;
    layout.Elide = true;
    return layout;
}

FontSpec Coloured(const TRowLayout &layout, TColor colour, bool underline = false)
{
    FontSpec font = TVTRowPainter::Font(layout, colour);
    font.Underline = underline;
    return font;
}

} // namespace

TShareFilesView::TShareFilesView(QWidget *parent) : TVTListView(parent)
{
    SetRowLayout(ShareRowLayout());
    SetModel(&FModel);
    OnDrawRowBackground = [this](QPainter &graphics, const TListRow &row, const TZone &,
                                 const QRect &rect) {
        if (row.Key.Id < 0 || row.Key.Id >= qint64(FLooks.size()))
            return false;
        const TShareRowLook &look = FLooks[size_t(row.Key.Id)];
        DrawGround(graphics, look.Ground, rect);
        return look.GroundOnly;
    };
    OnDrawRow = [this](QPainter &graphics, const TListRow &row, const TZone &zone,
                       const QRect &rect) {
        if (row.Key.Id >= 0 && row.Key.Id < qint64(FLooks.size()))
            DrawLinks(graphics, FLooks[size_t(row.Key.Id)], zone, rect);
    };
    Events.OnZoneHitTest = [this](TZoneSender, TZone *zone, const TRect &rect, int x, int y,
                                  int &hitTest) {
        const qint64 index = zone ? zone->Data.Id : -1;
        if (index < 0 || index >= qint64(FLooks.size()))
            return;
        hitTest = ShareLinkAt(FLooks[size_t(index)], rect.ToQRect(), {x, y});
        if (hitTest >= 0)
            setCursor(Qt::PointingHandCursor);
        else
            unsetCursor();
    };
    Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int hitTest) {
        if (!zone)
            return;
        zone->SetSelected(true);
        const qint64 index = zone->Data.Id;
        if (hitTest >= 0 && index >= 0 && index < qint64(FLooks.size()) && OnLink)
            OnLink(FLooks[size_t(index)].Sid, hitTest);
    };
    Events.OnDblClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
        if (zone && zone->Data.Id >= 0 && zone->Data.Id < qint64(FLooks.size()))
            ActivateRow(FLooks[size_t(zone->Data.Id)].Sid);
    };
}

TShareFilesView::~TShareFilesView()
{
    SetModel(nullptr);
}

void TShareFilesView::SetRows(std::vector<TShareRowLook> looks)
{
    FLooks = std::move(looks);
    Rebuild();
}

bool TShareFilesView::UpdateRow(TShareRowLook look)
{
    const int index = IndexOf(look.Sid);
    if (index < 0)
        return false;
    TShareRowLook &held = FLooks[size_t(index)];
    const bool iconChanged = held.Icon.cacheKey() != look.Icon.cacheKey();
    held = std::move(look);
    if (TListRow *row = FModel.Row({LookKind, index})) {
        row->Text = held.Name;
        if (iconChanged)
            row->Face = held.Icon;
    }
    FModel.RowsChanged({{LookKind, index}});
    return true;
}

bool TShareFilesView::RemoveRow(const QString &sid)
{
    const int index = IndexOf(sid);
    if (index < 0)
        return false;
    FLooks.erase(FLooks.begin() + index);
    Rebuild();
    return true;
}

const TShareRowLook *TShareFilesView::LookOf(const QString &sid) const
{
    const int index = IndexOf(sid);
    return index < 0 ? nullptr : &FLooks[size_t(index)];
}

QRect TShareFilesView::RowRect(const QString &sid)
{
    EnsureBuilt();
    const TZone *zone = ZoneOf({LookKind, IndexOf(sid)});
    if (!zone)
        return {};
    return zone->ClientRect().ToQRect();
}

bool TShareFilesView::ClickLink(const QString &sid, int link)
{
    const TShareRowLook *look = LookOf(sid);
    if (!look)
        return false;
    for (const TShareLink &candidate : look->Links)
        if (candidate.Index == link && candidate.Enabled) {
            if (OnLink)
                OnLink(sid, link);
            return true;
        }
    return false;
}

std::vector<TVTActivationRow> TShareFilesView::ActivationRows() const
{
    std::vector<TVTActivationRow> rows;
    rows.reserve(FLooks.size());
    for (const TShareRowLook &look : FLooks)
        rows.push_back({look.Sid, ShareRowText(look)});
    return rows;
}

bool TShareFilesView::ActivateRow(const QString &key)
{
    const TShareRowLook *look = LookOf(key);
    if (!look || look->Links.empty())
        return false;
    // The first link: download an entry, cancel a running job, and so on.
    const TShareLink &first = look->Links.front();
    if (first.Enabled && OnLink)
        OnLink(key, first.Index);
    return true;
}

void TShareFilesView::Rebuild()
{
    std::vector<TListRow> rows;
    rows.reserve(FLooks.size());
    for (size_t i = 0; i < FLooks.size(); ++i) {
        TListRow row;
        row.Key = {LookKind, qint64(i)};
        row.Text = FLooks[i].Name;
        row.Face = FLooks[i].Icon;
        row.Height = ShareRowHeight;
        rows.push_back(std::move(row));
    }
    FModel.Reset(std::move(rows));
}

int TShareFilesView::IndexOf(const QString &sid) const
{
    for (size_t i = 0; i < FLooks.size(); ++i)
        if (FLooks[i].Sid == sid)
            return int(i);
    return -1;
}

void TShareFilesView::DrawGround(QPainter &graphics, TShareRowGround ground, const QRect &rect)
{
    if (ground == TShareRowGround::None)
        return;
    const TBitmapPtr picture = SkinManager().GetStyleImageByName(
        ground == TShareRowGround::Hover
            ? QStringLiteral("ControlStyle\\ZoneView\\Default\\ZoneHover.png")
            : QStringLiteral("ControlStyle\\ZoneView\\Default\\ZoneSelected.png"));
    if (picture)
        TSkinHelper::DrawBackground(graphics, *picture, rect, {}, ShareRowGroundCorner);
}

void TShareFilesView::DrawLinks(QPainter &graphics, const TShareRowLook &look, const TZone &zone,
                                const QRect &rect) const
{
    const TRowLayout &layout = RowLayout();
    const int right = rect.x() + rect.width() - look.DetailsRight;
    const int top = rect.y() + ShareLinkTop;
    int left = rect.x() + NameLeft;
    const auto part = [&](const QString &text, const FontSpec &font) {
        if (left >= right || text.isEmpty())
            return;
        const QFont pixel = font.ToPixelFont();
        const QString shown = QFontMetrics(pixel).elidedText(text, Qt::ElideRight, right - left);
        TSkinHelper::DrawRectText(graphics, shown, font,
                                  QRect(left, top, right - left, LineHeight));
        left += TSkinHelper::GetTextWidth(graphics, shown, pixel);
    };
    const FontSpec grey = Coloured(layout, look.Failed ? Red : Grey);
    for (const QString &detail : look.Details) {
        part(detail, grey);
        left += look.Kind == TShareRowKind::Entry ? PartGap : 0;
    }
    part(look.Progress, Coloured(layout, Green));
    for (const TShareLink &link : look.Links) {
        const QRect box = ShareLinkRect(link, rect);
        const bool hot = link.Enabled && zone.HitTestIndex == link.Index;
        TSkinHelper::DrawRectText(graphics, link.Text,
                                  Coloured(layout, link.Enabled ? LinkColour : Grey, hot),
                                  QRect(box.left(), top, box.width() + 8, LineHeight));
    }
}
