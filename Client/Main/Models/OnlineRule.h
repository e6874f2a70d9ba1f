#pragma once
// Whether a user's row shows the user online (face in colour). The lists,
// the member list of a group window and the multi-send window each follow
// their own variant of the rule; all three live here so they stay side by
// side. Login statuses: 0 offline, 1 online, 2 away, 3 busy, 4 quiet,
// 5 hidden.

#include <QtGlobal>

class TOtherUser;

enum class TOnlineVariant {
    // The main window's lists: the desktop status counts only while the own
    // user is not offline; a phone or third client always counts.
    Lists,
    // A group window's member list and the department counts: any client
    // online, whatever the own status.
    MemberList,
    // The multi-send receivers: the desktop status only.
    MultiSend,
};

// Online on the desktop: neither offline (0) nor hidden (5).
constexpr bool DesktopOnline(quint8 loginStatus)
{
    return loginStatus != 0 && loginStatus != 5;
}

bool IsShownOnline(quint8 loginStatus, quint8 mobileStatus, quint8 extStatus, quint8 ownStatus,
                   TOnlineVariant variant);
bool IsShownOnline(const TOtherUser &user, quint8 ownStatus, TOnlineVariant variant);
