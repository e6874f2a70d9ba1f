#include "gallery_webapp_dialogs.h"

#include "AddWebAppFrm.h"
#include "ClientSession.h"
#include "ModifyWebAppFrm.h"
#include "VTCore_CurrentUser.h"
#include "VTCore_Session.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_Edits.h"
#include "VTUI_WebBrowser.h"
#include "ViewWebAppFrm.h"
#include "WebAppBrowserFrm.h"
#include "WebAppSettingFrm.h"
#include "gallery_scenes.h"
#include "gallery_screen.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

namespace
{

// A session that is never logged in: the dialogs send nothing.
class TGallerySession : public ISession
{
public:
    bool Logined() const override { return false; }
    qint32 CurrentUserId() const override { return 10001; }
    quint8 CurrentUserLoginStatus() const override { return 1; }
    TDateTime CurrentServerTime() const override { return 45000.5; }
    QString UserRoot() const override { return QDir::tempPath() + u'/'; }
    void SendRequest(const TBTDOC20 &) override {}
};

TWebAppItem GalleryApp(const QString &icon)
{
    TWebAppItem app;
    app.AppId = 5;
    app.AppName = QStringLiteral(u"办公邮件");
    app.Category = QStringLiteral(u"办公");
    app.Introduction = QStringLiteral(u"公司的邮件系统，登录后自动打开收件箱。");
    app.AppImage = icon;
    app.AppUrl = QStringLiteral("http://mail.example.org/login");
    app.Method = 1;
    app.PostData = QStringLiteral("user=[%USERNAME%]&pwd=[%PASSWORD%]");
    app.Popup = 1;
    app.ClientWebBrowser = 1;
    app.WebBrowserWidth = 800;
    app.WebBrowserHeight = 600;
    app.LoginType = 2;
    app.UserName = QStringLiteral("zhangsan");
    app.Password = QStringLiteral("secret");
    return app;
}

int RenderBrowserScenes(TGalleryCamera &camera, TClientSession &session)
{
    if (!camera.OnScreen())
        return 0;
    int failures = 0;
    const auto show = [&](TWebAppBrowserForm &form, const QString &html, const QString &name) {
        bool loaded = false;
        QObject::connect(form.WebBrowser, &QWebEngineView::loadFinished,
                         [&](bool) { loaded = true; });
        form.WebBrowser->LoadFormString(html);
        form.show();
        GalleryWaitFor([&] { return loaded; }, 90000);
        GallerySettle(1000);
        failures += !camera.Save(form, name);
    };
    TfrmWebAppBrowser browser(session, {});
    browser.setWindowTitle(QStringLiteral(u"办公邮件"));
    show(browser,
         QStringLiteral(u"<html><body style=\"font-family:'Noto Sans CJK SC';margin:24px\">"
                        "<h3>收件箱</h3><p>欢迎，zhangsan。</p><p><a href=\"#\">写邮件</a></p>"
                        "</body></html>"),
         QStringLiteral("webapp-browser"));
    TfrmWebAppNewWindow popup({});
    popup.setWindowTitle(QStringLiteral(u"新邮件"));
    show(popup,
         QStringLiteral(u"<html><body style=\"font-family:'Noto Sans CJK SC';margin:16px\">"
                        "<div style=\"width:320px;height:200px\">收件人 <input></div>"
                        "</body></html>"),
         QStringLiteral("webapp-popup"));
    return failures;
}

} // namespace

int RenderWebAppDialogScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TGallerySession engine;
    TWebAppManager apps(engine, [](const QString &url) { return url; });
    TCurrentUser own;
    own.UserName = QStringLiteral("zhangsan");
    TSessionParts parts;
    parts.WebApps = &apps;
    parts.CurrentUser = &own;
    TClientSession session(std::move(parts));
    QTemporaryDir scratch;
    const QString iconFile = scratch.path() + QStringLiteral("/mail.png");
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(QColor(0x2A, 0x7A, 0xD5));
    icon.save(iconFile, "PNG");

    TWebAppDialogLinks links;
    links.ChooseIcon = [iconFile](QWidget *) { return iconFile; };

    TfrmAddWebApp add(session, links);
    failures += !camera.Save(add, QStringLiteral("webapp-add-empty"));
    add.edtAppName->SetText(QStringLiteral(u"办公邮件"));
    add.edtCategory->SetText(QStringLiteral(u"办公"));
    add.mmAppUrl->SetText(QStringLiteral("http://mail.example.org/login"));
    add.btnLoadAppImageClick();
    failures += !camera.Save(add, QStringLiteral("webapp-add-filled"));

    const TWebAppItem app = GalleryApp(QString());
    TfrmModifyWebApp edit(session, links);
    edit.LoadData(app);
    edit.ShowIcon(iconFile);
    failures += !camera.Save(edit, QStringLiteral("webapp-edit"));

    TfrmViewWebApp details(session);
    details.LoadData(app);
    failures += !camera.Save(details, QStringLiteral("webapp-details"));

    TfrmWebAppSetting setting(session, links);
    setting.LoadData(app);
    failures += !camera.Save(setting, QStringLiteral("webapp-login-setting"));
    setting.btnLoginType1->Click();
    failures += !camera.Save(setting, QStringLiteral("webapp-login-setting-own"));

    return failures + RenderBrowserScenes(camera, session);
}
