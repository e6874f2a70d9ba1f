#include "ProfilePictures.h"

#include "VTCore_OtherUser.h"
#include "VTUI_Images.h"
#include "VTUI_Resource.h"

#include <QFileInfo>

namespace
{

bool CachedFile(const QString &file)
{
    return !file.isEmpty() && QFileInfo(file).isFile();
}

QString SexName(quint8 sex)
{
    return sex == 2 ? QStringLiteral("women") : QStringLiteral("man");
}

} // namespace

bool ProfileOffline(quint8 loginStatus)
{
    return loginStatus == 0 || loginStatus == 5;
}

TProfilePicture ProfileFace(const QString &localFaceFile, quint8 loginStatus, quint8 sex,
                            bool grayWhenOffline)
{
    const bool gray = grayWhenOffline && ProfileOffline(loginStatus);
    if (CachedFile(localFaceFile))
        return {localFaceFile, QString(), gray};
    return {QString(),
            QStringLiteral("DefaultFaces\\%1_super%2.png")
                .arg(SexName(sex), gray ? QStringLiteral("_gray") : QString()),
            false};
}

TProfilePicture ProfilePhoto(const QString &localPhotoFile, quint8 sex)
{
    if (CachedFile(localPhotoFile))
        return {localPhotoFile, QString(), false};
    return {QString(), QStringLiteral("DefaultPhotos\\%1.png").arg(SexName(sex)), false};
}

void ShowProfilePicture(TVTImageBox &box, const TProfilePicture &picture)
{
    if (!picture.File.isEmpty() && box.LoadFromFile(picture.File)) {
        box.SetGrayed(picture.Gray);
        return;
    }
    box.SetGrayed(false);
    const TBitmapPtr image = picture.DefaultName.isEmpty()
                                 ? TBitmapPtr()
                                 : ResourceManager().GetImageByName(picture.DefaultName);
    if (image && !image->isNull())
        box.LoadFromGPImage(*image, false);
    else
        box.ClearData();
}

void ShowProfileFace(TVTImageBox &box, const TOtherUser &user, bool grayWhenOffline)
{
    ShowProfilePicture(
        box, ProfileFace(user.GetLocalFaceFile(), user.LoginStatus, user.Sex, grayWhenOffline));
}

void ShowProfilePhoto(TVTImageBox &box, const TOtherUser &user)
{
    ShowProfilePicture(box, ProfilePhoto(user.GetLocalPhotoFile(), user.Sex));
}
