// The web-application add, edit and details dialogs and the login setting:
// the checks in their order with the focus they leave, what reaches the
// server (and what does not), the details' texts and the login choices.
#include "WebAppDialogsFixture.h"

#include "AddWebAppFrm.h"
#include "ModifyWebAppFrm.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_Edits.h"
#include "VTUI_Images.h"
#include "ViewWebAppFrm.h"
#include "WebAppSettingFrm.h"

#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

namespace
{

const QString NameMissing = QStringLiteral(u"box 应用名称不能为空！");
const QString CategoryMissing = QStringLiteral(u"box 应用分类不能为空！");
const QString UrlMissing = QStringLiteral(u"box 应用地址不能为空！");
const QString IconMissing = QStringLiteral(u"box 应用图标不能为空！");

class WebAppDialogs : public WebAppFixture
{
protected:
    void TearDown() override
    {
        CloseAllModifyWebAppForms();
        CloseAllViewWebAppForms();
        CloseAllWebAppSettingForms();
        CloseAddWebAppForm();
        WebAppFixture::TearDown();
    }
    void Fill(TWebAppEditForm &form, const QString &name, const QString &category,
              const QString &url)
    {
        form.edtAppName->SetText(name);
        form.edtCategory->SetText(category);
        form.mmAppUrl->SetText(url);
    }
};

} // namespace

TEST_F(WebAppDialogs, AddChecksNameCategoryAddressAndIconInThatOrder)
{
    struct {
        const char *Name, *Category, *Url;
        bool Icon;
        QString Message;
        const char *Focus;
    } const rows[] = {
        {"", "", "", true, NameMissing, "edtAppName"},
        {"   ", "Office", "http://a/", true, NameMissing, "edtAppName"},
        {"Mail", " ", "", true, CategoryMissing, "edtCategory"},
        {"Mail", "Office", "  ", true, UrlMissing, "mmAppUrl"},
        {"Mail", "Office", "http://a/", false, IconMissing, nullptr},
    };
    const QString icon = Picture(QStringLiteral("icons/a.png"));
    for (const auto &row : rows) {
        TfrmAddWebApp form(Session, Links());
        form.show();
        Fill(form, QString::fromUtf8(row.Name), QString::fromUtf8(row.Category),
             QString::fromUtf8(row.Url));
        if (row.Icon) {
            Chosen = icon;
            form.btnLoadAppImageClick();
        }
        Prompts.Shown.clear();
        form.btnOKClick();
        EXPECT_EQ(Prompts.Shown, QStringList{row.Message}) << row.Name << "|" << row.Category;
        if (row.Focus) {
            EXPECT_EQ(form.focusWidget() ? form.focusWidget()->objectName() : QString(),
                      QLatin1String(row.Focus));
        }
        EXPECT_TRUE(form.isVisible());
    }
    EXPECT_TRUE(Engine.Sent.empty());
}

TEST_F(WebAppDialogs, AddSendsTrimmedTextsTheIconAndNumbersOrZero)
{
    TfrmAddWebApp form(Session, Links());
    form.show();
    Fill(form, QStringLiteral("  Mail "), QStringLiteral(" Office"),
         QStringLiteral(" http://mail.example.org/ "));
    form.mmIntroduction->SetText(QStringLiteral(" intro "));
    form.btnPOST->Click();
    form.mmPostData->SetText(QStringLiteral("u=[%USERNAME%] "));
    form.cbClientWebBrowser->SetItemIndex(2);
    form.edtWebBrowserWidth->SetText(QStringLiteral("80x"));
    form.edtWebBrowserHeight->SetText(QStringLiteral(" 600 "));
    form.chkPopup->Click();
    // A click on the icon chooses one too.
    Chosen = Picture(QStringLiteral("icons/mail.png"));
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(form.imgboxAppImage, &press);
    QApplication::sendEvent(form.imgboxAppImage, &release);
    EXPECT_EQ(form.AppImageFile, Chosen);
    EXPECT_TRUE(form.imgboxAppImage->HasImage());

    form.btnOKClick();
    ASSERT_EQ(Engine.SentNames(), QStringList{QStringLiteral("WebApps.AddWebApp")});
    const TBTDOC20 &sent = Engine.Last();
    EXPECT_EQ(sent.ReadString(QStringLiteral("appname")), QStringLiteral("Mail"));
    EXPECT_EQ(sent.ReadString(QStringLiteral("category")), QStringLiteral("Office"));
    EXPECT_EQ(sent.ReadString(QStringLiteral("introduction")), QStringLiteral("intro"));
    EXPECT_EQ(sent.ReadString(QStringLiteral("appurl")),
              QStringLiteral("http://mail.example.org/"));
    EXPECT_EQ(sent.ReadInt32(QStringLiteral("method")), 1);
    EXPECT_EQ(sent.ReadString(QStringLiteral("postdata")), QStringLiteral("u=[%USERNAME%]"));
    EXPECT_EQ(sent.ReadInt32(QStringLiteral("popup")), 1);
    EXPECT_EQ(sent.ReadInt32(QStringLiteral("clientwebbrowser")), 2);
    EXPECT_EQ(sent.ReadInt32(QStringLiteral("webbrowserwidth")), 0);
    EXPECT_EQ(sent.ReadInt32(QStringLiteral("webbrowserheight")), 600);
    EXPECT_FALSE(sent.ReadBytes(QStringLiteral("filedata")).isEmpty());
    EXPECT_TRUE(Prompts.Shown.isEmpty());
    EXPECT_FALSE(form.isVisible());
}

