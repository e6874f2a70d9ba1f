#include "MultiSendRules.h"

#include <QDir>
#include <QStringList>
#include <array>

TMultiSendMode ParseMultiSendMode(const QString &text)
{
    for (const TMultiSendMode mode : {TMultiSendMode::Message, TMultiSendMode::SMS,
                                      TMultiSendMode::Files, TMultiSendMode::Dirs})
        if (text.compare(MultiSendModeText(mode), Qt::CaseInsensitive) == 0)
            return mode;
    return TMultiSendMode::Message;
}

QString MultiSendModeText(TMultiSendMode mode)
{
    switch (mode) {
    case TMultiSendMode::SMS:
        return QStringLiteral("SendSMS");
    case TMultiSendMode::Files:
        return QStringLiteral("SendFiles");
    case TMultiSendMode::Dirs:
        return QStringLiteral("SendDirs");
    case TMultiSendMode::Message:
        break;
    }
    return QStringLiteral("SendMessage");
}

QList<qint32> MultiSendIds(const QString &commaText)
{
    QList<qint32> ids;
    if (commaText.trimmed().isEmpty())
        return ids;
    for (const QString &entry : commaText.split(u','))
        ids.append(entry.trimmed().toInt());
    return ids;
}

QString FormatFileSize(qint64 size)
{
    constexpr std::array<std::pair<qint64, const char *>, 3> units{
        {{1LL << 30, "GB"}, {1LL << 20, "MB"}, {1LL << 10, "KB"}}};
    for (const auto &[unit, name] : units)
        if (size >= unit)
            return QString::number(double(size) / double(unit), 'f', 2) + QLatin1String(name);
    return QString::number(size) + u'B';
}

TMultiSendFile MakeMultiSendFile(const QString &path, bool isDir, qint64 size)
{
    TMultiSendFile file;
    file.FileName = path;
    QString trimmed = QDir::fromNativeSeparators(path);
    while (trimmed.size() > 1 && trimmed.endsWith(u'/'))
        trimmed.chop(1);
    file.ShowName = trimmed.mid(trimmed.lastIndexOf(u'/') + 1);
    file.IsDir = isDir;
    file.FileSize = size;
    file.FileSizeText = FormatFileSize(size);
    return file;
}
