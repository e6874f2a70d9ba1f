#include "ChangePictureFrm.h"

#include "AccountParts.h"
#include "CameraImageFrm.h"
#include "ContactFormParts.h"
#include "DialogParts.h"
#include "Lib_Device.h"
#include "PictureCropPanel.h"
#include "PrivatePictures.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Images.h"
#include "VTUI_Panels.h"
#include "VTUI_WindowShow.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace
{

TSingleWindow<TfrmChangePicture> &Windows(bool face)
{
    static TSingleWindow<TfrmChangePicture> faces(FaceEditorKind().Unit);
    static TSingleWindow<TfrmChangePicture> photos(PhotoEditorKind().Unit);
    return face ? faces : photos;
}

const QString FileFilter = QStringLiteral(
    u"所有支持的图片文件 (*.bmp *.jpeg *.jpg *.png *.gif);;*.bmp (*.bmp);;*.jpeg;*.jpg (*.jpeg "
    u"*.jpg);;*.png (*.png);;*.gif (*.gif)");

} // namespace

const TPictureEditorKind &FaceEditorKind()
{
    static const TPictureEditorKind kind{
        true,
        "ChangeFaceFrm",
        "TfrmChangeFace.",
        "frmChangeFace",
        QStringLiteral(u"更改头像"),
        "btnCameraFace",
        "btnLocalFaceFile",
        "pnlFaceFileTop",
        "pnlFaceFileClient",
        QStringLiteral(u"自拍头像"),
        {120, 120},
        {0, 32, 130, 130},
        102400,
        100,
        QStringLiteral(u"点击“本地图片”或“自拍照片”，上传您的头像。")};
    return kind;
}

const TPictureEditorKind &PhotoEditorKind()
{
    static const TPictureEditorKind kind{
        false,
        "ChangePhotoFrm",
        "TfrmChangePhoto.",
        "frmChangePhoto",
        QStringLiteral(u"更改形像照片"),
        "btnCameraPhoto",
        "btnLocalPhotoFile",
        "pnlPhotoFileTop",
        "pnlPhotoFileClient",
        QStringLiteral(u"自拍照片"),
        {150, 170},
        {0, 32, 160, 180},
        307200,
        300,
        QStringLiteral(u"点击“本地图片”或“自拍照片”，上传您的个人形像。")};
    return kind;
}

