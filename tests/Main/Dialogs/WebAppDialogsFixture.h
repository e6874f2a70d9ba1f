#pragma once
// What the web-application window tests share: a catalogue on a recording
// session under a temporary installation root, the login values and the
// icon the user picks.

#include "../../Core/Engine/AppRootFixture.h"
#include "../../Core/Managers/RecordingSession.h"
#include "../support/TestSession.h"

#include "ClientSession.h"
#include "ScriptedPrompts.h"
#include "VTCore_WebApps.h"
#include "WebAppDialogParts.h"

#include <QImage>

class WebAppFixture : public AppRootFixture
{
protected:
    void SetUp() override
    {
        AppRootFixture::SetUp();
        Engine.UserRootPath = Root() + QStringLiteral("Users/alice/");
        ASSERT_TRUE(QDir().mkpath(Engine.UserRootPath));
    }

    // An own application with every field set; add it with Catalogue().
    static TWebAppItemPtr App(qint32 id)
    {
        auto app = std::make_shared<TWebAppItem>();
        app->AppId = id;
        app->ForUserId = 10001;
        app->AppName = QStringLiteral(u"邮件");
        app->Category = QStringLiteral("Office");
        app->Introduction = QStringLiteral("Mail for everyone");
        app->AppImage = QStringLiteral("mail.png");
        app->AppUrl = QStringLiteral("http://mail.example.org/login");
        app->Method = 1;
        app->PostData = QStringLiteral("u=[%USERNAME%]&p=[%PASSWORD%]");
        app->Popup = 1;
        app->ClientWebBrowser = 1;
        app->WebBrowserWidth = 800;
        app->WebBrowserHeight = 600;
        app->ShortCut = 0;
        return app;
    }
    void Catalogue(std::initializer_list<TWebAppItemPtr> apps)
    {
        for (const TWebAppItemPtr &app : apps)
            Apps.WebApps().Add(app);
    }
    // A picture file under the root (relative path); its full path.
    QString Picture(const QString &path)
    {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::red);
        const QString full = Root() + path;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(full).absolutePath()));
        EXPECT_TRUE(image.save(full, "PNG"));
        return full;
    }
    // The application's cached icon.
    QString CacheIcon(const QString &name)
    {
        return Picture(QStringLiteral("Temp/WebApps/") + name);
    }

    TWebAppDialogLinks Links()
    {
        TWebAppDialogLinks links;
        links.ChooseIcon = [this](QWidget *) { return Chosen; };
        return links;
    }

    TRecordingSession Engine;
    TWebAppManager Apps{Engine, [](const QString &url) { return url; }};
    TCurrentUser Own;
    // A logged-out session over the fixture's catalogue and own user
    // "alice", whose login was typed with the password "pw &x".
    TClientSession Session{[this] {
        Own.UserName = QStringLiteral("alice");
        auto engine = std::make_shared<SessionTest::TRecordingEngine>();
        engine->IsLogined = false;
        engine->Params.Password = QStringLiteral("pw &x");
        TSessionParts parts;
        parts.Engine = engine;
        parts.WebApps = &Apps;
        parts.CurrentUser = &Own;
        return parts;
    }()};
    TScriptedPrompts Prompts;
    QString Chosen; // what the icon chooser answers
};
