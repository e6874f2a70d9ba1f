#include "ViewContactFrm.h"

#include "ClientSession.h"
#include "ContactFormParts.h"
#include "ProfilePictures.h"
#include "VTBugReport.h"
#include "VTCore_OtherUser.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_ListView.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"
#include "VTUI_Resource.h"
#include "WindowRegistry.h"
#include "uDialogWizard.h"

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, ViewContactFrmUnit, method};
}

TWindowRegistry<qint32, TfrmViewContact> &Registry()
{
    // Never destroyed: windows may outlive static destruction order.
    static auto *registry = new TWindowRegistry<qint32, TfrmViewContact>(ViewContactFrmUnit);
    return *registry;
}

} // namespace

int ViewContactPageIndex(const QString &pageName)
{
    return pageName.compare(QLatin1String("photo"), Qt::CaseInsensitive) == 0 ? 1 : 0;
}

QString SexText(quint8 sex)
{
    switch (sex) {
    case 1:
        return QStringLiteral(u"男");
    case 2:
        return QStringLiteral(u"女");
    case 3:
        return QStringLiteral(u"保密");
    default:
        return QString();
    }
}

TfrmViewContact::TfrmViewContact(TClientSession &session) : FSession(session)
{
    setAttribute(Qt::WA_DeleteOnClose);
    SetDesignClientSize(508, 397);

    imgboxFace = new TVTImageBox(this);
    imgboxFace->setObjectName(QStringLiteral("imgboxFace"));
    placeDesignChild(imgboxFace, 6, 8, 130, 130);

    FPages.Reset(
        {ProfilePageRow(0, QStringLiteral(u"基本资料"), "SmallIcons\\UserInfo\\general.png"),
         ProfilePageRow(1, QStringLiteral(u"形象照片"), "SmallIcons\\UserInfo\\photo.png")});
    zvItems = NewProfilePageList(this, FPages, 8, 155, 206);
    zvItems->Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
        if (zone)
            SwitchPage(int(zone->Data.Id));
    };

    pgctrlClient = NewHiddenTabPages(this, "pgctrlClient", 139, 8, 361, 353);
    tsGeneral = NewPage(pgctrlClient, "tsGeneral", QStringLiteral(u"基本资料"));
    tbPhoto = NewPage(pgctrlClient, "tbPhoto", QStringLiteral(u"形象照片"));
    pnlGroupText1 = NewGroupCaption(tsGeneral, "pnlGroupText1", QStringLiteral(u"基本资料"));
    pnlGroupText2 = NewGroupCaption(tbPhoto, "pnlGroupText2", QStringLiteral(u"形象照片"));

    const auto field = [this](const char *name, const char16_t *caption, int x, int y, int width) {
        return NewReadOnlyField(tsGeneral, name, QString::fromUtf16(caption), x, y, width);
    };
    edtNickName = field("edtNickName", u"昵　　称:", 4, 34, 100);
    edtUserId = field("edtUserId", u"帐　　号:", 180, 34, 100);
    auto *signature = new TVTLabel(tsGeneral);
    signature->SetCaption(QStringLiteral(u"个性签名:"));
    placeDesignChild(signature, 4, 65, 64, 20);
    mmSignature = new TVTMemo(tsGeneral);
    mmSignature->setObjectName(QStringLiteral("mmSignature"));
    mmSignature->setReadOnly(true);
    placeDesignChild(mmSignature, 70, 62, 286, 50);
    edtActualName = field("edtActualName", u"姓　　名:", 4, 122, 100);
    edtSex = field("edtSex", u"性　　别:", 180, 122, 100);
    edtDepartName = field("edtDepartName", u"部　　门:", 4, 154, 276);
    edtJobTitle = field("edtJobTitle", u"职　　务:", 4, 186, 100);
    edtRoomNumber = field("edtRoomNumber", u"办公室号:", 180, 186, 100);
    edtTelephone = field("edtTelephone", u"电　　话:", 4, 218, 100);
    edtMobile = field("edtMobile", u"手　　机:", 180, 218, 100);

    imgboxPhoto = new TVTImageBox(tbPhoto);
    imgboxPhoto->setObjectName(QStringLiteral("imgboxPhoto"));
    placeDesignChild(imgboxPhoto, (361 - 160) / 2, 45, 160, 180);

    btnAddContact = NewButton(this, "btnAddContact", QStringLiteral(u"添加联系人"), 338, 366, 80);
    btnAddContact->OnClick = [this](QObject *) { btnAddContactClick(); };
    btnClose = NewButton(this, "btnClose", QStringLiteral(u"关闭"), 424, 366, 76);
    btnClose->OnClick = [this](QObject *) { close(); };
    SwitchPage(0);

    const auto refresh = [this](const TChangedIds &ids) { Refresh(ids); };
    connect(&FSession, &TClientSession::PresenceChanged, this, refresh);
    connect(&FSession, &TClientSession::OtherUsersChanged, this, refresh);
    connect(&FSession, &TClientSession::FaceChanged, this,
            [this](qint32 id) { Refresh(TChangedIds{id}); });
    connect(&FSession, &TClientSession::ContactsChanged, this,
            [this](const TChangedIds &ids) { ContactsChanged(ids); });
}

