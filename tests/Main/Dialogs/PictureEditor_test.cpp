// The face and photo editors: the crop geometry as plain values, the GIF
// texts and limits, what OK uploads to the test peer (and that its file is
// gone after), the hostile pictures, and the camera window over the fake
// device.
#include "../../Core/Engine/PictureServerFixture.h"
#include "../../UI/support/GifWriter.h"
#include "../support/TestSession.h"
#include "CameraImageFrm.h"
#include "ChangePictureFrm.h"
#include "DeviceLibrary.h"
#include "PrivatePictures.h"
#include "RecordingPrompts.h"
#include "TestWait.h"
#include "VTUI_Btns.h"
#include "VTUI_ComboBox.h"
#include "VTUI_Images.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Closed: hidden now, freed once the event loop runs.
bool Closed(const QPointer<QWidget> &form)
{
    return !form || !form->isVisible();
}

TEST(PictureCrop, GeometryOfZoomDragsAndFrame)
{
    TPictureCrop crop({120, 120});
    crop.SetPicture({200, 200});
    EXPECT_EQ(crop.ImageRect(), QRect(122, 48, 200, 200));
    EXPECT_EQ(crop.FrameRect(), QRect(162, 88, 120, 120));
    EXPECT_FALSE(crop.Movable());
    EXPECT_FALSE(crop.DragImage({30, 30}));

    struct TCase {
        int Zoom;
        QPoint Drag;
        QRect Image; // after the drag
    };
    const TCase cases[] = {
        // 400 x 400: wider than the panel's height only, so only up and down.
        {200, {30, 30}, QRect(22, -22, 400, 400)},
        {200, {0, -500}, QRect(22, -104, 400, 400)},
        {150, {0, 500}, QRect(72, 0, 300, 300)},
        {10, {5, 5}, QRect(212, 138, 20, 20)},
    };
    for (const TCase &c : cases) {
        TPictureCrop zoomed({120, 120});
        zoomed.SetPicture({200, 200});
        zoomed.SetZoom(c.Zoom);
        zoomed.DragImage(c.Drag);
        EXPECT_EQ(zoomed.ImageRect(), c.Image) << c.Zoom;
    }

    EXPECT_TRUE(crop.DragFrame({1000, 1000}));
    EXPECT_EQ(crop.FrameRect().topLeft(), QPoint(323, 175));
    EXPECT_FALSE(crop.DragFrame({5, 5}));
    crop.DragFrame({-1000, -1000});
    EXPECT_EQ(crop.FrameRect().topLeft(), QPoint(0, 0));
    TPictureCrop photo({150, 170});
    photo.SetPicture({10, 10});
    photo.DragFrame({1000, 1000});
    EXPECT_EQ(photo.FrameRect().topLeft(), QPoint(293, 125));

    // Steps stop at the ends; a zoom keeps the frame where it is.
    crop.SetZoom(195);
    EXPECT_TRUE(crop.ZoomIn());
    EXPECT_EQ(crop.Zoom(), 200);
    EXPECT_FALSE(crop.ZoomIn());
    crop.SetZoom(ZoomFromText(QStringLiteral("15%")));
    EXPECT_TRUE(crop.ZoomOut());
    EXPECT_EQ(crop.Zoom(), 10);
    EXPECT_EQ(crop.FrameRect().topLeft(), QPoint(0, 0));
}

TEST(PictureCrop, ZoomTextsAndGifSizeTexts)
{
    EXPECT_EQ(ZoomItems().size(), 39);
    EXPECT_EQ(ZoomItems().first(), QStringLiteral("10%"));
    EXPECT_EQ(ZoomItems().last(), QStringLiteral("200%"));
    const std::pair<const char *, int> zooms[] = {
        {"15%", 15}, {"200", 200}, {"500%", 200}, {"5%", 10}, {"abc", 100}};
    for (const auto &[text, zoom] : zooms)
        EXPECT_EQ(ZoomFromText(QLatin1String(text)), zoom) << text;
    EXPECT_EQ(GifSizeText(500), QStringLiteral(u"该GIF文件大小为500B"));
    EXPECT_EQ(GifSizeText(2048), QStringLiteral(u"该GIF文件大小为2.00KB"));
}

