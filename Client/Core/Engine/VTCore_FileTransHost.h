#pragma once
// What the file-transfer manager asks of the engine: the file-transfer
// options, the peer-to-peer server, the names of a known user, and the
// contact manager's stranger list.

#include "VTCore_FileTrans.h"

class TVelotalkClient;

class TEngineFileTransHost final : public IFileTransHost
{
public:
    explicit TEngineFileTransHost(TVelotalkClient &client) : FClient(client) {}

    quint8 SafeLevel() const override;
    bool RenameExecuteFile() const override;
    QString P2PServerHost() const override;
    int P2PServerPort() const override;
    bool FindOtherUser(qint32 userId, QString &nickName, QString &actualName) const override;
    void StrangerNeeded(qint32 userId, const QString &nickName, const QString &actualName) override;

private:
    TVelotalkClient &FClient;
};
