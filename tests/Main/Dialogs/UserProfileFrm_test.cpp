// The own profile window over a test session: what Apply and OK send,
// the checks before sending, the pages and the refresh of the own pictures.
#include "../../Core/Engine/AppRootFixture.h"
#include "../support/TestSession.h"
#include "ChangePictureFrm.h"
#include "RecordingPrompts.h"
#include "TestWait.h"
#include "UserProfileFrm.h"
#include "VTCore_Common.h"
#include "VTCore_CurrentUser.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "VTUI_ListView.h"
#include "VTUI_PageControl.h"

#include <QBuffer>
#include <QImage>
#include <QPointer>
#include <gtest/gtest.h>

namespace
{

// Closed: hidden now, freed once the event loop runs.
bool Closed(const QPointer<QWidget> &form)
{
    return !form || !form->isVisible();
}

QByteArray Png()
{
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class UserProfile : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        Session.Own.UserId = 10001;
        Session.Own.UserName = QStringLiteral("zhang");
        Session.Own.NickName = QStringLiteral(u"小张");
        Session.Own.Signature = QStringLiteral(u"旧签名");
        Session.Own.ActualName = QStringLiteral(u"张三");
        Session.Own.Sex = 2;
        Session.Own.Telephone = QStringLiteral("010-1");
        Session.Own.Fax = QStringLiteral("010-2");
        Session.Own.Email = QStringLiteral("z@example.com");
        Session.Own.CarNumber = QStringLiteral("A123");
        Session.Own.JobNumber = QStringLiteral("J7");
        Session.Own.JoinSetting = 2;
        ::ChangePasswordOnWeb = false;
    }
    void TearDown() override
    {
        CloseUserProfileForm();
        CloseChangeFaceForm();
        CloseChangePhotoForm();
        ::ChangePasswordOnWeb = KeptOnWeb;
        AppRootFixture::TearDown();
    }

    TfrmUserProfile *Open(const QString &page = {})
    {
        OpenUserProfileForm(*Session, page);
        return FindUserProfileForm();
    }
    // The own user's requests: "info <nick>|<signature>|<sex>|<fax>|<email>|
    // <car>|<job number>" and "join <only by id> <setting> [<question>][<answer>]".
    QStringList Sent() const
    {
        QStringList lines;
        for (const auto &doc : Session.Host.Sent) {
            const auto text = [&](const char *field) {
                return doc->ReadString(QLatin1String(field));
            };
            const auto number = [&](const char *field) {
                return QString::number(doc->ReadInt32(QLatin1String(field)));
            };
            if (doc->Name() == "Users.ChangeUserInfo")
                lines << QStringLiteral("info %1|%2|%3|%4|%5|%6|%7")
                             .arg(text("nickname"), text("signature"), number("sex"), text("fax"),
                                  text("email"), text("carnumber"), text("jobnumber"));
            else if (doc->Name() == "Users.UpdateUserJoinSetting")
                lines << QStringLiteral("join %1 %2 [%3][%4]")
                             .arg(number("onlyfindmebyid"), number("joinsetting"),
                                  text("joinquestion"), text("joinanswer"));
            else
                lines << doc->Name();
        }
        return lines;
    }

    const bool KeptOnWeb = ::ChangePasswordOnWeb;
    SessionTest::TTestSession Session;
    TRecordingPrompts Prompts;
};

} // namespace

TEST(UserProfilePages, KeysChooseThePageWhateverTheirCase)
{
    const std::pair<const char *, int> cases[] = {{"general", 0},  {"PHOTO", 1}, {"JoinSetting", 2},
                                                  {"security", 3}, {"", 0},      {"other", 0}};
    for (const auto &[key, page] : cases)
        EXPECT_EQ(UserProfilePageIndex(QLatin1String(key)), page) << key;
}

TEST_F(UserProfile, ShowsTheOwnValuesWithOnlyTheSignatureAndJoinSettingsEditable)
{
    TfrmUserProfile *form = Open();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), "frmUserProfile");
    EXPECT_EQ(form->windowTitle(), QStringLiteral(u"我的资料"));
    EXPECT_EQ(form->edtUserId->Text(), "zhang");
    EXPECT_EQ(form->mmSignature->Text(), QStringLiteral(u"旧签名"));
    EXPECT_EQ(form->cbSex->ItemIndex(), 2);
    EXPECT_FALSE(form->cbSex->isEnabled());
    for (TVTEdit *edit :
         {form->edtNickName, form->edtUserId, form->edtActualName, form->edtTelephone,
          form->edtMobile, form->edtRoomNumber, form->edtDepartName, form->edtJobTitle})
        EXPECT_TRUE(edit->isReadOnly()) << edit->objectName().toStdString();
    EXPECT_FALSE(form->mmSignature->isReadOnly());
    EXPECT_TRUE(form->rbtnNeedConfirm->Checked());
    EXPECT_FALSE(form->edtJoinMe_Question->isVisibleTo(form->tsJoinSetting));
    // Loading marked nothing.
    EXPECT_FALSE(form->btnApply->isEnabled());
    EXPECT_EQ(form->PageRows().Rows().size(), 4u);
    // The face and the photo open their editors.
    form->lblChangeFace->Click();
    form->lblChangePhoto->Click();
    EXPECT_NE(FindChangeFaceForm(), nullptr);
    EXPECT_NE(FindChangePhotoForm(), nullptr);
}

