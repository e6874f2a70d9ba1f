#pragma once
// The web-application edits as the server takes them: "WebApps.AddWebApp",
// "WebApps.ModifyWebApp" and "WebApps.ChangeWebAppImage" change a catalogue
// of the peer's own, each acknowledged and followed by that catalogue
// ("WebApps.GetUserWebApps[ACK]"), as the server refreshes the client's
// lists; "WebApps.UploadWebAppSetting" keeps the uploaded login file.
// Everything received is recorded for the tests.

#include "PeerScript.h"
#include "PeerWebApps.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <mutex>

namespace TestPeer
{

class TPeerWebAppStore
{
public:
    explicit TPeerWebAppStore(qint32 ownerId, QList<TPeerWebApp> apps = {})
        : FOwnerId(ownerId), FApps(std::move(apps))
    {
    }

    QList<TPeerWebApp> Apps() const;
    // The last login file uploaded, and the icon bytes last received.
    QString UploadedSetting() const;
    QByteArray LastIcon() const;

    // Installs the four answers on script.
    void Install(TPeerScript &script);
    // The catalogue as the server pushes it.
    TPeerMessage Catalogue() const;

private:
    QList<TPeerMessage> Add(const TBTDOC20 &request);
    QList<TPeerMessage> Modify(const TBTDOC20 &request);
    QList<TPeerMessage> ChangeImage(const TBTDOC20 &request);
    QList<TPeerMessage> Upload(const TBTDOC20 &request);

    mutable std::mutex FLock;
    qint32 FOwnerId;
    QList<TPeerWebApp> FApps;
    qint32 FNextId = 9000;
    QString FSetting;
    QByteArray FIcon;
};

} // namespace TestPeer