TEST_F(WebAppDialogs, EditSendsOnlyRealChangesAndTheIconAtOnce)
{
    Catalogue({App(5)});
    OpenModifyWebAppForm(Session, 7, Links());
    EXPECT_EQ(FindModifyWebAppForm(7), nullptr); // not in the catalogue

    // Unchanged (trailing blanks do not count) and no cached icon: nothing.
    OpenModifyWebAppForm(Session, 5, Links());
    TfrmModifyWebApp *form = FindModifyWebAppForm(5);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmModifyWebApp_5"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral(u"修改应用"));
    EXPECT_TRUE(form->btnPOST->Checked());
    EXPECT_EQ(form->edtWebBrowserWidth->Text(), QStringLiteral("800"));
    EXPECT_EQ(form->cbClientWebBrowser->ItemIndex(), 1);
    EXPECT_TRUE(form->chkPopup->Checked());
    form->edtAppName->SetText(form->edtAppName->Text() + QStringLiteral("  "));
    form->edtWebBrowserWidth->SetText(QStringLiteral(" 800"));
    form->btnOKClick();
    EXPECT_TRUE(Engine.Sent.empty());
    EXPECT_FALSE(form->isVisible());
    CloseAllModifyWebAppForms();

    // A change, but the picture is not cached: a new icon first.
    OpenModifyWebAppForm(Session, 5, Links());
    form = FindModifyWebAppForm(5);
    ASSERT_NE(form, nullptr);
    form->btnGET->Click();
    form->btnOKClick();
    EXPECT_EQ(Prompts.Shown, QStringList{IconMissing});
    EXPECT_TRUE(Engine.Sent.empty());

    // The icon goes at once, and with it the change passes the checks.
    Chosen = Picture(QStringLiteral("icons/new.png"));
    form->btnLoadAppImageClick();
    EXPECT_EQ(Engine.SentNames(), QStringList{QStringLiteral("WebApps.ChangeWebAppImage")});
    EXPECT_EQ(Engine.Last().ReadInt32(QStringLiteral("appid")), 5);
    form->btnOKClick();
    ASSERT_EQ(Engine.SentNames().size(), 2);
    EXPECT_EQ(Engine.Last().Name(), QStringLiteral("WebApps.ModifyWebApp"));
    EXPECT_EQ(Engine.Last().ReadInt32(QStringLiteral("appid")), 5);
    EXPECT_EQ(Engine.Last().ReadInt32(QStringLiteral("method")), 0);
    EXPECT_EQ(Engine.Last().ReadInt32(QStringLiteral("webbrowserwidth")), 800);
}

