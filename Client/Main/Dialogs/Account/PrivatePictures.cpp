#include "PrivatePictures.h"

#include "VTBugReport.h"
#include "VTException.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QUuid>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, "PrivatePictures", method};
}

QString &FolderSetting()
{
    static QString folder;
    return folder;
}

// The folder, made when missing and kept to its owner.
QString PreparedFolder()
{
    const QString folder = PrivatePictureFolder();
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Cannot make \"%1\"").arg(folder));
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return folder;
}

// A file that could not be written whole goes.
void Write(QFile &file, const QImage &image, const char *format, int quality)
{
    QImageWriter writer(&file, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image)) {
        const QString error = writer.errorString();
        file.remove();
        throw Exception(QStringLiteral("Cannot write \"%1\": %2").arg(file.fileName(), error));
    }
}

} // namespace

QString PrivatePictureFolder()
{
    if (!FolderSetting().isEmpty())
        return FolderSetting();
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
           QStringLiteral("/OwnPictures");
}

void SetPrivatePictureFolder(const QString &folder)
{
    FolderSetting() = folder;
}

QString SavePrivateJpeg(const QImage &image)
{
    return Guarded(Site("SavePrivateJpeg"), [&] {
        const QString path =
            QDir(PreparedFolder())
                .filePath(QUuid::createUuid().toString(QUuid::WithBraces) + QStringLiteral(".jpg"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            throw Exception(QStringLiteral("Cannot make \"%1\": %2").arg(path, file.errorString()));
        Write(file, image, "jpg", 100);
        return path;
    });
}

QString SavePrivateSnapshot(const QImage &image)
{
    return Guarded(Site("SavePrivateSnapshot"), [&] {
        // Made 0600 and kept: its user deletes it once loaded.
        QTemporaryFile file(QDir(PreparedFolder()).filePath(QStringLiteral("bmpXXXXXX.tmp")));
        file.setAutoRemove(false);
        if (!file.open())
            throw Exception(
                QStringLiteral("Cannot make a snapshot file: %1").arg(file.errorString()));
        Write(file, image, "bmp", -1);
        return file.fileName();
    });
}
