#pragma once
// The file-transfer manager's engine side in tests: options as fields, every
// user known (but 404) under made-up names, strangers and receipts recorded.

#include "VTCore_FileTrans.h"

#include <utility>
#include <vector>

class THost : public IFileTransHost
{
public:
    quint8 SafeLevel() const override { return Level; }
    bool RenameExecuteFile() const override { return Rename; }
    QString P2PServerHost() const override { return QStringLiteral("127.0.0.1"); }
    int P2PServerPort() const override { return Port; }
    bool FindOtherUser(qint32 userId, QString &nickName, QString &actualName) const override
    {
        nickName = QStringLiteral("nick%1").arg(userId);
        actualName = QStringLiteral("actual%1").arg(userId);
        return userId != 404;
    }
    void StrangerNeeded(qint32 userId, const QString &, const QString &) override
    {
        Strangers.push_back(userId);
    }
    void SendOfflineFilesReceipt(qint32 userId, const QString &content) override
    {
        Receipts.push_back({userId, content});
    }

    quint8 Level = 0;
    bool Rename = true;
    int Port = 0;
    std::vector<qint32> Strangers;
    std::vector<std::pair<qint32, QString>> Receipts;
};
