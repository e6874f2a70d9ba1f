#pragma once
// The rule of the contact actions that needs no window: the four settings a
// toggle sends.

#include "RowMenus.h"

enum class TSettingToggle { HideWhenOnline, OnlineWhenHide, NoMessage, RemindMeWhenLogin };

// What a toggle sends: hide-when-online and online-when-hidden exclude each
// other when one is switched on; the other two flip.
TContactSettings ToggleContactSetting(TContactSettings settings, TSettingToggle toggle);
