// The web-application manager over a recording session, a temporary
// installation root and the test peer's block-transfer server: the catalogue
// from the login answer and from the server's list, the login choices of
// WebApps.xml (the server's copy first, saved owner-only and uploaded), and
// the icons fetched once per picture, three tries at most, unsafe names never.
#include "../Engine/AppRootFixture.h"
#include "RecordingSession.h"
#include "TestBlockServer.h"
#include "TestWait.h"
#include "VTCore_BindingEvents.h"
#include "VTCore_OptionsXml.h"
#include "VTCore_SubCmdObjects.h"
#include "VTCore_TopicsWeb.h"
#include "VTCore_WebApps.h"

#include <QBuffer>
#include <QImage>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace
{

// What others than the owner may do with the settings file: nothing.
constexpr QFileDevice::Permissions Shared = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;

struct TApp {
    qint32 Id;
    QString Image;
};

void AddApps(TBTNode20 &top, const std::vector<TApp> &apps)
{
    TBTNode20 *list = top.AddDirectory(QStringLiteral("webapps"));
    for (const TApp &app : apps) {
        TBTNode20 *e = list->AddDirectory(QStringLiteral("item"));
        e->AddInt32("appid", app.Id);
        e->AddInt32("foruserid", 0);
        e->AddWideString("appname", QStringLiteral("app%1").arg(app.Id));
        e->AddWideString("category", QStringLiteral("办公"));
        e->AddWideString("introduction", QString());
        e->AddWideString("appimage", app.Image);
        e->AddWideString("appurl", QStringLiteral("http://[%HTTP_HOST%]/app%1").arg(app.Id));
        e->AddInt16("method", 1);
        e->AddWideString("postdata", QStringLiteral("h=[%http_host%]"));
        e->AddInt32("popup", 0);
        e->AddInt16("clientwebbrowser", 1);
        e->AddInt32("webbrowserwidth", 800);
        e->AddInt32("webbrowserheight", 600);
        e->AddInt16("shortcut", 0);
        e->AddInt32("ordervalue", app.Id);
        e->AddDateTime("createtime", 45000.5);
    }
}

// A WebApps.xml with these (AppId text, LoginType, UserName, Password) rows.
QByteArray SettingFile(const std::vector<std::array<QString, 4>> &rows)
{
    QDomDocument doc = OptionsXml::NewDocument(QStringLiteral("WebApps"));
    QDomElement root = doc.documentElement();
    for (const auto &row : rows) {
        QDomElement item = OptionsXml::AddElement(root, QStringLiteral("Item"));
        int i = 0;
        for (const char *name : {"AppId", "LoginType", "UserName", "Password"})
            OptionsXml::AddTextElement(item, QString::fromLatin1(name), row[size_t(i++)]);
    }
    return OptionsXml::ToFileBytes(doc);
}

QByteArray Png()
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

class WebAppsTest : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        Session.UserRootPath = Root() + QStringLiteral("Users/10001/");
        QDir().mkpath(Session.UserRootPath);
        for (const char *topic :
             {Topics::ClearWebApps, Topics::GetWebApps, Topics::DownloadWebAppImage}) {
            const QString name = QString::fromLatin1(topic);
            Events.push_back(std::make_unique<TBindingEvent>(
                name, [this, name](TBindingEvent *) { Topics << name; }, true));
        }
    }
    void TearDown() override
    {
        Manager.reset();
        SetSubCmdEndpointSource({});
        AppRootFixture::TearDown();
    }
    QString SettingPath() const { return Session.UserRootPath + QStringLiteral("WebApps.xml"); }
    void Login(const std::vector<TApp> &apps, const QByteArray &serverCopy = {})
    {
        TBTDOC20 answer;
        answer.SetName(QStringLiteral("Users.Login[ACK]"));
        AddApps(*answer.TopNode(), apps);
        if (!serverCopy.isEmpty())
            answer.TopNode()
                ->AddDirectory(QStringLiteral("UserConfig"))
                ->AddBinary(QStringLiteral("WebApps.xml"), serverCopy);
        Manager->InitWhenLoginSuccess(answer);
    }

    TRecordingSession Session;
    std::unique_ptr<TWebAppManager> Manager =
        std::make_unique<TWebAppManager>(Session, [](const QString &url) {
            return QString(url).replace(QStringLiteral("[%HTTP_HOST%]"), QStringLiteral("h:5880"),
                                        Qt::CaseInsensitive);
        });
    std::vector<std::unique_ptr<TBindingEvent>> Events;
    QStringList Topics;
};

} // namespace

TEST_F(WebAppsTest, TheServersCopyOfTheSettingsReplacesTheLocalFileBeforeTheAppsAreRead)
{
    WriteBytes(SettingPath(), SettingFile({{"7", "1", "", "old"}}));
    // " 7" is not application 7: the second row counts.
    Login({{7, "a.png"}, {8, "b.png"}},
          SettingFile({{" 7", "1", "x", "y"}, {"7", "2", "bob", "pw"}}));

    ASSERT_EQ(Manager->WebApps().GetCount(), 2);
    const TWebAppItemPtr app = Manager->FindWebApp(7);
    ASSERT_TRUE(app);
    EXPECT_EQ(app->LoginType, 2);
    EXPECT_EQ(app->UserName, "bob");
    EXPECT_EQ(app->Password, "pw");
    EXPECT_EQ(app->AppUrl, "http://h:5880/app7");
    EXPECT_EQ(app->PostData, "h=h:5880");
    EXPECT_EQ(app->Category, QStringLiteral("办公"));
    EXPECT_EQ(Manager->FindWebApp(8)->LoginType, 0);
    EXPECT_EQ(QFileInfo(SettingPath()).permissions() & Shared, QFileDevice::Permissions());
    // The login fills the list without topics.
    EXPECT_TRUE(Topics.isEmpty());
}

