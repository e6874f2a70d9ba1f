#include "VTCore_OptionsXml.h"

#include "AES.h"
#include "VTCore_Common.h"
#include "VTException.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>
#include <limits>

namespace OptionsXml
{

QString SavedPasswordKeyText = QStringLiteral("B8E2C47A91D05F3E6A2B7C14E9D083F5");

namespace
{
constexpr QStringView SecretPrefix = u"enc:";

// Whether path is a file of exactly bytes (and of exactly permissions, when
// given).
bool SameFile(const QString &path, const QByteArray &bytes,
              std::optional<QFileDevice::Permissions> permissions)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() != bytes.size())
        return false;
    // The owner, group and other bits: QFileInfo adds this user's own.
    const QFileDevice::Permissions bits(0x7077);
    if (permissions && (info.permissions() & bits) != (*permissions & bits))
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly) && file.readAll() == bytes;
}
} // namespace

QDomDocument NewDocument(const QString &rootName)
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction(
        QStringLiteral("xml"), QStringLiteral("version=\"1.0\" encoding=\"UTF-16\"")));
    doc.appendChild(doc.createElement(rootName));
    return doc;
}

QByteArray ToFileBytes(const QDomDocument &doc)
{
    QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
    return encoder.encode(doc.toString(2));
}

bool LoadDocument(const QString &path, QDomDocument &doc)
{
    QFile file(path);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    QString message;
    int line = 0;
    int column = 0;
    // The reader takes the encoding from the byte-order mark or declaration.
    if (!doc.setContent(bytes, &message, &line, &column))
        throw Exception(
            QStringLiteral("%1 (%2:%3): %4").arg(path).arg(line).arg(column).arg(message));
    return true;
}

void SaveDocument(const QDomDocument &doc, const QString &path,
                  std::optional<QFileDevice::Permissions> permissions)
{
    const QByteArray bytes = ToFileBytes(doc);
    // A file that holds these very bytes already (most saves at a login) is
    // left as it is: rewriting it costs a flush to disk and changes nothing.
    if (SameFile(path, bytes, permissions))
        return;
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw Exception(QStringLiteral("Cannot create the folder %1").arg(folder));
    // Written beside the target and renamed over it: a failed save never
    // leaves half a file behind.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    // Before any byte is written, so a secret never sits in a looser file.
    if (permissions && !file.setPermissions(*permissions))
        throw Exception(QStringLiteral("Cannot restrict %1").arg(path));
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
}

QDomElement ChildElement(const QDomElement &parent, const QString &name)
{
    return parent.firstChildElement(name);
}

QList<QDomElement> ChildElements(const QDomElement &parent)
{
    QList<QDomElement> result;
    for (QDomElement child = parent.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        result.append(child);
    return result;
}

QDomElement AddElement(QDomElement &parent, const QString &name)
{
    QDomElement element = parent.ownerDocument().createElement(name);
    parent.appendChild(element);
    return element;
}

QDomElement AddTextElement(QDomElement &parent, const QString &name, const QString &text)
{
    QDomElement element = AddElement(parent, name);
    if (!text.isEmpty())
        element.appendChild(parent.ownerDocument().createTextNode(text));
    return element;
}

std::optional<int> ParseInt(QStringView text)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    if (i == text.size())
        return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        value = value * 10 + (c - u'0');
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

std::optional<bool> ParseBool(QStringView text)
{
    if (text.compare(u"True", Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(u"False", Qt::CaseInsensitive) == 0)
        return false;
    if (const auto number = ParseInt(text))
        return *number != 0;
    return std::nullopt;
}

QString BoolText(bool value)
{
    return BoolToText(value);
}

QString IntText(qint64 value)
{
    return QString::number(value);
}

QString StorePath(const QString &path)
{
    return CollapseAppRoot(path);
}

QString LoadPath(const QString &text)
{
    return ExpandAppRoot(text.trimmed());
}

QString StoreSecret(const QString &plain)
{
    if (plain.isEmpty())
        return QString();
    return SecretPrefix.toString() + EncryptString(plain, SavedPasswordKeyText);
}

QString LoadSecret(const QString &text)
{
    if (!text.startsWith(SecretPrefix))
        return text;
    try {
        return DecryptString(text.mid(SecretPrefix.size()), SavedPasswordKeyText);
    } catch (const Exception &) {
        // A damaged value of an unused field: dropped, and nothing of it is
        // reported.
        return QString();
    }
}

} // namespace OptionsXml
