#include "VTUI_SystemIcons.h"

#include "VTUI_Services.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QPixmap>
#include <algorithm>

namespace
{

constexpr qsizetype MaxSuffixLength = 16;

QIcon ThemeIcon(const QString &name, const QString &fallbackName, bool folder)
{
    ChooseIconTheme();
    QIcon icon = QIcon::fromTheme(name, QIcon::fromTheme(fallbackName));
    if (icon.isNull())
        icon = QIcon(QPixmap::fromImage(GenericSystemIcon(folder)));
    return icon;
}

} // namespace

// Without a desktop session no theme is named; the freedesktop icons of the
// machine still serve.
void ChooseIconTheme()
{
    static const bool chosen = [] {
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == u"hicolor")
            QIcon::setThemeName(QStringLiteral("Adwaita"));
        return true;
    }();
    Q_UNUSED(chosen);
}

QString SafeIconSuffix(const QString &fileName)
{
    const qsizetype slash = std::max(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'));
    const QString suffix = QFileInfo(fileName.mid(slash + 1)).suffix();
    QString safe;
    for (const QChar c : suffix) {
        if (safe.size() == MaxSuffixLength)
            break;
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
            c == u'_')
            safe += c.toLower();
    }
    return safe;
}

QIcon ExistingPathIcon(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QIcon();
    QIcon icon = QFileIconProvider().icon(info);
    if (icon.isNull())
        icon = info.isDir() ? FolderIcon() : FileTypeIcon(SafeIconSuffix(path));
    return icon;
}

QIcon FileTypeIcon(const QString &safeSuffix)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(
        safeSuffix.isEmpty() ? QStringLiteral("file") : QStringLiteral("file.") + safeSuffix,
        QMimeDatabase::MatchExtension);
    return ThemeIcon(type.iconName(), type.genericIconName(), false);
}

QIcon FolderIcon()
{
    return ThemeIcon(QStringLiteral("folder"), QStringLiteral("inode-directory"), true);
}
