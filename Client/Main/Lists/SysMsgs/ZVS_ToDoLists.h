#pragma once
// Unit ZVS_ToDoLists: the to-do items of the system-messages window, newest
// first, flat (one 56-pixel row each) or grouped by category ("未分类" first,
// then by name). A click on an item's first line opens its link through the
// one web opener. Rows hold sids; the items are copies read under the
// manager's lock, and the add and remove signals carry the whole 64-bit sid.
// Main thread only.

#include "DateTime.h"
#include "RowMenus.h"
#include "VTBugReport.h"
#include "VTCore_ToDoLists.h"
#include "VTUI_RowActivation.h"
#include "WebAppOpener.h"
#include "ZVS_Base.h"

#include <functional>
#include <optional>
#include <vector>

class TClientSession;

inline constexpr const char *ZVS_ToDoListsUnit = "ZVS_ToDoLists";
extern const QString InvalidLinkText; // "无效链接地址！"
extern const QString NoToDoItemsText; // "无待办事宜"

// The first line of an item: its content, cut to limit characters and
// "..." when longer.
QString ToDoShownContent(const QString &content, int limit);
// "YYYY-MM-DD HH:MM:SS".
QString ToDoTimeText(TDateTime time);

// What the to-do view uses of the rest of the program beyond the session
// (its items).
struct TToDoViewLinks {
    // The opener's seams; empty members: the session's.
    TWebOpenerHost Opener;
};

class TZVS_ToDoLists : public TZVS_Base, public IVTRowActivation
{
public:
    static constexpr int CategoryKind = 0;
    static constexpr int ItemKind = 1;
    static constexpr int FlatHeight = 56;
    static constexpr int RowHeight = 28;
    static constexpr int FlatCut = 50;
    static constexpr int GroupedCut = 35;

    // grouped: one category row per category (the start-up setting).
    TZVS_ToDoLists(TClientSession &session, TVTZoneView *owner, bool grouped,
                   TToDoViewLinks links = {});

    // Fills from the manager.
    void InitWhenLoginSuccess();
    bool NoData() const { return FNoData; }
    bool Grouped() const { return FGrouped; }
    // The row of the last context click; a right click selects the row and
    // pops no menu.
    std::optional<TMenuTarget> PopupZone() const { return FPopupZone; }
    const std::vector<TToDoItem> &Items() const { return FItems; }
    // Shows the items whose content holds text (case-sensitive); all for an
    // empty text.
    void Filter(const QString &text);
    // Opens an item's link: invalid ones are told, the rest go through the
    // opener.
    void OpenLink(const QString &link);

    // ---- IVTRowActivation: the item rows, keyed by sid.
    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;

protected:
    void OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnSelectZone(TZoneSender sender, TZone *zone, const TRect &rect, bool selected) override;
    void OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y) override;
    void OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                    const QRect &rect) override;
    // The empty list says so.
    void OnDrawClient(TZoneSender sender, QPainter &graphics, const QRect &rect) override;
    void OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y,
                       int &hitTest) override;

private:
    void Added(qint64 sid);
    void Removed(qint64 sid);
    void Sort(TZoneList &zones);
    TZone *CategoryZone(TZoneList &zones, const QString &category);
    TZone *FindItemZone(TZoneList &zones, qint64 sid) const;
    const TToDoItem *ItemOf(const TZone &zone) const;
    TToDoItemManager *Manager() const;
    QString FirstLine(const TToDoItem &item, const TZone &zone) const;
    int FirstLineWidth(const TToDoItem &item, const TZone &zone) const;
    void DrawDetails(QPainter &graphics, const TToDoItem &item, const QRect &rect);
    void UpdateNoData(const TZoneList &zones);
    void Repaint();
    template <class F> void Change(F &&change);

    TClientSession &FSession;
    TToDoViewLinks FLinks;
    bool FGrouped;
    bool FNoData = true;
    std::vector<TToDoItem> FItems;
    std::optional<TMenuTarget> FPopupZone;
};
