#include "UserProfileFrm.h"

#include "ChangePasswordFrm.h"
#include "ChangePictureFrm.h"
#include "ChangePwdProtectFrm.h"
#include "ContactFormParts.h"
#include "DialogParts.h"
#include "ProfilePictures.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_ListView.h"
#include "VTUI_PageControl.h"
#include "VTUI_Panels.h"

#include <array>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, UserProfileFrmUnit, method};
}

TSingleWindow<TfrmUserProfile> &Windows()
{
    static TSingleWindow<TfrmUserProfile> windows(UserProfileFrmUnit);
    return windows;
}

// The join settings in the order of their radio buttons.
constexpr quint8 JoinAllowAll = 0, JoinNotAllow = 1, JoinNeedConfirm = 2, JoinNeedAnswer = 3;

TVTRadioButton *NewRadio(QWidget *page, const char *name, const QString &caption, int y)
{
    auto *radio = new TVTRadioButton(page);
    radio->setObjectName(QLatin1String(name));
    radio->SetCaption(caption);
    placeDesignChild(radio, 16, y, 200, 20);
    return radio;
}

TVTLinkLabel *NewLink(QWidget *parent, const char *name, const QString &caption)
{
    auto *link = new TVTLinkLabel(parent);
    link->setObjectName(QLatin1String(name));
    link->SetAutoOpen(false);
    link->SetCaption(caption);
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

// caption centred under box, 10 pixels below it.
void PlaceUnder(TVTLinkLabel *link, const QRect &box)
{
    const QSize size = link->TextSize();
    placeDesignChild(link, box.x() + (box.width() - size.width()) / 2, box.bottom() + 11,
                     size.width(), 20);
}

TVTPanel *GroupCaptionAt(QWidget *page, const char *name, const QString &caption, int y)
{
    TVTPanel *panel = NewGroupCaption(page, name, caption);
    placeDesignChild(panel, 0, y, 361, 24);
    return panel;
}

} // namespace

