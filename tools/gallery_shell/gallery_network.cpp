#include "gallery_network.h"
#include "EngineSession.h"

#include "AccountWebFrm.h"
#include "AddNetworkFrm.h"
#include "ClientSession.h"
#include "LoginErrorFrm.h"
#include "NetworkFrm.h"
#include "NetworkListPanel.h"
#include "VTCore_NetworkOptions.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_Edits.h"
#include "VTUI_WebBrowser.h"
#include "gallery_scenes.h"
#include "gallery_screen.h"

#include <QDir>
#include <QTemporaryDir>
#include <QWebEngineView>

TNetworkItem GalleryNetworkEntry(const QString &name, const QString &address, int port)
{
    TNetworkItem item;
    item.NetworkName = name;
    item.SetAddress(address);
    item.Port = port;
    return item;
}

int WithGalleryEngine(const QList<TNetworkItem> &items,
                      const std::function<int(TClientSession &)> &render)
{
    const QByteArray root = qgetenv("VT_APP_ROOT");
    int failures = 0;
    QTemporaryDir scratch;
    qputenv("VT_APP_ROOT", scratch.path().toUtf8());
    {
        TVelotalkClient engine;
        TClientSession session(EngineSessionParts(engine));
        session.NetworkOptions()->SetItems(items);
        failures = render(session);
    }
    qputenv("VT_APP_ROOT", root);
    return failures;
}

// The list with made-up entries, the second entry selected.
int RenderNetworkScenes(TGalleryCamera &camera)
{
    const QList<TNetworkItem> items = {
        GalleryNetworkEntry(QStringLiteral(u"默认"), QStringLiteral("127.0.0.1"), 5801),
        GalleryNetworkEntry(QStringLiteral(u"总部"), QStringLiteral("im.example.com"), 5801),
        GalleryNetworkEntry(QStringLiteral(u"上海分公司"),
                            QStringLiteral("a-rather-long-host-name.branch.example.com"), 15801)};
    return WithGalleryEngine(items, [&](TClientSession &session) {
        int failures = 0;
        TfrmNetwork list(session);
        list.pnlNetworkItems->SelectIndex(1);
        failures += !camera.Save(list, QStringLiteral("network-list"));

        TfrmAddNetwork entry;
        entry.setWindowTitle(QStringLiteral(u"修改网络"));
        entry.SetNetworkName(QStringLiteral(u"总部"));
        entry.SetAddress(QStringLiteral("im.example.com"));
        entry.SetPort(5801);
        failures += !camera.Save(entry, QStringLiteral("network-entry"));
        return failures;
    });
}

int RenderLoginErrorScenes(TGalleryCamera &camera)
{
    TClientSession session;
    int failures = 0;
    TfrmLoginError small(session, QStringLiteral(u"帐号或密码错误！"));
    failures += !camera.Save(small, QStringLiteral("login-error-short"));
    QString text = QStringLiteral(u"您的帐号在另一台计算机上登录，您已被迫下线。"
                                  "<b>markup stays text</b>\n");
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral(u"服务器的说明很长，");
    TfrmLoginError large(session, text);
    failures += !camera.Save(large, QStringLiteral("login-error-long"));
    return failures;
}

// The page written from text into the window (no web server here). The
// browser paints only through the window system: pictured on a screen only.
int RenderRegisterPageScenes(TGalleryCamera &camera)
{
    if (!camera.OnScreen())
        return 0;
    TClientSession session;
    TfrmAccountWeb page(session, TAccountPage::Register, QUrl());
    bool loaded = false;
    QObject::connect(page.WebBrowser, &QWebEngineView::loadFinished, [&](bool) { loaded = true; });
    page.WebBrowser->LoadFormString(QStringLiteral(
        u"<html><body style=\"font-family:'Noto Sans CJK SC';font-size:13px;margin:24px\">"
        "<h3>注册帐号</h3><form><p>登录名 <input name=\"name\"></p>"
        "<p>密码 <input type=\"password\" name=\"pwd\"></p>"
        "<p>确认密码 <input type=\"password\" name=\"pwd2\"></p></form>"
        "<p><a href=\"about:success_10087\">注册</a> &nbsp; "
        "<a href=\"about:failure\">取消</a></p></body></html>"));
    page.show();
    GalleryWaitFor([&] { return loaded; }, 90000);
    GallerySettle(1000);
    const bool saved = camera.Save(page, QStringLiteral("register-page"));
    return saved ? 0 : 1;
}
