// A visitor's window opening by itself while the user works: offscreen the
// windows are composed in the order the program stacks them; on a screen
// (no window manager) the screen round them is read back as it is.

#include "ChatFrm.h"
#include "ClientSession.h"
#include "EngineSession.h"
#include "GallerySession.h"
#include "UnaskedWindows.h"
#include "VTCore_VelotalkClient.h"
#include "VTCore_WebVisitors.h"
#include "VTUI_BaseForm.h"
#include "VTUI_ChatBox.h"
#include "VTUI_MessageBox.h"
#include "VTUI_Prompts.h"
#include "VTUI_RichEdit.h"
#include "WebVisitorChatFrm.h"
#include "gallery_scenes.h"
#include "gallery_screen.h"
#include "gallery_webvisitor.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <cstdio>

namespace
{

constexpr qint32 ColleagueId = 10002;

TOtherUserPtr Colleague()
{
    auto user = std::make_shared<TOtherUser>();
    user->UserId = ColleagueId;
    user->NickName = QStringLiteral(u"陈芳");
    user->ActualName = QStringLiteral(u"陈芳");
    user->Sex = 2;
    user->LoginStatus = 1;
    user->Signature = QStringLiteral(u"今天也要加油！");
    return user;
}

void WaitShown(QWidget &window)
{
    GalleryWaitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); },
                   5000);
    if (auto *form = dynamic_cast<TVTBaseSkinForm *>(&window))
        GalleryWaitFor([form] { return form->AlphaShowDone(); }, 2000);
    window.repaint();
}

// The picture of windows, bottom first: composed from their own renderings
// offscreen, read from the screen round them on one.
bool SaveStack(TGalleryCamera &camera, const QList<QWidget *> &bottomFirst, const QString &name)
{
    QRect area;
    for (QWidget *window : bottomFirst) {
        WaitShown(*window);
        area |= window->frameGeometry();
    }
    area.adjust(-8, -8, 8, 8);
    QImage picture;
    if (camera.OnScreen()) {
        // The backdrop stands for the desktop: a window sent to the bottom
        // of the stack lies above it.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String(GalleryBackdropName))
                top->lower();
        GallerySettle(200); // the server draws
        picture = QGuiApplication::primaryScreen()
                      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                      .toImage();
    } else {
        GallerySettle(150);
        picture = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(255, 0, 255));
        QPainter painter(&picture);
        for (QWidget *window : bottomFirst)
            painter.drawImage(window->pos() - area.topLeft(), window->grab().toImage());
    }
    const QString file = camera.OnScreen() ? name + QStringLiteral("-screen") : name;
    return camera.SaveSheet(picture, file);
}

// The visitor's first line, as the server hands the recent ones over.
void FirstLine(TClientSession &session, qint32 visitorId = VisitorId)
{
    TWebVisitorMessage line;
    line.VisitorId = visitorId;
    line.SenderIsVisitor = 1;
    line.Content = QStringLiteral(u"你好，请问有人在吗？");
    line.CreateTime = 45432.42;
    emit session.WebVisitorRecentMessage(&line);
    emit session.WebVisitorRecentMessagesEnd(visitorId);
}

// Says where the keyboard is, for the one looking at the pictures.
void Report(const QString &scene, const QWidget *expected)
{
    const QWidget *active = QApplication::activeWindow();
    std::printf("%s: keyboard in %s (%s)\n", qPrintable(scene),
                active ? qPrintable(active->objectName()) : "none",
                active == expected ? "kept" : "TAKEN");
}

} // namespace

int RenderVisitorArrivesScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TVelotalkClient client;
    client.CurrentUser().UserId = 10001;
    client.CurrentUser().NickName = QStringLiteral(u"张明");
    const TOtherUserPtr colleague = Colleague();
    auto engine = std::make_shared<TGalleryEngine>(
        [&colleague](qint32 id) { return id == ColleagueId ? colleague : nullptr; });
    engine->IsLogined = true;
    TSessionParts parts = EngineSessionParts(client);
    parts.Engine = engine;
    TClientSession session(std::move(parts));

    // The user answers a colleague, the cursor in the input.
    TChatWindows chats(session, DefaultChatLinks(session));
    TfrmChat *chat = chats.Open(ColleagueId);
    if (!chat)
        return 1;
    chat->move(40, 40);
    chat->ChatBox()->AddRecvMessage(
        QStringLiteral(u"陈芳"), 0, QString(), QStringLiteral("10:02:40"), QStringLiteral("m1"),
        QStringLiteral(u"报价单的第三页你看过了吗？"), QString(), false, QString(), false, true);
    chat->InputBox()->setPlainText(QStringLiteral(u"看过了，价格那一栏我"));
    chat->InputBox()->moveCursor(QTextCursor::End);
    chat->activateWindow();
    chat->InputBox()->setFocus();
    WaitShown(*chat);
    GalleryWaitFor([&] { return QApplication::activeWindow() == chat; }, 2000);

    // A visitor arrives, as the visitor list opens the window.
    BeginVisit(*client.WebVisitorManager());
    TWebVisitorChatWindows visitors(session, DefaultWebVisitorChatLinks(session));
    TfrmWebVisitorChat *visitor = nullptr;
    // A visit nobody asked for opens the visitor's window; its first line
    // arrives.
    const auto arrive = [&] {
        {
            const TUnaskedOpening unasked;
            visitor = visitors.Open(VisitorId);
        }
        if (!visitor)
            return false;
        FirstLine(session);
        WaitShown(*visitor);
        return true;
    };
    if (!arrive())
        return failures + 1;
    Report(QStringLiteral("visitor-arrives-typing"), chat);
    failures += !SaveStack(camera, {visitor, chat}, QStringLiteral("visitor-arrives-typing"));

    // Two more arrive while the first waits: each new window lies over the
    // earlier ones, cascaded so that every caption shows.
    QList<QWidget *> waiting{visitor};
    for (const qint32 next : {VisitorId + 1, VisitorId + 2}) {
        BeginVisit(*client.WebVisitorManager(), next);
        TfrmWebVisitorChat *opened = nullptr;
        {
            const TUnaskedOpening unasked;
            opened = visitors.Open(next);
        }
        if (!opened)
            return failures + 1;
        FirstLine(session, next);
        WaitShown(*opened);
        waiting.append(opened);
    }
    Report(QStringLiteral("visitors-arrive-cascade"), chat);
    failures += !SaveStack(camera, waiting + QList<QWidget *>{chat},
                           QStringLiteral("visitors-arrive-cascade"));
    visitors.CloseAll();

    // A modal box open over the chat window: the visitor's window opens
    // under it.
    TfrmMessageBox box(QStringLiteral(u"确定要清空与陈芳的聊天记录吗？"), mbYesNo, miQuestion);
    box.setObjectName(QStringLiteral("frmMessageBox"));
    box.move(chat->geometry().center() - QPoint(box.width() / 2, box.height() / 2));
    box.show();
    box.activateWindow();
    WaitShown(box);
    GalleryWaitFor([&] { return QApplication::activeModalWidget() == &box; }, 2000);
    if (!arrive())
        return failures + 1;
    Report(QStringLiteral("visitor-arrives-modal"), &box);
    failures += !SaveStack(camera, {chat, visitor, &box}, QStringLiteral("visitor-arrives-modal"));
    box.hide();
    visitors.CloseAll();
    chats.CloseAll();
    return failures;
}
