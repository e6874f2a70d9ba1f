#include "RemindMeWhenLoginFrm.h"

#include "ClientSession.h"
#include "HintFrm.h"
#include "VTBugReport.h"
#include "VTCore_Contacts.h"
#include "VTCore_OtherUser.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Images.h"
#include "VTUI_Resource.h"
#include "WindowRegistry.h"
#include "uDialogWizard.h"

#include <QFileInfo>
#include <QMouseEvent>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, RemindMeWhenLoginFrmUnit, method};
}

TWindowRegistry<qint32, TfrmRemindMeWhenLogin> &Registry()
{
    // Never destroyed: see HintFrm.
    static auto *registry =
        new TWindowRegistry<qint32, TfrmRemindMeWhenLogin>(RemindMeWhenLoginFrmUnit);
    return *registry;
}

std::shared_ptr<TOtherUser> FindContact(const TClientSession &session, qint32 userId)
{
    TContactManager *contacts = session.Contacts();
    return contacts ? contacts->FindContact(QString::number(userId), true) : nullptr;
}

bool Offline(quint8 loginStatus)
{
    return loginStatus == 0 || loginStatus == 5;
}

} // namespace

TReminderFace ReminderFace(const QString &localFaceFile, quint8 loginStatus, quint8 sex)
{
    TReminderFace face;
    if (!localFaceFile.isEmpty() && QFileInfo(localFaceFile).isFile()) {
        face.FaceFile = localFaceFile;
        face.Gray = Offline(loginStatus);
        return face;
    }
    // man small, small grey, large, large grey, super, super grey; then women.
    const bool women = sex == 2;
    face.DefaultFace = (women ? 6 : 0) + 4 + (Offline(loginStatus) ? 1 : 0);
    face.DefaultName = QStringLiteral("DefaultFaces\\%1_super%2.png")
                           .arg(women ? QStringLiteral("women") : QStringLiteral("man"),
                                Offline(loginStatus) ? QStringLiteral("_gray") : QString());
    return face;
}

// ---- TfrmRemindMeWhenLogin.

TfrmRemindMeWhenLogin::TfrmRemindMeWhenLogin(QWidget *parent) : TVTHintForm(parent)
{
    setObjectName(QStringLiteral("frmRemindMeWhenLogin"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(u"上线提醒"));
    SetDesignClientSize(234, 136);

    btnStartChat = new TVTButton(this);
    btnStartChat->SetCaption(QStringLiteral(u"聊天会话"));
    placeDesignChild(btnStartChat, 80, 105, 70, 24);
    btnStartChat->OnClick = [this](QObject *) { btnStartChatClick(); };
    btnClose = new TVTButton(this);
    btnClose->SetCaption(QStringLiteral(u"关闭"));
    placeDesignChild(btnClose, 156, 105, 70, 24);
    btnClose->OnClick = [this](QObject *) { btnCloseClick(); };

    imgboxFace = new TVTImageBox(this);
    placeDesignChild(imgboxFace, 7, 9, 80, 80);
    imgboxFace->setCursor(Qt::PointingHandCursor);
    imgboxFace->setToolTip(QStringLiteral(u"用户头像，点击打开个人资料。"));
    imgboxFace->installEventFilter(this);
    lblShowName = new TVTLinkLabel(this);
    placeDesignChild(lblShowName, 93, 8, 78, 20);
    lblShowName->SetAutoOpen(false);
    lblShowName->OnClick = [this](QObject *) { imgboxFaceClick(); };
    lblOnlineText = new TVTLabel(this);
    placeDesignChild(lblOnlineText, 93, 34, 60, 20);
    lblOnlineText->SetCaption(QStringLiteral(u"已上线"));

    tmCloseSelf.setInterval(1000);
    QObject::connect(&tmCloseSelf, &QTimer::timeout, this, [this] { tmCloseSelfTimer(); });
    Guarded(Site("TfrmRemindMeWhenLogin.Create"), [&] { InitFormParams(); });
}

TfrmRemindMeWhenLogin::~TfrmRemindMeWhenLogin() = default;

void TfrmRemindMeWhenLogin::InitFormParams()
{
    TVTHintForm::InitFormParams();
    // A notice offers only its close button.
    FBorderIcons = {TBorderIcon::biSystemMenu};
    FShowMaxButton = false;
}

void TfrmRemindMeWhenLogin::showEvent(QShowEvent *event)
{
    TVTHintForm::showEvent(event);
    // Shown again while open (a second login of the contact): the count
    // goes on.
    if (!tmCloseSelf.isActive() && FTicks == 0)
        tmCloseSelf.start();
}

bool TfrmRemindMeWhenLogin::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgboxFace && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
        imgboxFace->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
        imgboxFaceClick();
    return TVTHintForm::eventFilter(watched, event);
}

