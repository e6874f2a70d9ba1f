// The device window: what it shows without devices, a stored position
// beyond the list, OK and Cancel, the page switch of a second open, and the
// device library's lists read with a cap and without trusting the names.

#include "DeviceFrm.h"
#include "SettingsFixture.h"

#include "FakeDevice.h"
#include "VTUI_Btns.h"
#include "VTUI_ComboBox.h"
#include "VTUI_PageControl.h"

#include <QFile>

namespace
{

const QString NoMicrophone = QStringLiteral(u"没有找到音频输入设备");

class DeviceFormTest : public SettingsFixture
{
protected:
    std::unique_ptr<TfrmDevice> MakeForm(const TDeviceLists &lists)
    {
        return std::make_unique<TfrmDevice>(*Session, Seams(lists));
    }
    TDeviceFormSeams Seams(const TDeviceLists &lists)
    {
        TDeviceFormSeams seams;
        seams.Options = &Config->MultimediaOptions;
        seams.ReadLists = [this, lists] {
            ++Reads;
            return lists;
        };
        return seams;
    }
    QString DeviceFile() const { return Root() + QStringLiteral("Config/Multimedia.xml"); }

    int Reads = 0;
};

TEST_F(DeviceFormTest, WithoutAMicrophoneOKStoresTheNotFoundTextAtPositionZero)
{
    Config->MultimediaOptions.MicDeviceID = 2;
    auto form = MakeForm({{}, {"Speaker A", "Speaker B"}, {"Camera"}});
    EXPECT_EQ(form->cbAudioCaptures->Items(), QStringList{NoMicrophone});
    form->btnOKClick();
    const TMultimediaValues &saved = Config->MultimediaOptions;
    EXPECT_EQ(saved.MicDeviceID, 0);
    EXPECT_EQ(saved.MicDeviceName, NoMicrophone);
    EXPECT_EQ(saved.SpeakerDeviceName, "Speaker A");
    EXPECT_EQ(DeviceChanges, 1);
    TMultimediaOptions reread;
    reread.LoadData();
    EXPECT_EQ(reread.MicDeviceName, NoMicrophone);
    EXPECT_EQ(reread.CameraDeviceName, "Camera");
}

TEST_F(DeviceFormTest, AStoredPositionSelectsItsItemOnlyWhenTheListHasIt)
{
    Config->MultimediaOptions.SpeakerDeviceID = 1;
    Config->MultimediaOptions.CameraDeviceID = 3;
    auto form = MakeForm({{"Mic"}, {"Speaker A", "Speaker B"}, {"Cam 1", "Cam 2"}});
    EXPECT_EQ(form->cbAudioRenders->ItemIndex(), 1);
    EXPECT_EQ(form->cbVideoCaptures->ItemIndex(), 0);
    form->SaveData();
    EXPECT_EQ(Config->MultimediaOptions.SpeakerDeviceName, "Speaker B");
    EXPECT_EQ(Config->MultimediaOptions.CameraDeviceID, 0);
    EXPECT_EQ(Config->MultimediaOptions.CameraDeviceName, "Cam 1");
}

TEST_F(DeviceFormTest, CancelStoresAndAnnouncesNothing)
{
    const TMultimediaValues before = Config->MultimediaOptions;
    auto form = MakeForm({{"Mic"}, {"Speaker"}, {"Cam"}});
    form->show();
    form->btnCancel->Click();
    EXPECT_FALSE(form->isVisible());
    EXPECT_EQ(static_cast<const TMultimediaValues &>(Config->MultimediaOptions), before);
    EXPECT_FALSE(QFile::exists(DeviceFile()));
    EXPECT_EQ(DeviceChanges, 0);
}

TEST_F(DeviceFormTest, OpeningAgainSwitchesThePageWithoutReadingTheLists)
{
    const TDeviceFormSeams seams = Seams({{"Mic"}, {"Speaker"}, {"Cam"}});
    OpenDeviceForm(*Session, 0, seams);
    TfrmDevice *form = DeviceForm();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), "frmDevice");
    EXPECT_EQ(form->pgctrlClient->GetActivePageIndex(), 0);
    OpenDeviceForm(*Session, 1, seams);
    EXPECT_EQ(DeviceForm(), form);
    EXPECT_EQ(form->pgctrlClient->GetActivePageIndex(), 1);
    EXPECT_EQ(Reads, 1);
    CloseDeviceForm();
    // A closed window is freed by the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(DeviceForm(), nullptr);
}

// A library that reports more devices than asked for, names that fill the
// whole field without an end, and names with markup and line breaks.
class THostileDevices : public TFakeDeviceLibrary
{
public:
    bool GetAudioCaptureDevices(TDeviceInfo *devices, int capacity, int &count) override
    {
        for (int i = 0; i < capacity; ++i) {
            std::fill(std::begin(devices[i].Name), std::end(devices[i].Name), u'x');
            devices[i].Name[0] = char16_t(u'0' + i % 10);
        }
        count = capacity + 50;
        return true;
    }
    bool GetVideoCaptureDevices(TDeviceInfo *devices, int capacity, int &count) override
    {
        const std::u16string name = u"<b>Cam</b>\nline two&amp;";
        std::copy(name.begin(), name.end(), devices[0].Name);
        count = 1;
        return true;
    }
};

TEST(DeviceLists, AreCappedAndReadWithinEachName)
{
    THostileDevices library;
    const TDeviceLists lists = ReadDeviceLists(&library);
    ASSERT_EQ(lists.AudioCaptures.size(), MaxDevices);
    EXPECT_EQ(lists.AudioCaptures[0].size(), 256);
    EXPECT_TRUE(lists.AudioCaptures[0].startsWith(u'0'));
    EXPECT_EQ(lists.AudioRenders, QStringList{"Fake Speaker"});
    EXPECT_EQ(lists.VideoCaptures, QStringList{"<b>Cam</b>\nline two&amp;"});
    EXPECT_TRUE(ReadDeviceLists(nullptr).AudioCaptures.isEmpty());
}

TEST_F(DeviceFormTest, HostileNamesAreShownAndStoredAsTheyCame)
{
    const QString longName = QStringLiteral("<i>mic</i>\r\n") + QString(10000, u'm');
    auto form = MakeForm({{longName}, {}, {}});
    form->show();
    EXPECT_FALSE(form->grab().isNull());
    form->SaveData();
    EXPECT_EQ(Config->MultimediaOptions.MicDeviceName, longName);
}

} // namespace
