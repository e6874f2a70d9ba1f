#include "DeviceFrm.h"

#include "ClientSession.h"
#include "DialogParts.h"
#include "Lib_Device.h"
#include "VTBugReport.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_PageControl.h"

#include <array>
#include <vector>

namespace
{

TSingleWindow<TfrmDevice> gDeviceForm(DeviceFrmUnit);

TErrorSite Site(const char *method)
{
    return {MainPackage, DeviceFrmUnit, method};
}

using TGetDevices = bool (IDeviceLibrary::*)(TDeviceInfo *, int, int &);

QStringList ReadList(IDeviceLibrary &library, TGetDevices get)
{
    std::vector<TDeviceInfo> buffer(MaxDevices);
    int count = 0;
    if (!(library.*get)(buffer.data(), MaxDevices, count))
        return {};
    QStringList names;
    // A library is not trusted with the count or the terminating NUL.
    for (int i = 0; i < qBound(0, count, MaxDevices); ++i) {
        const TDeviceInfo &info = buffer[size_t(i)];
        qsizetype length = 0;
        while (length < qsizetype(std::size(info.Name)) && info.Name[length] != 0)
            ++length;
        names.append(QString::fromUtf16(info.Name, length));
    }
    return names;
}

// A list, or the single "not found" item when it is empty; item 0 chosen.
void FillDevices(TVTComboBox *box, const QStringList &names, const QString &none)
{
    box->SetItems(names.isEmpty() ? QStringList{none} : names);
    box->SetItemIndex(0);
}

// A stored position selects its item when the list has it.
void SelectStored(TVTComboBox *box, int id)
{
    if (id >= 0 && id < box->Items().size())
        box->SetItemIndex(id);
}

void StoreChoice(const TVTComboBox *box, int &id, QString &name)
{
    id = qMax(0, box->ItemIndex());
    name = box->Text();
}

} // namespace

TDeviceLists ReadDeviceLists(IDeviceLibrary *library)
{
    TDeviceLists lists;
    if (!library)
        return lists;
    lists.AudioCaptures = ReadList(*library, &IDeviceLibrary::GetAudioCaptureDevices);
    lists.AudioRenders = ReadList(*library, &IDeviceLibrary::GetAudioRenderDevices);
    lists.VideoCaptures = ReadList(*library, &IDeviceLibrary::GetVideoCaptureDevices);
    return lists;
}

TfrmDevice::TfrmDevice(TClientSession &session, TDeviceFormSeams seams, QWidget *parent)
    : TVTToolForm(parent), FSession(session), FSeams(std::move(seams))
{
    Guarded(Site("TfrmDevice.FormCreate"), [&] {
        setObjectName(QStringLiteral("frmDevice"));
        setWindowTitle(QStringLiteral(u"语音视频设备"));
        QFont formFont = font();
        formFont.setPixelSize(12);
        setFont(formFont);
        InitFormParams();
        SetDesignClientSize(345, 236);

        pgctrlClient = new TVTPageControl(this);
        pgctrlClient->setObjectName(QStringLiteral("pgctrlClient"));
        placeDesignChild(pgctrlClient, 8, 8, 329, 185);
        pgctrlClient->SetTabHeight(28);
        const auto page = [this](const char *name, const QString &caption) {
            auto *sheet = new TVTTabSheet();
            sheet->setObjectName(QLatin1String(name));
            sheet->SetCaption(caption);
            sheet->SetPageControl(pgctrlClient);
            return sheet;
        };
        const auto list = [](QWidget *sheet, const char *name, const QString &label, int top) {
            auto *caption = new TVTLabel(sheet);
            caption->SetCaption(label);
            caption->move(16, top - 20);
            auto *box = new TVTComboBox(sheet);
            box->setObjectName(QLatin1String(name));
            box->SetEditMode(false);
            box->setGeometry(16, top, 297, 22);
            return box;
        };
        TVTTabSheet *microphone = page("tbMicrophone", QStringLiteral(u"麦克风"));
        cbAudioCaptures = list(microphone, "cbAudioCaptures", QStringLiteral(u"音频输入:"), 38);
        cbAudioRenders = list(microphone, "cbAudioRenders", QStringLiteral(u"音频输出:"), 92);
        TVTTabSheet *camera = page("tbCamera", QStringLiteral(u"摄像头"));
        cbVideoCaptures = list(camera, "cbVideoCaptures", QStringLiteral(u"视频采集:"), 38);
        pgctrlClient->SetActivePageIndex(0);

        const auto button = [this](const char *name, const QString &caption, int x,
                                   std::function<void()> click) {
            auto *b = new TVTButton(this);
            b->setObjectName(QLatin1String(name));
            b->SetCaption(caption);
            placeDesignChild(b, x, 205, 70, 24);
            b->OnClick = [click = std::move(click)](QObject *) { click(); };
            return b;
        };
        btnOK = button("btnOK", QStringLiteral(u"确定"), 191, [this] { btnOKClick(); });
        btnCancel = button("btnCancel", QStringLiteral(u"取消"), 267, [this] { btnCancelClick(); });
        SetDefaultButton(btnOK);
        EnableTopMost();
        LoadData();
    });
}

