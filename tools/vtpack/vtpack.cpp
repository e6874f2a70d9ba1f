// vtpack --out <Resource.dat> [--key-text <TEXT>] [--manifest <values.tsv>] <folder>
// vtpack --list <Resource.dat> [--key-text <TEXT>]
//
// Every regular file of <folder> becomes a Binary node at its relative path
// (backslash separators, the file name whole), every sub-folder a directory
// node, added in byte-wise name order so the output is deterministic. The
// manifest adds Int32 ("int32") and WideString ("wstr") nodes, one a line:
// <kind> TAB <node path> TAB <value>; blank lines and lines starting with '#'
// are skipped. A key text enciphers the document with AES-128-ECB (the key
// its first 16 ANSI bytes, zero-filled; the last block zero-filled); no key
// text or an empty one writes a plain document.

#include "AES.h"
#include "BTDOC20.h"
#include "VTException.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cstdio>

namespace
{

constexpr int ExitError = 1;
constexpr int ExitUsage = 2;

bool ByteWiseLess(const QString &a, const QString &b)
{
    return a.toUtf8() < b.toUtf8();
}

void CheckName(const QString &name, const QString &where)
{
    if (name.trimmed().isEmpty() || name.contains(u'\\') || name.size() > TBTNode20::MaxNameLength)
        throw Exception(QStringLiteral("%1: \"%2\" cannot be a node name (blank, a backslash or "
                                       "more than %3 characters)")
                            .arg(where, name)
                            .arg(TBTNode20::MaxNameLength));
}

void AddFolder(TBTNode20 &parent, const QString &folder)
{
    QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::NoSort);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return ByteWiseLess(a.fileName(), b.fileName());
    });
    for (const QFileInfo &entry : entries) {
        CheckName(entry.fileName(), entry.filePath());
        if (entry.isDir() && !entry.isSymLink()) {
            AddFolder(*parent.AddDirectory(entry.fileName()), entry.filePath());
        } else if (entry.isFile()) {
            QFile file(entry.filePath());
            if (!file.open(QIODevice::ReadOnly))
                throw Exception(QStringLiteral("%1: %2").arg(entry.filePath(), file.errorString()));
            parent.AddBinary(entry.fileName(), file.readAll());
        }
    }
}

// The parent of the leaf at path (directories made as needed) and the leaf's
// name; raises when a node already stands at path or in the way.
TBTNode20 &LeafParent(TBTDOC20 &doc, const QString &path, QString &leafName, const QString &where)
{
    const QStringList names = path.split(u'\\');
    TBTNode20 *node = doc.TopNode();
    for (qsizetype i = 0; i < names.size(); ++i) {
        CheckName(names[i], where);
        TBTNode20 *child = node->ChildNodes().FindNodeByName(names[i]);
        if (i + 1 == names.size()) {
            if (child)
                throw Exception(QStringLiteral("%1: node \"%2\" exists already").arg(where, path));
            leafName = names[i];
            return *node;
        }
        if (child && child->NodeType() != nt20_Directory)
            throw Exception(
                QStringLiteral("%1: \"%2\" in \"%3\" is no folder").arg(where, names[i], path));
        node = child ? child : node->AddDirectory(names[i]);
    }
    throw Exception(QStringLiteral("%1: empty node path").arg(where));
}

void AddManifest(TBTDOC20 &doc, const QString &manifest)
{
    QFile file(manifest);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("%1: %2").arg(manifest, file.errorString()));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith(u'#'))
            continue;
        const QString where = QStringLiteral("%1 line %2").arg(manifest).arg(i + 1);
        const qsizetype tab1 = line.indexOf(u'\t');
        const qsizetype tab2 = tab1 < 0 ? -1 : line.indexOf(u'\t', tab1 + 1);
        if (tab2 < 0)
            throw Exception(
                QStringLiteral("%1: expected <kind>\\t<node path>\\t<value>").arg(where));
        const QString kind = line.left(tab1);
        const QString path = line.mid(tab1 + 1, tab2 - tab1 - 1);
        const QString value = line.mid(tab2 + 1);
        if (kind == u"int32") {
            bool ok = false;
            const qint32 number = value.toInt(&ok, 10);
            if (!ok)
                throw Exception(
                    QStringLiteral("%1: \"%2\" is no 32-bit integer").arg(where, value));
            QString name;
            LeafParent(doc, path, name, where).AddInt32(name, number);
        } else if (kind == u"wstr") {
            QString name;
            LeafParent(doc, path, name, where).AddWideString(name, value);
        } else {
            throw Exception(QStringLiteral("%1: unknown kind \"%2\"").arg(where, kind));
        }
    }
}