TEST_F(WebAppDialogs, EditIconOnlyChangeIsSentAtOnceAndKeptByCancel)
{
    Catalogue({App(5)});
    CacheIcon(QStringLiteral("mail.png"));
    OpenModifyWebAppForm(Session, 5, Links());
    TfrmModifyWebApp *form = FindModifyWebAppForm(5);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->imgboxAppImage->HasImage());
    // A second open brings the same window without reloading it.
    form->edtCategory->SetText(QStringLiteral("typed"));
    OpenModifyWebAppForm(Session, 5, Links());
    EXPECT_EQ(FindModifyWebAppForm(5), form);
    EXPECT_EQ(form->edtCategory->Text(), QStringLiteral("typed"));
    form->edtCategory->SetText(QStringLiteral("Office"));

    Chosen = Picture(QStringLiteral("icons/new.png"));
    form->btnLoadAppImageClick();
    form->btnOKClick();
    EXPECT_EQ(Engine.SentNames(), QStringList{QStringLiteral("WebApps.ChangeWebAppImage")});
    EXPECT_FALSE(form->isVisible());

    // Cancel takes nothing back; a cached picture lets a change through.
    CloseAllModifyWebAppForms();
    OpenModifyWebAppForm(Session, 5, Links());
    form = FindModifyWebAppForm(5);
    form->btnLoadAppImageClick();
    form->btnCancelClick();
    EXPECT_EQ(Engine.SentNames(), QStringList(2, QStringLiteral("WebApps.ChangeWebAppImage")));
    CloseAllModifyWebAppForms();
    OpenModifyWebAppForm(Session, 5, Links());
    form = FindModifyWebAppForm(5);
    form->edtAppName->SetText(QStringLiteral("Post"));
    form->edtWebBrowserHeight->SetText(QStringLiteral("tall"));
    form->btnOKClick();
    EXPECT_EQ(Engine.Last().Name(), QStringLiteral("WebApps.ModifyWebApp"));
    EXPECT_EQ(Engine.Last().ReadString(QStringLiteral("appname")), QStringLiteral("Post"));
    EXPECT_EQ(Engine.Last().ReadInt32(QStringLiteral("webbrowserheight")), 0);
    EXPECT_TRUE(Prompts.Shown.isEmpty());
}

TEST_F(WebAppDialogs, DetailsShowNoneForNoIntroductionAndTheMethodLine)
{
    auto post = App(5);
    post->Icon = QImage(16, 16, QImage::Format_ARGB32);
    CacheIcon(QStringLiteral("mail.png"));
    auto get = App(6);
    get->Introduction.clear();
    get->Method = 0;
    get->PostData = QStringLiteral("a=1");
    get->AppImage = QStringLiteral("../../etc/passwd");
    Catalogue({post, get});
    struct {
        qint32 Id;
        QString Introduction, PostData;
    } const rows[] = {
        {5, QStringLiteral("Mail for everyone"),
         QStringLiteral("POST:\nu=[%USERNAME%]&p=[%PASSWORD%]")},
        {6, QStringLiteral(u"无"), QStringLiteral("GET:\na=1")},
    };
    for (const auto &row : rows) {
        OpenViewWebAppForm(Session, row.Id, Links());
        TfrmViewWebApp *form = FindViewWebAppForm(row.Id);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->objectName(), QStringLiteral("frmViewWebApp_%1").arg(row.Id));
        EXPECT_EQ(form->windowTitle(), QStringLiteral(u"应用信息 - 邮件"));
        EXPECT_EQ(form->edtWebAppURL->Text(), QStringLiteral("http://mail.example.org/login"));
        EXPECT_EQ(form->mmIntroduction->Text(), row.Introduction);
        EXPECT_EQ(form->mmPostData->Text(), row.PostData);
        EXPECT_TRUE(form->mmPostData->isReadOnly());
    }
    // The cached picture of an application with an icon.
    EXPECT_TRUE(FindViewWebAppForm(5)->imgboxWebApp->HasImage());
    OpenViewWebAppForm(Session, 9, Links());
    EXPECT_EQ(FindViewWebAppForm(9), nullptr);
    EXPECT_TRUE(Engine.Sent.empty());
}

TEST(WebAppDialogParts, IconNamesStayInsideTheIconFolder)
{
    EXPECT_TRUE(CachedWebAppIcon(QString()).isEmpty());
    EXPECT_TRUE(CachedWebAppIcon(QStringLiteral("..")).isEmpty());
    EXPECT_TRUE(CachedWebAppIcon(QStringLiteral("../x.png")).isEmpty());
    EXPECT_TRUE(CachedWebAppIcon(QStringLiteral("a/../../x.png")).isEmpty());
    EXPECT_TRUE(CachedWebAppIcon(QStringLiteral("..\\x.png")).isEmpty());
    EXPECT_EQ(CachedWebAppIcon(QStringLiteral("a.png")),
              TWebAppManager::ImageFolder() + QStringLiteral("a.png"));
}

// ---- The login setting.

namespace
{

class WebAppSetting : public WebAppDialogs
{
protected:
    TfrmWebAppSetting *Open(qint32 loginType, const QString &user, const QString &password)
    {
        auto app = App(5);
        app->LoginType = loginType;
        app->UserName = user;
        app->Password = password;
        Catalogue({app});
        OpenWebAppSettingForm(Session, 5, Links());
        return FindWebAppSettingForm(5);
    }
    TWebAppItemPtr Stored() { return Apps.FindWebApp(5); }
};

} // namespace

