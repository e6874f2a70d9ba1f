#include "PeerWebApps.h"

#include "BTDOC20.h"

namespace TestPeer
{

void AppendWebAppNodes(TBTNode20 &top, const QList<TPeerWebApp> &apps)
{
    TBTNode20 *list = top.AddDirectory(QStringLiteral("webapps"));
    qint32 order = 0;
    for (const TPeerWebApp &app : apps) {
        TBTNode20 *entry = list->AddDirectory(QStringLiteral("item"));
        entry->AddInt32(QStringLiteral("appid"), app.AppId);
        entry->AddInt32(QStringLiteral("foruserid"), app.ForUserId);
        entry->AddWideString(QStringLiteral("appname"), app.AppName);
        entry->AddWideString(QStringLiteral("category"), app.Category);
        entry->AddWideString(QStringLiteral("introduction"), app.Introduction);
        entry->AddWideString(QStringLiteral("appimage"), app.AppImage);
        entry->AddWideString(QStringLiteral("appurl"), app.AppUrl);
        entry->AddInt16(QStringLiteral("method"), app.Method);
        entry->AddWideString(QStringLiteral("postdata"), app.PostData);
        entry->AddInt32(QStringLiteral("popup"), app.Popup);
        entry->AddInt16(QStringLiteral("clientwebbrowser"), app.ClientWebBrowser);
        entry->AddInt32(QStringLiteral("webbrowserwidth"), app.WebBrowserWidth);
        entry->AddInt32(QStringLiteral("webbrowserheight"), app.WebBrowserHeight);
        entry->AddInt16(QStringLiteral("shortcut"), app.ShortCut);
        entry->AddInt32(QStringLiteral("ordervalue"), order++);
        entry->AddDateTime(QStringLiteral("createtime"), 45000.5);
    }
}

TPeerMessage MakeGetUserWebAppsAnswer(const QList<TPeerWebApp> &apps)
{
    TBTDOC20 doc;
    doc.SetName(QStringLiteral("WebApps.GetUserWebApps[ACK]"));
    TBTNode20 &top = *doc.TopNode();
    top.AddInt32(QStringLiteral("errorcode"), 0);
    AppendWebAppNodes(top, apps);
    return MakeMessage(doc);
}

QList<TPeerWebApp> DemoWebApps(const QString &pageBase)
{
    const auto app = [&](qint32 id, const QString &name, const QString &category,
                         const QString &introduction) {
        TPeerWebApp item;
        item.AppId = id;
        item.AppName = name;
        item.Category = category;
        item.Introduction = introduction;
        item.AppUrl = pageBase + QStringLiteral("/apps/%1/").arg(id);
        item.WebBrowserWidth = 800;
        item.WebBrowserHeight = 600;
        return item;
    };
    const auto embedded = [](TPeerWebApp item) {
        item.ClientWebBrowser = 1;
        return item;
    };
    return {app(501, QStringLiteral(u"办公系统"), QStringLiteral(u"办公"),
                QStringLiteral(u"公文、审批与会议")),
            embedded(app(DemoEmbeddedAppId, QStringLiteral(u"邮件"), QStringLiteral(u"办公"),
                         QStringLiteral(u"企业邮箱"))),
            app(503, QStringLiteral(u"通讯录"), QString(), QStringLiteral(u"全公司的联系方式")),
            app(504, QStringLiteral(u"报销"), QStringLiteral(u"财务"),
                QStringLiteral(u"差旅与日常报销"))};
}

QString DemoWebAppTitle(const QString &name)
{
    return name + QStringLiteral(" - demo");
}

QByteArray DemoWebAppPage(const QString &name)
{
    return QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                          "</head><body><h1>%2</h1><p>demo</p></body></html>")
        .arg(DemoWebAppTitle(name).toHtmlEscaped(), name.toHtmlEscaped())
        .toUtf8();
}

QByteArray DemoSignOnPage()
{
    return QByteArrayLiteral(
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>sign-on</title><script>"
        "var app = new URLSearchParams(location.search).get('app');"
        "if (app && new URL(app, location.href).origin === location.origin)"
        " location.replace(app);"
        "</script></head><body><h1>sign-on</h1></body></html>");
}

} // namespace TestPeer
