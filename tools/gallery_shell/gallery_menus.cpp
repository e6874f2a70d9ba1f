// The data module's menus, each popped over a sample target as its popper
// prepares it, on contact sheets (a caption over each menu).

#include "gallery_menus.h"

#include "ClientSession.h"
#include "MainDM.h"
#include "MainDM_Poppers.h"
#include "VTUI_PopupMenu.h"

#include <QDir>
#include <QPainter>
#include <cstdio>
#include <functional>

namespace
{

struct TShot {
    QString Caption;
    std::function<TVTPopupMenu *(TdmMain &)> Pop;
};

QImage Sheet(TdmMain &dm, const QList<TShot> &shots, int columns)
{
    QList<QPair<QString, QImage>> pictures;
    int cellWidth = 0, cellHeight = 0;
    for (const TShot &shot : shots) {
        TVTPopupMenu *menu = shot.Pop(dm);
        menu->Popup(0, 0);
        QImage picture;
        if (TVTPopupMenuForm *root = menu->RootForm()) {
            picture = root->grab().toImage();
            root->hide();
        }
        cellWidth = std::max(cellWidth, picture.width());
        cellHeight = std::max(cellHeight, picture.height());
        pictures.append({shot.Caption, picture});
    }
    const int gap = 16, label = 22;
    const int rows = int((pictures.size() + columns - 1) / columns);
    QImage sheet(gap + columns * (cellWidth + gap), gap + rows * (label + cellHeight + gap),
                 QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(236, 240, 244));
    QPainter p(&sheet);
    p.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 9));
    for (int i = 0; i < pictures.size(); ++i) {
        const int x = gap + (i % columns) * (cellWidth + gap);
        const int y = gap + (i / columns) * (label + cellHeight + gap);
        p.setPen(QColor(40, 40, 40));
        p.drawText(QRect(x, y, cellWidth, label), Qt::AlignLeft | Qt::AlignVCenter,
                   pictures[i].first);
        p.drawImage(x, y + label, pictures[i].second);
    }
    return sheet;
}

const QList<QPair<qint32, QString>> Groups = {{0, QStringLiteral(u"我的好友")},
                                              {1, QStringLiteral(u"陌生人")},
                                              {2, QStringLiteral(u"黑名单")},
                                              {100, QStringLiteral(u"同事")},
                                              {101, QStringLiteral(u"同学")}};

} // namespace

