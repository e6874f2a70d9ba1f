#pragma once
// Where the page control's head puts its tabs and buttons: a pure function
// of the strip's rectangle, the tabs' natural lengths and the flags, so the
// paint and the hit tests share one result and neither needs the other to
// have run first. Rectangles are left/top/right/bottom; a tab that is not
// drawn in this layout gets an empty rectangle and can never be hit.

#include "VTUI_Rect.h"

#include <QList>

enum class TVTTabOrientation { toLeft, toTop, toRight, toBottom };

inline bool IsVerticalTabs(TVTTabOrientation orientation)
{
    return orientation == TVTTabOrientation::toLeft || orientation == TVTTabOrientation::toRight;
}

// A tab's length along the strip: the caption (0 when hidden or empty) plus
// 8, with the icon and a 4-pixel gap before it; a tab without a shown
// caption is the icon plus 8.
int NaturalTabLength(int captionLength, bool hasIcon, int iconLength);

struct TTabLayoutInput {
    TRect Head;
    bool Vertical = false;
    // Every head button is a square of this size.
    int ButtonSize = 28;
    QList<int> Lengths; // natural length of each tab, in tab order
    int FirstTabIndex = 0;
    bool FillInRow = false;
    bool AlwaysShowFirstPage = false;
    // The close button: shown for a selected page that may be closed.
    bool CloseButton = false;
    bool CustomButton = false;
    bool AttachButton = false;
};

struct TTabLayout {
    QList<TRect> TabRects; // one per tab; empty when not drawn
    TRect CloseBtnRect, CustomBtnRect, AttachBtnRect, PageUpBtnRect, PageDownBtnRect;
    bool PageButtonsShown = false;
    int FirstTabIndex = 0; // clamped to what can be shown
    int LastFirstTabIndex = 0;
    int MinFirstTabIndex = 0;
};

TTabLayout LayoutTabs(const TTabLayoutInput &in);