void Build(const QString &out, const QString &keyText, const QString &manifest,
           const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        throw Exception(QStringLiteral("%1: no such folder").arg(folder));
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("Resource"));
    AddFolder(*doc.TopNode(), folder);
    if (!manifest.isEmpty())
        AddManifest(doc, manifest);
    QByteArray bytes = doc.SaveToBytes();
    if (!keyText.isEmpty())
        bytes = EncryptAESBufferECB(bytes, KeyFromKeyText(keyText));
    QSaveFile file(out);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Exception(QStringLiteral("%1: %2").arg(out, file.errorString()));
}

QString LeafText(const TBTNode20 &node)
{
    switch (node.NodeType()) {
    case nt20_Directory:
        return QStringLiteral("dir\t0");
    case nt20_Binary:
        return QStringLiteral("binary\t%1").arg(node.DataSize());
    case nt20_Int32:
        return QStringLiteral("int32\t%1").arg(static_cast<const TBTNode20_Int32 &>(node).Data());
    case nt20_WideString:
        return QStringLiteral("wstr\t") + static_cast<const TBTNode20_WideString &>(node).Data();
    default:
        return QStringLiteral("type%1\t%2").arg(node.NodeType()).arg(node.DataSize());
    }
}

void CollectLeaves(const TBTNode20 &node, const QString &prefix, QStringList &lines)
{
    for (const TBTNode20 *child : node.ChildNodes()) {
        const QString path = prefix + child->NodeName();
        if (child->ChildCount() > 0)
            CollectLeaves(*child, path + u'\\', lines);
        else
            lines << path + u'\t' + LeafText(*child);
    }
}

void List(const QString &package, const QString &keyText)
{
    QFile file(package);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("%1: %2").arg(package, file.errorString()));
    QByteArray bytes = file.readAll();
    if (!keyText.isEmpty())
        bytes = DecryptAESBufferECB(bytes, KeyFromKeyText(keyText));
    TBTDOC20 doc;
    doc.LoadFromBytes(bytes);
    QStringList lines;
    CollectLeaves(*doc.TopNode(), QString(), lines);
    std::sort(lines.begin(), lines.end(), ByteWiseLess);
    for (const QString &line : lines) {
        const QByteArray utf8 = line.toUtf8() + '\n';
        std::fwrite(utf8.constData(), 1, static_cast<size_t>(utf8.size()), stdout);
    }
}

int Usage()
{
    std::fputs("usage: vtpack --out <Resource.dat> [--key-text <TEXT>] [--manifest <values.tsv>] "
               "<folder>\n"
               "       vtpack --list <Resource.dat> [--key-text <TEXT>]\n",
               stderr);
    return ExitUsage;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QString out, list, keyText, manifest, folder;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        QString *option = arg == u"--out"        ? &out
                          : arg == u"--list"     ? &list
                          : arg == u"--key-text" ? &keyText
                          : arg == u"--manifest" ? &manifest
                                                 : nullptr;
        if (option) {
            if (++i == args.size())
                return Usage();
            *option = args[i];
        } else if (arg.startsWith(u"--") || !folder.isEmpty()) {
            return Usage();
        } else {
            folder = arg;
        }
    }
    if (out.isEmpty() == list.isEmpty() || out.isEmpty() != folder.isEmpty() ||
        (!list.isEmpty() && !manifest.isEmpty()))
        return Usage();
    try {
        if (!list.isEmpty())
            List(list, keyText);
        else
            Build(out, keyText, manifest, folder);
        return 0;
    } catch (const Exception &e) {
        std::fprintf(stderr, "vtpack: %s\n", e.Message().toLocal8Bit().constData());
    } catch (const std::exception &e) {
        std::fprintf(stderr, "vtpack: %s\n", e.what());
    }
    return ExitError;
}