void TfrmDevice::InitFormParams()
{
    TVTToolForm::InitFormParams();
    FBorderStyle = TFormBorderStyle::bsSingle;
    FBorderIcons = {TBorderIcon::biSystemMenu, TBorderIcon::biMinimize};
    FShowMaxButton = false;
}

TMultimediaOptions *TfrmDevice::Options() const
{
    if (FSeams.Options)
        return FSeams.Options;
    TSystemConfig *config = FSession.SystemConfig();
    return config ? &config->MultimediaOptions : nullptr;
}

void TfrmDevice::SelectPage(int index)
{
    if (index >= 0 && index < pgctrlClient->GetPageCount())
        pgctrlClient->SetActivePageIndex(index);
}

void TfrmDevice::LoadData()
{
    Guarded(Site("TfrmDevice.LoadData"), [&] {
        const TDeviceLists lists =
            FSeams.ReadLists ? FSeams.ReadLists() : ReadDeviceLists(VTDevice());
        FillDevices(cbAudioCaptures, lists.AudioCaptures.mid(0, MaxDevices),
                    QStringLiteral(u"没有找到音频输入设备"));
        FillDevices(cbAudioRenders, lists.AudioRenders.mid(0, MaxDevices),
                    QStringLiteral(u"没有找到音频输出设备"));
        FillDevices(cbVideoCaptures, lists.VideoCaptures.mid(0, MaxDevices),
                    QStringLiteral(u"没有找到视频采集设备"));
        if (const TMultimediaOptions *options = Options()) {
            SelectStored(cbAudioCaptures, options->MicDeviceID);
            SelectStored(cbAudioRenders, options->SpeakerDeviceID);
            SelectStored(cbVideoCaptures, options->CameraDeviceID);
        }
    });
}

void TfrmDevice::SaveData()
{
    Guarded(Site("TfrmDevice.SaveData"), [&] {
        TMultimediaOptions *options = Options();
        if (!options)
            return;
        StoreChoice(cbAudioCaptures, options->MicDeviceID, options->MicDeviceName);
        StoreChoice(cbAudioRenders, options->SpeakerDeviceID, options->SpeakerDeviceName);
        StoreChoice(cbVideoCaptures, options->CameraDeviceID, options->CameraDeviceName);
        options->SaveData();
        emit FSession.DevicesChanged();
    });
}

void TfrmDevice::btnOKClick()
{
    Guarded(Site("TfrmDevice.btnOKClick"), [&] {
        SaveData();
        close();
    });
}

void TfrmDevice::btnCancelClick()
{
    Guarded(Site("TfrmDevice.btnCancelClick"), [&] { close(); });
}

void OpenDeviceForm(TClientSession &session, int pageIndex, const TDeviceFormSeams &seams)
{
    Guarded(Site("OpenDeviceForm"), [&] {
        gDeviceForm
            .Open([&] {
                auto *form = new TfrmDevice(session, seams);
                form->setAttribute(Qt::WA_DeleteOnClose);
                return form;
            })
            ->SelectPage(pageIndex);
    });
}

void CloseDeviceForm()
{
    Guarded(Site("CloseDeviceForm"), [&] { gDeviceForm.Close(); });
}

TfrmDevice *DeviceForm()
{
    return gDeviceForm.Find();
}
