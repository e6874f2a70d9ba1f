// The local-file seam: a file that runs code (by its extension or its
// execute bit) is only revealed, any other file and a folder are opened,
// and nothing happens for a path that is not there.
#include "LocalFiles.h"
#include "RecordingLocalFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

TEST(LocalFiles, FilesThatRunCodeAreOnlyRevealed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto make = [&](const QString &name, bool executable) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        if (executable)
            file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
        return file.fileName();
    };
    const QString folder = dir.filePath(QStringLiteral("docs"));
    ASSERT_TRUE(QDir().mkpath(folder));
    struct TCase {
        QString Path;
        const char *Call; // null: none
    };
    const TCase cases[] = {
        {make(QStringLiteral("report.doc"), false), "open"},
        {make(QStringLiteral("setup.EXE"), false), "reveal"},
        {make(QStringLiteral("start.desktop"), false), "reveal"},
        {make(QStringLiteral("plain"), true), "reveal"},
        {folder, "open"},
        {dir.filePath(QStringLiteral("gone.doc")), nullptr},
        {QString(), nullptr},
    };
    TRecordingLocalFiles files;
    for (const TCase &c : cases) {
        files.Calls.clear();
        EXPECT_EQ(LocalFiles().Open(c.Path), c.Call != nullptr) << c.Path.toStdString();
        EXPECT_EQ(files.Calls,
                  c.Call ? QStringList{QLatin1String(c.Call) + u' ' + c.Path} : QStringList{})
            << c.Path.toStdString();
    }
    files.Calls.clear();
    EXPECT_TRUE(LocalFiles().Reveal(folder));
    EXPECT_FALSE(LocalFiles().Reveal(dir.filePath(QStringLiteral("gone.doc"))));
    EXPECT_EQ(files.Calls, QStringList{QStringLiteral("reveal ") + folder});
}

} // namespace
