#include "OnlineRule.h"

#include "VTCore_OtherUser.h"

bool IsShownOnline(quint8 loginStatus, quint8 mobileStatus, quint8 extStatus, quint8 ownStatus,
                   TOnlineVariant variant)
{
    const bool desktop = DesktopOnline(loginStatus);
    const bool other = mobileStatus == 1 || extStatus == 1;
    switch (variant) {
    case TOnlineVariant::Lists:
        return (desktop && ownStatus != 0) || other;
    case TOnlineVariant::MemberList:
        return desktop || other;
    case TOnlineVariant::MultiSend:
        return desktop;
    }
    return false;
}

bool IsShownOnline(const TOtherUser &user, quint8 ownStatus, TOnlineVariant variant)
{
    return IsShownOnline(user.LoginStatus, user.MobileLoginStatus, user.ExtLoginStatus, ownStatus,
                         variant);
}
