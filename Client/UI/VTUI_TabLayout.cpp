#include "VTUI_TabLayout.h"

#include <algorithm>

namespace
{

// The strip in its own axes: "along" runs with the tabs, "across" is its
// thickness; the vertical strip is the horizontal one with x and y swapped.
struct TStrip {
    bool Vertical;
    int AlongStart, AlongEnd, AcrossStart, AcrossEnd;

    TRect Rect(int along0, int across0, int along1, int across1) const
    {
        return Vertical ? TRect{across0, along0, across1, along1}
                        : TRect{along0, across0, along1, across1};
    }
    // A button square centred across the strip, from along0.
    TRect Button(int along0, int size) const
    {
        const int inset = (AcrossEnd - AcrossStart - size) / 2;
        return Rect(along0, AcrossStart + inset, along0 + size, AcrossEnd - inset);
    }
};

} // namespace

int NaturalTabLength(int captionLength, bool hasIcon, int iconLength)
{
    if (captionLength <= 0)
        return iconLength + 8;
    return captionLength + 8 + (hasIcon ? iconLength + 4 : 0);
}

TTabLayout LayoutTabs(const TTabLayoutInput &in)
{
    const TStrip strip =
        in.Vertical ? TStrip{true, in.Head.Top, in.Head.Bottom, in.Head.Left, in.Head.Right}
                    : TStrip{false, in.Head.Left, in.Head.Right, in.Head.Top, in.Head.Bottom};
    const int count = int(in.Lengths.size());
    const int size = in.ButtonSize;
    TTabLayout out;
    out.TabRects.resize(count);
    out.MinFirstTabIndex = in.AlwaysShowFirstPage ? 1 : 0;

    // Buttons from the end backwards.
    int used = 0;
    auto place = [&](TRect &rect) {
        rect = strip.Button(strip.AlongEnd - used - size, size);
        used += size;
    };
    if (in.CloseButton)
        place(out.CloseBtnRect);
    if (in.CustomButton)
        place(out.CustomBtnRect);

    if (in.FillInRow) {
        if (in.AttachButton)
            place(out.AttachBtnRect);
        out.FirstTabIndex = out.LastFirstTabIndex = out.MinFirstTabIndex;
        if (count == 0)
            return out; // nothing to share the strip among
        const int length = strip.AlongEnd - used - strip.AlongStart;
        const int share = length / count;
        int pos = strip.AlongStart;
        for (int i = 0; i < count; ++i) {
            const int tab = i == count - 1 ? strip.AlongStart + length - pos : share;
            out.TabRects[i] = strip.Rect(pos, strip.AcrossStart, pos + tab, strip.AcrossEnd);
            pos += tab;
        }
        return out;
    }

    int first = std::max(in.FirstTabIndex, out.MinFirstTabIndex);
    if (count > 0)
        first = std::min(first, count - 1);
    out.FirstTabIndex = first;
    // The fixed first tab is never part of the scrolled run as well.
    const bool fixedFirst = in.AlwaysShowFirstPage && count > 0;
    const int runStart = std::max(first, fixedFirst ? 1 : 0);
    int total = fixedFirst ? in.Lengths[0] : 0;
    for (int i = runStart; i < count; ++i)
        total += in.Lengths[i];
    if (in.AttachButton)
        total += size;
    out.PageButtonsShown =
        strip.AlongEnd - strip.AlongStart - used < total || first > out.MinFirstTabIndex;
    if (out.PageButtonsShown) {
        if (in.AttachButton)
            place(out.AttachBtnRect);
        place(out.PageDownBtnRect);
        place(out.PageUpBtnRect);
    }

    const int areaEnd = strip.AlongEnd - used;
    int pos = strip.AlongStart;
    int drawn = 0;
    auto lay = [&](int i) {
        const int end = pos + in.Lengths[i];
        if (end > areaEnd)
            return false;
        out.TabRects[i] = strip.Rect(pos, strip.AcrossStart, end, strip.AcrossEnd);
        pos = end;
        ++drawn;
        if (!out.PageButtonsShown && in.AttachButton)
            out.AttachBtnRect = strip.Button(end, size);
        return true;
    };
    bool room = !fixedFirst || lay(0);
    for (int i = runStart; room && i < count; ++i)
        room = lay(i);
    out.LastFirstTabIndex = count - drawn + (in.AlwaysShowFirstPage ? 1 : 0);
    return out;
}
