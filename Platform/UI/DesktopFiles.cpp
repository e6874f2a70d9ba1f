#include "DesktopFiles.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace
{

// A file manager that does not answer in this time is taken as none.
constexpr int ShowItemsTimeoutMs = 3000;

bool ShowItems(const QString &path)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString()} << QString();
    return bus.call(call, QDBus::Block, ShowItemsTimeoutMs).type() == QDBusMessage::ReplyMessage;
}

} // namespace

bool DesktopOpenPath(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopRevealPath(const QString &path)
{
    const QFileInfo info(path);
    if (ShowItems(info.absoluteFilePath()))
        return true;
    return DesktopOpenPath(info.isDir() ? info.absoluteFilePath() : info.absolutePath());
}
