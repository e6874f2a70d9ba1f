#pragma once
// Tests of the option files: the installation root is a temporary folder of
// the test's own, named through VT_APP_ROOT, with helpers to place and read
// files there.

#include "VTCore_Common.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class AppRootFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(FRoot.isValid());
        qputenv(AppRootVariableName, FRoot.path().toUtf8());
        ASSERT_EQ(GetAppRoot(), FRoot.path() + u'/');
    }
    void TearDown() override { qunsetenv(AppRootVariableName); }

    // The installation root, ending with '/'.
    static QString Root() { return GetAppRoot(); }

    // Writes bytes to path (relative paths lie under the root), making folders.
    static void WriteBytes(const QString &path, const QByteArray &bytes)
    {
        const QString full = QDir(Root()).absoluteFilePath(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).absolutePath()));
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // An option file as the program writes it: UTF-16LE with a byte-order mark.
    static void WriteUtf16(const QString &path, const QString &xml)
    {
        QStringEncoder encoder(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        WriteBytes(path, encoder.encode(xml));
    }
    static QByteArray ReadBytes(const QString &path)
    {
        QFile file(QDir(Root()).absoluteFilePath(path));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The text of a file the program wrote; fails the test unless it is
    // UTF-16LE with a byte-order mark and the UTF-16 declaration.
    static QString ReadUtf16(const QString &path)
    {
        const QByteArray bytes = ReadBytes(path);
        EXPECT_TRUE(bytes.startsWith("\xFF\xFE")) << path.toStdString();
        QStringDecoder decoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(bytes.mid(2));
        EXPECT_TRUE(text.startsWith(u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"))
            << text.left(60).toStdString();
        return text;
    }
    static bool Exists(const QString &path)
    {
        return QFileInfo::exists(QDir(Root()).absoluteFilePath(path));
    }

private:
    static constexpr const char *AppRootVariableName = "VT_APP_ROOT";
    QTemporaryDir FRoot;
};
