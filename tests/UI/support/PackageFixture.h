#pragma once
// Tests of the resource package: an installation root of the test's own, a
// source folder and manifest that the real packer turns into
// <root>/Bin/Resource.dat, and a recorder of the toolkit's error reports.

#include "../../Core/Engine/AppRootFixture.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_Resource.h"

#include <QBuffer>
#include <QImageWriter>
#include <QProcess>

struct UIReport {
    QString Message, Package, Unit, Extra, Method;
};

// Collects UIErrorHook calls while alive.
class UIReportRecorder
{
public:
    UIReportRecorder() : FPrevious(UIErrorHook.exchange(&Record)) { Reports().clear(); }
    ~UIReportRecorder() { UIErrorHook = FPrevious; }
    static QList<UIReport> &Reports()
    {
        static QList<UIReport> reports;
        return reports;
    }

private:
    static void Record(const QString &message, const QString &package, const QString &unit,
                       const QString &extra, const QString &method)
    {
        Reports().append({message, package, unit, extra, method});
    }
    TUIErrorHook FPrevious;
};

struct VtpackResult {
    int ExitCode = -1;
    QByteArray Out, Err;
};

inline VtpackResult RunVtpack(const QStringList &args)
{
    QProcess process;
    process.start(QStringLiteral(VTPACK_PATH), args);
    VtpackResult result;
    if (!process.waitForFinished(60000))
        return result;
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Out = process.readAllStandardOutput();
    result.Err = process.readAllStandardError();
    return result;
}

// A picture file's bytes in the given format ("png", "ico").
inline QByteArray PictureBytes(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
    return bytes;
}

inline QImage SolidImage(int w, int h, QColor color, QImage::Format format)
{
    QImage image(w, h, format);
    image.fill(color);
    return image;
}

class PackageFixture : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        ASSERT_TRUE(FSource.isValid());
    }
    void TearDown() override
    {
        ResourceFileKey = DefaultResourceFileKey();
        AppRootFixture::TearDown();
    }

    // A file of the package's source folder (relative path with '/').
    void AddFile(const QString &path, const QByteArray &bytes)
    {
        const QString full = FSource.filePath(path);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(full).absolutePath()));
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    void AddManifestLine(const QString &line) { FManifest << line; }

    static QString PackagePath() { return Root() + QStringLiteral("Bin/Resource.dat"); }

    // Packs the source folder and manifest into <root>/Bin/Resource.dat.
    VtpackResult BuildPackage(const QString &keyText)
    {
        QFile file(FManifestDir.filePath(QStringLiteral("values.tsv")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(FManifest.join(u'\n').toUtf8());
        file.close();
        QDir().mkpath(Root() + QStringLiteral("Bin"));
        QStringList args = {QStringLiteral("--out"), PackagePath(), QStringLiteral("--manifest"),
                            file.fileName()};
        if (!keyText.isEmpty())
            args << QStringLiteral("--key-text") << keyText;
        args << FSource.path();
        const VtpackResult result = RunVtpack(args);
        EXPECT_EQ(result.ExitCode, 0) << result.Err.toStdString();
        return result;
    }

    QTemporaryDir FSource;
    QTemporaryDir FManifestDir;
    QStringList FManifest;
};
