// The face editor on a 6000 x 4000 picture: one zoom step and one frame of
// a picture drag, each drawn; and the camera window taking and drawing one
// 352 x 288 frame. Goals: 30 ms, 16 ms, and at 25 frames a second at most
// 5 % of the main thread (2 ms a frame; "main_share" reports it).
#include "BenchPictures.h"
#include "BenchWidgets.h"
#include "CameraImageFrm.h"
#include "ChangePictureFrm.h"
#include "ClientSession.h"
#include "DeviceLibrary.h"
#include "PictureCropPanel.h"
#include "VTUI_Panels.h"

#include <QTemporaryDir>

namespace
{

QImage Photo(const QSize &size)
{
    return BusyPicture(size, 60, {397, 253}, {500, 400});
}

void Paint(QWidget &widget)
{
    static QImage target;
    if (target.size() != widget.size())
        target = QImage(widget.size(), QImage::Format_RGB32);
    widget.render(&target);
}

// An editor holding the big picture.
struct TEditorFixture {
    TEditorFixture()
    {
        const QString path = Dir.filePath(QStringLiteral("photo.png"));
        Photo({6000, 4000}).save(path);
        TChangePictureHost host;
        host.ChooseFile = [path](QWidget *) { return path; };
        OpenChangeFaceForm(Session, host);
        Form = FindChangeFaceForm();
        Form->btnLocalFileClick();
    }
    ~TEditorFixture() { CloseChangeFaceForm(); }

    QTemporaryDir Dir;
    TClientSession Session;
    TfrmChangePicture *Form = nullptr;
};

void BM_ZoomStep(benchmark::State &state)
{
    TEditorFixture editor;
    bool in = true;
    for (auto _ : state) {
        in ? editor.Form->btnZoomInClick() : editor.Form->btnZoomOutClick();
        in = !in;
        Paint(*editor.Form->pnlClient);
    }
}
BENCHMARK(BM_ZoomStep)->Unit(benchmark::kMillisecond);

void BM_DragFrame(benchmark::State &state)
{
    TEditorFixture editor;
    editor.Form->Crop().SetZoom(50);
    int step = 1;
    for (auto _ : state) {
        if (!editor.Form->Crop().DragImage({step, step}))
            step = -step;
        Paint(*editor.Form->pnlClient);
    }
}
BENCHMARK(BM_DragFrame)->Unit(benchmark::kMillisecond);

void BM_CameraFrame(benchmark::State &state)
{
    // The fake camera describes the frames; its own frames come too.
    const std::unique_ptr<IDeviceLibrary> devices = CreateDeviceLibrary(TDeviceBackEnd::Fake);
    TfrmCameraImage camera(devices.get(), 0, {});
    QByteArray frame(352 * 3 * 288, '\0');
    for (qsizetype i = 0; i < frame.size(); ++i)
        frame[i] = char(i * 7);
    const auto *bytes = reinterpret_cast<const uint8_t *>(frame.constData());
    for (auto _ : state) {
        TfrmCameraImage::CameraImageDataCallProc(&camera, bytes, int32_t(frame.size()), 0, 0);
        camera.GetVideoData();
        Paint(*camera.pnlImage);
    }
    // Seconds per frame times 25 frames: the share of one second.
    state.counters["main_share"] =
        benchmark::Counter(double(state.iterations()) / 25.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CameraFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return BenchWidgets::RunOnApplication(argc, argv);
}
