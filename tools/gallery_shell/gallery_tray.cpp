// The tray icon as the main window drives it, through a recording tray: its
// picture and hint logged out, while a login runs, in each status, while a
// message waits and after the connection was lost; and the plain menu a
// D-Bus tray host shows, logged in and out.

#include "gallery_tray.h"
#include "EngineSession.h"

#include "ClientSession.h"
#include "ListPages.h"
#include "MainDM.h"
#include "MainFrm.h"
#include "VTCore_MsgBox.h"
#include "VTCore_SystemConfig.h"
#include "VTCore_VelotalkClient.h"

#include <QDir>
#include <QMenu>
#include <QPainter>
#include <cstdio>

namespace
{

struct TCell {
    QString Caption;
    QIcon Icon;
    QString Hint;
};

QImage Sheet(const QList<TCell> &cells, int columns)
{
    const int cellWidth = 230, cellHeight = 150, gap = 12;
    const int rows = int((cells.size() + columns - 1) / columns);
    QImage sheet(gap + columns * (cellWidth + gap), gap + rows * (cellHeight + gap),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(236, 240, 244));
    QPainter p(&sheet);
    const QFont font(QStringLiteral("Noto Sans CJK SC"), 9);
    p.setFont(font);
    for (int i = 0; i < cells.size(); ++i) {
        const QRect cell(gap + (i % columns) * (cellWidth + gap),
                         gap + (i / columns) * (cellHeight + gap), cellWidth, cellHeight);
        p.fillRect(cell, Qt::white);
        p.setPen(QColor(40, 40, 40));
        p.drawText(cell.adjusted(6, 4, -6, 0), Qt::AlignLeft | Qt::AlignTop, cells[i].Caption);
        // The icon as a panel shows it, and enlarged.
        p.fillRect(QRect(cell.left() + 6, cell.top() + 26, 24, 24), QColor(60, 60, 60));
        cells[i].Icon.paint(&p, QRect(cell.left() + 10, cell.top() + 30, 16, 16));
        cells[i].Icon.paint(&p, QRect(cell.left() + 40, cell.top() + 24, 48, 48));
        p.setPen(QColor(90, 90, 90));
        p.drawText(cell.adjusted(6, 78, -6, -4), Qt::AlignLeft | Qt::AlignTop, cells[i].Hint);
    }
    return sheet;
}

} // namespace

int RenderTrayScenes(const QString &folder)
{
    int failures = 0;
    TVelotalkClient engine;
    TCurrentUser &user = engine.CurrentUser();
    user.UserId = 10001;
    user.UserName = QStringLiteral("liqiang");
    user.ActualName = QStringLiteral(u"李强");
    user.LoginStatus = 1;
    TClientSession session(EngineSessionParts(engine));
    TdmMain dm(session);
    SetDMMain(&dm);
    TFakeTrayIcon *tray = nullptr;
    const TListPages pages;
    TMainFormSeams seams;
    seams.CreateTrayIcon = [&tray] {
        auto fake = std::make_unique<TFakeTrayIcon>();
        fake->HostMenu = true;
        tray = fake.get();
        return fake;
    };
    {
        TfrmMain form(session, pages, seams);
        QList<TCell> cells;
        const auto shot = [&](const QString &caption) {
            cells.append({caption, tray->Icon, tray->ToolTip});
        };
        shot(QStringLiteral(u"未登录"));
        form.OnClient_LogingExecute(0);
        form.tmFlashTrayIconTimer();
        shot(QStringLiteral(u"登录中 (闪烁 1)"));
        form.tmFlashTrayIconTimer();
        shot(QStringLiteral(u"登录中 (闪烁 2)"));
        engine.SetLogined(true);
        form.OnClient_LoginSuccessExecute();
        for (const int status : {1, 2, 3, 4, 5}) {
            user.LoginStatus = quint8(status);
            form.OnClient_ChangeLoginStatusExecute();
            shot(QStringLiteral(u"已登录: ") + GetLoginStatusString(status));
        }
        engine.SystemConfig().SoundOptions.Enable = false;
        user.LoginStatus = 1;
        form.OnClient_ChangeLoginStatusExecute();
        shot(QStringLiteral(u"已登录, 声音关"));
        engine.SystemConfig().SoundOptions.Enable = true;
        form.MakeTrayIconHint();

        // A message waits: its sender's picture and the status in turn.
        auto item = std::make_shared<TMsgBoxItem_ChatMsg>();
        item->SenderId = 21;
        item->SenderNickName = QStringLiteral(u"张三");
        engine.MsgBoxManager()->AddMsgBoxItem(item, true);
        form.CheckMsgBoxNoReadedItems();
        form.tmFlashTrayIconTimer();
        shot(QStringLiteral(u"新消息 (闪烁 1)"));
        form.tmFlashTrayIconTimer();
        shot(QStringLiteral(u"新消息 (闪烁 2)"));
        engine.SetLogined(false);
        form.OnClient_MainCmdDisconnectExecute();
        shot(QStringLiteral(u"连接断开, 重连中"));
        const QString file = QDir(folder).filePath(QStringLiteral("tray-states.png"));
        if (Sheet(cells, 4).save(file))
            std::printf("%s\n", qPrintable(file));
        else
            ++failures;

        // The plain menu, as a D-Bus host would show it.
        QMenu *menu = tray->Menu;
        if (!menu)
            return failures + 1;
        for (const bool logined : {true, false}) {
            if (!logined)
                ClearLoginData(false);
            emit menu->aboutToShow();
            menu->adjustSize();
            const QString name =
                QDir(folder).filePath(logined ? QStringLiteral("tray-host-menu-logged-in.png")
                                              : QStringLiteral("tray-host-menu-logged-out.png"));
            if (menu->grab().toImage().save(name))
                std::printf("%s\n", qPrintable(name));
            else
                ++failures;
        }
    }
    SetDMMain(nullptr);
    return failures;
}
