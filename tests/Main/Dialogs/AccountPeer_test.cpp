// The own account's windows over a real engine logged in to the test peer:
// the profile's signature and join settings, the protection set and then
// asked for, and the password change answered 10, another code, nothing,
// and 0; and a new face made in the editor going up through the block port,
// then the server telling everyone about it.
#include "../../Core/Engine/LoginFixture.h"
#include "ChangePasswordFrm.h"
#include "ChangePictureFrm.h"
#include "ChangePwdProtectFrm.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "PasswordDigest.h"
#include "PeerAccount.h"
#include "PeerPictures.h"
#include "PeerPresencePushes.h"
#include "PrivatePictures.h"
#include "RecordingPrompts.h"
#include "UserProfileFrm.h"
#include "VTCore_CurrentUser.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_PasswordEdit.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace
{

using LoginFixture::WaitUntil;

class AccountPeer : public LoginFixture::TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        Account.Install(Server.Script());
        ASSERT_TRUE(Block.Start());
        Pictures.Install(Block);
        Script.Answer.Ports(Block.Port(), 5803);
        Client->PictureTransfers.TimeoutMs = int(TestWait::Patience.count());
        SetPrivatePictureFolder(Root.filePath(QStringLiteral("private")));
        ASSERT_TRUE(LogIn(Script));
        Session = MakeEngineSession(*Client);
    }
    void TearDown() override
    {
        CloseUserProfileForm();
        CloseChangePasswordForm();
        CloseChangePwdProtectForm();
        CloseChangeFaceForm();
        Session.reset();
        SetPrivatePictureFolder(QString());
        TLoginFixture::TearDown();
    }

    int Count(const QString &name) { return int(TestPeer::ReceivedNames(Server).count(name)); }
    TCurrentUser &Own() { return *Session->CurrentUser(); }

    TestPeer::TPeerAccount Account{
        TestPeer::TAccountState{{}, {}, PasswordDigest(QStringLiteral("secret")), 0}};
    TestPeer::TTestBlockServer Block;
    TestPeer::TPeerPictures Pictures;
    TestPeer::TLoginScript Script;
    std::unique_ptr<TClientSession> Session;
    TRecordingPrompts Prompts;
};

} // namespace

TEST_F(AccountPeer, ProfileSendsTheSignatureWithTheStoredFieldsAndTheJoinSettingAlone)
{
    Own().Fax = QStringLiteral("010-8");
    Own().JobNumber = QStringLiteral("J9");
    bool infoChanged = false;
    QObject::connect(Session.get(), &TClientSession::OwnInfoChanged, [&] { infoChanged = true; });

    OpenUserProfileForm(*Session, QStringLiteral("joinsetting"));
    TfrmUserProfile *form = FindUserProfileForm();
    ASSERT_NE(form, nullptr);
    form->chkOnlyFindMeById->Click();
    form->rbtnNeedAnswer->Click();
    form->edtJoinMe_Question->SetText(QStringLiteral("<b>sky?</b>"));
    form->edtJoinMe_Answer->SetText(QStringLiteral("blue"));
    form->btnApplyClick();
    ASSERT_TRUE(WaitUntil([&] { return Own().JoinSetting == 3; }));
    EXPECT_TRUE(Own().OnlyFindMeById);
    EXPECT_EQ(Own().JoinQuestion, QStringLiteral("<b>sky?</b>"));
    EXPECT_EQ(Own().JoinAnswer, QStringLiteral("blue"));
    EXPECT_EQ(Count(QStringLiteral("Users.ChangeUserInfo")), 0);

    form->mmSignature->SetText(QStringLiteral(u"新的签名"));
    form->btnOKClick();
    ASSERT_TRUE(WaitUntil([&] { return infoChanged; }));
    EXPECT_EQ(Own().Signature, QStringLiteral(u"新的签名"));
    // The fields without a control went out as stored and came back.
    EXPECT_EQ(Own().Fax, QStringLiteral("010-8"));
    EXPECT_EQ(Own().JobNumber, QStringLiteral("J9"));
    EXPECT_EQ(Own().NickName, QStringLiteral("Li"));
    // OK after Apply sends the join setting again: its own request, which
    // may reach the peer after the profile's answer came back.
    EXPECT_TRUE(
        WaitUntil([&] { return Count(QStringLiteral("Users.UpdateUserJoinSetting")) == 2; }));
}

