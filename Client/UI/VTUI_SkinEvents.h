#pragma once
// The events the skin manager sends to every registered window when the
// skin changes. Their numbers are those of the window messages the forms
// have always answered, so they stay recognisable in traces; all lie above
// QEvent::User.

#include <QEvent>

inline constexpr int WM_SKINCHANGETHEME = 10025;
inline constexpr int WM_SKINCHANGECOLOR = 10026;
inline constexpr int WM_SKINCHANGEBACKGROUND = 10027;
// Posted by a skinned form to itself to repaint after a change.
inline constexpr int WM_SKINREPAINT = 10028;
// The popup manager's own: hide every popup, close the popups.
inline constexpr int WM_HIDEPOPUPFORMS = 10029;
inline constexpr int WM_CLOSEPOPUPFORMS = 10030;

static_assert(WM_SKINCHANGETHEME > QEvent::User && WM_CLOSEPOPUPFORMS < QEvent::MaxUser);

inline constexpr QEvent::Type SkinChangeThemeEvent = QEvent::Type(WM_SKINCHANGETHEME);
inline constexpr QEvent::Type SkinChangeColorEvent = QEvent::Type(WM_SKINCHANGECOLOR);
inline constexpr QEvent::Type SkinChangeBackgroundEvent = QEvent::Type(WM_SKINCHANGEBACKGROUND);
inline constexpr QEvent::Type SkinRepaintEvent = QEvent::Type(WM_SKINREPAINT);
inline constexpr QEvent::Type HidePopupFormsEvent = QEvent::Type(WM_HIDEPOPUPFORMS);
inline constexpr QEvent::Type ClosePopupFormsEvent = QEvent::Type(WM_CLOSEPOPUPFORMS);

// A skin event: only its type matters.
class TSkinEvent : public QEvent
{
public:
    explicit TSkinEvent(QEvent::Type type) : QEvent(type) {}
};