int UserProfilePageIndex(const QString &pageName)
{
    static const char *const keys[] = {"general", "photo", "joinsetting", "security"};
    for (int i = 0; i < 4; ++i)
        if (pageName.compare(QLatin1String(keys[i]), Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

TfrmUserProfile::TfrmUserProfile(TClientSession &session) : FSession(session)
{
    setObjectName(QStringLiteral("frmUserProfile"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(u"我的资料"));
    SetDesignClientSize(508, 397);

    imgboxFace = new TVTImageBox(this);
    imgboxFace->setObjectName(QStringLiteral("imgboxFace"));
    imgboxFace->setCursor(Qt::PointingHandCursor);
    imgboxFace->installEventFilter(this);
    placeDesignChild(imgboxFace, 6, 8, 130, 130);
    lblChangeFace = NewLink(this, "lblChangeFace", QStringLiteral(u"点击更改头像"));
    PlaceUnder(lblChangeFace, QRect(6, 8, 130, 130).adjusted(0, 0, 0, -8));
    lblChangeFace->OnClick = [this](QObject *) { OpenChangeFaceForm(FSession); };

    std::vector<TListRow> rows{
        ProfilePageRow(pgGeneral, QStringLiteral(u"基本资料"), "SmallIcons\\UserInfo\\general.png"),
        ProfilePageRow(pgPhoto, QStringLiteral(u"形象照片"), "SmallIcons\\UserInfo\\photo.png"),
        ProfilePageRow(pgJoinSetting, QStringLiteral(u"查找设置"),
                       "SmallIcons\\UserInfo\\joinsetting.png")};
    if (!::ChangePasswordOnWeb)
        rows.push_back(ProfilePageRow(pgSecurity, QStringLiteral(u"密码安全"),
                                      "SmallIcons\\UserInfo\\security.png"));
    FPages.Reset(std::move(rows));
    zvItems = NewProfilePageList(this, FPages, 8, 165, 196);
    zvItems->Events.OnClickZone = [this](TZoneSender, TZone *zone, const TRect &, int) {
        if (zone)
            SwitchPage(int(zone->Data.Id));
    };

    pgctrlClient = NewHiddenTabPages(this, "pgctrlClient", 139, 8, 361, 353);
    tsGeneral = NewPage(pgctrlClient, "tsGeneral", QStringLiteral(u"基本资料"));
    tsPhoto = NewPage(pgctrlClient, "tsPhoto", QStringLiteral(u"形象照片"));
    tsJoinSetting = NewPage(pgctrlClient, "tsJoinSetting", QStringLiteral(u"查找设置"));
    tsSecurity = NewPage(pgctrlClient, "tsSecurity", QStringLiteral(u"密码安全"));
    BuildGeneralPage();
    BuildPhotoPage();
    BuildJoinSettingPage();
    BuildSecurityPage();

    btnOK = NewButton(this, "btnOK", QStringLiteral(u"确定"), 262, 366, 76);
    btnOK->OnClick = [this](QObject *) { btnOKClick(); };
    SetDefaultButton(btnOK);
    btnCancel = NewButton(this, "btnCancel", QStringLiteral(u"取消"), 343, 366, 76);
    btnCancel->OnClick = [this](QObject *) { close(); };
    btnApply = NewButton(this, "btnApply", QStringLiteral(u"应用"), 424, 366, 76);
    btnApply->OnClick = [this](QObject *) { btnApplyClick(); };
    btnApply->setEnabled(false);

    LoadValues();
    SwitchPage(pgGeneral);

    connect(&FSession, &TClientSession::FaceChanged, this, [this](qint32 userId) {
        Guarded(Site("TfrmUserProfile.OnOtherUserFaceChanged"), [&] {
            if (IsOwnId(userId))
                ShowFace();
        });
    });
    connect(&FSession, &TClientSession::OtherUsersChanged, this, [this](const TChangedIds &ids) {
        Guarded(Site("TfrmUserProfile.OnOtherUserPhotoChanged"), [&] {
            for (const qint64 id : ids)
                if (IsOwnId(id))
                    return ShowPhoto();
        });
    });
}

TfrmUserProfile::~TfrmUserProfile()
{
    zvItems->SetModel(nullptr);
}

void TfrmUserProfile::BuildGeneralPage()
{
    NewGroupCaption(tsGeneral, "pnlGroupText1", QStringLiteral(u"基本资料"));
    const auto field = [this](const char *name, const char16_t *caption, int x, int y, int width,
                              int maxLength) {
        TVTEdit *edit = NewReadOnlyField(tsGeneral, name, QString::fromUtf16(caption), x, y, width);
        edit->setMaxLength(maxLength);
        edit->OnChange = [this](QObject *) { MarkBasicData(); };
        return edit;
    };
    edtNickName = field("edtNickName", u"昵　　称:", 4, 34, 100, 20);
    edtUserId = field("edtUserId", u"帐　　号:", 180, 34, 100, 32767);
    edtUserId->OnChange = nullptr;
    NewCaption(tsGeneral, "lblSignature", QStringLiteral(u"个性签名:"), 4, 65, 64);
    mmSignature = new TVTMemo(tsGeneral);
    mmSignature->setObjectName(QStringLiteral("mmSignature"));
    placeDesignChild(mmSignature, 70, 62, 286, 50);
    mmSignature->OnChange = [this](QObject *) {
        // The memo has no length limit of its own: 120 characters.
        if (mmSignature->Text().size() > 120)
            mmSignature->SetText(mmSignature->Text().left(120));
        MarkBasicData();
    };
    edtActualName = field("edtActualName", u"姓　　名:", 4, 122, 100, 20);
    NewCaption(tsGeneral, "lblSex", QStringLiteral(u"性　　别:"), 180, 125, 64);
    cbSex = new TVTComboBox(tsGeneral);
    cbSex->setObjectName(QStringLiteral("cbSex"));
    placeDesignChild(cbSex, 246, 122, 100, 22);
    cbSex->SetItems({QStringLiteral(u"请选择"), QStringLiteral(u"男"), QStringLiteral(u"女"),
                     QStringLiteral(u"保密")});
    cbSex->SetItemIndex(0);
    cbSex->setEnabled(false);
    cbSex->OnChange = [this](QObject *) { MarkBasicData(); };
    edtDepartName = field("edtDepartName", u"部　　门:", 4, 154, 276, 20);
    edtDepartName->OnChange = nullptr;
    edtJobTitle = field("edtJobTitle", u"职　　务:", 4, 186, 100, 20);
    edtRoomNumber = field("edtRoomNumber", u"办公室号:", 180, 186, 100, 50);
    edtTelephone = field("edtTelephone", u"电　　话:", 4, 218, 100, 20);
    edtMobile = field("edtMobile", u"手　　机:", 180, 218, 100, 20);
}

void TfrmUserProfile::BuildPhotoPage()
{
    NewGroupCaption(tsPhoto, "pnlGroupText2", QStringLiteral(u"形象照片"));
    imgboxPhoto = new TVTImageBox(tsPhoto);
    imgboxPhoto->setObjectName(QStringLiteral("imgboxPhoto"));
    imgboxPhoto->setCursor(Qt::PointingHandCursor);
    imgboxPhoto->installEventFilter(this);
    const QRect box((361 - 160) / 2, 45, 160, 180);
    placeDesignChild(imgboxPhoto, box.x(), box.y(), box.width(), box.height());
    lblChangePhoto = NewLink(tsPhoto, "lblChangePhoto", QStringLiteral(u"更改形象照片"));
    PlaceUnder(lblChangePhoto, box);
    lblChangePhoto->OnClick = [this](QObject *) { OpenChangePhotoForm(FSession); };
}

void TfrmUserProfile::BuildJoinSettingPage()
{
    GroupCaptionAt(tsJoinSetting, "pnlGroupText3", QStringLiteral(u"被查找条件"), 0);
    chkOnlyFindMeById = new TVTCheckBox(tsJoinSetting);
    chkOnlyFindMeById->setObjectName(QStringLiteral("chkOnlyFindMeById"));
    chkOnlyFindMeById->SetCaption(QStringLiteral(u"只允许通过帐号查找到我"));
    placeDesignChild(chkOnlyFindMeById, 16, 32, 240, 20);
    chkOnlyFindMeById->OnClick = [this](QObject *) { MarkJoinSetting(); };

    GroupCaptionAt(tsJoinSetting, "pnlGroupText4", QStringLiteral(u"身份验证"), 64);
    rbtnAllowAll = NewRadio(tsJoinSetting, "rbtnAllowAll", QStringLiteral(u"允许任何人加我"), 96);
    rbtnNotAllow =
        NewRadio(tsJoinSetting, "rbtnNotAllow", QStringLiteral(u"不允许任何人加我"), 120);
    rbtnNeedConfirm =
        NewRadio(tsJoinSetting, "rbtnNeedConfirm", QStringLiteral(u"需要我确认(默认)"), 144);
    rbtnNeedAnswer =
        NewRadio(tsJoinSetting, "rbtnNeedAnswer", QStringLiteral(u"需要回答问题"), 168);
    rbtnNeedConfirm->SetChecked(true);
    for (TVTRadioButton *radio : {rbtnAllowAll, rbtnNotAllow, rbtnNeedConfirm, rbtnNeedAnswer})
        radio->OnClick = [this, radio](QObject *) {
            if (!FLoading)
                ShowQuestion(radio == rbtnNeedAnswer);
            MarkJoinSetting();
        };

    const auto edit = [this](const char *name, const QString &caption, int y) {
        NewCaption(tsJoinSetting, (QByteArray("lbl") + name).constData(), caption, 36, y + 3, 40);
        auto *box = new TVTEdit(tsJoinSetting);
        box->setObjectName(QLatin1String(name));
        box->setMaxLength(50);
        placeDesignChild(box, 78, y, 240, 22);
        box->OnChange = [this](QObject *) { MarkJoinSetting(); };
        return box;
    };
    edtJoinMe_Question = edit("edtJoinMe_Question", QStringLiteral(u"问题:"), 196);
    edtJoinMe_Answer = edit("edtJoinMe_Answer", QStringLiteral(u"答案:"), 226);
}

void TfrmUserProfile::BuildSecurityPage()
{
    GroupCaptionAt(tsSecurity, "pnlGroupText5", QStringLiteral(u"登录密码"), 0);
    const auto note = [this](const char *name, const QString &text, int y) {
        // One size smaller: the longest note fits the page.
        TVTLabel *label = NewCaption(tsSecurity, name, text, 16, y, 344);
        FontSpec font = label->Font();
        font.Size -= 1;
        label->SetFont(font);
    };
    note("lblPasswordNote1",
         QStringLiteral(u"请不要设置过于简单的密码，请使用高强度不易被破解的密码，并定期"), 32);
    note("lblPasswordNote2", QStringLiteral(u"进行修改。如果忘记了密码，请与系统管理员联系。"), 52);
    btnChangePassword =
        NewButton(tsSecurity, "btnChangePassword", QStringLiteral(u"更改密码"), 16, 80, 90);
    btnChangePassword->OnClick = [this](QObject *) { OpenChangePasswordForm(FSession); };
    GroupCaptionAt(tsSecurity, "pnlGroupText6", QStringLiteral(u"密保问题"), 124);
    note("lblProtectNote", QStringLiteral(u"设置密码问题保护后，用户在修改密码时必须先通过验证。"),
         156);
    btnPasswordProtect =
        NewButton(tsSecurity, "btnPasswordProtect", QStringLiteral(u"设置密保"), 16, 184, 90);
    btnPasswordProtect->OnClick = [this](QObject *) { OpenChangePwdProtectForm(FSession); };
}

void TfrmUserProfile::LoadValues()
{
    Guarded(Site("TfrmUserProfile.LoadValues"), [&] {
        const TCurrentUser *user = User();
        if (!user)
            return;
        FLoading = true;
        edtUserId->SetText(user->UserName);
        edtNickName->SetText(user->NickName);
        mmSignature->SetText(user->Signature);
        edtActualName->SetText(user->ActualName);
        cbSex->SetItemIndex(user->Sex <= 3 ? user->Sex : 0);
        edtTelephone->SetText(user->Telephone);
        edtMobile->SetText(user->Mobile);
        edtRoomNumber->SetText(user->RoomNumber);
        edtDepartName->SetText(user->DepartName);
        edtJobTitle->SetText(user->JobTitle);
        chkOnlyFindMeById->SetChecked(user->OnlyFindMeById);
        const std::array radios{rbtnAllowAll, rbtnNotAllow, rbtnNeedConfirm, rbtnNeedAnswer};
        (user->JoinSetting < radios.size() ? radios[user->JoinSetting] : rbtnNeedConfirm)
            ->SetChecked(true);
        ShowQuestion(rbtnNeedAnswer->Checked());
        edtJoinMe_Question->SetText(user->JoinQuestion);
        edtJoinMe_Answer->SetText(user->JoinAnswer);
        ShowFace();
        ShowPhoto();
        FLoading = false;
    });
    FLoading = false;
}

const TCurrentUser *TfrmUserProfile::User() const
{
    return FSession.CurrentUser();
}

bool TfrmUserProfile::IsOwnId(qint64 userId) const
{
    const TCurrentUser *user = User();
    return user && user->UserId != 0 && user->UserId == userId;
}

void TfrmUserProfile::ShowFace()
{
    if (const TCurrentUser *user = User())
        // The own face is always in colour.
        ShowProfilePicture(*imgboxFace, ProfileFace(user->GetLocalFaceFile(), 1, user->Sex, false));
}

void TfrmUserProfile::ShowPhoto()
{
    if (const TCurrentUser *user = User())
        ShowProfilePicture(*imgboxPhoto, ProfilePhoto(user->GetLocalPhotoFile(), user->Sex));
}

void TfrmUserProfile::MarkBasicData()
{
    if (FLoading)
        return;
    FBasicMarked = true;
    btnApply->setEnabled(true);
}

void TfrmUserProfile::MarkJoinSetting()
{
    if (FLoading)
        return;
    FJoinMarked = true;
    btnApply->setEnabled(true);
}

void TfrmUserProfile::ShowQuestion(bool shown)
{
    if (!shown) {
        edtJoinMe_Question->clear();
        edtJoinMe_Answer->clear();
    }
    for (const char *name :
         {"lbledtJoinMe_Question", "edtJoinMe_Question", "lbledtJoinMe_Answer", "edtJoinMe_Answer"})
        if (auto *widget = tsJoinSetting->findChild<QWidget *>(QLatin1String(name)))
            widget->setVisible(shown);
}

quint8 TfrmUserProfile::ChosenJoinSetting() const
{
    if (rbtnAllowAll->Checked())
        return JoinAllowAll;
    if (rbtnNotAllow->Checked())
        return JoinNotAllow;
    if (rbtnNeedConfirm->Checked())
        return JoinNeedConfirm;
    if (rbtnNeedAnswer->Checked())
        return JoinNeedAnswer;
    return JoinAllowAll;
}

int TfrmUserProfile::Page() const
{
    return pgctrlClient->GetActivePageIndex();
}

void TfrmUserProfile::SwitchPage(int index)
{
    Guarded(Site("TfrmUserProfile.SwitchPage"),
            [&] { ShowProfilePage(*pgctrlClient, *zvItems, FPages, index); });
}

bool TfrmUserProfile::Validate()
{
    const auto fail = [this](const QString &text, int page, QWidget *focus) {
        ShellPrompts().Warning(text);
        SwitchPage(page);
        focus->setFocus();
        return false;
    };
    // A read-only nickname is the server's: an empty one must not lock the
    // user out of saving his signature and join settings.
    if (!edtNickName->isReadOnly() && edtNickName->Text().trimmed().isEmpty())
        return fail(QStringLiteral(u"昵称不能为空！"), pgGeneral, edtNickName);
    if (rbtnNeedAnswer->Checked()) {
        if (edtJoinMe_Question->Text().trimmed().isEmpty())
            return fail(QStringLiteral(u"身份验证\"问题\"不能为空！"), pgJoinSetting,
                        edtJoinMe_Question);
        if (edtJoinMe_Answer->Text().trimmed().isEmpty())
            return fail(QStringLiteral(u"身份验证\"答案\"不能为空！"), pgJoinSetting,
                        edtJoinMe_Answer);
    }
    return true;
}

void TfrmUserProfile::Save()
{
    TCurrentUser *user = FSession.CurrentUser();
    if (!user)
        return;
    if (FBasicMarked) {
        TUserInfoChangeItems items;
        items.NickName = edtNickName->Text();
        items.Signature = mmSignature->Text();
        items.ActualName = edtActualName->Text();
        items.Sex = qint16(cbSex->ItemIndex());
        items.Telephone = edtTelephone->Text();
        items.Mobile = edtMobile->Text();
        items.RoomNumber = edtRoomNumber->Text();
        items.JobTitle = edtJobTitle->Text();
        // Every field is sent: the ones without a control keep what the
        // server last said rather than being erased.
        items.Fax = user->Fax;
        items.Email = user->Email;
        items.CarNumber = user->CarNumber;
        items.JobNumber = user->JobNumber;
        user->ChangeUserInfo(items);
    }
    if (FJoinMarked)
        user->UpdateJoinSetting(chkOnlyFindMeById->Checked(), ChosenJoinSetting(),
                                edtJoinMe_Question->Text().trimmed(),
                                edtJoinMe_Answer->Text().trimmed());
}

void TfrmUserProfile::btnOKClick()
{
    Guarded(Site("TfrmUserProfile.btnOKClick"), [&] {
        if (FBasicMarked || FJoinMarked) {
            if (!Validate())
                return;
            Save();
        }
        close();
    });
}

void TfrmUserProfile::btnApplyClick()
{
    Guarded(Site("TfrmUserProfile.btnApplyClick"), [&] {
        if ((FBasicMarked || FJoinMarked) && Validate()) {
            Save();
            btnApply->setEnabled(false);
        }
    });
}

bool TfrmUserProfile::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == imgboxFace)
            Guarded(Site("TfrmUserProfile.imgboxFaceClick"), [&] { OpenChangeFaceForm(FSession); });
        else if (watched == imgboxPhoto)
            Guarded(Site("TfrmUserProfile.imgboxPhotoClick"),
                    [&] { OpenChangePhotoForm(FSession); });
    }
    return TVTToolForm::eventFilter(watched, event);
}

TfrmUserProfile *FindUserProfileForm()
{
    return Windows().Find();
}

void OpenUserProfileForm(TClientSession &session, const QString &pageName)
{
    Guarded(Site("OpenUserProfileForm"), [&] {
        // The page is applied at every call: an open window keeps its edits.
        if (TfrmUserProfile *form = Windows().Open([&] { return new TfrmUserProfile(session); }))
            form->SwitchPage(UserProfilePageIndex(pageName));
    });
}

void CloseUserProfileForm()
{
    Guarded(Site("CloseUserProfileForm"), [&] { Windows().Close(); });
}
