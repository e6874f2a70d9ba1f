#include "PeerPictures.h"

namespace TestPeer
{

namespace
{
TBlockReply AnswerWith(const TBTDOC20 &answer)
{
    TBlockReply reply;
    reply.Document = answer.SaveToBytes();
    return reply;
}
} // namespace

void TPeerPictures::Install(TTestBlockServer &server)
{
    server.SetResponder([this](const TBTDOC20 &request) { return Answer(request); });
}

void TPeerPictures::SetFace(const QString &fileName, const QByteArray &bytes)
{
    std::lock_guard lock(FLock);
    FFiles.insert(QStringLiteral("face:") + fileName, bytes);
}

void TPeerPictures::SetPhoto(const QString &fileName, const QByteArray &bytes)
{
    std::lock_guard lock(FLock);
    FFiles.insert(QStringLiteral("photo:") + fileName, bytes);
}

void TPeerPictures::FailDownloads(const QString &fileName, int count)
{
    std::lock_guard lock(FLock);
    FFailures.insert(fileName, count);
}

void TPeerPictures::SetFallback(
    std::function<QByteArray(const QString &kind, const QString &fileName)> make)
{
    std::lock_guard lock(FLock);
    FFallback = std::move(make);
}

QStringList TPeerPictures::Downloads() const
{
    std::lock_guard lock(FLock);
    return FDownloads;
}

QByteArray TPeerPictures::Uploaded(const QString &serverName) const
{
    std::lock_guard lock(FLock);
    return FUploads.value(serverName);
}

TBlockReply TPeerPictures::Answer(const TBTDOC20 &request)
{
    const QString name = request.Name();
    const bool face = name.contains(QLatin1String("Face"));
    const QString kind = face ? QStringLiteral("face") : QStringLiteral("photo");
    TBTDOC20 answer;
    answer.SetName(name + QLatin1String("[ACK]"));
    TBTNode20 &top = *answer.TopNode();
    std::lock_guard lock(FLock);
    if (name == u"Users.DownloadFaceFile" || name == u"Users.DownloadPhotoFile") {
        const QString fileName = request.ReadString(QStringLiteral("filename"));
        FDownloads.append(kind + u':' + fileName);
        const auto file = FFiles.constFind(kind + u':' + fileName);
        const QByteArray bytes = file != FFiles.cend() ? *file
                                 : FFallback           ? FFallback(kind, fileName)
                                                       : QByteArray();
        int &failures = FFailures[fileName];
        if (failures > 0 || bytes.isEmpty()) {
            failures = std::max(failures - 1, 0);
            top.AddInt32(QStringLiteral("errorcode"), 1);
        } else {
            top.AddInt32(QStringLiteral("errorcode"), 0);
            top.AddBinary(kind + QLatin1String("file_data"), bytes);
        }
        return AnswerWith(answer);
    }
    if (name == u"Users.ChangeFaceFile" || name == u"Users.ChangePhotoFile") {
        const QString serverName =
            QStringLiteral("srv-") + request.ReadString(QStringLiteral("filename"));
        FUploads.insert(serverName, request.ReadBytes(QStringLiteral("filedata")));
        top.AddInt32(QStringLiteral("errorcode"), 0);
        top.AddWideString(kind + QLatin1String("file"), serverName);
        return AnswerWith(answer);
    }
    return TTestBlockServer::Acknowledge(request);
}

} // namespace TestPeer
