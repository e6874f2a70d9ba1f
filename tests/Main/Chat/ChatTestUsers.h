// The peers the chat window tests know: plain user records kept by id.
#pragma once

#include "VTCore_OtherUser.h"

#include <QHash>
#include <QString>
#include <memory>

inline TOtherUserPtr PutChatPeer(QHash<qint32, TOtherUserPtr> &users, qint32 id,
                                 const QString &name, quint8 status, quint8 mobile = 0)
{
    auto user = std::make_shared<TOtherUser>();
    user->UserId = id;
    user->NickName = name;
    user->LoginStatus = status;
    user->MobileLoginStatus = mobile;
    users[id] = user;
    return user;
}
