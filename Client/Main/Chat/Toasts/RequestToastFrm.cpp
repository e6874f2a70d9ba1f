#include "RequestToastFrm.h"

#include "ChatFrm.h"
#include "ClientSession.h"
#include "VTBugReport.h"
#include "VTCore_Contacts.h"
#include "VTCore_Departments.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_CornerPosition.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Images.h"
#include "VTUI_Resource.h"
#include "uDialogWizard.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace
{

// The design client area the controls are placed in.
constexpr int DesignWidth = 261, DesignHeight = 152;
constexpr int NameLeft = 94, NameTop = 14, NameHeight = 20, RightMargin = 8;

} // namespace

TOtherUserPtr RequestToastUser(const TClientSession &session, qint32 userId)
{
    // The session looks among the contacts, then the organisation, then the
    // members of groups: only the first two are asked for here.
    TOtherUserPtr user = session.FindOtherUser(QString::number(userId));
    if (std::dynamic_pointer_cast<TContact>(user) || std::dynamic_pointer_cast<TDepartNode>(user))
        return user;
    return nullptr;
}

QPoint RequestToastPosition(const TRequestToastLinks &links)
{
    const QSize size(TfrmRequestToast::FormWidth, TfrmRequestToast::FormHeight);
    if (links.WorkArea)
        return CornerWindowPosition(links.WorkArea(), size);
    return CornerWindowPosition(size);
}

TfrmRequestToast::TfrmRequestToast(const char *unit, const TClientSession &session,
                                   TRequestToastLinks links)
    : TVTHintForm(nullptr), FSession(session), FLinks(std::move(links)), FUnit(unit)
{
    setAttribute(Qt::WA_DeleteOnClose);
    SetDesignClientSize(DesignWidth, DesignHeight);

    imgboxFace = new TVTImageBox(this);
    imgboxFace->setObjectName(QStringLiteral("imgboxFace"));
    placeDesignChild(imgboxFace, 8, 8, 80, 80);
    lblShowName = new TVTLinkLabel(this);
    lblShowName->setObjectName(QStringLiteral("lblShowName"));
    lblShowName->SetAutoOpen(false);
    placeDesignChild(lblShowName, NameLeft, NameTop, 78, NameHeight);
    lblText = new TVTLabel(this);
    lblText->setObjectName(QStringLiteral("lblText"));
    placeDesignChild(lblText, NameLeft, 48, 150, 20);
    const TAnchors corner = {TAnchor::akRight, TAnchor::akBottom};
    btnAccept = new TVTButton(this);
    btnAccept->setObjectName(QStringLiteral("btnAccept"));
    btnAccept->SetCaption(QStringLiteral(u"接受"));
    placeDesignChild(btnAccept, 107, 122, 70, 24, corner);
    btnAccept->OnClick = [this](QObject *) { btnAcceptClick(); };
    btnRefuse = new TVTButton(this);
    btnRefuse->setObjectName(QStringLiteral("btnRefuse"));
    btnRefuse->SetCaption(QStringLiteral(u"拒绝"));
    placeDesignChild(btnRefuse, 183, 122, 70, 24, corner);
    btnRefuse->OnClick = [this](QObject *) { btnRefuseClick(); };
    resize(FormWidth, FormHeight);

    tmClose.setInterval(CloseIntervalMs);
    QObject::connect(&tmClose, &QTimer::timeout, this, [this] { tmCloseTimer(); });
    Run("Create", [&] {
        InitFormParams();
        EnableTopMost();
    });
}

TfrmRequestToast::~TfrmRequestToast() = default;

void TfrmRequestToast::InitFormParams()
{
    TVTHintForm::InitFormParams();
    // A toast offers only its close box.
    FBorderIcons = {TBorderIcon::biSystemMenu};
    FShowMaxButton = false;
}

void TfrmRequestToast::Run(const char *method, const std::function<void()> &body) const
{
    Guarded(TErrorSite{MainPackage, FUnit, method}, body);
}

IDialogWizard *TfrmRequestToast::Wizard() const
{
    return FLinks.Wizard ? FLinks.Wizard : DialogWizard();
}

void TfrmRequestToast::LoadData(const TOtherUser &user, const QString &caption, const QString &text)
{
    Run("LoadData", [&] {
        setWindowTitle(caption);
        lblText->SetCaption(text);
        UserId = user.UserId;
        // A long name ends in an ellipsis before the window's edge; the
        // label takes the width of what it shows (only the name is the
        // link), and the whole name is the hint: plain text, which the hint
        // window draws on one line as it stands.
        const QString name = user.GetShowName(false);
        const int room = DesignWidth - NameLeft - RightMargin;
        lblShowName->SetCaption(
            QFontMetrics(lblShowName->Font().ToPixelFont()).elidedText(name, Qt::ElideRight, room));
        // Placed anew: the layout would otherwise give it back its first width.
        placeDesignChild(lblShowName, NameLeft, NameTop,
                         std::min(room, lblShowName->TextSize().width()), NameHeight);
        lblShowName->setToolTip(name);
        UpdateImgBoxFace(user);
    });
}

void TfrmRequestToast::UpdateImgBoxFace(const TOtherUser &user)
{
    Run("UpdateImgBoxFace", [&] {
        // In colour whatever the user's status.
        imgboxFace->SetGrayed(false);
        const QString faceFile = user.GetLocalFaceFile();
        if (!faceFile.isEmpty() && QFileInfo(faceFile).isFile() &&
            imgboxFace->LoadFromFile(faceFile))
            return;
        const TBitmapPtr picture = ResourceManager().GetImageByName(
            user.Sex == 2 ? QStringLiteral("DefaultFaces\\women_super.png")
                          : QStringLiteral("DefaultFaces\\man_super.png"));
        if (picture && !picture->isNull())
            imgboxFace->LoadFromGPImage(*picture, false);
        else
            imgboxFace->ClearData();
    });
}

void TfrmRequestToast::btnAcceptClick()
{
    Run("btnAcceptClick", [&] {
        IDialogWizard *wizard = Wizard();
        if (!wizard)
            return;
        CanClose = false;
        Run("OpenChatForm", [&] { wizard->OpenChatForm(UserId, false); });
        CanClose = true;
        auto *window = dynamic_cast<TfrmChat *>(wizard->FindChatForm(UserId));
        if (!window)
            return;
        AcceptInWindow(*window);
        close();
    });
}

void TfrmRequestToast::btnRefuseClick()
{
    Run("btnRefuseClick", [&] {
        RefuseRequest();
        close();
    });
}

void TfrmRequestToast::StartDelayClose()
{
    DelayClose = true;
    tmClose.start();
}

void TfrmRequestToast::tmCloseTimer()
{
    Run("tmCloseTimer", [&] {
        if (CanClose && DelayClose) {
            tmClose.stop();
            close();
        }
    });
}
