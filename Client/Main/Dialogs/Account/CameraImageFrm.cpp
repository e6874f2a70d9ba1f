#include "CameraImageFrm.h"

#include "ContactFormParts.h"
#include "DeviceLibrary.h"
#include "PrivatePictures.h"
#include "VTBugReport.h"
#include "VTQueuedCall.h"
#include "VTUI_Btns.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Panels.h"

#include <QCloseEvent>
#include <QPainter>
#include <cstdlib>
#include <cstring>
#include <utility>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, CameraImageFrmUnit, method};
}

} // namespace

bool CameraFrameImage(const QByteArray &frame, const TMediaType &mediaType, QImage &image)
{
    TBitmapHeader header;
    if (!ReadBitmapHeader(mediaType, header) || header.BitCount != 24 || header.Width <= 0 ||
        header.Width > 4096 || header.Height == 0 || std::abs(header.Height) > 4096)
        return false;
    const int width = header.Width, height = std::abs(header.Height);
    const qsizetype stride = (qsizetype(width) * 3 + 3) & ~qsizetype(3);
    // Exactly one picture: a longer frame is not copied past its end.
    if (frame.size() != stride * height)
        return false;
    QImage out(width, height, QImage::Format_BGR888);
    for (int row = 0; row < height; ++row) {
        const int line = header.Height > 0 ? height - 1 - row : row; // bottom-up
        std::memcpy(out.scanLine(line), frame.constData() + row * stride, size_t(width) * 3);
    }
    image = out;
    return true;
}

TfrmCameraImage::TfrmCameraImage(IDeviceLibrary *devices, int cameraId,
                                 std::function<void(const QString &)> saved)
    : FDevices(devices), FSaved(std::move(saved))
{
    setObjectName(QStringLiteral("frmCameraImage"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(u"自拍照片"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    SetDesignClientSize(336, 283);
    pnlImage = new TVTPanel(this);
    pnlImage->setObjectName(QStringLiteral("pnlImage"));
    placeDesignChild(pnlImage, 8, 8, 320, 240);
    pnlImage->OnCustomPaint = [this](QObject *, QPainter &painter, const QRect &rect) {
        painter.fillRect(rect, Qt::black);
        if (!FPicture.isNull()) {
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(rect, FPicture);
        }
    };
    btnCapture = NewButton(this, "btnCapture", QStringLiteral(u"拍照"), 8, 254, 149);
    btnCapture->OnClick = [this](QObject *) { btnCaptureClick(); };
    btnCapture->setEnabled(false);
    btnClose = NewButton(this, "btnClose", QStringLiteral(u"关闭"), 171, 254, 157);
    btnClose->OnClick = [this](QObject *) { close(); };
    // Enter takes the picture once there is one; Escape closes, as for any
    // modal box.
    SetDefaultButton(btnCapture);

    Guarded(Site("TfrmCameraImage.FormCreate"), [&] {
        if (!FDevices || !FDevices->RegisterVideoDataCallProc(&CameraImageDataCallProc, this))
            return;
        FCapturing = true;
        FDevices->OpenVideoCapture(cameraId, 16, 24, CameraWidth, CameraHeight);
    });
}

TfrmCameraImage::~TfrmCameraImage()
{
    StopCapture();
}

void TfrmCameraImage::CameraImageDataCallProc(void *userData, const uint8_t *buffer, int32_t length,
                                              int64_t, int64_t)
{
    auto *form = static_cast<TfrmCameraImage *>(userData);
    if (!form || !buffer || length <= 0)
        return;
    std::lock_guard lock(form->FSlotLock);
    form->FSlot = QByteArray(reinterpret_cast<const char *>(buffer), length);
    // One wake-up at a time: frames that come faster replace each other.
    if (std::exchange(form->FPending, true))
        return;
    PostQueuedCall(form, [form] { form->GetVideoData(); });
}

void TfrmCameraImage::GetVideoData()
{
    Guarded(Site("TfrmCameraImage.GetVideoData"), [&] {
        QByteArray frame;
        {
            std::lock_guard lock(FSlotLock);
            frame = std::exchange(FSlot, QByteArray());
            FPending = false;
        }
        if (frame.isEmpty())
            return;
        if (!std::exchange(FGotFrame, true))
            btnCapture->setEnabled(true);
        if (!std::exchange(FMediaTypeRead, true) && FDevices)
            FDevices->GetVideoCaptureMediaType(FMediaType);
        if (CameraFrameImage(frame, FMediaType, FPicture))
            pnlImage->update();
    });
}

void TfrmCameraImage::btnCaptureClick()
{
    Guarded(Site("TfrmCameraImage.btnCaptureClick"), [&] {
        const QString path = FPicture.isNull() ? QString() : SavePrivateSnapshot(FPicture);
        StopCapture();
        if (!path.isEmpty() && FSaved)
            FSaved(path);
        close();
    });
}

void TfrmCameraImage::StopCapture()
{
    if (!std::exchange(FCapturing, false) || !FDevices)
        return;
    // The callback first: once it is gone no frame refers to this window.
    FDevices->UnRegisterVideoDataCallProc(&CameraImageDataCallProc, this);
    FDevices->CloseVideoCapture();
}

void TfrmCameraImage::closeEvent(QCloseEvent *event)
{
    Guarded(Site("TfrmCameraImage.FormClose"), [&] { StopCapture(); });
    TVTToolForm::closeEvent(event);
}
