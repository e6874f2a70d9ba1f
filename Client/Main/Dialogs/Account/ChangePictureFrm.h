#pragma once
// Units ChangeFaceFrm and ChangePhotoFrm: one editor for the own face
// (120 x 120) and the own photo (150 x 170). A picture from a file or the
// camera is zoomed and moved under a crop frame; OK saves the frame's
// inside as a JPEG in the private picture folder, hands it to the upload
// (which reads it at once) and deletes it. A GIF goes up unchanged within
// its size limit.

#include "ClientSession.h"
#include "DialogParts.h"
#include "PictureCrop.h"
#include "VTBugReport.h"
#include "VTCore_PictureBudget.h"
#include "VTUI_FormFamily.h"

#include <QPointer>
#include <functional>

class TVTButton;
class TVTComboBox;
class TVTImageBox;
class TVTLabel;
class TVTPanel;

// What differs between the two editors.
struct TPictureEditorKind {
    bool Face = true;
    const char *Unit;       // ChangeFaceFrm, ChangePhotoFrm
    const char *ClassName;  // "TfrmChangeFace."
    const char *ObjectName; // frmChangeFace
    QString Caption;
    const char *CameraButton, *FileButton, *TopBar, *WorkPanel;
    QString CameraCaption;
    QSize Frame;
    QRect GifBox; // left is computed from the panel
    qint64 UploadLimit;
    int LimitKB;
    QString EmptyText;
};
const TPictureEditorKind &FaceEditorKind();
const TPictureEditorKind &PhotoEditorKind();

// Pictures larger than this (in pixels, or all GIF frames together) are
// not decoded whole: a hostile file cannot take the memory.
inline constexpr qint64 MaxEditorPixels = MaxPicturePixels;
inline constexpr qint64 MaxGifPixels = MaxAnimationPixels;
// The picture of a file, or a null image for one that cannot be read or is
// too large.
QImage LoadEditorPicture(const QString &path);
// What the editor says of a picture it refuses.
inline constexpr char16_t PictureRefusedText[] = u"该图片过大或无法读取，请选择其他图片！";

// The editor's ways to the desktop: the file chooser and the camera.
struct TChangePictureHost {
    std::function<QString(QWidget *parent)> ChooseFile;
    // Opens that camera; done gets the saved snapshot (never an empty path).
    std::function<void(QWidget *parent, int cameraId,
                       std::function<void(const QString &path)> done)>
        TakeSnapshot;
};

// given with its empty members made the desktop's own.
TChangePictureHost CompleteChangePictureHost(TChangePictureHost given);

class TPictureCropPanel;

class TfrmChangePicture : public TDialogFrame<TVTToolForm>
{
public:
    TfrmChangePicture(TClientSession &session, const TPictureEditorKind &kind,
                      const TChangePictureHost &host);

    const TPictureEditorKind &Kind() const { return FKind; }
    TVTPanel *pnlTop;
    TVTButton *btnLocalFile, *btnCamera, *btnZoomIn, *btnZoomOut;
    TVTLabel *lblZoomSize;
    TVTComboBox *cbZoomSize;
    TPictureCropPanel *pnlClient;
    TVTImageBox *imgboxGIF;
    TVTButton *btnOK, *btnCancel;

    // A picture file as the file button or the camera gives it.
    void ChoosePicture(const QString &path);
    void btnLocalFileClick();
    void btnCameraClick();
    // Takes a snapshot with that camera into the editor.
    void TakeSnapshot(qint32 cameraId);
    void btnZoomInClick();
    void btnZoomOutClick();
    void btnOKClick();
    // The JPEG of the frame's inside in the private folder; empty on failure.
    QString CreatePictureFile() const;

    bool Changed() const { return FChanged; }
    bool IsGif() const { return FIsGif; }
    qint64 GifSize() const { return FGifSize; }
    const QImage &Picture() const { return FPicture; }
    TPictureCrop &Crop() { return FCrop; }
    // The zoom changed from the outside of the geometry: combo and panel follow.
    void ZoomChanged();

private:
    void EnableZoom(bool enabled);
    void cbZoomSizeChange();
    TErrorSite Site(const char *method) const;

    TClientSession &FSession;
    const TPictureEditorKind &FKind;
    TChangePictureHost FHost;
    TPictureCrop FCrop;
    QImage FPicture;
    QString FFile;
    bool FIsGif = false;
    qint64 FGifSize = 0;
    bool FChanged = false;
    bool FZooming = false;
};

TfrmChangePicture *FindChangeFaceForm();
TfrmChangePicture *FindChangePhotoForm();
void OpenChangeFaceForm(TClientSession &session, const TChangePictureHost &host = {});
void OpenChangePhotoForm(TClientSession &session, const TChangePictureHost &host = {});
void CloseChangeFaceForm();
void CloseChangePhotoForm();
