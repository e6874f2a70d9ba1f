#include "gallery_account.h"

#include "../../tests/UI/support/GifWriter.h"
#include "CameraImageFrm.h"
#include "ChangePasswordFrm.h"
#include "ChangePictureFrm.h"
#include "ClientSession.h"
#include "DeviceLibrary.h"
#include "UserProfileFrm.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_PasswordEdit.h"
#include "gallery_scenes.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <utility>

namespace
{

TCurrentUser GalleryUser()
{
    TCurrentUser user;
    user.UserId = 1;
    user.UserName = QStringLiteral("wangfang");
    user.NickName = QStringLiteral(u"小芳");
    user.ActualName = QStringLiteral(u"王芳");
    user.Signature = QStringLiteral(u"<b>今天</b>也要加油\n第二行");
    user.Sex = 2;
    user.Telephone = QStringLiteral("010-6543 2100");
    user.Mobile = QStringLiteral("13800000000");
    user.RoomNumber = QStringLiteral("A-301");
    user.DepartName = QStringLiteral(u"研发部");
    user.JobTitle = QStringLiteral(u"工程师");
    user.JoinSetting = 3;
    user.JoinQuestion = QStringLiteral(u"我的生日?");
    user.JoinAnswer = QStringLiteral("0101");
    return user;
}

// A made-up photograph: sky, ground and a sun.
QImage Landscape(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(90, 150, 230));
    sky.setColorAt(1, QColor(200, 230, 255));
    painter.fillRect(image.rect(), sky);
    painter.fillRect(0, size.height() * 2 / 3, size.width(), size.height() / 3,
                     QColor(80, 160, 70));
    painter.setBrush(QColor(255, 200, 40));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPoint(size.width() / 2, size.height() / 2), size.height() / 5,
                        size.height() / 5);
    return image;
}

// Runs the event loop until done() or two seconds.
void PumpUntil(const std::function<bool()> &done)
{
    const QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

int RenderProfile(TGalleryCamera &camera, TClientSession &session)
{
    int failures = 0;
    // The password pages in the program's own windows.
    const bool onWeb = std::exchange(::ChangePasswordOnWeb, false);
    for (const char *page : {"general", "photo", "joinsetting", "security"}) {
        OpenUserProfileForm(session, QLatin1String(page));
        if (TfrmUserProfile *form = FindUserProfileForm())
            failures += !camera.Save(*form, QStringLiteral("user-profile-%1").arg(page));
    }
    CloseUserProfileForm();
    ::ChangePasswordOnWeb = onWeb;
    return failures;
}

int RenderEditors(TGalleryCamera &camera, TClientSession &session, const QTemporaryDir &dir)
{
    int failures = 0;
    const QString picture = dir.filePath(QStringLiteral("landscape.png"));
    Landscape({900, 600}).save(picture);
    const QString gif = dir.filePath(QStringLiteral("big.gif"));
    QFile file(gif);
    if (file.open(QIODevice::WriteOnly)) {
        const QByteArray bytes = MakeGif(100, 100, {{1, 20}, {3, 20}});
        file.write(bytes + QByteArray(150 * 1024 - bytes.size(), '\0'));
        file.close();
    }
    TChangePictureHost host;
    QString chosen;
    host.ChooseFile = [&chosen](QWidget *) { return chosen; };
    host.TakeSnapshot = [](QWidget *, int, std::function<void(const QString &)>) {};

    for (const bool face : {true, false}) {
        const QString kind = face ? QStringLiteral("face") : QStringLiteral("photo");
        face ? OpenChangeFaceForm(session, host) : OpenChangePhotoForm(session, host);
        TfrmChangePicture *form = face ? FindChangeFaceForm() : FindChangePhotoForm();
        if (!form)
            return failures + 1;
        failures += !camera.Save(*form, QStringLiteral("change-%1-empty").arg(kind));
        chosen = picture;
        form->btnLocalFileClick();
        for (const int zoom : {50, 150}) {
            form->Crop().SetZoom(zoom);
            form->ZoomChanged();
            form->Crop().DragFrame({-60, -40});
            failures += !camera.Save(*form, QStringLiteral("change-%1-zoom%2").arg(kind).arg(zoom));
        }
        if (face) {
            chosen = gif;
            form->btnLocalFileClick();
            failures += !camera.Save(*form, QStringLiteral("change-face-gif-over-limit"));
        }
        face ? CloseChangeFaceForm() : CloseChangePhotoForm();
    }
    return failures;
}

int RenderCamera(TGalleryCamera &camera)
{
    const std::unique_ptr<IDeviceLibrary> devices = CreateDeviceLibrary(TDeviceBackEnd::Fake);
    int failures = 0;
    {
        TfrmCameraImage waiting(nullptr, 0, {});
        failures += !camera.Save(waiting, QStringLiteral("camera-waiting"));
    }
    auto *live = new TfrmCameraImage(devices.get(), 0, {});
    live->show();
    PumpUntil([live] { return !live->Picture().isNull(); });
    failures += !camera.Save(*live, QStringLiteral("camera-live"));
    delete live;
    return failures;
}

int RenderPasswordWizard(TGalleryCamera &camera, TClientSession &session)
{
    int failures = 0;
    TCurrentUser &own = *session.CurrentUser();
    own.PwdQuestion1 = QStringLiteral(u"我的第一只宠物叫什么？");
    const auto timeOut = [](TPwdWizardBase &form) {
        for (int i = 0; i < TPwdWizardBase::WaitTicks; ++i)
            form.tmWaitTimer();
    };
    const auto save = [&](TPwdWizardBase &form, const char *name) {
        failures += !camera.Save(form, QStringLiteral("change-password-%1").arg(name));
    };

    OpenChangePasswordForm(session);
    if (TfrmChangePassword *form = FindChangePasswordForm()) {
        save(*form, "fetching");
        timeOut(*form);
        save(*form, "fetch-timeout");
    }
    CloseChangePasswordForm();

    own.HasPwdProtection = true;
    OpenChangePasswordForm(session);
    if (TfrmChangePassword *form = FindChangePasswordForm()) {
        emit session.PwdProtectionReceived();
        save(*form, "validate");
        emit session.PwdProtectionValidated(0);
        form->edtPassword_Old->SetText(QStringLiteral("old"));
        form->edtPassword_New->SetText(QStringLiteral("new"));
        form->edtPassword_Confirm->SetText(QStringLiteral("new"));
        save(*form, "setting");
        form->btnNextClick();
        timeOut(*form);
        save(*form, "set-timeout");
        form->edtPassword_New->SetText(QStringLiteral("new"));
        form->edtPassword_Confirm->SetText(QStringLiteral("new"));
        form->btnNextClick();
        emit session.PasswordChanged(0);
        save(*form, "done");
    }
    CloseChangePasswordForm();
    return failures;
}

} // namespace

int RenderAccountScenes(TGalleryCamera &camera)
{
    // The own account of the scenes; without an owner nothing is sent.
    TCurrentUser user = GalleryUser();
    TSessionParts parts;
    parts.CurrentUser = &user;
    TClientSession session(parts);
    QTemporaryDir dir;
    return RenderProfile(camera, session) + RenderEditors(camera, session, dir) +
           RenderCamera(camera) + RenderPasswordWizard(camera, session);
}
