#pragma once
// The block server's picture service: faces and photos the peer holds by
// server file name, the downloads of them ("Users.DownloadFaceFile",
// "Users.DownloadPhotoFile") and the uploads of a user's own picture
// ("Users.ChangeFaceFile", "Users.ChangePhotoFile"), which it stores under a
// new name of its own ("srv-" and the uploaded name). A file can be made to
// fail its first downloads (error code 1), to try the client's retries.

#include "TestBlockServer.h"

#include <QHash>
#include <functional>
#include <mutex>

namespace TestPeer
{

class TPeerPictures
{
public:
    // Answers the picture requests on server; acknowledges anything else.
    void Install(TTestBlockServer &server);

    void SetFace(const QString &fileName, const QByteArray &bytes);
    void SetPhoto(const QString &fileName, const QByteArray &bytes);
    // The next count downloads of that file fail.
    void FailDownloads(const QString &fileName, int count);
    // What a file the peer does not hold is answered with ("face" or
    // "photo", the name); an empty answer is error code 1 as before.
    void SetFallback(std::function<QByteArray(const QString &kind, const QString &fileName)> make);

    // The file names asked for, in arrival order ("face:a.png").
    QStringList Downloads() const;
    // An uploaded picture by the name the peer gave it; empty when none.
    QByteArray Uploaded(const QString &serverName) const;

    // The answer to one request, for a server that serves more than pictures.
    TBlockReply Answer(const TBTDOC20 &request);

private:
    mutable std::mutex FLock;
    QHash<QString, QByteArray> FFiles; // "face:<name>", "photo:<name>"
    QHash<QString, int> FFailures;
    QHash<QString, QByteArray> FUploads;
    QStringList FDownloads;
    std::function<QByteArray(const QString &, const QString &)> FFallback;
};

} // namespace TestPeer
