// The web-application dialogs over a real engine logged in to the test
// peer: an added application comes back in the catalogue the server pushes,
// an edit and a new icon change it there, and the login setting's file
// reaches the server.
#include "../../Core/Engine/LoginFixture.h"
#include "EngineSession.h"

#include "AddWebAppFrm.h"
#include "ClientSession.h"
#include "ModifyWebAppFrm.h"
#include "PeerWebAppEdits.h"
#include "ScriptedPrompts.h"
#include "VTCore_WebApps.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "WebAppSettingFrm.h"

#include <QImage>

using namespace LoginFixture;
using namespace TestPeer;

namespace
{

class WebAppEditsPeer : public TLoginFixture
{
protected:
    void SetUp() override
    {
        TLoginFixture::SetUp();
        Store.Install(Server.Script());
        ASSERT_TRUE(LogIn());
        Session = MakeEngineSession(*Client);
        Icon = Root.path() + QStringLiteral("/chosen.png");
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::darkGreen);
        ASSERT_TRUE(image.save(Icon, "PNG"));
        Links.ChooseIcon = [this](QWidget *) { return Icon; };
    }
    void TearDown() override
    {
        CloseAllModifyWebAppForms();
        CloseAllWebAppSettingForms();
        CloseAddWebAppForm();
        Session.reset();
        TLoginFixture::TearDown();
    }
    TWebAppItemPtr Listed(const QString &name)
    {
        TWebAppManager *apps = Session->WebApps();
        for (int i = 0; apps && i < apps->WebApps().GetCount(); ++i)
            if (const TWebAppItemPtr app = apps->FindWebApp(apps->WebApps().GetItem(i)->AppId);
                app && app->AppName == name)
                return app;
        return nullptr;
    }

    TPeerWebAppStore Store{10001};
    std::unique_ptr<TClientSession> Session;
    TWebAppDialogLinks Links;
    QString Icon;
    TScriptedPrompts Prompts;
};

} // namespace

TEST_F(WebAppEditsPeer, AddEditIconAndLoginSettingReachTheServerAndComeBack)
{
    OpenAddWebAppForm(*Session, Links);
    TfrmAddWebApp *add = FindAddWebAppForm();
    ASSERT_NE(add, nullptr);
    add->edtAppName->SetText(QStringLiteral("Mail"));
    add->edtCategory->SetText(QStringLiteral("Office"));
    add->mmAppUrl->SetText(QStringLiteral("http://mail.example.org/"));
    add->btnLoadAppImageClick();
    add->btnOKClick();
    ASSERT_TRUE(WaitUntil([&] { return Listed(QStringLiteral("Mail")) != nullptr; }));
    const qint32 id = Listed(QStringLiteral("Mail"))->AppId;
    QFile icon(Icon);
    ASSERT_TRUE(icon.open(QIODevice::ReadOnly));
    EXPECT_EQ(Store.LastIcon(), icon.readAll());

    // No cached picture yet: the edit needs a new icon, which goes at once.
    OpenModifyWebAppForm(*Session, id, Links);
    TfrmModifyWebApp *edit = FindModifyWebAppForm(id);
    ASSERT_NE(edit, nullptr);
    edit->edtAppName->SetText(QStringLiteral("Post"));
    edit->btnLoadAppImageClick();
    edit->btnOKClick();
    ASSERT_TRUE(WaitUntil([&] { return Listed(QStringLiteral("Post")) != nullptr; }));
    EXPECT_EQ(Store.Apps().value(0).AppName, QStringLiteral("Post"));
    EXPECT_TRUE(Prompts.Shown.isEmpty());

    OpenWebAppSettingForm(*Session, id, Links);
    TfrmWebAppSetting *setting = FindWebAppSettingForm(id);
    ASSERT_NE(setting, nullptr);
    setting->btnLoginType3->Click();
    setting->edtUserName->SetText(QStringLiteral("bob"));
    setting->edtPassword->SetText(QStringLiteral("pw"));
    setting->btnOKClick();
    ASSERT_TRUE(WaitUntil([&] { return !Store.UploadedSetting().isEmpty(); }));
    EXPECT_TRUE(Store.UploadedSetting().contains(QStringLiteral("bob")));
    EXPECT_EQ(Listed(QStringLiteral("Post"))->LoginType, 2);
}
