#pragma once
// A push from a peer as the server hands it on ("Server:AVChatRequest", ...):
// the sender's id and names, plus what fill adds.

#include "BTDOC20.h"

#include <QString>
#include <functional>
#include <memory>

inline std::unique_ptr<TBTDOC20> PeerPush(const QString &name, qint32 from,
                                          const std::function<void(TBTNode20 &)> &fill = {},
                                          const QString &nickname = QStringLiteral("Peer"),
                                          const QString &actualName = QStringLiteral("P. Eer"))
{
    auto doc = std::make_unique<TBTDOC20>();
    doc->SetName(name);
    TBTNode20 &top = *doc->TopNode();
    top.AddInt32(QStringLiteral("sender_userid"), from);
    top.AddWideString(QStringLiteral("sender_nickname"), nickname);
    top.AddWideString(QStringLiteral("sender_actualname"), actualName);
    if (fill)
        fill(top);
    return doc;
}
