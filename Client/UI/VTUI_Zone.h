#pragma once
// One row of a zone view and the owned list of its children. Zones form a
// tree: a page owns its root list, a list owns its zones, a zone owns its
// child list. Nothing here locks: callers hold the view's zone-list lock.

#include "VTUI_Rect.h"

#include <QString>
#include <QtGlobal>
#include <functional>
#include <memory>
#include <vector>

inline constexpr const char *VTUI_ListsUnit = "VTUI_Lists";

class TVTZonePage;
class IZoneViewHost;
class TZoneList;

// What the owner hangs on a zone: a kind and an id it looks its record up by
// when it acts, never a pointer to a manager's record (a push may free it).
struct TZoneData {
    int Kind = 0;
    qint64 Id = 0;
    friend constexpr bool operator==(const TZoneData &, const TZoneData &) = default;
};

// ListPosition values written by the display rebuild.
enum : quint8 { zlpMiddle = 0, zlpFirst = 1, zlpLast = 2 };

class TZone
{
public:
    TZone(TVTZonePage *page, TZone *parent);
    ~TZone();
    TZone(const TZone &) = delete;
    TZone &operator=(const TZone &) = delete;

    // Copies the owner's and interaction fields; not the children, the place
    // in the tree or the display geometry. Fires nothing, marks nothing.
    void Assign(const TZone &source);

    void SetZoneName(const QString &value);
    void SetHeight(int value); // values <= 0 are ignored
    void SetVisible(bool value);
    void SetSelected(bool value);
    void SetExpanded(bool value);
    void SetBlinking(bool value);

    const QString &ZoneName() const { return FZoneName; }
    int Height() const { return FHeight; }
    bool Visible() const { return FVisible; }
    bool Selected() const { return FSelected; }
    bool Expanded() const { return FExpanded; }
    bool Blinking() const { return FBlinking; }

    // The rectangle as the events receive it: ZoneRect moved by minus the
    // page's scroll offsets of the last rebuild.
    TRect ClientRect() const;

    // Starts the hover fade-out (Shade 10) when the view fades, registering
    // the zone with its page's fading set; otherwise Shade stays 0.
    void StartFade();

    int Level = 0;
    quint8 ListPosition = zlpMiddle;
    int Width = 100;
    bool MouseOver = false;
    bool MouseDown = false;
    TZoneData Data;
    int Tag = 0;
    int ZoneKind = 0;
    bool BlinkTick = false;
    int BlinkState = 0;
    int Shade = 0;
    TRect ZoneRect;
    int HitTestIndex = -1;
    // True while the zone is in its page's display list.
    bool InDisplayList = false;

    std::unique_ptr<TZoneList> Zones;
    IZoneViewHost *ZoneView = nullptr;
    TVTZonePage *Page = nullptr;
    TZone *Parent = nullptr;

private:
    // The page's resets write the flags directly, as the setters' walks do.
    friend class TVTZonePage;
    void ChangeAndMark(const std::function<void()> &store);

    QString FZoneName;
    int FHeight = 30;
    bool FVisible = true;
    bool FSelected = false;
    bool FExpanded = false;
    bool FBlinking = false;
};

// Compare of two zones: negative, zero or positive.
using TZoneCompare = std::function<int(TZone *, TZone *)>;
using TZoneCompareFunc = int (*)(TZone *, TZone *);

class TZoneList
{
public:
    TZoneList(TVTZonePage *page, TZone *parent);
    ~TZoneList();
    TZoneList(const TZoneList &) = delete;
    TZoneList &operator=(const TZoneList &) = delete;

    TZone *Add();
    TZone *Insert(int index);
    void Delete(int index);
    int Remove(TZone *zone); // former index, -1 when absent
    int IndexOf(const TZone *zone) const;
    int GetCount() const { return int(FList.size()); }
    int Count() const { return GetCount(); }
    TZone *GetItems(int index) const;
    TZone *Items(int index) const { return GetItems(index); }
    void Move(int currentIndex, int newIndex);
    void Clear();

    void Sort(TZoneCompareFunc compare);
    void SortList(const TZoneCompare &compare);
    // Sort only first..last inclusive; a range outside the list is reported
    // and sorts nothing.
    void SortEx(TZoneCompareFunc compare, int first, int last);
    void SortListEx(const TZoneCompare &compare, int first, int last);

    IZoneViewHost *ZoneView = nullptr;
    TVTZonePage *Page = nullptr;
    TZone *Parent = nullptr;

private:
    void MarkPage();
    void QuickSort(const TZoneCompare &compare, int first, int last);

    std::vector<std::unique_ptr<TZone>> FList;
};
