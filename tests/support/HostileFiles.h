#pragma once
// Hostile names and places for a single received file, played on every road
// that writes a file whose name came from outside. A road either makes a new
// file in a folder (downloads into the save folder) or replaces one path
// (a file the user chose, a picture of our own cache). Whatever is there,
// nothing outside the one file the road writes changes: neither the folder's
// tree (links kept as links) and bytes, nor the folder its links point into;
// nothing is written through a link, no FIFO is opened, nothing hangs.

#include "FolderTrees.h"

#include <functional>
#include <vector>

namespace HostileFiles
{

using FolderTrees::Fifo;
using FolderTrees::Link;
using FolderTrees::Snapshot;
using FolderTrees::TTree;
using FolderTrees::Write;

enum class TRoad { New, Replace };

struct TCase {
    const char *Title;
    QString Name; // as it came from outside
    QByteArray Data;
    // Lays out target before the file comes; outside is where links point.
    std::function<void(const QString &target, const QString &outside)> Prepare;
    // A new file: the name it gets.
    QString NewName;
    // A replacement of target/Name: whether it is done.
    bool Replaced = false;
};

inline std::vector<TCase> Cases()
{
    const QString cjk(200, QChar(0x6587)); // 3 bytes each in UTF-8
    const QString longest = QString(251, u'n') + QStringLiteral(".doc");
    return {
        {"an existing file", QStringLiteral("report.doc"), "shelf",
         [](const QString &t, const QString &) { Write(t + "/report.doc", "mine"); },
         QStringLiteral("report(1).doc"), true},
        {"a link to a file outside", QStringLiteral("a.txt"), "new",
         [](const QString &t, const QString &o) {
             Write(o + "/secret.txt", "secret");
             Link(o + "/secret.txt", t + "/a.txt");
         },
         QStringLiteral("a(1).txt")},
        {"a link to a folder outside", QStringLiteral("docs"), "new",
         [](const QString &t, const QString &o) {
             Write(o + "/docs", "keep");
             Link(o, t + "/docs");
         },
         QStringLiteral("docs(1)")},
        {"a dangling link", QStringLiteral("b.txt"), "new",
         [](const QString &t, const QString &o) { Link(o + "/missing.txt", t + "/b.txt"); },
         QStringLiteral("b(1).txt")},
        {"a FIFO", QStringLiteral("pipe.bin"), "data",
         [](const QString &t, const QString &) { Fifo(t + "/pipe.bin"); },
         QStringLiteral("pipe(1).bin")},
        {"a 0-byte entry over a file", QStringLiteral("empty.txt"), "",
         [](const QString &t, const QString &) { Write(t + "/empty.txt", "mine"); },
         QStringLiteral("empty(1).txt"), true},
        {"a 0-byte entry over a FIFO", QStringLiteral("pipe.txt"), "",
         [](const QString &t, const QString &) { Fifo(t + "/pipe.txt"); },
         QStringLiteral("pipe(1).txt")},
        // Cut to 255 bytes at a character boundary, the extension kept; a
        // path the user chose is taken as it stands, so 600 bytes fail.
        {"200 CJK characters",
         cjk + QStringLiteral(".doc"),
         "cjk",
         {},
         QString(83, QChar(0x6587)) + QStringLiteral(".doc")},
        {"a 255-byte name", longest, "long", {}, longest, true},
        {"a taken 255-byte name", longest, "long",
         [longest](const QString &t, const QString &) { Write(t + u'/' + longest, "mine"); },
         QString(248, u'n') + QStringLiteral("(1).doc"), true},
    };
}

// One case on one road: lays out the target folder (and outside, a folder
// of the case's own), lets write put the case's file there (into the
// folder for a new file, at target/Name for a replacement) and say whether
// it did, and compares.
inline void Play(const TCase &c, TRoad road, const QString &target, const QString &outside,
                 const std::function<bool(const TCase &c, const QString &target)> &write)
{
    SCOPED_TRACE(c.Title);
    ASSERT_TRUE(QDir().mkpath(target) && QDir().mkpath(outside));
    if (c.Prepare)
        c.Prepare(target, outside);
    TTree expected = Snapshot(target);
    const TTree outsideBefore = Snapshot(outside);
    const bool lands = road == TRoad::New || c.Replaced;
    const QString landed = road == TRoad::New ? c.NewName : c.Name;
    if (lands)
        expected[landed] = c.Data;

    EXPECT_EQ(write(c, target), lands);

    EXPECT_EQ(Snapshot(target), expected);
    EXPECT_EQ(Snapshot(outside), outsideBefore);
}

} // namespace HostileFiles