TEST_F(UserProfile, OnlyTheMarkedPartsAreSentAndOKAfterApplySendsAgain)
{
    TfrmUserProfile *form = Open();
    form->rbtnAllowAll->Click();
    EXPECT_TRUE(form->btnApply->isEnabled());
    form->btnApplyClick();
    EXPECT_EQ(Sent(), QStringList{"join 0 0 [][]"});
    EXPECT_FALSE(form->btnApply->isEnabled());

    form->mmSignature->SetText(QStringLiteral(u"新签名"));
    form->btnOKClick();
    // The fields without a control keep their stored values.
    EXPECT_EQ(Sent(),
              QStringList({"join 0 0 [][]",
                           QStringLiteral(u"info 小张|新签名|2|010-2|z@example.com|A123|J7"),
                           "join 0 0 [][]"}));
    EXPECT_TRUE(Closed(form));
}

TEST_F(UserProfile, AnEmptyNicknameFromTheServerDoesNotBlockSaving)
{
    Session.Own.NickName.clear();
    TfrmUserProfile *form = Open();
    form->mmSignature->SetText(QStringLiteral(u"签名"));
    form->chkOnlyFindMeById->Click();
    form->btnOKClick();
    EXPECT_TRUE(Prompts.Calls.isEmpty()) << Prompts.Calls.join('|').toStdString();
    EXPECT_EQ(Sent(), QStringList({QStringLiteral(u"info |签名|2|010-2|z@example.com|A123|J7"),
                                   "join 1 2 [][]"}));
}

TEST_F(UserProfile, NeedAnswerWantsQuestionAndAnswerAndAnotherChoiceEmptiesThem)
{
    TfrmUserProfile *form = Open();
    form->rbtnNeedAnswer->Click();
    EXPECT_TRUE(form->edtJoinMe_Question->isVisibleTo(form->tsJoinSetting));
    form->SwitchPage(TfrmUserProfile::pgGeneral);
    form->edtJoinMe_Answer->SetText(QStringLiteral("blue"));
    form->btnOKClick();
    EXPECT_EQ(Prompts.Calls, QStringList{QStringLiteral(u"warning 身份验证\"问题\"不能为空！")});
    EXPECT_EQ(form->Page(), TfrmUserProfile::pgJoinSetting);
    ASSERT_EQ(FindUserProfileForm(), form);

    form->edtJoinMe_Question->SetText(QStringLiteral(" sky? "));
    form->edtJoinMe_Answer->SetText(QStringLiteral("  "));
    form->btnApplyClick();
    EXPECT_EQ(Prompts.Calls.last(), QStringLiteral(u"warning 身份验证\"答案\"不能为空！"));
    EXPECT_TRUE(Sent().isEmpty());

    form->edtJoinMe_Answer->SetText(QStringLiteral(" blue "));
    form->btnApplyClick();
    EXPECT_EQ(Sent(), QStringList{"join 0 3 [sky?][blue]"});

    form->rbtnNotAllow->Click();
    EXPECT_TRUE(form->edtJoinMe_Question->Text().isEmpty());
    EXPECT_TRUE(form->edtJoinMe_Answer->Text().isEmpty());
    EXPECT_FALSE(form->edtJoinMe_Question->isVisibleTo(form->tsJoinSetting));
}

TEST_F(UserProfile, ReopeningSwitchesThePageAndKeepsTheEdits)
{
    TfrmUserProfile *form = Open(QStringLiteral("photo"));
    EXPECT_EQ(form->Page(), TfrmUserProfile::pgPhoto);
    form->mmSignature->SetText(QStringLiteral(u"未保存"));
    EXPECT_EQ(Open(QStringLiteral("joinsetting")), form);
    EXPECT_EQ(form->Page(), TfrmUserProfile::pgJoinSetting);
    EXPECT_EQ(form->mmSignature->Text(), QStringLiteral(u"未保存"));
    form->btnCancel->Click();
    EXPECT_TRUE(Closed(form));
    EXPECT_TRUE(Sent().isEmpty());
}

TEST_F(UserProfile, PasswordsOnTheWebLeaveThreeRowsButTheKeyStillReachesThePage)
{
    ::ChangePasswordOnWeb = true;
    TfrmUserProfile *form = Open(QStringLiteral("security"));
    EXPECT_EQ(form->PageRows().Rows().size(), 3u);
    EXPECT_EQ(form->Page(), TfrmUserProfile::pgSecurity);
}

TEST_F(UserProfile, OnlyTheOwnPictureChangesReloadThem)
{
    Session.Own.FaceFile = QStringLiteral("face.png");
    Session.Own.PhotoFile = QStringLiteral("photo.png");
    TfrmUserProfile *form = Open();
    // Not cached yet, and no default pictures in this root: empty boxes.
    EXPECT_FALSE(form->imgboxFace->HasImage());
    WriteBytes(QStringLiteral("Temp/Faces/face.png"), Png());
    WriteBytes(QStringLiteral("Temp/Photos/photo.png"), Png());
    emit Session->FaceChanged(10002);
    emit Session->OtherUsersChanged(TChangedIds{10002});
    EXPECT_FALSE(form->imgboxFace->HasImage());
    EXPECT_FALSE(form->imgboxPhoto->HasImage());
    emit Session->FaceChanged(10001);
    EXPECT_TRUE(form->imgboxFace->HasImage());
    EXPECT_FALSE(form->imgboxPhoto->HasImage());
    emit Session->OtherUsersChanged(TChangedIds{10003, 10001});
    EXPECT_TRUE(form->imgboxPhoto->HasImage());
}