TEST_F(WebAppSetting, AnUnconfiguredApplicationUsesTheLoginAccount)
{
    TfrmWebAppSetting *form = Open(0, QString(), QString());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), QStringLiteral("frmWebAppSetting_5"));
    EXPECT_EQ(form->windowTitle(), QStringLiteral(u"应用登录设置"));
    EXPECT_TRUE(form->btnLoginType1->Checked());
    EXPECT_FALSE(form->edtUserName->isEnabled());
    EXPECT_FALSE(form->edtPassword->isEnabled());
    EXPECT_TRUE(form->edtUserName->Text().isEmpty());
    EXPECT_TRUE(form->edtPassword->Text().isEmpty());
    EXPECT_EQ(form->edtPassword->echoMode(), QLineEdit::Password);
    EXPECT_EQ(form->edtUserName->maxLength(), 20);
    EXPECT_EQ(form->edtPassword->maxLength(), 50);
}

TEST_F(WebAppSetting, SwitchingToTheLoginAccountStoresTheNameAndTheFiller)
{
    TfrmWebAppSetting *form = Open(2, QStringLiteral("bob"), QStringLiteral("pw"));
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->btnLoginType3->Checked());
    EXPECT_EQ(form->edtUserName->Text(), QStringLiteral("bob"));
    EXPECT_EQ(form->edtPassword->Text(), QStringLiteral("pw"));
    EXPECT_TRUE(form->edtUserName->isEnabled());

    form->btnLoginType1->Click();
    EXPECT_EQ(form->edtUserName->Text(), QStringLiteral("alice"));
    EXPECT_EQ(form->edtPassword->Text(), QString(17, QLatin1Char('0')));
    EXPECT_FALSE(form->edtUserName->isEnabled());
    EXPECT_FALSE(form->edtPassword->isEnabled());
    form->btnOKClick();
    EXPECT_EQ(Stored()->LoginType, 0);
    EXPECT_EQ(Stored()->UserName, QStringLiteral("alice"));
    EXPECT_EQ(Stored()->Password, QString(17, QLatin1Char('0')));
    EXPECT_EQ(Engine.SentNames(), QStringList{QStringLiteral("WebApps.UploadWebAppSetting")});
    EXPECT_FALSE(form->isVisible());
}

TEST_F(WebAppSetting, CustomValuesAreCheckedBeforeAnythingIsStored)
{
    TfrmWebAppSetting *form = Open(0, QString(), QString());
    ASSERT_NE(form, nullptr);
    struct {
        int Button;
        const char *User, *Password;
        QString Message;
        const char *Focus;
    } const rows[] = {
        {3, "   ", "pw", QStringLiteral(u"box 请输入自定义的登录帐号！"), "edtUserName"},
        {3, "bob", "", QStringLiteral(u"box 请输入自定义的登录密码！"), "edtPassword"},
        {3, "bob", "  ", QStringLiteral(u"box 请输入自定义的登录密码！"), "edtPassword"},
        {2, "", " ", QStringLiteral(u"box 请输入自定义的登录密码！"), "edtPassword"},
    };
    for (const auto &row : rows) {
        (row.Button == 3 ? form->btnLoginType3 : form->btnLoginType2)->Click();
        if (row.Button == 3)
            form->edtUserName->SetText(QString::fromUtf8(row.User));
        form->edtPassword->SetText(QString::fromUtf8(row.Password));
        Prompts.Shown.clear();
        form->btnOKClick();
        EXPECT_EQ(Prompts.Shown, QStringList{row.Message}) << row.User << "|" << row.Password;
        EXPECT_EQ(form->focusWidget() ? form->focusWidget()->objectName() : QString(),
                  QLatin1String(row.Focus));
    }
    EXPECT_TRUE(Engine.Sent.empty());
    EXPECT_EQ(Stored()->LoginType, 0);

    // The second button stores the login name although its edit is disabled.
    form->btnLoginType2->Click();
    EXPECT_FALSE(form->edtUserName->isEnabled());
    form->edtPassword->SetText(QStringLiteral(" own pw "));
    form->btnOKClick();
    EXPECT_EQ(Stored()->LoginType, 1);
    EXPECT_EQ(Stored()->UserName, QStringLiteral("alice"));
    EXPECT_EQ(Stored()->Password, QStringLiteral("own pw"));
    // The file the manager wrote is the owner's alone.
    const QFileInfo file(Engine.UserRootPath + QStringLiteral("WebApps.xml"));
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
}
