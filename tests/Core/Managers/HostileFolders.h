#pragma once
// Hostile announcements of a received folder, played on both roads (peer to
// peer and offline): what the chosen folder holds before, the name the
// folder is announced under and the entries the sender lists. Whatever the
// sender says, nothing outside the one new folder changes: neither the
// chosen folder's tree (links kept as links) and bytes, nor the folder its
// links point into; a folder whose entries are all sound arrives whole in
// its new folder.

#include "FolderTrees.h"

#include <functional>
#include <vector>

namespace HostileFolders
{

using FolderTrees::Link;
using FolderTrees::Snapshot;
using FolderTrees::TTree;
using FolderTrees::Write;

struct TEntry {
    QString Name; // as the sender lists it
    QByteArray Data;
    bool IsDir = false;
};

struct TCase {
    const char *Title;
    QString Announced;
    std::vector<TEntry> Entries;
    // Lays out target before the transfer; outside is where links point.
    std::function<void(const QString &target, const QString &outside)> Prepare;
    // The new folder the entries go into.
    QString Lands;
    // Every entry is sound: the transfer completes, all of it in Lands.
    bool Completes = false;
};

// The cases; "{outside}" in a name stands for the folder beside the target
// that links point into.
inline std::vector<TCase> Cases()
{
    const auto file = [](const char *name, const QByteArray &data) {
        return TEntry{QString::fromUtf8(name), data, false};
    };
    return {
        {"entries under another name",
         "x",
         {file("x\\ok.txt", "ok"), file("y\\f.txt", "why")},
         [](const QString &t, const QString &) { Write(t + "/y/f.txt", "old"); },
         "x"},
        {"a file beside the folder",
         "x",
         {file("top.txt", "top")},
         [](const QString &t, const QString &) { Write(t + "/top.txt", "keep"); },
         "x"},
        {"an empty file beside the folder",
         "x",
         {file(".bashrc", "")},
         [](const QString &t, const QString &) { Write(t + "/.bashrc", "mine"); },
         "x"},
        {"an absolute entry", "docs", {file("{outside}/abs.txt", "abs")}, {}, "docs"},
        {"an entry on a drive", "docs", {file("C:\\abs.txt", "abs")}, {}, "docs"},
        {"an entry climbing out",
         "docs",
         {file("docs\\..\\up.txt", "up")},
         [](const QString &t, const QString &) { Write(t + "/up.txt", "keep"); },
         "docs"},
        {"an empty entry climbing further",
         "docs",
         {file("docs\\..\\..\\outside\\o.txt", "")},
         [](const QString &, const QString &o) { Write(o + "/o.txt", "keep"); },
         "docs"},
        {"a file in place of the folder", "docs", {file("docs", "data")}, {}, "docs"},
        {"the same file twice",
         "docs",
         {file("docs\\a.txt", "first"), file("docs\\a.txt", "")},
         {},
         "docs"},
        {"the name is a link to a folder outside",
         "docs",
         {file("docs\\f.txt", "new"), {"docs\\sub", {}, true}, file("docs\\e.txt", "")},
         [](const QString &t, const QString &o) {
             Write(o + "/f.txt", "keep");
             Write(o + "/e.txt", "keep");
             Link(o, t + "/docs");
         },
         "docs(1)",
         true},
        {"the name is a link to a file outside",
         "docs",
         {file("docs\\a.txt", ""), file("docs\\b.txt", "bee")},
         [](const QString &t, const QString &o) {
             Write(o + "/secret.txt", "secret");
             Link(o + "/secret.txt", t + "/docs");
         },
         "docs(1)",
         true},
        {"a folder of the name with files in it",
         "docs",
         {file("docs\\keep.txt", "NEW"), file("docs\\other.txt", "")},
         [](const QString &t, const QString &) {
             Write(t + "/docs/keep.txt", "keep");
             Write(t + "/docs/other.txt", "other");
         },
         "docs(1)",
         true},
        {"links inside a folder of the name",
         "docs",
         {file("docs\\a.txt", ""), file("docs\\sub\\new.txt", "new")},
         [](const QString &t, const QString &o) {
             Write(o + "/secret.txt", "secret");
             Link(o + "/secret.txt", t + "/docs/a.txt");
             Link(o, t + "/docs/sub");
         },
         "docs(1)",
         true},
        {"the numbered name taken by a dangling link",
         "docs",
         {file("docs\\a.txt", "a")},
         [](const QString &t, const QString &o) {
             QDir().mkpath(t + "/docs");
             Link(o + "/missing", t + "/docs(1)");
         },
         "docs(2)",
         true},
    };
}

// What a whole folder leaves in its new folder.
inline TTree Arrived(const TCase &c)
{
    TTree tree;
    for (const TEntry &entry : c.Entries) {
        QString below = entry.Name.mid(c.Announced.size() + 1).replace(u'\\', u'/');
        if (entry.IsDir)
            below += u'/';
        tree[below] = entry.Data;
        for (qsizetype slash = below.indexOf(u'/'); slash >= 0 && slash + 1 < below.size();
             slash = below.indexOf(u'/', slash + 1))
            tree[below.left(slash + 1)] = {};
    }
    return tree;
}

// One case on one road, in a folder of its own (base): lays out the target,
// lets receive run the transfer of the case (its names resolved) into the
// target to its end (true when it completed), and compares.
inline void Play(TCase c, const QString &base,
                 const std::function<bool(const TCase &c, const QString &target)> &receive)
{
    SCOPED_TRACE(c.Title);
    const QString target = base + "/target";
    const QString outside = base + "/outside";
    for (TEntry &entry : c.Entries)
        entry.Name.replace(QLatin1String("{outside}"), outside);
    ASSERT_TRUE(QDir().mkpath(target) && QDir().mkpath(outside));
    if (c.Prepare)
        c.Prepare(target, outside);
    const TTree before = Snapshot(target);
    const TTree outsideBefore = Snapshot(outside);
    for (const auto &[name, bytes] : before)
        ASSERT_FALSE(name.startsWith(c.Lands + u'/') || name.startsWith(c.Lands + u'@'));

    EXPECT_EQ(receive(c, target), c.Completes);

    TTree after = Snapshot(target);
    std::erase_if(after, [&](const auto &item) { return item.first.startsWith(c.Lands + u'/'); });
    EXPECT_EQ(after, before);
    EXPECT_EQ(Snapshot(outside), outsideBefore);
    if (c.Completes) {
        const QFileInfo folder(target + u'/' + c.Lands);
        EXPECT_TRUE(folder.isDir() && !folder.isSymLink());
        EXPECT_EQ(Snapshot(folder.filePath()), Arrived(c));
    }
}

} // namespace HostileFolders
