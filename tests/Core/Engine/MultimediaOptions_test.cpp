// The devices of the installation: loading rules of Multimedia.xml and the
// round trip.

#include "AppRootFixture.h"
#include "VTCore_MultimediaOptions.h"

class MultimediaOptionsTest : public AppRootFixture
{
protected:
    void WriteFile(const QString &children)
    {
        WriteUtf16("Config/Multimedia.xml",
                   "<?xml version=\"1.0\" encoding=\"UTF-16\"?><Multimedia>" + children +
                       "</Multimedia>");
    }
};

TEST_F(MultimediaOptionsTest, LoadRules)
{
    const struct {
        const char *Element;
        const char16_t *Text;
        int Expected; // VideoQuality or MicDeviceID
    } cases[] = {
        {"VideoQuality", u"5", 1}, {"VideoQuality", u"2", 2},  {"VideoQuality", u" 0 ", 0},
        {"VideoQuality", u"x", 1}, {"VideoQuality", u"-1", 1}, {"MicDeviceID", u" 4 ", 4},
        {"MicDeviceID", u"x", 3},  {"Other", u"9", 3},
    };
    for (const auto &c : cases) {
        WriteFile(QString("<%1>%2</%1>").arg(c.Element, QString::fromUtf16(c.Text)));
        TMultimediaOptions options;
        options.MicDeviceID = 3; // held before loading
        options.VideoQuality = 2;
        options.LoadData();
        const int actual =
            QByteArray(c.Element) == "VideoQuality" ? options.VideoQuality : options.MicDeviceID;
        EXPECT_EQ(actual, c.Expected)
            << c.Element << " " << QString::fromUtf16(c.Text).toStdString();
    }
}

TEST_F(MultimediaOptionsTest, NamesTrimmedPathExpandedMissingFileChangesNothing)
{
    TMultimediaOptions options;
    options.LoadData();
    EXPECT_EQ(static_cast<TMultimediaValues &>(options), TMultimediaValues{});
    EXPECT_EQ(options.MicDeviceName, QStringLiteral(u"默认设备"));

    WriteFile(" <CameraDeviceName> USB Cam </CameraDeviceName>"
              "<PictureSavePath> %APPROOT%Pictures/ </PictureSavePath>");
    options.LoadData();
    EXPECT_EQ(options.CameraDeviceName, "USB Cam");
    EXPECT_EQ(options.PictureSavePath, Root() + "Pictures/");
    EXPECT_EQ(options.SpeakerDeviceName, QStringLiteral(u"默认设备"));
}

TEST_F(MultimediaOptionsTest, RoundTrip)
{
    TMultimediaOptions options;
    options.MicDeviceID = 1;
    options.MicDeviceName = QStringLiteral(u"麦克风");
    options.SpeakerDeviceID = 2;
    options.SpeakerDeviceName = "Speakers";
    options.CameraDeviceID = 3;
    options.CameraDeviceName = "Cam";
    options.VideoQuality = 0;
    options.PictureSavePath = Root() + "Pictures/";
    options.SaveData();

    const QString text = ReadUtf16("Config/Multimedia.xml");
    EXPECT_TRUE(text.contains("<PictureSavePath>%AppRoot%Pictures/</PictureSavePath>"));
    EXPECT_LT(text.indexOf("<MicDeviceID>"), text.indexOf("<VideoQuality>"));

    TMultimediaOptions loaded;
    loaded.LoadData();
    EXPECT_EQ(static_cast<TMultimediaValues &>(loaded), static_cast<TMultimediaValues &>(options));
}
