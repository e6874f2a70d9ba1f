#include "CustomEmotions.h"

#include "VTBugReport.h"
#include "VTCore_LandingFile.h"
#include "VTCore_OptionsXml.h"
#include "VTCore_PictureBudget.h"
#include "VTException.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>

namespace CustomEmotions
{

namespace
{

const QString RootName = QStringLiteral("CustomEmotions");
const QString GroupElement = QStringLiteral("EmotionGroup");
const QString ImageElement = QStringLiteral("EmotionImage");
const QString GroupNameAttribute = QStringLiteral("GroupName");

TErrorSite Site(const char *method)
{
    return {MainPackage, CustomEmotionsUnit, method};
}

bool SameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The last component of a stored path, whichever separator it was written
// with (older installations wrote backslashes).
QString StoredFileName(const QString &path)
{
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(cut + 1);
}

// The picture a stored path names now: itself when it exists, else the
// copy of that name in the picture folder; empty when neither does.
QString LocatePicture(const QString &userRoot, const QString &stored)
{
    if (IsRegularFile(stored))
        return stored;
    const QString name = StoredFileName(stored);
    if (name.isEmpty() || name == u"." || name == u"..")
        return QString();
    const QString copy = PictureFolder(userRoot) + name;
    return IsRegularFile(copy) ? copy : QString();
}

TEmotionGroup ReadGroup(const QString &userRoot, const QDomElement &element, bool thumbnails)
{
    TEmotionGroup group;
    group.GroupName = element.attribute(GroupNameAttribute).trimmed();
    for (const QDomElement &child : OptionsXml::ChildElements(element)) {
        if (!SameName(child.tagName(), ImageElement))
            continue;
        const QString path = LocatePicture(userRoot, OptionsXml::LoadPath(child.text().trimmed()));
        if (path.isEmpty())
            continue;
        TEmotionImage image = MakeImage(path);
        if (thumbnails)
            EnsureThumbnail(image);
        group.Images.push_back(std::move(image));
    }
    return group;
}

} // namespace

QString DefinitionFile(const QString &userRoot)
{
    return userRoot + QStringLiteral("CustomEmotions.xml");
}

QString PictureFolder(const QString &userRoot)
{
    return userRoot + QStringLiteral("CustomEmotions/");
}

bool IsRegularFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.exists();
}

TEmotionGroups Read(const QString &userRoot, bool thumbnails)
{
    return Guarded(Site("ReadCustomEmotions"), [&] {
        TEmotionGroups groups;
        const QString file = DefinitionFile(userRoot);
        if (userRoot.isEmpty() || !QFileInfo::exists(file))
            return groups;
        if (!IsRegularFile(file))
            throw Exception(QStringLiteral("%1 is not a regular file").arg(file));
        if (QFileInfo(file).size() > MaxFileBytes)
            throw Exception(
                QStringLiteral("%1 is larger than %2 bytes").arg(file).arg(MaxFileBytes));
        QDomDocument doc;
        if (!OptionsXml::LoadDocument(file, doc))
            return groups;
        for (const QDomElement &child : OptionsXml::ChildElements(doc.documentElement())) {
            if (SameName(child.tagName(), GroupElement))
                groups.push_back(ReadGroup(userRoot, child, thumbnails));
        }
        return groups;
    });
}

void Write(const QString &userRoot, const TEmotionGroups &groups)
{
    // Without a user (no login yet) there is no folder to write to.
    if (userRoot.isEmpty())
        throw Exception(QStringLiteral("No user folder for the custom emotions"));
    QDomDocument doc = OptionsXml::NewDocument(RootName);
    QDomElement root = doc.documentElement();
    for (const TEmotionGroup &group : groups) {
        QDomElement element = OptionsXml::AddElement(root, GroupElement);
        element.setAttribute(GroupNameAttribute, group.GroupName);
        for (const TEmotionImage &image : group.Images)
            OptionsXml::AddTextElement(element, ImageElement, image.Path);
    }
    OptionsXml::SaveDocument(doc, DefinitionFile(userRoot));
}