int RenderDataModuleMenus(const QString &folder)
{
    TClientSession session;
    TdmMain dm(session);
    const TContactsViewState contacts{true, false, 0, true, false};
    const QList<TShot> main = {
        {QStringLiteral(u"托盘 (已登录, 声音关)"),
         [](TdmMain &d) {
             // The main window drops the logged-out colour after a login.
             d.Menu(QStringLiteral("ppmTrayIcon"))->UseCustomColor = false;
             return PrepareTrayIconMenu(d, true, false);
         }},
        {QStringLiteral(u"托盘 (未登录)"),
         [](TdmMain &d) {
             d.Menu(QStringLiteral("ppmTrayIcon"))->UseCustomColor = true;
             return PrepareTrayIconMenu(d, false, true);
         }},
        {QStringLiteral(u"系统"), [](TdmMain &d) { return d.Menu(QStringLiteral("ppmSystem")); }},
        {QStringLiteral(u"用户"), [](TdmMain &d) { return d.Menu(QStringLiteral("ppmUser")); }},
        {QStringLiteral(u"联系人 空白处"),
         [=](TdmMain &d) { return PrepareContactsClientMenu(d, contacts); }},
        {QStringLiteral(u"分组 同事"),
         [=](TdmMain &d) {
             return PrepareContactGroupMenu(d, 100, {1, 0, 0, 1}, contacts);
         }},
        {QStringLiteral(u"分组 陌生人"),
         [=](TdmMain &d) { return PrepareContactGroupMenu(d, 1, {}, contacts); }},
        {QStringLiteral(u"联系人 (同事)"),
         [](TdmMain &d) {
             return PrepareContactMenu(d, {21, 100, {0, 1, 1, 0}}, Groups);
         }},
        {QStringLiteral(u"联系人 (黑名单)"),
         [](TdmMain &d) {
             return PrepareContactMenu(d, {22, 2, {}}, Groups);
         }},
        {QStringLiteral(u"部门"),
         [](TdmMain &d) { return PrepareDepartmentMenu(d, 2, MyDepartmentView); }},
        {QStringLiteral(u"部门人员"),
         [](TdmMain &d) { return PrepareDepartUserMenu(d, 21, false, MyDepartmentView); }},
        {QStringLiteral(u"部门人员 (自己)"),
         [](TdmMain &d) { return PrepareDepartUserMenu(d, 10001, true, MyDepartmentView); }},
    };
    const QList<TShot> lists = {
        {QStringLiteral(u"群组 空白处"),
         [](TdmMain &d) {
             return PrepareGroupsClientMenu(d, {false, 0});
         }},
        {QStringLiteral(u"群 (拥有者, 管理员)"),
         [](TdmMain &d) {
             return PrepareGroupMenu(d, {40, true, true, 1});
         }},
        {QStringLiteral(u"群 (成员)"),
         [](TdmMain &d) {
             return PrepareGroupMenu(d, {41, false, false, 2});
         }},
        {QStringLiteral(u"讨论组 (拥有者)"),
         [](TdmMain &d) {
             return PrepareRoomMenu(d, {7, true, true, 0});
         }},
        {QStringLiteral(u"最近 联系人"),
         [](TdmMain &d) {
             return PrepareRecentContactMenu(d, {21, 0, {}}, QStringLiteral("21"));
         }},
        {QStringLiteral(u"最近 群"),
         [](TdmMain &d) {
             return PrepareRecentGroupMenu(d, {40, false, false, 0}, QStringLiteral("40"));
         }},
        {QStringLiteral(u"最近 讨论组 (拥有者)"),
         [](TdmMain &d) {
             return PrepareRecentRoomMenu(d, {7, false, true, 2}, QStringLiteral("7"));
         }},
        {QStringLiteral(u"通讯录 空白处"),
         [](TdmMain &d) { return PrepareAddressListMenu(d, TTargetKind::None, 0); }},
        {QStringLiteral(u"通讯录 分组"),
         [](TdmMain &d) { return PrepareAddressListMenu(d, TTargetKind::AddrLstCategory, 3); }},
        {QStringLiteral(u"通讯录 人员"),
         [](TdmMain &d) { return PrepareAddressListMenu(d, TTargetKind::AddrLstItem, 9); }},
        {QStringLiteral(u"访客"), [](TdmMain &d) { return PrepareWebVisitorMenu(d, 5); }},
        {QStringLiteral(u"我的应用 空白处"),
         [](TdmMain &d) {
             return PrepareWebAppsMenu(d, TWebAppsView::Own, TWebAppRowKind::Empty, {true, false});
         }},
        {QStringLiteral(u"公共应用 分类"),
         [](TdmMain &d) {
             return PrepareWebAppsMenu(d, TWebAppsView::Public, TWebAppRowKind::Category,
                                       {false, true});
         }},
        {QStringLiteral(u"公共应用 (登录参数)"),
         [](TdmMain &d) {
             return PrepareWebAppsMenu(
                 d, TWebAppsView::Public, TWebAppRowKind::App, {false, true},
                 {3, QStringLiteral("http://oa/?u=[%USERNAME%]&p=[%PASSWORD%]")});
         }},
        {QStringLiteral(u"我的应用"),
         [](TdmMain &d) {
             return PrepareWebAppsMenu(d, TWebAppsView::Own, TWebAppRowKind::App, {false, false},
                                       {4, QStringLiteral("http://mail/")});
         }},
        {QStringLiteral(u"系统消息"),
         [](TdmMain &d) { return d.Menu(QStringLiteral("ppmSysMsg")); }},
    };
    int failures = 0;
    const QDir out(folder);
    for (const auto &[name, shots, columns] :
         {std::tuple{QStringLiteral("datamodule-menus-main"), main, 6},
          std::tuple{QStringLiteral("datamodule-menus-lists"), lists, 6}}) {
        const QString file = out.filePath(name + QStringLiteral(".png"));
        if (Sheet(dm, shots, columns).save(file))
            std::printf("%s\n", qPrintable(file));
        else
            ++failures;
    }
    return failures;
}
