// Pictures from outside under the decoding budget: many frames, a huge
// screen, a bomb header and a truncated file through every toolkit loader
// (the animated picture from data and from a file, the image box, the
// viewer, the plain services' bitmap). Memory stays within the budget: no
// loader holds more frames times pixels than it allows.

#include "FormTestSupport.h"
#include "GifWriter.h"
#include "PackageFixture.h"
#include "VTCore_PictureBudget.h"
#include "VTUI_ImageViewerFrm.h"
#include "VTUI_Images.h"
#include "VTUI_Services.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QImageWriter>

namespace
{

quint32 Crc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        crc ^= quint8(c);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small real PNG whose header claims another size: the decoders read the
// size before any pixel.
QByteArray PngClaiming(int width, int height)
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    const auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            png[at + i] = char(v >> (24 - 8 * i));
    };
    put32(16, quint32(width));
    put32(20, quint32(height));
    put32(29, Crc32(png.mid(12, 17))); // the IHDR chunk's type and data
    return png;
}

QList<GifFrame> Frames(int count)
{
    QList<GifFrame> frames;
    for (int i = 0; i < count; ++i)
        frames.append({quint8(1 + i % 3), 10});
    return frames;
}

enum class Shown { Nothing, Still, Animated };

struct BudgetCase {
    const char *Name;
    QByteArray Bytes;
    Shown Expect;
    QSize Canvas; // when shown
};

std::vector<BudgetCase> Cases()
{
    const QByteArray small = MakeGif(4, 4, Frames(3));
    return {
        {"small animation", small, Shown::Animated, {4, 4}},
        {"tiny frames on a big screen",
         MakeGif(1, 1, Frames(400), {2000, 2000}),
         Shown::Still,
         {2000, 2000}},
        {"ten thousand frames", MakeGif(1, 1, Frames(10000), {64, 64}), Shown::Still, {64, 64}},
        {"screen past the cap", MakeGif(1, 1, Frames(2), {16000, 16000}), Shown::Nothing, {}},
        {"picture bomb header", PngClaiming(30000, 30000), Shown::Nothing, {}},
        {"truncated animation", small.left(small.size() * 2 / 3), Shown::Still, {4, 4}},
        {"no picture", QByteArray("GIF89a\x01"), Shown::Nothing, {}},
    };
}

qint64 HeldPixels(const AnimatedImage &image)
{
    qint64 pixels = 0;
    for (int i = 0; i < image.FrameCount(); ++i)
        pixels += qint64(image.Frame(i).width()) * image.Frame(i).height();
    return pixels;
}

void Check(const BudgetCase &c, const AnimatedImage &image, const char *loader)
{
    SCOPED_TRACE(std::string(c.Name) + " through " + loader);
    EXPECT_LE(HeldPixels(image), std::max(MaxAnimationPixels, MaxPicturePixels));
    switch (c.Expect) {
    case Shown::Nothing:
        EXPECT_TRUE(image.IsEmpty());
        return;
    case Shown::Still:
        ASSERT_EQ(image.FrameCount(), 1);
        break;
    case Shown::Animated:
        EXPECT_GT(image.FrameCount(), 1);
        break;
    }
    EXPECT_EQ(image.Frame(0).size(), c.Canvas);
}

class PictureBudget : public ::testing::Test
{
protected:
    void TearDown() override { CloseAllImageViewerForms(); }
    QString Write(const BudgetCase &c)
    {
        const QString path = FDir.filePath(QString::fromLatin1(c.Name) + QStringLiteral(".gif"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(c.Bytes) == c.Bytes.size());
        return path;
    }
    QTemporaryDir FDir;
};

TEST_F(PictureBudget, EveryLoaderKeepsWithinTheBudget)
{
    UIReportRecorder reports;
    for (const BudgetCase &c : Cases()) {
        const QString path = Write(c);
        QElapsedTimer clock;
        clock.start();

        AnimatedImage fromData;
        EXPECT_EQ(fromData.LoadFromData(c.Bytes), c.Expect != Shown::Nothing) << c.Name;
        EXPECT_EQ(fromData.Refusal().isEmpty(), c.Expect != Shown::Nothing) << c.Name;
        Check(c, fromData, "data");

        AnimatedImage fromFile;
        fromFile.LoadFromFile(path);
        Check(c, fromFile, "file");

        TVTImageBox box;
        box.LoadFromFile(path);
        Check(c, box.Image(), "image box");

        TfrmImageViewer viewer;
        EXPECT_EQ(viewer.LoadFromFile(path, {0, 0, 1920, 1080}, {0, 0, 1920, 1040}),
                  c.Expect != Shown::Nothing)
            << c.Name;
        Check(c, viewer.Image(), "viewer");

        TPlainUiServices services;
        const QImage bitmap = services.CreateBitmap(path);
        EXPECT_EQ(bitmap.isNull(), c.Expect == Shown::Nothing) << c.Name;

        // Nothing over the budget is decoded: each case is quick. The
        // pixels held are the real measure (Check); the limit only catches a
        // decode of every frame, with room for a loaded sanitizer build.
        EXPECT_LT(clock.elapsed(), 30000) << c.Name;
    }
}

} // namespace