QImage LoadEditorPicture(const QString &path)
{
    QImageReader reader(path);
    // The size is read from the header before any pixel is decoded.
    if (PlanPicture(reader).Refused())
        return QImage();
    QImage image;
    if (!reader.read(&image))
        return QImage();
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

TChangePictureHost CompleteChangePictureHost(TChangePictureHost given)
{
    if (!given.ChooseFile)
        given.ChooseFile = [](QWidget *parent) {
            return ShellPrompts().ChooseOpenFile(parent, QString(), FileFilter);
        };
    if (!given.TakeSnapshot)
        given.TakeSnapshot = [](QWidget *, int cameraId,
                                std::function<void(const QString &)> done) {
            auto *camera = new TfrmCameraImage(VTDevice(), cameraId, std::move(done));
            CentreOnScreen(camera);
            ShowAsked(*camera);
        };
    return given;
}

TfrmChangePicture::TfrmChangePicture(TClientSession &session, const TPictureEditorKind &kind,
                                     const TChangePictureHost &host)
    : FSession(session), FKind(kind), FHost(host), FCrop(kind.Frame)
{
    setObjectName(QLatin1String(kind.ObjectName));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(kind.Caption);
    SetDesignClientSize(460, 382);

    pnlTop = new TVTPanel(this);
    pnlTop->setObjectName(QLatin1String(kind.TopBar));
    placeDesignChild(pnlTop, 8, 8, 444, 28);
    btnLocalFile = NewButton(pnlTop, kind.FileButton, QStringLiteral(u"本地图片"), 3, 3, 65);
    btnLocalFile->OnClick = [this](QObject *) { btnLocalFileClick(); };
    btnCamera = NewButton(pnlTop, kind.CameraButton, kind.CameraCaption, 74, 3, 65);
    btnCamera->OnClick = [this](QObject *) { btnCameraClick(); };
    btnZoomIn = NewButton(pnlTop, "btnZoomIn", QStringLiteral(u"图片放大"), 145, 3, 65);
    btnZoomIn->OnClick = [this](QObject *) { btnZoomInClick(); };
    btnZoomOut = NewButton(pnlTop, "btnZoomOut", QStringLiteral(u"图片缩小"), 216, 3, 65);
    btnZoomOut->OnClick = [this](QObject *) { btnZoomOutClick(); };
    lblZoomSize = NewCaption(pnlTop, "lblZoomSize", QStringLiteral(u"缩放比:"), 329, 4, 46);
    cbZoomSize = new TVTComboBox(pnlTop);
    cbZoomSize->setObjectName(QStringLiteral("cbZoomSize"));
    placeDesignChild(cbZoomSize, 375, 3, 66, 22);
    cbZoomSize->SetEditMode(false); // a choice from the list, nothing typed
    cbZoomSize->SetItems(ZoomItems());
    cbZoomSize->SetItemIndex(int(ZoomItems().indexOf(QStringLiteral("100%"))));
    cbZoomSize->OnChange = [this](QObject *) { cbZoomSizeChange(); };
    EnableZoom(false);

    pnlClient = new TPictureCropPanel(*this, this);
    pnlClient->setObjectName(QLatin1String(kind.WorkPanel));
    placeDesignChild(pnlClient, 8, 39, 444, 296);
    imgboxGIF = new TVTImageBox(pnlClient);
    imgboxGIF->setObjectName(QStringLiteral("imgboxGIF"));
    imgboxGIF->setGeometry((444 - kind.GifBox.width()) / 2, kind.GifBox.top(), kind.GifBox.width(),
                           kind.GifBox.height());
    imgboxGIF->hide();

    btnOK = NewButton(this, "btnOK", QStringLiteral(u"确定"), 306, 352, 70);
    btnOK->OnClick = [this](QObject *) { btnOKClick(); };
    SetDefaultButton(btnOK);
    btnCancel = NewButton(this, "btnCancel", QStringLiteral(u"取消"), 382, 352, 70);
    btnCancel->OnClick = [this](QObject *) { close(); };
}

TErrorSite TfrmChangePicture::Site(const char *method) const
{
    return {MainPackage, FKind.Unit, InternMethodName(std::string(FKind.ClassName) + method)};
}

void TfrmChangePicture::EnableZoom(bool enabled)
{
    for (QWidget *widget :
         std::initializer_list<QWidget *>{btnZoomIn, btnZoomOut, lblZoomSize, cbZoomSize})
        widget->setEnabled(enabled);
}

void TfrmChangePicture::ChoosePicture(const QString &path)
{
    Guarded(Site("ChoosePicture"), [&] {
        if (path.isEmpty())
            return;
        FIsGif = QFileInfo(path).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0;
        FPicture = QImage();
        if (FIsGif) {
            FFile = path;
            pnlClient->setCursor(Qt::ArrowCursor);
            EnableZoom(false);
            FGifSize = QFileInfo(path).size();
            imgboxGIF->show();
            if (!imgboxGIF->LoadFromFile(path)) {
                FFile.clear();
                ShellPrompts().Warning(QString::fromUtf16(PictureRefusedText));
            }
        } else {
            FFile.clear();
            EnableZoom(true);
            imgboxGIF->hide();
            imgboxGIF->ClearData();
            FPicture = LoadEditorPicture(path);
            if (!FPicture.isNull())
                FCrop.SetPicture(FPicture.size());
            else
                ShellPrompts().Warning(QString::fromUtf16(PictureRefusedText));
        }
        FChanged = true;
        pnlClient->setFocus();
        pnlClient->update();
    });
}

void TfrmChangePicture::btnLocalFileClick()
{
    Guarded(Site("btnLocalFileClick"), [&] {
        if (FHost.ChooseFile)
            ChoosePicture(FHost.ChooseFile(this));
    });
}

void TfrmChangePicture::btnCameraClick()
{
    Guarded(Site("btnCameraClick"), [&] {
        // The camera the user chose in the options.
        const TSystemConfig *config = FSession.SystemConfig();
        TakeSnapshot(config ? config->MultimediaOptions.CameraDeviceID : 0);
    });
}

void TfrmChangePicture::TakeSnapshot(qint32 cameraId)
{
    if (!FHost.TakeSnapshot)
        return;
    QPointer<TfrmChangePicture> self(this);
    FHost.TakeSnapshot(this, cameraId, [self](const QString &path) {
        if (self)
            self->ChoosePicture(path);
        // The snapshot was read (or its editor is gone): it goes.
        QFile::remove(path);
    });
}

void TfrmChangePicture::ZoomChanged()
{
    FZooming = true;
    cbZoomSize->SetText(QString::number(FCrop.Zoom()) + u'%');
    FZooming = false;
    pnlClient->update();
}

void TfrmChangePicture::btnZoomInClick()
{
    Guarded(Site("btnZoomInClick"), [&] {
        if (!FIsGif && !FPicture.isNull() && FCrop.ZoomIn())
            ZoomChanged();
    });
}

void TfrmChangePicture::btnZoomOutClick()
{
    Guarded(Site("btnZoomOutClick"), [&] {
        if (!FIsGif && !FPicture.isNull() && FCrop.ZoomOut())
            ZoomChanged();
    });
}

void TfrmChangePicture::cbZoomSizeChange()
{
    Guarded(Site("cbZoomSizeChange"), [&] {
        if (FIsGif || FZooming || FPicture.isNull())
            return;
        if (FCrop.SetZoom(ZoomFromText(cbZoomSize->Text())))
            ZoomChanged();
    });
}

QString TfrmChangePicture::CreatePictureFile() const
{
    return Guarded(Site("CreatePictureFile"), [&] {
        return FPicture.isNull() ? QString() : SavePrivateJpeg(CropPicture(FPicture, FCrop));
    });
}

void TfrmChangePicture::btnOKClick()
{
    Guarded(Site("btnOKClick"), [&] {
        const bool made = FChanged && !FIsGif;
        if (made)
            FFile = CreatePictureFile();
        const QFileInfo file(FFile);
        TCurrentUser *own = FSession.CurrentUser();
        if (!FFile.isEmpty() && file.isFile() && file.size() <= FKind.UploadLimit && own)
            FKind.Face ? own->ChangeFaceFile(FFile) : own->ChangePhotoFile(FFile);
        // The upload has read it: our own JPEG goes at once.
        if (made && !FFile.isEmpty())
            QFile::remove(FFile);
    });
    close();
}

TfrmChangePicture *FindChangeFaceForm()
{
    return Windows(true).Find();
}

TfrmChangePicture *FindChangePhotoForm()
{
    return Windows(false).Find();
}

void OpenChangeFaceForm(TClientSession &session, const TChangePictureHost &host)
{
    const TChangePictureHost complete = CompleteChangePictureHost(host);
    Windows(true).Open([&] { return new TfrmChangePicture(session, FaceEditorKind(), complete); });
}

void OpenChangePhotoForm(TClientSession &session, const TChangePictureHost &host)
{
    const TChangePictureHost complete = CompleteChangePictureHost(host);
    Windows(false).Open(
        [&] { return new TfrmChangePicture(session, PhotoEditorKind(), complete); });
}

void CloseChangeFaceForm()
{
    Windows(true).Close();
}

void CloseChangePhotoForm()
{
    Windows(false).Close();
}
