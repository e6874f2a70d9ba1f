#pragma once
// What a group or room conversation window changes of its record: the
// unread counter, reset under the manager's lock once the window has shown
// the queued messages. A record that is gone is left alone.

#include <QtGlobal>

class TGroupManager;
class TRoomManager;

void ResetGroupChatUnread(TGroupManager &groups, qint32 id);
void ResetGroupChatUnread(TRoomManager &rooms, qint32 id);
