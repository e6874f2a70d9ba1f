#include "GroupHintFrm.h"

#include "UnaskedWindows.h"
#include "VTBugReport.h"
#include "VTCore_Groups.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Images.h"
#include "VTUI_Panels.h"
#include "VTUI_Resource.h"
#include "WindowRegistry.h"
#include "uDialogWizard.h"

#include <QMouseEvent>
#include <QTextBrowser>

namespace
{

TErrorSite Site(const char *unit, const char *method)
{
    return {MainPackage, unit, method};
}

TWindowRegistry<int, TfrmGroupHint> &Registry()
{
    // Never destroyed: see HintFrm.
    static auto *registry = new TWindowRegistry<int, TfrmGroupHint>(GroupHintFrmUnit);
    return *registry;
}

QImage LargePicture(const std::array<TBitmapPtr, 3> &pictures)
{
    return pictures[1] ? *pictures[1] : QImage();
}

TGroupRoomHintKind GroupKind()
{
    return {GroupHintFrmUnit,
            QStringLiteral(u"群提示"),
            QStringLiteral(u"群名称"),
            45,
            &TResourceManager::GroupImages,
            [](qint32 id) {
                if (TDialogWizard *wizard = DialogWizard())
                    wizard->OpenGroupChatForm(id);
            }};
}

} // namespace

// ---- TGroupRoomHintForm.

TGroupRoomHintForm::TGroupRoomHintForm(TClientSession &session, const TGroupRoomHintKind &kind,
                                       QWidget *parent)
    : TVTHintForm(parent), FSession(session), FKind(kind)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(FKind.Caption);
    resize(TfrmHint::FormWidth, TfrmHint::FormHeight);
    const int width = TfrmHint::FormWidth - Frame().ExtraWidth();
    const int height = TfrmHint::FormHeight - Frame().ExtraHeight();

    pnlTop = new TVTPanel(this);
    pnlTop->SetTransparent(false);
    placeDesignChild(pnlTop, 0, 0, width, 60, TAnchor::akLeft | TAnchor::akTop | TAnchor::akRight);
    imgboxPicture = new TVTImageBox(pnlTop);
    imgboxPicture->setGeometry(10, 10, 50, 50);
    imgboxPicture->installEventFilter(this);
    lblTitle = new TVTLinkLabel(pnlTop);
    lblTitle->setGeometry(64, 24, FKind.TitleWidth, 20);
    lblTitle->SetAutoOpen(false);
    lblTitle->SetCaption(FKind.TitleCaption);
    lblTitle->OnClick = [this](QObject *) { PictureOrTitleClick(); };

    WebBrowserBox = new QTextBrowser(this);
    WebBrowserBox->setOpenLinks(false);
    WebBrowserBox->setOpenExternalLinks(false);
    WebBrowserBox->setFrameShape(QFrame::NoFrame);
    placeDesignChild(WebBrowserBox, 0, 60, width, height - 60,
                     TAnchor::akLeft | TAnchor::akTop | TAnchor::akRight | TAnchor::akBottom);

    tmCloseSelf.setInterval(1000);
    QObject::connect(&tmCloseSelf, &QTimer::timeout, this, [this] { tmCloseSelfTimer(); });
    Guarded(Site(FKind.Unit, "Create"), [&] {
        const QImage picture =
            FKind.Pictures ? LargePicture(ResourceManager().*FKind.Pictures) : QImage();
        if (!picture.isNull())
            imgboxPicture->LoadFromGPImage(picture, false);
        InitFormParams();
        EnableTopMost();
    });
}

TGroupRoomHintForm::~TGroupRoomHintForm() = default;

void TGroupRoomHintForm::InitFormParams()
{
    TVTHintForm::InitFormParams();
    // A notice offers only its close button.
    FBorderIcons = {TBorderIcon::biSystemMenu};
    FShowMaxButton = false;
}

