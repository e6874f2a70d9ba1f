#pragma once
// The rules of the contact actions that need no window: the four settings a
// toggle sends and the receivers of a contact group's multi-send.

#include <QStringList>
#include <optional>

class TContactGroup;

// The four settings of a contact or contact group, always sent together.
struct TContactSettings {
    qint16 HideWhenOnline = 0;
    qint16 OnlineWhenHide = 0;
    qint16 RemindMeWhenLogin = 0;
    qint16 NoMessage = 0;
    bool operator==(const TContactSettings &) const = default;
};

enum class TSettingToggle { HideWhenOnline, OnlineWhenHide, NoMessage, RemindMeWhenLogin };

// What a toggle sends: hide-when-online and online-when-hidden exclude each
// other when one is switched on; the other two flip.
TContactSettings ToggleContactSetting(TContactSettings settings, TSettingToggle toggle);

// The user ids of the group's contacts except ownUserId, as decimal texts;
// nothing when the group has no contacts at all. Caller holds the lock.
std::optional<QStringList> ContactGroupReceivers(const TContactGroup &group, qint32 ownUserId);