TfrmViewContact::~TfrmViewContact()
{
    zvItems->SetModel(nullptr);
}

void TfrmViewContact::SwitchPage(int index)
{
    Guarded(Site("TfrmViewContact.SwitchPage"),
            [&] { ShowProfilePage(*pgctrlClient, *zvItems, FPages, index); });
}

void TfrmViewContact::LoadUser(const TOtherUser &user)
{
    Guarded(Site("TfrmViewContact.LoadUser"), [&] {
        FUserId = user.UserId;
        setObjectName(QStringLiteral("frmViewContact_%1").arg(user.UserId));
        setWindowTitle(user.GetShowName(false) + QStringLiteral(u" 的资料"));
        edtUserId->SetText(user.UserName);
        edtNickName->SetText(user.NickName);
        mmSignature->SetText(user.Signature);
        edtActualName->SetText(user.ActualName);
        edtSex->SetText(SexText(user.Sex));
        edtTelephone->SetText(user.Telephone);
        edtMobile->SetText(user.Mobile);
        edtRoomNumber->SetText(user.RoomNumber);
        edtDepartName->SetText(user.DepartName);
        edtJobTitle->SetText(user.JobTitle);
        ShowProfileFace(*imgboxFace, user, true);
        ShowProfilePhoto(*imgboxPhoto, user);
    });
}

void TfrmViewContact::btnAddContactClick()
{
    Guarded(Site("TfrmViewContact.btnAddContactClick"), [&] {
        if (TDialogWizard *wizard = DialogWizard())
            wizard->OpenAddContactForm(FUserId);
    });
}

// A user no longer known keeps what the window shows.
void TfrmViewContact::Refresh(const TChangedIds &ids)
{
    Guarded(Site("TfrmViewContact.Refresh"), [&] {
        if (!ids.isEmpty() && !ids.contains(FUserId))
            return;
        if (const TOtherUserPtr user = FindProfileUser(FSession, FUserId))
            LoadUser(*user);
    });
}

// The contact lists name the user (an added contact's id with its group's,
// a removed one's alone): the button follows whether he is a contact now.
void TfrmViewContact::ContactsChanged(const TChangedIds &ids)
{
    Guarded(Site("TfrmViewContact.ContactsChanged"), [&] {
        if (ids.isEmpty() || ids.contains(FUserId))
            btnAddContact->setVisible(!IsContactOf(FSession, FUserId));
    });
}

TfrmViewContact *FindViewContactForm(qint32 UserId)
{
    return Registry().Find(UserId);
}

void OpenViewContactForm(TClientSession &session, qint32 UserId, const QString &PageName)
{
    Guarded(Site("OpenViewContactForm"), [&] {
        if (UserId == session.CurrentUserId())
            return;
        const int page = ViewContactPageIndex(PageName);
        bool made = false;
        TfrmViewContact *form = Registry().Open(UserId, [&]() -> TfrmViewContact * {
            const TOtherUserPtr user = FindProfileUser(session, UserId);
            if (!user)
                return nullptr;
            made = true;
            auto *window = new TfrmViewContact(session);
            window->SwitchPage(page);
            window->LoadUser(*user);
            window->btnAddContact->setVisible(!IsContactOf(session, UserId));
            return window;
        });
        if (form && !made)
            form->SwitchPage(page);
    });
}

void CloseAllViewContactForms()
{
    Guarded(Site("CloseAllViewContactForms"), [&] { Registry().CloseAll(); });
}
