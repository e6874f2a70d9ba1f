#include "MainDM_ContactRules.h"

namespace
{

qint16 Flip(qint16 value)
{
    return value == 0 ? 1 : 0;
}

} // namespace

TContactSettings ToggleContactSetting(TContactSettings s, TSettingToggle toggle)
{
    switch (toggle) {
    case TSettingToggle::HideWhenOnline:
        if (s.HideWhenOnline == 0) {
            s.HideWhenOnline = 1;
            s.OnlineWhenHide = 0;
        } else {
            s.HideWhenOnline = 0;
        }
        break;
    case TSettingToggle::OnlineWhenHide:
        if (s.OnlineWhenHide == 0) {
            s.OnlineWhenHide = 1;
            s.HideWhenOnline = 0;
        } else {
            s.OnlineWhenHide = 0;
        }
        break;
    case TSettingToggle::NoMessage:
        s.NoMessage = Flip(s.NoMessage);
        break;
    case TSettingToggle::RemindMeWhenLogin:
        s.RemindMeWhenLogin = Flip(s.RemindMeWhenLogin);
        break;
    }
    return s;
}