TEmotionImage MakeImage(const QString &path)
{
    TEmotionImage image;
    image.Path = path;
    image.FileName = QFileInfo(path).fileName();
    const qsizetype dot = image.FileName.lastIndexOf(u'.');
    if (dot >= 0)
        image.Extension = image.FileName.mid(dot);
    return image;
}

QImage DecodePicture(const QString &path, QSize size, bool keepAspect)
{
    return Guarded(Site("DecodePicture"), [&] {
        if (!IsRegularFile(path) || QFileInfo(path).size() > MaxPictureBytes || size.isEmpty())
            return QImage();
        QImageReader reader(path);
        reader.setAutoTransform(false);
        const TPicturePlan plan = PlanPicture(reader);
        const QSize full = plan.Canvas;
        if (plan.Refused() || qint64(full.width()) * full.height() > MaxPicturePixels)
            return QImage();
        QSize target = keepAspect ? full.scaled(size, Qt::KeepAspectRatio) : size;
        if (keepAspect && full.width() <= size.width() && full.height() <= size.height())
            target = full;
        target = target.expandedTo(QSize(1, 1));
        // Decoders that can (JPEG) decode straight at the small size.
        if (reader.supportsOption(QImageIOHandler::ScaledSize))
            reader.setScaledSize(target);
        QImage picture = reader.read();
        if (picture.isNull())
            return QImage();
        if (picture.size() != target)
            picture = picture.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        return picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    });
}

QImage BuildSmallGPImage(const QString &path)
{
    return DecodePicture(path, QSize(ThumbnailSize, ThumbnailSize), false);
}

const QImage &EnsureThumbnail(TEmotionImage &image)
{
    if (!image.ThumbnailMade) {
        image.Thumbnail = BuildSmallGPImage(image.Path);
        image.ThumbnailMade = true;
    }
    return image.Thumbnail;
}

TGroupNameCheck CheckNewGroupName(const TEmotionGroups &groups, const QString &name,
                                  QString &trimmedName)
{
    trimmedName = name.trimmed().left(MaxGroupName).trimmed();
    if (trimmedName.isEmpty())
        return TGroupNameCheck::Empty;
    if (trimmedName == QStringView(SystemGroupName) || FindSameGroupName(groups, trimmedName))
        return TGroupNameCheck::Taken;
    return TGroupNameCheck::Ok;
}

bool FindSameGroupName(const TEmotionGroups &groups, const QString &name)
{
    return std::any_of(groups.begin(), groups.end(),
                       [&](const TEmotionGroup &group) { return SameName(group.GroupName, name); });
}

bool FindSameImageFile(const TEmotionGroup &group, const QString &path)
{
    return std::any_of(group.Images.begin(), group.Images.end(),
                       [&](const TEmotionImage &image) { return SameName(image.Path, path); });
}

QString CopyPicture(const QString &userRoot, const QString &source)
{
    return Guarded(Site("CopyPicture"), [&] {
        const QString folder = PictureFolder(userRoot);
        if (userRoot.isEmpty() || !IsRegularFile(source) || !QDir().mkpath(folder))
            return QString();
        // Only a picture that decodes within the budget becomes an emotion.
        if (DecodePicture(source, QSize(ThumbnailSize, ThumbnailSize), true).isNull())
            return QString();
        const QString target = folder + QFileInfo(source).fileName();
        // Removing the target first would delete the very picture asked for.
        if (QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
            return target;
        // The name came with a received picture: a regular file of it is
        // replaced whole, a link or anything else there is left alone.
        QFile from(source);
        return from.open(QIODevice::ReadOnly) && TLandingFile::Store(target, from.readAll())
                   ? target
                   : QString();
    });
}

} // namespace CustomEmotions
