#pragma once
// A folder's tree as a value, and the few steps that lay one out, for the
// tests that play hostile names and places against the roads that write
// received files and folders.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <map>

namespace FolderTrees
{

using TTree = std::map<QString, QByteArray>;

// Everything below folder, never through a link: a file's bytes, "" for a
// folder ("name/"), the link's target ("name@"), "(fifo)" for a FIFO.
inline TTree Snapshot(const QString &folder, const QString &prefix = {})
{
    TTree tree;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    for (const QFileInfo &info : entries) {
        const QString name = prefix + info.fileName();
        struct stat kind {
        };
        ::lstat(QFile::encodeName(info.filePath()).constData(), &kind);
        if (info.isSymLink()) {
            tree[name + u'@'] = info.symLinkTarget().toUtf8();
        } else if (info.isDir()) {
            tree[name + u'/'] = {};
            tree.merge(Snapshot(info.filePath(), name + u'/'));
        } else if (S_ISFIFO(kind.st_mode)) {
            tree[name] = "(fifo)";
        } else {
            QFile file(info.filePath());
            tree[name] = file.open(QIODevice::ReadOnly) ? file.readAll() : "(unreadable)";
        }
    }
    return tree;
}

// A file of bytes at path, its folders made.
inline void Write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        << path.toStdString();
}

// A link at at to to, its folders made.
inline void Link(const QString &to, const QString &at)
{
    QDir().mkpath(QFileInfo(at).absolutePath());
    ASSERT_TRUE(QFile::link(to, at)) << at.toStdString();
}

inline void Fifo(const QString &at)
{
    ASSERT_EQ(::mkfifo(QFile::encodeName(at).constData(), 0600), 0) << at.toStdString();
}

} // namespace FolderTrees
