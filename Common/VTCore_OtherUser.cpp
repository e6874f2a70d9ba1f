#include "VTCore_OtherUser.h"

#include "VTBugReport.h"
#include "VTCore_Common.h"

#include <QFileInfo>

namespace
{

TErrorSite Site(const char *method)
{
    return {CorePackage, VTCore_OtherUserUnit, method};
}

const QString FacesFolder = QStringLiteral("Temp/Faces/");
const QString PhotosFolder = QStringLiteral("Temp/Photos/");

struct TDownloaders {
    std::mutex Lock;
    TOtherUserDownloader Face;
    TOtherUserDownloader Photo;
};

TDownloaders &Downloaders()
{
    static TDownloaders downloaders;
    return downloaders;
}

// A server name is usable only as a plain file name inside its cache folder.
QString CachePath(const QString &folder, const QString &serverName)
{
    if (serverName.isEmpty())
        return {};
    return SafeJoinPath(GetAppRoot() + folder, serverName);
}

bool CacheMissing(const QString &folder, const QString &serverName)
{
    const QString path = CachePath(folder, serverName);
    return !path.isEmpty() && !QFileInfo::exists(path);
}

void Download(TOtherUserDownloader TDownloaders::*which, qint32 userId, const QString &fileName)
{
    TOtherUserDownloader downloader;
    {
        std::lock_guard guard(Downloaders().Lock);
        downloader = Downloaders().*which;
    }
    if (downloader)
        downloader(userId, fileName);
}

// A forced download goes out for an empty name too (the engine then fetches
// whatever the server holds); an unusable name is never asked for.
void TryDownload(TOtherUserDownloader TDownloaders::*which, const QString &folder, qint32 userId,
                 const QString &serverName, bool force)
{
    if (!serverName.isEmpty() && CachePath(folder, serverName).isEmpty())
        return;
    if (force || CacheMissing(folder, serverName))
        Download(which, userId, serverName);
}

} // namespace

void SetOtherUserDownloaders(TOtherUserDownloader faceDownloader,
                             TOtherUserDownloader photoDownloader)
{
    std::lock_guard guard(Downloaders().Lock);
    Downloaders().Face = std::move(faceDownloader);
    Downloaders().Photo = std::move(photoDownloader);
}

void ShareSameTexts(TOtherUser &user, const TOtherUser &from)
{
    Guarded(Site("ShareSameTexts"), [&] {
        static constexpr QString TOtherUser::*Texts[] = {
            &TOtherUser::UserName,   &TOtherUser::NickName,   &TOtherUser::Signature,
            &TOtherUser::ActualName, &TOtherUser::Telephone,  &TOtherUser::Mobile,
            &TOtherUser::RoomNumber, &TOtherUser::DepartName, &TOtherUser::JobTitle,
            &TOtherUser::JobNumber,  &TOtherUser::FaceFile,   &TOtherUser::PhotoFile};
        static constexpr TRareText TOtherUser::*RareTexts[] = {&TOtherUser::Fax, &TOtherUser::Email,
                                                               &TOtherUser::CarNumber};
        if (&user == &from)
            return;
        for (const auto text : Texts)
            if (user.*text == from.*text)
                user.*text = from.*text;
        for (const auto text : RareTexts)
            if (user.*text == from.*text)
                user.*text = from.*text;
    });
}

TOtherUser::TOtherUser(TOtherUserKind kind) : UserKind(kind) {}

TOtherUser::~TOtherUser() = default;

QString TOtherUser::GetShowName(bool withUserName) const
{
    return Guarded(Site("TOtherUser.GetShowName"), [&] {
        QString name = ActualName.isEmpty() ? NickName : ActualName;
        if (withUserName)
            name += u'(' + UserName + u')';
        return name;
    });
}

QString TOtherUser::GetLocalFaceFile() const
{
    return Guarded(Site("TOtherUser.GetLocalFaceFile"),
                   [&] { return CachePath(FacesFolder, FaceFile); });
}

QString TOtherUser::GetLocalPhotoFile() const
{
    return Guarded(Site("TOtherUser.GetLocalPhotoFile"),
                   [&] { return CachePath(PhotosFolder, PhotoFile); });
}

QString TOtherUser::SafeFaceFile() const
{
    return Guarded(Site("TOtherUser.SafeFaceFile"),
                   [&] { return GetLocalFaceFile().isEmpty() ? QString() : FaceFile; });
}

QString TOtherUser::SafePhotoFile() const
{
    return Guarded(Site("TOtherUser.SafePhotoFile"),
                   [&] { return GetLocalPhotoFile().isEmpty() ? QString() : PhotoFile; });
}

bool TOtherUser::FaceFileLoss() const
{
    return Guarded(Site("TOtherUser.FaceFileLoss"),
                   [&] { return CacheMissing(FacesFolder, FaceFile); });
}

bool TOtherUser::PhotoFileLoss() const
{
    return Guarded(Site("TOtherUser.PhotoFileLoss"),
                   [&] { return CacheMissing(PhotosFolder, PhotoFile); });
}

void TOtherUser::TryDownloadFaceFile(bool force)
{
    Guarded(Site("TOtherUser.TryDownloadFaceFile"),
            [&] { TryDownload(&TDownloaders::Face, FacesFolder, UserId, FaceFile, force); });
}

void TOtherUser::TryDownloadPhotoFile(bool force)
{
    Guarded(Site("TOtherUser.TryDownloadPhotoFile"),
            [&] { TryDownload(&TDownloaders::Photo, PhotosFolder, UserId, PhotoFile, force); });
}