TEST_F(WebAppsTest, SavingAChoiceCreatesOrUpdatesTheFileAndUploadsItWhole)
{
    Login({{7, "a.png"}, {8, "b.png"}});
    Manager->SaveLocalSetting(99, 1, QString(), QStringLiteral("p"));
    EXPECT_FALSE(QFileInfo::exists(SettingPath()));
    EXPECT_TRUE(Session.Sent.empty());

    Manager->SaveLocalSetting(7, 2, QStringLiteral("bob"), QStringLiteral("pw"));
    ASSERT_TRUE(QFileInfo::exists(SettingPath()));
    EXPECT_EQ(QFileInfo(SettingPath()).permissions() &
                  (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
    Manager->SaveLocalSetting(8, 1, QString(), QStringLiteral("p8"));
    Manager->SaveLocalSetting(7, 1, QString(), QStringLiteral("pw2"));

    ASSERT_EQ(Session.SentNames(), QStringList(3, QStringLiteral("WebApps.UploadWebAppSetting")));
    const QString xml = Session.Last().ReadString("xmlfile");
    EXPECT_TRUE(xml.endsWith(QStringLiteral("\r\n")));
    EXPECT_FALSE(xml.contains(QRegularExpression(QStringLiteral("[^\r]\n"))));
    QDomDocument doc;
    ASSERT_TRUE(OptionsXml::LoadDocument(SettingPath(), doc));
    const auto items = OptionsXml::ChildElements(doc.documentElement());
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(OptionsXml::ChildElement(items[0], "AppId").text(), "7");
    EXPECT_EQ(OptionsXml::ChildElement(items[0], "LoginType").text(), "1");
    EXPECT_EQ(OptionsXml::ChildElement(items[0], "Password").text(), "pw2");
    EXPECT_EQ(OptionsXml::ChildElement(items[1], "AppId").text(), "8");

    // A new login reads the choices back.
    Login({{7, "a.png"}});
    EXPECT_EQ(Manager->FindWebApp(7)->Password, "pw2");
}

TEST_F(WebAppsTest, TheServersListIsAnnouncedAroundItsReplacement)
{
    Login({{7, "a.png"}});
    TBTDOC20 reply;
    reply.SetName(QString::fromLatin1(TWebAppManager::GetUserWebAppsAck));
    reply.TopNode()->AddInt32("errorcode", 0);
    AddApps(*reply.TopNode(), {{9, ""}});
    BindingEventManager().Fire(0, reply.Name(), &reply, 0);
    EXPECT_EQ(Topics, (QStringList{"Client:OnClearWebApps", "Client:OnGetWebApps"}));
    ASSERT_EQ(Manager->WebApps().GetCount(), 1);
    EXPECT_EQ(Manager->WebApps().GetItem(0)->AppId, 9);

    Topics.clear();
    TBTDOC20 empty;
    empty.SetName(reply.Name());
    empty.TopNode()->AddInt32("errorcode", 0);
    BindingEventManager().Fire(0, empty.Name(), &empty, 0);
    EXPECT_EQ(Topics, QStringList{"Client:OnClearWebApps"});
    EXPECT_EQ(Manager->WebApps().GetCount(), 0);
}

TEST_F(WebAppsTest, IconsAreFetchedOncePerPictureTriedThriceAndUnsafeNamesNever)
{
    TestPeer::TTestBlockServer block;
    ASSERT_TRUE(block.Start());
    const uint16_t port = block.Port();
    SetSubCmdEndpointSource([port] { return TSubCmdEndpoint{"127.0.0.1", port, 0}; });
    QStringList asked;
    std::mutex askedLock;
    const QByteArray png = Png();
    block.SetResponder([&](const TBTDOC20 &request) {
        const QString name = request.ReadString("appimage");
        {
            std::lock_guard lock(askedLock);
            asked << name;
        }
        TBTDOC20 answer;
        answer.SetName(request.Name() + QStringLiteral("[ACK]"));
        answer.TopNode()->AddInt32("errorcode", name == u"shared.png" ? 0 : 1);
        if (name == u"shared.png")
            answer.TopNode()->AddBinary("appimagedata", png);
        return TestPeer::TBlockReply{.Document = answer.SaveToBytes()};
    });

    Login({{1, "shared.png"}, {2, "SHARED.png"}, {3, "refused.png"}, {4, "../evil.png"}});
    Manager->DownloadWebAppImages();
    ASSERT_TRUE(TestWait::WaitUntil([&] {
        std::lock_guard lock(askedLock);
        return asked.count(QStringLiteral("refused.png")) == 3 && Topics.size() == 1;
    }));
    Manager->UpdateDataWhenLogout(); // the thread ends: nothing more is asked
    std::lock_guard lock(askedLock);
    EXPECT_EQ(asked.count(QStringLiteral("shared.png")), 1);
    EXPECT_EQ(asked.size(), 4);
    EXPECT_EQ(Topics, QStringList{"Client:OnDownloadWebAppImage"});
    EXPECT_FALSE(Manager->FindWebApp(1)->Icon.isNull());
    EXPECT_FALSE(Manager->FindWebApp(2)->Icon.isNull());
    EXPECT_TRUE(Manager->FindWebApp(2)->IconDownloaded);
    EXPECT_TRUE(Manager->FindWebApp(3)->Icon.isNull());
    EXPECT_TRUE(QFileInfo::exists(Root() + QStringLiteral("Temp/WebApps/shared.png")));
    EXPECT_FALSE(QFileInfo::exists(Root() + QStringLiteral("Temp/evil.png")));
}
