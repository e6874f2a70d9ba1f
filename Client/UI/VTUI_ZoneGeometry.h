#pragma once
// The display geometry of a zone page as pure functions, so the view calls
// them at paint and input time and tests need no widget: the stacking pass,
// the scroll bars and their thumbs, the rows that enter the display list,
// scrolling, the key table and the wheel.

#include "VTUI_Rect.h"

class TVTZonePage;

inline constexpr int ZoneBarSize = 15;  // bar thickness and arrow size
inline constexpr int ZoneMinThumb = 22; // shortest thumb
inline constexpr int ZoneWheelStep = 5; // pixels per wheel notch

// The zone area less the horizontal (vertical) bar when the page shows it.
int ZoneClientHeight(const TVTZonePage &page, const TRect &displayRect);
int ZoneClientWidth(const TVTZonePage &page, const TRect &displayRect);

// Brings the page's display up to date for the zone area displayRect
// (client coordinates): the zones are stacked again only when the page is
// marked for a rebuild or the area changed; then the bars are decided, the
// positions clamped into their ranges, the bar geometry laid out (and
// cleared for a hidden bar), and the display list picked by binary search
// over the stacked positions for the window at the final position.
void RebuildDisplay(TVTZonePage &page, const TRect &displayRect);

struct TZoneThumb {
    int Size = ZoneMinThumb;
    int Travel = 0;
    int Pos = 0;
};

// A thumb on a bar of barLength (arrows included) showing visible of
// content at position of max: at least ZoneMinThumb long; at the start when
// max <= 0 or when the thumb fills the track.
TZoneThumb ZoneThumbGeometry(int barLength, int visible, int content, int position, int max);

// The scroll position a thumb offset stands for (0 without travel).
int ZoneThumbToPosition(int thumbPos, int travel, int max);

// Grabbing a thumb at a pointer coordinate along its bar, and dragging it
// there: the thumb offset follows the pointer within its travel and the
// scroll position follows the thumb. A drag answers whether the position
// changed.
void GrabVertThumb(TVTZonePage &page, int y);
bool DragVertThumb(TVTZonePage &page, int y);
void GrabHorzThumb(TVTZonePage &page, int x);
bool DragHorzThumb(TVTZonePage &page, int x);

// What a pointer at a point does to the three parts of a bar: outside the
// bar it is not on the bar; on a part, that part takes the pressed and
// hover flags given and the other two lose theirs; on the bare track the
// flags stay.
struct TScrollPartFlags {
    bool UpDown = false, UpHover = false;
    bool ThumbDown = false, ThumbHover = false;
    bool DownDown = false, DownHover = false;
    void Clear() { *this = {}; }
};
bool HitScrollParts(const TRect &bar, const TRect &up, const TRect &thumb, const TRect &down, int x,
                    int y, bool mouseDown, bool mouseIn, TScrollPartFlags &flags);

// Scrolls by pixels (negative up or left) when the page shows that bar,
// within 0..max. Answers whether the position changed.
bool ScrollVertBy(TVTZonePage &page, int pixels);
bool ScrollHorzBy(TVTZonePage &page, int pixels);

// What a key does to a zone view.
struct TZoneKeyAction {
    enum TKind { None, DblClick, ScrollVert, ScrollHorz } Kind = None;
    int Pixels = 0;
    friend constexpr bool operator==(const TZoneKeyAction &, const TZoneKeyAction &) = default;
};
TZoneKeyAction ZoneKeyAction(int qtKey);

// Turns high-resolution wheel deltas into whole notches (120 units each);
// the remainder waits for the next delta.
class TZoneWheel
{
public:
    // Pixels to scroll down (negative: up) for a vertical angle delta, whose
    // positive values turn the wheel away from the user.
    int Take(int angleDeltaY);

private:
    int FRest = 0;
};
