#pragma once
// What the file-transfer manager asks of the engine: the file-transfer
// options, the peer-to-peer server, the names of a known user, the contact
// manager's stranger list, and the chat manager for the offline receipt.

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
    void SendOfflineFilesReceipt(qint32 userId, const QString &content) override;

private:
    TVelotalkClient &FClient;
};
