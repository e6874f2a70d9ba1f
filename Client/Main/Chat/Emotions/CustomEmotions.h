#pragma once
// Unit CustomEmotions: the user's own emotion groups, kept in
// "CustomEmotions.xml" in the user's folder, with copies of their pictures
// in the folder "CustomEmotions/" beside it. The picker, the manager and the
// add dialog each read the file when they open; the writers rewrite it whole.

#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

inline constexpr const char *CustomEmotionsUnit = "CustomEmotions";

struct TEmotionImage {
    QString Path;      // the copy's full path
    QString FileName;  // the path's last component
    QString Extension; // from the last "." on, dot included
    QImage Thumbnail;  // 38 x 38; null when not made or not decodable
    bool ThumbnailMade = false;
};

struct TEmotionGroup {
    QString GroupName;
    std::vector<TEmotionImage> Images;
};

using TEmotionGroups = std::vector<TEmotionGroup>;

namespace CustomEmotions
{

inline constexpr int ThumbnailSize = 38;
inline constexpr int MaxGroupName = 12;
// The caption of the picker's built-in page: no group may take it.
inline constexpr char16_t SystemGroupName[] = u"系统表情";
// A definition file larger than this is not read (reported).
inline constexpr qint64 MaxFileBytes = 8 * 1024 * 1024;
// Pictures larger than these are not decoded.
inline constexpr qint64 MaxPictureBytes = 32 * 1024 * 1024;
inline constexpr qint64 MaxPicturePixels = 24 * 1024 * 1024;

QString DefinitionFile(const QString &userRoot); // "CustomEmotions.xml"
QString PictureFolder(const QString &userRoot);  // "CustomEmotions/", slash ended

// An existing regular file (a link is followed; devices, pipes and folders
// are not).
bool IsRegularFile(const QString &path);

// The groups of the file in file order, each with the images whose file
// exists (a stored path that does not exist is looked for by its file name
// in the picture folder). Thumbnails when asked. Nothing when the file does
// not exist; a file that cannot be read or parsed, or is too large, is
// reported and gives nothing.
TEmotionGroups Read(const QString &userRoot, bool thumbnails);
// Writes every group and image in order, replacing the file. Raises
// Exception when it cannot be written.
void Write(const QString &userRoot, const TEmotionGroups &groups);

// An image of the path (file name and extension from it).
TEmotionImage MakeImage(const QString &path);

// The picture decoded at most at size (stretched, or keeping its aspect
// ratio inside it); null for anything but a decodable regular picture file
// within the limits.
QImage DecodePicture(const QString &path, QSize size, bool keepAspect);
QImage BuildSmallGPImage(const QString &path);
// The image's thumbnail, made on first use (the windows draw only what
// shows, so a thousand pictures cost nothing until their page is seen).
const QImage &EnsureThumbnail(TEmotionImage &image);

// Why a new group's name is refused.
enum class TGroupNameCheck { Ok, Empty, Taken };
// name trimmed (and cut to MaxGroupName, as the input box would) in
// trimmedName; Taken for the built-in page's caption or a name equal to a
// group's without regard to case.
TGroupNameCheck CheckNewGroupName(const TEmotionGroups &groups, const QString &name,
                                  QString &trimmedName);
bool FindSameGroupName(const TEmotionGroups &groups, const QString &name);
// Some image of group has path (without regard to case).
bool FindSameImageFile(const TEmotionGroup &group, const QString &path);

// Copies source into the picture folder under its own file name, replacing
// a file of that name; the copy's path, or empty when no copy exists
// afterwards. A source that already is that copy is kept as it is.
QString CopyPicture(const QString &userRoot, const QString &source);

} // namespace CustomEmotions
