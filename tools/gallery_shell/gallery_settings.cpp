#include "gallery_settings.h"

#include "ChangeSkinFrm.h"
#include "ClientSession.h"
#include "ConfigFrm.h"
#include "DeviceFrm.h"
#include "NetworkListPanel.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_SkinManager.h"
#include "gallery_network.h"
#include "gallery_scenes.h"

#include <QCoreApplication>
#include <QEnterEvent>

namespace
{

int RenderConfigPages(TGalleryCamera &camera, TClientSession &session, TSystemConfig &config)
{
    int failures = 0;
    config.ChatOptions.QuickReplyList = {QStringLiteral(u"好的，收到。"),
                                         QStringLiteral(u"<b>稍等</b>，马上回来")};
    config.FileTransOptions.SetSavePath(QStringLiteral("/home/user/Documents/Received Files"));
    config.HotkeyOptions.ReadMsg = true;
    config.HotkeyOptions.ReadMsg_KeyValue = 0x5A + 0x4000 + 0x8000;
    TConfigFormSeams seams;
    // The network page holds the server list, as the program's does.
    seams.NetworkPanel = [](QWidget *parent, TClientSession &owner) -> QWidget * {
        return new TNetworkListPanel(owner, parent);
    };
    TfrmConfig form(session, seams);
    for (int i = 0; i < ConfigPageCount; ++i) {
        form.SelectPage(TConfigPage(i));
        failures += !camera.Save(form, QStringLiteral("settings-%1").arg(i + 1));
    }
    return failures;
}

int RenderDeviceScenes(TGalleryCamera &camera, TClientSession &session, TSystemConfig &config)
{
    int failures = 0;
    const std::pair<const char *, TDeviceLists> cases[] = {
        {"devices-found",
         {{QStringLiteral("USB Audio Microphone"), QStringLiteral("Webcam Microphone")},
          {QStringLiteral("Built-in Speakers")},
          {QStringLiteral("/dev/video0")}}},
        {"devices-none", {}},
    };
    for (const auto &[name, lists] : cases) {
        TDeviceFormSeams seams;
        seams.Options = &config.MultimediaOptions;
        seams.ReadLists = [lists = lists] { return lists; };
        TfrmDevice form(session, seams);
        failures += !camera.Save(form, QStringLiteral("%1-microphone").arg(QLatin1String(name)));
        form.SelectPage(1);
        failures += !camera.Save(form, QStringLiteral("%1-camera").arg(QLatin1String(name)));
    }
    return failures;
}

int RenderSkinScene(TGalleryCamera &camera, TClientSession &session)
{
    TChangeSkinSeams seams;
    // No change is made from the gallery.
    seams.ChangeTheme = [](const QString &) {};
    seams.ChangeBackground = [](const QString &, bool) {};
    seams.ChangeColor = [](const QColor &) {};
    TfrmChangeSkin form(session, seams);
    // The pointer over the second theme shows its band.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), QPointF(10, 10));
    QCoreApplication::sendEvent(form.Boxes[1], &enter);
    return !camera.Save(form, QStringLiteral("change-skin-hover"));
}

// The windows show the session's options, which the gallery fills.
int RenderSettingsWindows(TGalleryCamera &camera, TClientSession &session)
{
    TSystemConfig &config = *session.SystemConfig();
    return RenderConfigPages(camera, session, config) +
           RenderDeviceScenes(camera, session, config) + RenderSkinScene(camera, session);
}

} // namespace

// The network page lists made-up server entries.
int RenderSettingsScenes(TGalleryCamera &camera)
{
    return WithGalleryEngine(
        {GalleryNetworkEntry(QStringLiteral(u"默认"), QStringLiteral("127.0.0.1"), 5801),
         GalleryNetworkEntry(QStringLiteral(u"总部"), QStringLiteral("im.example.com"), 5801)},
        [&](TClientSession &session) { return RenderSettingsWindows(camera, session); });
}
