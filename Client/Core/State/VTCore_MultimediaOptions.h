#pragma once
// The capture and playback devices of the installation
// ("Config/Multimedia.xml"): device indices into the device library's lists
// with the names shown to the user.

#include <QString>

struct TMultimediaValues {
    int MicDeviceID = 0;
    QString MicDeviceName = QStringLiteral(u"默认设备");
    int SpeakerDeviceID = 0;
    QString SpeakerDeviceName = QStringLiteral(u"默认设备");
    int CameraDeviceID = 0;
    QString CameraDeviceName = QStringLiteral(u"默认设备");
    int VideoQuality = 1; // 0..2, stored only
    QString PictureSavePath;
    friend bool operator==(const TMultimediaValues &, const TMultimediaValues &) = default;
};

class TMultimediaOptions : public TMultimediaValues
{
public:
    // "Config/Multimedia.xml" under the installation root.
    static QString FileName();

    // Applies the elements found; a missing file or element changes nothing.
    void LoadData();
    void SaveData() const;
};
