#pragma once
// The system buttons of a skinned form and its sizing edges, as pure
// functions of the client size and the cursor: the button layout and hit
// test, the Help button of the login and main forms, the fade counters, the
// sizing hit test and the geometry of a manual resize.

#include "VTUI_FormGeometry.h"

#include <QPoint>
#include <QRect>
#include <Qt>
#include <array>
#include <optional>

// Button indexes: as the forms store the hot button.
inline constexpr int sbNone = -1;
inline constexpr int sbClose = 0;
inline constexpr int sbMaximize = 1;
inline constexpr int sbMinimize = 2;
inline constexpr int sbHelp = 3;

inline constexpr int SysBtnHeight = 18;
inline constexpr int SysBtnCloseWidth = 36;
inline constexpr int SysBtnWidth = 26;
// The Help button of the login and main forms sits where it would be left of
// all three others, whichever are shown.
inline constexpr int HelpBtnRightOffset = 114;
inline constexpr int HelpBtnSeparatorOffset = 89;
inline constexpr int HelpBtnsExtraWidth = 20;

// Which buttons a form shows.
struct TSysBtnSet {
    TBorderIcons Icons = DefaultBorderIcons;
    bool ShowMaxButton = true;
    TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
};

// The shown buttons from the right edge leftwards, each 18 high at y = 0:
// close (36 wide), maximise (26), minimise (26); empty rectangles for the
// hidden ones. Indexed by sbClose, sbMaximize, sbMinimize.
std::array<TRect, 3> SysBtnRects(int clientWidth, const TSysBtnSet &set);

// The rectangle covering the shown buttons; (width, 0, width, 18) without a
// border.
TRect SysBtnsRect(int clientWidth, const TSysBtnSet &set);

// The button containing the point, or sbNone.
int HitTestSysBtns(const QPoint &point, int clientWidth, const TSysBtnSet &set);

// The one-pixel separators, left of the maximise and of the minimise button
// when shown: the x of each (the button to the right's left edge - 1).
std::array<std::optional<int>, 2> SysBtnSeparators(int clientWidth, const TSysBtnSet &set);

// The Help button of the login and main forms.
TRect HelpBtnRect(int clientWidth);

// The opacity of a button's hover picture drawn over its normal picture
// while it fades out: the counter x 0.1, never below 0.
qreal FadeOpacity(int shade);

// The fade counters of the four buttons, 10 down to 0.
struct TSysBtnShades {
    static constexpr int Full = 10;
    std::array<int, 4> Shade{}; // by button index, sbHelp included

    // Starts the fade of a button; false for sbNone.
    bool Start(int button);
    // One tick: every positive counter drops by one. True while any is left.
    bool Tick();
    bool Running() const;
};

// Which edges the point sizes the form by: 8-pixel corners, then 4-pixel
// edges, each test inclusive at both ends (so the point at the client width
// still counts). Nothing for a maximised form, no border, or a style that
// cannot be sized.
Qt::Edges HitTestSizing(const QPoint &client, const QSize &clientSize, TFormBorderStyle style,
                        bool maximised);
bool IsSizeableStyle(TFormBorderStyle style);

// The pointer shape over sizing edges; Qt::ArrowCursor over none.
Qt::CursorShape SizingCursor(Qt::Edges edges);

// The form's new geometry when its edges are dragged by delta from start,
// held within the limits (the opposite edges stay put).
QRect ResizeByDrag(const QRect &start, Qt::Edges edges, const QPoint &delta, const QSize &minimum,
                   const QSize &maximum);
