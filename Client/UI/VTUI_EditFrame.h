#pragma once
// The theme-colour accents of the input controls and the one painter of
// their flat frame: which look a frame has is a pure function of the
// control's state, and the painter draws that look over the skin background
// under the control, copying only the border bands.

#include "VTUI_Color.h"

#include <QColor>
#include <QRect>

class QPainter;
class QWidget;

inline constexpr const char *VTUI_EditsUnit = "VTUI_Edits";

// Alphas of the accents over the theme colour.
inline constexpr int AccentLineAlpha = 200;  // the active look's outline
inline constexpr int AccentIdleAlpha = 120;  // idle frame, gradient ends
inline constexpr int AccentActiveAlpha = 80; // active frame
inline constexpr int AccentHoverAlpha = 100; // hovered box fill
inline constexpr TColor DisabledAccentColor = 0x808080;

// The current theme's colour with alpha.
QColor ThemeAccent(int alpha = 255);

enum class TFrameLook { None, Disabled, Active, Idle };

struct TFrameState {
    bool Enabled = true;
    bool Hovered = false;
    bool Focused = false;
    bool ReadOnly = false;
    bool BorderEnabled = true;
    bool Transparent = false;
};
TFrameLook ChooseFrameLook(const TFrameState &state);

// Widths of the bands copied from the frame picture: b left and right, t
// top and bottom.
struct TFrameBands {
    int Side;
    int Top;
};
inline constexpr TFrameBands EditBands{4, 3};
inline constexpr TFrameBands MemoBands{2, 2};

// Draws the frame of control in look onto painter (the control's own
// coordinates): the skin background under it, the frame, the white inner
// fill when whiteFill, and then only the bands. Nothing for TFrameLook::None.
void DrawEditFrame(QPainter &painter, QWidget *control, TFrameLook look, TFrameBands bands,
                   bool whiteFill);
