#include "gallery_transcript.h"

#include "ChatFrm.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "GallerySession.h"
#include "GroupChatFrm.h"
#include "VTCore_Groups.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"
#include "VTUI_ChatBox.h"
#include "VTUI_SkinManager.h"
#include "gallery_longday.h"
#include "gallery_scenes.h"
#include "gallery_screen.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace
{

constexpr qint32 PeerId = 10002;
constexpr qint32 GroupId = 3001;

// The scene's peers, found by id through the session.
TOtherUserPtr Peer(qint32 id, const QString &name)
{
    auto peer = std::make_shared<TOtherUser>();
    peer->UserId = id;
    peer->NickName = name;
    peer->LoginStatus = 1;
    peer->Signature = QStringLiteral(u"今天也要加油");
    return peer;
}

// Windows as they stand on the screen, in the order given (the last on
// top), on a grey ground: offscreen each window's own rendering at its
// place, on a screen the screen itself.
bool SaveTogether(TGalleryCamera &camera, const std::vector<QWidget *> &windows,
                  const QString &name)
{
    QRect area;
    for (QWidget *window : windows) {
        window->show();
        window->raise();
        area |= window->frameGeometry();
    }
    area.adjust(-8, -8, 8, 8);
    QImage picture;
    if (camera.OnScreen()) {
        GalleryWaitFor(
            [&] {
                return std::all_of(windows.begin(), windows.end(), [](QWidget *w) {
                    return w->windowHandle() && w->windowHandle()->isExposed();
                });
            },
            5000);
        GallerySettle(300);
        picture = windows.back()
                      ->screen()
                      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                      .toImage();
    } else {
        GallerySettle(150);
        picture = QImage(area.size(), QImage::Format_RGB32);
        picture.fill(QColor(0x80, 0x80, 0x80));
        QPainter painter(&picture);
        for (QWidget *window : windows)
            painter.drawImage(window->geometry().topLeft() - area.topLeft(),
                              window->grab().toImage());
    }
    for (QWidget *window : windows)
        window->hide();
    return !picture.isNull() &&
           camera.SaveSheet(picture, camera.OnScreen() ? name + QStringLiteral("-screen") : name);
}

} // namespace

int RenderTranscriptScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TVelotalkClient client;
    client.CurrentUser().UserId = 10001;
    client.CurrentUser().NickName = QStringLiteral(u"张明");
    client.GroupManager()->PutRecord(
        GroupId, [](TGroup &group) { group.SetRecordName(QStringLiteral(u"研发中心")); });
    const std::vector<TOtherUserPtr> peers{Peer(PeerId, QStringLiteral(u"老4")),
                                           Peer(PeerId + 1, QStringLiteral(u"陈芳")),
                                           Peer(PeerId + 2, QStringLiteral(u"王伟"))};
    TClientSession session(SceneParts(EngineSessionParts(client), [peers](qint32 id) {
        for (const TOtherUserPtr &peer : peers)
            if (peer->UserId == id)
                return peer;
        return TOtherUserPtr();
    }));
    const TGalleryLongDay day;
    for (const QString &theme : GalleryThemeNames()) {
        SkinManager().ChangeSkinTheme(theme);
        TChatWindows windows(session, DefaultChatLinks(session));
        TfrmChat *window = windows.Open(PeerId);
        if (!window)
            return failures + 1;
        day.Fill(*window->ChatBox());
        window->show();
        TGalleryLongDay::ScrollBack(*window->ChatBox());
        failures += !camera.Save(*window, QStringLiteral("transcript-chat-") + theme);
    }
    SkinManager().ChangeSkinTheme(GalleryThemeNames().value(0));
    TGroupChatWindows<TGroupSide> groups(session, DefaultGroupChatLinks(session));
    if (auto *window = groups.Open(GroupId)) {
        day.Fill(*window->ChatBox());
        window->show();
        TGalleryLongDay::ScrollBack(*window->ChatBox());
        failures += !camera.Save(*window, QStringLiteral("transcript-group"));
    } else {
        ++failures;
    }
    // Two and three chat windows opened one after another: each cascades
    // from the last one's place.
    for (const size_t count : {size_t(2), size_t(3)}) {
        TChatWindows windows(session, DefaultChatLinks(session));
        std::vector<QWidget *> opened;
        for (size_t i = 0; i < count; ++i)
            if (TfrmChat *window = windows.Open(peers[i]->UserId)) {
                day.Fill(*window->ChatBox());
                opened.push_back(window);
            }
        failures += opened.size() != count ||
                    !SaveTogether(camera, opened, QStringLiteral("chat-cascade-%1").arg(count));
    }
    return failures;
}