void TfrmRemindMeWhenLogin::SetUser(const TOtherUser &User)
{
    Guarded(Site("TfrmRemindMeWhenLogin.SetUser"), [&] {
        UserId = User.UserId;
        lblShowName->SetCaption(User.GetShowName(false));
        UpdateFace(User);
    });
}

void TfrmRemindMeWhenLogin::UpdateFace(const TOtherUser &User)
{
    Guarded(Site("TfrmRemindMeWhenLogin.UpdateFace"), [&] {
        const TReminderFace face =
            ReminderFace(User.GetLocalFaceFile(), User.LoginStatus, User.Sex);
        if (!face.FaceFile.isEmpty() && imgboxFace->LoadFromFile(face.FaceFile)) {
            imgboxFace->SetGrayed(face.Gray);
            return;
        }
        imgboxFace->SetGrayed(false);
        const TBitmapPtr &picture = ResourceManager().DefaultFaces[size_t(face.DefaultFace)];
        if (picture && !picture->isNull())
            imgboxFace->LoadFromGPImage(*picture, false);
        else
            imgboxFace->ClearData();
    });
}

void TfrmRemindMeWhenLogin::btnStartChatClick()
{
    Guarded(Site("TfrmRemindMeWhenLogin.btnStartChatClick"), [&] {
        if (TDialogWizard *wizard = DialogWizard())
            wizard->OpenChatForm(UserId, false);
        close();
    });
}

void TfrmRemindMeWhenLogin::btnCloseClick()
{
    close();
}

void TfrmRemindMeWhenLogin::imgboxFaceClick()
{
    Guarded(Site("TfrmRemindMeWhenLogin.imgboxFaceClick"), [&] {
        if (TDialogWizard *wizard = DialogWizard())
            wizard->OpenViewContactForm(UserId, QString());
    });
}

void TfrmRemindMeWhenLogin::tmCloseSelfTimer()
{
    Guarded(Site("TfrmRemindMeWhenLogin.tmCloseSelfTimer"), [&] {
        if (++FTicks >= CloseAfterTicks) {
            tmCloseSelf.stop();
            close();
        }
    });
}

// ---- Unit procedures.

TfrmRemindMeWhenLogin *FindRemindMeWhenLoginForm(qint32 UserId)
{
    return Registry().Find(UserId);
}

void OpenRemindMeWhenLoginForm(TClientSession &session, qint32 UserId)
{
    Guarded(Site("OpenRemindMeWhenLoginForm"), [&] {
        if (UserId == session.CurrentUserId())
            return;
        Registry().Open(UserId, [&]() -> TfrmRemindMeWhenLogin * {
            const std::shared_ptr<TOtherUser> contact = FindContact(session, UserId);
            if (!contact)
                return nullptr;
            auto *form = new TfrmRemindMeWhenLogin();
            form->SetUser(*contact);
            form->move(CornerWindowPosition(form->size()));
            return form;
        });
    });
}

void CloseAllRemindMeWhenLoginForms()
{
    Guarded(Site("CloseAllRemindMeWhenLoginForms"), [&] { Registry().CloseAll(); });
}
