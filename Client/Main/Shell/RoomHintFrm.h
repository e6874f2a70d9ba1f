#pragma once
// Unit RoomHintFrm: the discussion-group notice ("讨论组提示"), the twin of
// the group notice (GroupHintFrm) for rooms.

#include "GroupHintFrm.h"

class TRoom;

inline constexpr const char *RoomHintFrmUnit = "RoomHintFrm";

class TfrmRoomHint : public TGroupRoomHintForm
{
public:
    explicit TfrmRoomHint(TClientSession &session, QWidget *parent = nullptr);
    qint32 RoomId() const { return Id; }
    void SetRoom(const std::shared_ptr<TRoom> &Room, bool clickable);
};

void OpenRoomHintForm(TClientSession &session, const std::shared_ptr<TRoom> &Room,
                      const QString &Text, bool Clickable, bool AutoClose, qint32 CloseDelay);
void CloseAllRoomHintForms();
QList<TfrmRoomHint *> RoomHintForms();