TEST_F(AccountPeer, ProtectionIsSetThenAskedBeforeThePasswordChange)
{
    OpenChangePwdProtectForm(*Session);
    TfrmChangePwdProtect *protect = FindChangePwdProtectForm();
    // No question set yet: straight to the setting page.
    ASSERT_TRUE(WaitUntil([&] { return protect->Page() == TPwdWizardBase::pgSet; }));
    protect->cbQuestion1_New->SetText(QStringLiteral(u"我的猫？"));
    protect->edtAnswer1_New->SetText(QStringLiteral("Tom"));
    protect->btnNextClick();
    ASSERT_TRUE(WaitUntil([&] { return protect->Page() == TPwdWizardBase::pgDone; }));
    EXPECT_EQ(Account.State().Question, QStringLiteral(u"我的猫？"));
    CloseChangePwdProtectForm();

    OpenChangePasswordForm(*Session);
    TfrmChangePassword *form = FindChangePasswordForm();
    ASSERT_TRUE(WaitUntil([&] { return form->Page() == TPwdWizardBase::pgValidate; }));
    EXPECT_EQ(form->edtQuestion1_Validate->Text(), QStringLiteral(u"我的猫？"));
    form->edtAnswer1_Validate->SetText(QStringLiteral("Jerry"));
    form->btnNextClick();
    ASSERT_TRUE(WaitUntil([&] { return form->edtAnswer1_Validate->isEnabled(); }));
    EXPECT_EQ(form->Page(), TPwdWizardBase::pgValidate);
    form->edtAnswer1_Validate->SetText(QStringLiteral("Tom"));
    form->btnNextClick();
    EXPECT_TRUE(WaitUntil([&] { return form->Page() == TPwdWizardBase::pgSet; }));
}

TEST_F(AccountPeer, PasswordChangeAnswers)
{
    OpenChangePasswordForm(*Session);
    TfrmChangePassword *form = FindChangePasswordForm();
    ASSERT_TRUE(WaitUntil([&] { return form->Page() == TPwdWizardBase::pgSet; }));
    struct TCase {
        const char *Old;
        std::optional<qint32> Code;
        QString Text; // lblStep3 afterwards
    };
    const TCase cases[] = {
        {"wrong", 0, QStringLiteral(u"旧的密码有误！")},
        {"secret", 3, QStringLiteral(u"新密码设置失败！")},
        {"secret", std::nullopt, QStringLiteral(u"新密码设置超时！")},
    };
    int sent = 0;
    for (const TCase &c : cases) {
        Account.SetPasswordCode(c.Code);
        form->edtPassword_Old->SetText(QLatin1String(c.Old));
        form->edtPassword_New->SetText(QStringLiteral("next"));
        form->edtPassword_Confirm->SetText(QStringLiteral("next"));
        form->btnNextClick();
        ++sent;
        ASSERT_TRUE(
            WaitUntil([&] { return Count(QStringLiteral("Users.ChangePassword")) == sent; }));
        if (!c.Code)
            for (int i = 0; i < TPwdWizardBase::WaitTicks; ++i)
                form->tmWaitTimer();
        ASSERT_TRUE(WaitUntil([&] { return form->btnNext->isEnabled(); })) << c.Old;
        EXPECT_EQ(form->lblStep3->Caption(), c.Text);
        EXPECT_TRUE(form->edtPassword_New->Text().isEmpty());
    }
    Account.SetPasswordCode(0);
    form->edtPassword_New->SetText(QStringLiteral("next"));
    form->edtPassword_Confirm->SetText(QStringLiteral("next"));
    form->btnNextClick();
    ASSERT_TRUE(WaitUntil([&] { return form->Page() == TPwdWizardBase::pgDone; }));
    EXPECT_EQ(Account.State().PasswordDigest, PasswordDigest(QStringLiteral("next")));
}

TEST_F(AccountPeer, ANewFaceGoesUpFromTheEditorAndComesBackAsTheOwnFace)
{
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    Prompts.FileAnswer = Root.filePath(QStringLiteral("me.png"));
    ASSERT_TRUE(picture.save(Prompts.FileAnswer));
    qint32 faceChanged = 0;
    QObject::connect(Session.get(), &TClientSession::FaceChanged,
                     [&](qint32 userId) { faceChanged = userId; });

    OpenUserProfileForm(*Session, QString());
    TfrmUserProfile *profile = FindUserProfileForm();
    ASSERT_NE(profile, nullptr);
    profile->lblChangeFace->Click();
    TfrmChangePicture *editor = FindChangeFaceForm();
    ASSERT_NE(editor, nullptr);
    editor->btnLocalFileClick();
    ASSERT_FALSE(editor->Picture().isNull());
    editor->btnOKClick();

    ASSERT_TRUE(WaitUntil([&] { return faceChanged == Own().UserId; }));
    ASSERT_TRUE(Own().FaceFile.startsWith(QStringLiteral("srv-")));
    const QImage sent = QImage::fromData(Pictures.Uploaded(Own().FaceFile), "JPG");
    EXPECT_EQ(sent.size(), QSize(120, 120));
    // The JPEG was read by the upload and deleted; the profile shows the face.
    EXPECT_TRUE(QDir(PrivatePictureFolder()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(profile->imgboxFace->HasImage());

    // The server tells every client, this one included, of the new face.
    ASSERT_TRUE(Server.Send(TestPeer::MakeOtherUserFaceChangedPush(Own().UserId, Own().FaceFile)));
    LoginFixture::PumpFor(std::chrono::milliseconds(200));
    EXPECT_TRUE(Own().FaceFile.startsWith(QStringLiteral("srv-")));
    EXPECT_TRUE(profile->imgboxFace->HasImage());
    EXPECT_EQ(FindUserProfileForm(), profile);
}