void TGroupRoomHintForm::showEvent(QShowEvent *event)
{
    TVTHintForm::showEvent(event);
    Guarded(Site(FKind.Unit, "FormShow"), [&] { WebBrowserBox->setHtml(Html); });
}

bool TGroupRoomHintForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == imgboxPicture && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton &&
        imgboxPicture->rect().contains(static_cast<QMouseEvent *>(event)->position().toPoint()))
        PictureOrTitleClick();
    return TVTHintForm::eventFilter(watched, event);
}

void TGroupRoomHintForm::SetRecord(qint32 id, const QString &name, bool clickable)
{
    Guarded(Site(FKind.Unit, "SetGroup"), [&] {
        Id = id;
        Name = name;
        Clickable = clickable;
        lblTitle->SetCaption(name);
        lblTitle->SetShowUnderLine(clickable);
        lblTitle->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
        imgboxPicture->SetShowActiveFrame(clickable);
        imgboxPicture->setCursor(clickable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
}

void TGroupRoomHintForm::PictureOrTitleClick()
{
    Guarded(Site(FKind.Unit, "lblTitleClick"), [&] {
        if (Clickable && FKind.OpenChat)
            FKind.OpenChat(Id);
    });
}

void TGroupRoomHintForm::tmCloseSelfTimer()
{
    Guarded(Site(FKind.Unit, "tmCloseSelfTimer"), [&] {
        if (++FTicks > CloseDelay) {
            tmCloseSelf.stop();
            close();
        }
    });
}

void TGroupRoomHintForm::ShowNotice(const QString &Text, bool autoClose, qint32 closeDelay)
{
    move(CornerWindowPosition(size()));
    Html = BodyHtml(Text, HintServerTime(FSession));
    AutoClose = autoClose;
    CloseDelay = closeDelay;
    if (AutoClose)
        tmCloseSelf.start();
    ShowUnasked(*this, TUnaskedKind::Notice);
}

QString TGroupRoomHintForm::BodyHtml(const QString &Text, const QDateTime &time)
{
    return QStringLiteral("<div style=\"clear:both;margin:0;padding:15px 15px 0 "
                          "15px;height:65px;font-size:9pt;color:#000000;\">") +
           Text +
           QStringLiteral("</div><div style=\"clear:both;margin:0;padding:0 15px 0 "
                          "15px;height:20px;font-size:9pt;font-weight:bold;color:#3399ff;text-"
                          "align:right;\">") +
           QStringLiteral(u"时间:&nbsp;") + HintTimeText(time) + QStringLiteral("</div>");
}

// ---- TfrmGroupHint.

TfrmGroupHint::TfrmGroupHint(TClientSession &session, QWidget *parent)
    : TGroupRoomHintForm(session, GroupKind(), parent)
{
    setObjectName(QStringLiteral("frmGroupHint"));
}

void TfrmGroupHint::SetGroup(const std::shared_ptr<TGroup> &Group, bool clickable)
{
    if (Group)
        SetRecord(Group->GroupId, Group->GroupName, clickable);
}

// ---- Unit procedures.

void OpenGroupHintForm(TClientSession &session, const std::shared_ptr<TGroup> &Group,
                       const QString &Text, bool Clickable, bool AutoClose, qint32 CloseDelay)
{
    Guarded(Site(GroupHintFrmUnit, "OpenGroupHintForm"), [&] {
        QMutexLocker locker(&FormListLock());
        auto *form = new TfrmGroupHint(session);
        form->SetGroup(Group, Clickable);
        Registry().Add(form->GroupId(), form);
        form->ShowNotice(Text, AutoClose, CloseDelay);
    });
}

void CloseAllGroupHintForms()
{
    Guarded(Site(GroupHintFrmUnit, "CloseAllGroupHintForms"), [&] { Registry().CloseAll(); });
}

QList<TfrmGroupHint *> GroupHintForms()
{
    return Registry().Forms();
}
