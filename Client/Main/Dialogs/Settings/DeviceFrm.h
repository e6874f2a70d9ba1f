#pragma once
// Unit DeviceFrm: the one device window "语音视频设备": the microphone and
// the speaker on one page, the camera on the other. The lists are read
// once, when the window is made; OK stores each choice's position and name,
// writes the device file and tells the session (the settings window shows
// the names), Cancel keeps everything as it was.

#include "VTUI_FormFamily.h"

#include <QStringList>
#include <functional>

class IDeviceLibrary;
class TClientSession;
class TMultimediaOptions;
class TVTButton;
class TVTComboBox;
class TVTPageControl;

inline constexpr const char *DeviceFrmUnit = "DeviceFrm";

// The names of the devices, each list in the library's order (the stored id
// is a position in it) and at most MaxDevices long.
struct TDeviceLists {
    QStringList AudioCaptures;
    QStringList AudioRenders;
    QStringList VideoCaptures;
};
// What library lists now; empty lists without a library.
TDeviceLists ReadDeviceLists(IDeviceLibrary *library);

struct TDeviceFormSeams {
    // The options written; the session's when null.
    TMultimediaOptions *Options = nullptr;
    // The lists shown; read from the program's device library when unset.
    std::function<TDeviceLists()> ReadLists;
};

class TfrmDevice : public TVTToolForm
{
public:
    TfrmDevice(TClientSession &session, TDeviceFormSeams seams = {}, QWidget *parent = nullptr);

    TVTPageControl *pgctrlClient;
    TVTComboBox *cbAudioCaptures, *cbAudioRenders, *cbVideoCaptures;
    TVTButton *btnOK, *btnCancel;

    // 0 the microphone page, 1 the camera page.
    void SelectPage(int index);
    void LoadData();
    void SaveData();
    void btnOKClick();
    void btnCancelClick();

protected:
    void InitFormParams() override;

private:
    TMultimediaOptions *Options() const;

    TClientSession &FSession;
    TDeviceFormSeams FSeams;
};

// Opens the one device window (made, with its lists read, when none is
// open) on the page of that index, brought forward.
void OpenDeviceForm(TClientSession &session, int pageIndex, const TDeviceFormSeams &seams = {});
void CloseDeviceForm();
// The open device window, or null.
TfrmDevice *DeviceForm();
