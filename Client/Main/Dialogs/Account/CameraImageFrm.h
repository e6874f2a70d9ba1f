#pragma once
// Unit CameraImageFrm: the camera's live picture and one snapshot of it.
// The capture thread only drops the newest frame into a locked slot and
// posts one wake-up; the window turns it into a picture on its own thread,
// so closing never waits on a thread that waits on the window. The
// callback is unregistered before the camera closes.

#include "DialogParts.h"
#include "MediaType.h"
#include "VTUI_FormFamily.h"

#include <QByteArray>
#include <QImage>
#include <functional>
#include <mutex>

class IDeviceLibrary;
class TVTButton;
class TVTPanel;

inline constexpr const char *CameraImageFrmUnit = "CameraImageFrm";
inline constexpr int CameraWidth = 352, CameraHeight = 288;

// A 24-bit frame of the description's format as a picture; false (and
// nothing copied) for another format or a frame whose length is not
// exactly the picture's size.
bool CameraFrameImage(const QByteArray &frame, const TMediaType &mediaType, QImage &image);

class TfrmCameraImage : public TDialogFrame<TVTToolForm>
{
public:
    // saved gets the snapshot's path when one is taken.
    TfrmCameraImage(IDeviceLibrary *devices, int cameraId,
                    std::function<void(const QString &path)> saved);
    ~TfrmCameraImage() override;

    TVTPanel *pnlImage;
    TVTButton *btnCapture, *btnClose;

    // The capture thread's entry (userData: the window).
    static void CameraImageDataCallProc(void *userData, const uint8_t *buffer, int32_t length,
                                        int64_t startTime, int64_t endTime);
    // Takes the newest frame (main thread).
    void GetVideoData();
    void btnCaptureClick();
    bool GotFrame() const { return FGotFrame; }
    const QImage &Picture() const { return FPicture; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void StopCapture();

    IDeviceLibrary *FDevices;
    std::function<void(const QString &)> FSaved;
    bool FCapturing = false;
    bool FGotFrame = false;
    bool FMediaTypeRead = false;
    TMediaType FMediaType;
    QImage FPicture;

    std::mutex FSlotLock;
    QByteArray FSlot;      // the newest frame not yet taken
    bool FPending = false; // a wake-up is posted
};