TEST(PictureCrop, CropTakesTheFrameInsideAtTheOutputSize)
{
    QImage picture(200, 200, QImage::Format_RGB32);
    picture.fill(Qt::black);
    // The frame (162, 88) lies at the picture's (40, 40); its inside starts one further.
    picture.setPixelColor(41, 41, Qt::red);
    TPictureCrop crop({150, 170});
    crop.SetPicture(picture.size());
    crop.DragFrame(QPoint(162, 88) - crop.FrameRect().topLeft());
    const QImage out = CropPicture(picture, crop);
    EXPECT_EQ(out.size(), QSize(150, 170));
    EXPECT_EQ(out.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(out.pixelColor(1, 0), QColor(Qt::black));
    // Beyond the picture the panel is white.
    EXPECT_EQ(out.pixelColor(149, 169), QColor(Qt::white));
}

// The editors upload through the own user of a test session to the test
// peer's block server.
class PictureEditor : public PictureServerFixture
{
protected:
    void SetUp() override
    {
        PictureServerFixture::SetUp();
        ASSERT_TRUE(Dir.isValid());
        SetPrivatePictureFolder(Dir.filePath(QStringLiteral("private")));
        Session.OwnOwner.Pictures.TimeoutMs = int(TestWait::Patience.count());
    }
    void TearDown() override
    {
        CloseChangeFaceForm();
        CloseChangePhotoForm();
        Session.Own.FreeChangeFaceFileThread();
        Session.Own.FreeChangePhotoFileThread();
        SetPrivatePictureFolder(QString());
        PictureServerFixture::TearDown();
    }

    TfrmChangePicture *Open(bool face)
    {
        TChangePictureHost host;
        host.ChooseFile = [this](QWidget *) { return Chosen; };
        face ? OpenChangeFaceForm(*Session, host) : OpenChangePhotoForm(*Session, host);
        return face ? FindChangeFaceForm() : FindChangePhotoForm();
    }
    QString Write(const QString &name, const QByteArray &bytes)
    {
        const QString path = Dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    QString WritePicture(const QString &name, QSize size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::green);
        const QString path = Dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    struct TUpload {
        QString Name; // the uploaded file's own name
        QByteArray Bytes;
    };
    // The face (or photo) upload once the peer has answered it: the own
    // record then names the peer's copy ("srv-" and the uploaded name).
    TUpload WaitUpload(bool face)
    {
        QString &named = face ? Session.Own.FaceFile : Session.Own.PhotoFile;
        EXPECT_TRUE(TestWait::WaitUntil([&] { return !named.isEmpty(); }));
        const TUpload upload{named.mid(4), Pictures.Uploaded(named)};
        named.clear();
        return upload;
    }
    int UploadsAsked() const { return Session.OwnOwner.UploadsAsked; }

    QTemporaryDir Dir;
    SessionTest::TTestSession Session;
    QString Chosen;
};

TEST_F(PictureEditor, OKWithoutAPictureUploadsNothingAndCloses)
{
    TfrmChangePicture *form = Open(true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), "frmChangeFace");
    EXPECT_FALSE(form->btnZoomIn->isEnabled());
    EXPECT_FALSE(form->cbZoomSize->isEnabled());
    form->btnOKClick();
    EXPECT_EQ(UploadsAsked(), 0);
    EXPECT_TRUE(Closed(form));
}

TEST_F(PictureEditor, OKUploadsTheCropAsJpegAndDeletesIt)
{
    for (const bool face : {true, false}) {
        Session.OwnOwner.UploadsAsked = 0;
        TfrmChangePicture *form = Open(face);
        Chosen = WritePicture(QStringLiteral("big.png"), {600, 400});
        form->btnLocalFileClick();
        EXPECT_TRUE(form->btnZoomIn->isEnabled());
        form->btnZoomInClick();
        EXPECT_EQ(form->cbZoomSize->Text(), QStringLiteral("110%"));
        // The zoom box is a list: its items, nothing typed.
        EXPECT_FALSE(form->cbZoomSize->EditMode());
        form->cbZoomSize->SetItemIndex(int(form->cbZoomSize->Items().indexOf("50%")));
        EXPECT_EQ(form->Crop().Zoom(), 50);
        form->btnOKClick();
        ASSERT_EQ(UploadsAsked(), 1);
        const TUpload upload = WaitUpload(face);
        EXPECT_TRUE(upload.Name.endsWith(QStringLiteral(".jpg")));
        const QImage sent = QImage::fromData(upload.Bytes, "JPG");
        EXPECT_EQ(sent.size(), face ? QSize(120, 120) : QSize(150, 170));
        EXPECT_TRUE(QDir(PrivatePictureFolder()).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(QFileInfo::exists(Chosen)); // the user's own file stays
    }
}

TEST_F(PictureEditor, GifsGoUpUnchangedWithinTheLimit)
{
    const QByteArray gif = MakeGif(4, 4, {{1, 10}, {2, 10}});
    struct TCase {
        bool Face;
        qint64 Size;
        bool Uploaded;
    };
    const TCase cases[] = {
        {true, 102400, true}, {true, 102401, false}, {false, 307200, true}, {false, 307201, false}};
    for (const TCase &c : cases) {
        Session.OwnOwner.UploadsAsked = 0;
        TfrmChangePicture *form = Open(c.Face);
        // Bytes after the trailer: a size of our choosing, a picture as before.
        Chosen = Write(QStringLiteral("anim.GIF"), gif + QByteArray(c.Size - gif.size(), '\0'));
        form->btnLocalFileClick();
        EXPECT_TRUE(form->IsGif());
        EXPECT_EQ(form->GifSize(), c.Size);
        EXPECT_TRUE(form->imgboxGIF->HasImage());
        EXPECT_FALSE(form->btnZoomIn->isEnabled());
        form->btnOKClick();
        EXPECT_EQ(UploadsAsked(), c.Uploaded ? 1 : 0) << c.Size;
        if (c.Uploaded) {
            const TUpload upload = WaitUpload(c.Face);
            EXPECT_EQ(upload.Name, QFileInfo(Chosen).fileName());
            QFile chosen(Chosen);
            ASSERT_TRUE(chosen.open(QIODevice::ReadOnly));
            EXPECT_EQ(upload.Bytes, chosen.readAll());
        }
        EXPECT_TRUE(QFileInfo::exists(Chosen));
    }
}

TEST_F(PictureEditor, HostilePicturesAreRefusedBeforeTheyAreDecoded)
{
    // A bitmap header that claims 30,000 x 30,000 pixels, and nothing after it.
    QByteArray bmp(54, '\0');
    bmp[0] = 'B';
    bmp[1] = 'M';
    const auto put32 = [&](int at, qint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 30000);
    put32(22, 30000);
    bmp[26] = 1;
    bmp[28] = 24;
    const QString huge = Write(QStringLiteral("huge.bmp"), bmp);
    QFile png(WritePicture(QStringLiteral("whole.png"), {50, 50}));
    ASSERT_TRUE(png.open(QIODevice::ReadOnly));
    const QString truncated = Write(QStringLiteral("cut.png"), png.readAll().left(60));
    for (const QString &path : {huge, truncated})
        EXPECT_TRUE(LoadEditorPicture(path).isNull()) << path.toStdString();

    TRecordingPrompts prompts;
    TfrmChangePicture *form = Open(true);
    Chosen = huge;
    form->btnLocalFileClick();
    EXPECT_TRUE(form->Picture().isNull());
    // A GIF whose screen would take 100 million pixels is not decoded.
    QByteArray bomb = MakeGif(1, 1, {{1, 10}});
    for (const int at : {6, 8}) {
        bomb[at] = char(0x10); // 10,000 = 0x2710, little-endian
        bomb[at + 1] = char(0x27);
    }
    Chosen = Write(QStringLiteral("bomb.gif"), bomb);
    form->btnLocalFileClick();
    EXPECT_TRUE(form->IsGif());
    EXPECT_FALSE(form->imgboxGIF->HasImage());
    form->btnOKClick();
    // A picture refused here never goes up: every other user would get it.
    EXPECT_EQ(UploadsAsked(), 0);
    // Each refusal says why.
    const QString refused = QStringLiteral("warning ") + QString::fromUtf16(PictureRefusedText);
    EXPECT_EQ(prompts.Calls, (QStringList{refused, refused}));
}

TEST_F(PictureEditor, APictureUnderTheCapIsDecodedWhole)
{
    // 6400 x 6200 is under the 40 million pixel cap but over the toolkit's
    // default allocation limit for one picture.
    QImage big(6400, 6200, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    const QString path = Dir.filePath(QStringLiteral("big.png"));
    ASSERT_TRUE(big.save(path, "PNG", 0));
    big = QImage();
    const QImage read = LoadEditorPicture(path);
    EXPECT_EQ(read.size(), QSize(6400, 6200));
}

TEST(CameraFrame, OnlyAFrameOfExactlyThePictureSizeIsTaken)
{
    const TMediaType type = VideoMediaType(4, 2, 24, 16);
    const int stride = 12; // 4 x 3 bytes, already a multiple of 4
    QByteArray frame(stride * 2, '\0');
    frame[0] = char(0xFF); // blue of the bottom row's first pixel (rows bottom-up)
    QImage image;
    EXPECT_TRUE(CameraFrameImage(frame, type, image));
    EXPECT_EQ(image.size(), QSize(4, 2));
    EXPECT_EQ(image.pixelColor(0, 1), QColor(0, 0, 255));
    for (const QByteArray &wrong : {frame + QByteArray(100, 'x'), frame.left(stride)}) {
        QImage untouched;
        EXPECT_FALSE(CameraFrameImage(wrong, type, untouched));
        EXPECT_TRUE(untouched.isNull());
    }
    EXPECT_FALSE(CameraFrameImage(frame, PcmMediaType(1, 8000, 16), image));
}

TEST_F(PictureEditor, CameraSnapshotReachesTheEditorAndIsDeleted)
{
    const std::unique_ptr<IDeviceLibrary> devices = CreateDeviceLibrary(TDeviceBackEnd::Fake);
    TChangePictureHost host;
    QPointer<TfrmCameraImage> camera;
    host.TakeSnapshot = [&](QWidget *, int cameraId, std::function<void(const QString &)> done) {
        camera = new TfrmCameraImage(devices.get(), cameraId, std::move(done));
        camera->show();
    };
    OpenChangeFaceForm(*Session, host);
    TfrmChangePicture *form = FindChangeFaceForm();
    form->btnCameraClick();
    ASSERT_TRUE(camera);
    EXPECT_FALSE(camera->btnCapture->isEnabled());
    EXPECT_TRUE(devices->IsActiveVideoCapture());
    ASSERT_TRUE(TestWait::WaitUntil([&] { return camera->btnCapture->isEnabled(); }));
    ASSERT_TRUE(TestWait::WaitUntil([&] { return !camera->Picture().isNull(); }));
    EXPECT_EQ(camera->Picture().size(), QSize(CameraWidth, CameraHeight));
    camera->btnCaptureClick();
    EXPECT_FALSE(devices->IsActiveVideoCapture());
    EXPECT_FALSE(form->Picture().isNull());
    EXPECT_EQ(form->Picture().size(), QSize(CameraWidth, CameraHeight));
    // The snapshot was loaded and is gone from the private folder.
    EXPECT_TRUE(QDir(PrivatePictureFolder()).entryList(QDir::Files).isEmpty());
    // Nobody else may look into the folder.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFileInfo(PrivatePictureFolder()).permissions() & others);
}

TEST_F(PictureEditor, ClosingTheCameraWithoutASnapshotKeepsThePicture)
{
    const std::unique_ptr<IDeviceLibrary> devices = CreateDeviceLibrary(TDeviceBackEnd::Fake);
    bool saved = false;
    auto *camera = new TfrmCameraImage(devices.get(), 0, [&](const QString &) { saved = true; });
    camera->show();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return camera->GotFrame(); }));
    camera->close(); // frees it; the capture stops first
    EXPECT_FALSE(devices->IsActiveVideoCapture());
    EXPECT_FALSE(saved);
}

} // namespace
