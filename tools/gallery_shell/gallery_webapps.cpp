#include "gallery_webapps.h"
#include "EngineSession.h"

#include "ClientSession.h"
#include "VTCore_VelotalkClient.h"
#include "VTCore_WebApps.h"
#include "VTUI_ZoneView.h"
#include "ZVS_MyWebApps.h"
#include "ZVS_WebApps.h"
#include "gallery_scenes.h"

namespace
{

constexpr qint32 OwnId = 10001;

void Fill(TWebAppManager &apps, bool hostile)
{
    const QString longText = QStringLiteral("<b>x</b>\n<script>") + QString(300, u'长');
    const struct {
        qint32 Id, Owner;
        const char16_t *Name, *Category, *Introduction;
    } list[] = {
        {501, 0, u"办公系统", u"办公", u"公文、审批与会议"},
        {502, 0, u"企业邮箱", u"办公", u"收发邮件"},
        {503, 0, u"通讯录", u"", u"全公司的联系方式"},
        {504, 0, u"报销", u"财务", u"差旅与日常报销"},
        {505, 0, u"工资条", u"财务", u""},
        {601, OwnId, u"我的博客", u"", u"个人主页"},
        {602, OwnId, u"代码仓库", u"开发", u"用户名与密码登录"},
    };
    apps.WebApps().Clear();
    for (const auto &entry : list) {
        auto app = std::make_shared<TWebAppItem>();
        app->AppId = entry.Id;
        app->ForUserId = entry.Owner;
        app->AppName = hostile && entry.Id == 502 ? longText : QString::fromUtf16(entry.Name);
        app->Category = QString::fromUtf16(entry.Category);
        app->Introduction =
            hostile && entry.Id == 502 ? longText : QString::fromUtf16(entry.Introduction);
        app->AppUrl = hostile && entry.Id == 502
                          ? QStringLiteral("http://apps.example/") + longText
                          : QStringLiteral("http://apps.example/app/%1").arg(entry.Id);
        apps.WebApps().Add(app);
    }
}

int Scenes(TGalleryCamera &camera, TClientSession &session, const QString &suffix)
{
    int failures = 0;
    const TWebAppViewLinks links;
    const struct {
        const char *Name;
        bool Large, Addresses, Own;
    } shots[] = {{"webapps-large", true, false, false},
                 {"webapps-small", false, false, false},
                 {"webapps-addresses", true, true, false},
                 {"mywebapps-large", true, false, true}};
    for (const auto &shot : shots) {
        TVTZoneView view;
        view.resize(260, 420);
        view.SetColor(clWhite);
        view.SetTransparent(false);
        TZVS_WebAppList *list =
            shot.Own ? static_cast<TZVS_WebAppList *>(new TZVS_MyWebApps(session, &view, links))
                     : new TZVS_WebApps(session, &view, links);
        list->SetZonePage(view.Pages().Items(0));
        view.SetActivePageIndex(0);
        list->InitWhenLoginSuccess();
        list->SetLargeShow(shot.Large);
        list->SetShowAppURL(shot.Addresses);
        if (!shot.Large) {
            // A selected small row grows to the large layout.
            TZoneList *zones = view.LockZoneList();
            TZone *row =
                zones->Count() > 1 && zones->Items(1)->Zones && zones->Items(1)->Zones->Count() > 0
                    ? zones->Items(1)->Zones->Items(0)
                    : nullptr;
            view.UnLockZoneList();
            if (row)
                row->SetSelected(true);
        }
        failures += !camera.Save(view, QLatin1String(shot.Name) + suffix);
    }
    return failures;
}

} // namespace

int RenderWebAppScenes(TGalleryCamera &camera)
{
    int failures = 0;
    for (const bool hostile : {false, true}) {
        TVelotalkClient client;
        client.CurrentUser().UserId = OwnId;
        TClientSession session(EngineSessionParts(client));
        Fill(*client.WebAppManager(), hostile);
        failures += Scenes(camera, session, hostile ? QStringLiteral("-hostile") : QString());
    }
    return failures;
}
