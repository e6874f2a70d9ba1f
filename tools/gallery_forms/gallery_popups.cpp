#include "gallery_popups.h"

#include "VTUI_DesignLayout.h"
#include "VTUI_FormFamily.h"
#include "VTUI_PopupForm_DefaultMenu.h"
#include "VTUI_PopupList.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_ZoneView.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace
{

QImage Clear(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QIcon DotIcon(QColor color)
{
    QImage image = Clear(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(2, 2, 12, 12), 3, 3);
    return QIcon(QPixmap::fromImage(image));
}

void Hover(QWidget &w, QPoint pos)
{
    QMouseEvent event(QEvent::MouseMove, pos, w.mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

// The middle of a row of a zone view, in its coordinates.
QPoint RowCentre(TVTZoneView &view, int index)
{
    TZoneList *zones = view.LockZoneList();
    const TRect r = zones->Items(index)->ClientRect();
    view.UnLockZoneList();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
}

// A host form showing the popups' pictures where they lie relative to at.
// The popups are hidden afterwards: on a real screen they would cover the
// next scenes.
std::unique_ptr<TVTBaseSkinForm> Host(const QString &title, int width, int height,
                                      const QList<QPair<QWidget *, QPoint>> &popups)
{
    auto form = std::make_unique<TVTNormalForm>();
    form->setWindowTitle(title);
    form->SetDesignClientSize(width, height);
    QImage sheet = Clear(width, height);
    QPainter p(&sheet);
    for (const auto &[popup, at] : popups)
        p.drawPixmap(at, popup->grab());
    p.end();
    for (const auto &entry : popups)
        entry.first->hide();
    auto *label = new QLabel(form.get());
    label->setPixmap(QPixmap::fromImage(sheet));
    placeDesignChild(label, 0, 0, width, height);
    return form;
}

} // namespace

void AddPopupPictures(TStyleContent &style)
{
    QImage selected = Clear(24, 24);
    {
        QPainter p(&selected);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QColor(120, 170, 230));
        p.setBrush(QColor(200, 225, 250));
        p.drawRoundedRect(QRectF(0.5, 0.5, 23, 23), 3, 3);
    }
    style.Add(QStringLiteral("ControlStyle\\PopupMenu\\Selected.png"), selected);
    QImage checked = Clear(16, 16);
    {
        QPainter p(&checked);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(30, 110, 40), 2));
        p.drawPolyline(QPolygonF({{3, 8}, {7, 12}, {13, 4}}));
    }
    style.Add(QStringLiteral("ControlStyle\\PopupMenu\\Checked.png"), checked);
    QImage arrow = Clear(4, 7);
    {
        QPainter p(&arrow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(60, 60, 60));
        p.drawPolygon(QPolygonF({{0, 0}, {4, 3.5}, {0, 7}}));
    }
    style.Add(QStringLiteral("ControlStyle\\PopupMenu\\Arrow.png"), arrow);
}

std::unique_ptr<TVTBaseSkinForm> PopupMenuForm()
{
    // Owned by the scene's host form through the menu's parent.
    auto *menu = new TVTPopupMenu;
    menu->addAction(DotIcon(QColor(40, 140, 220)), QStringLiteral(u"发送消息"));
    menu->addAction(DotIcon(QColor(230, 140, 30)), QStringLiteral(u"查看资料"));
    QAction *checked = menu->addAction(QStringLiteral(u"显示在线联系人"));
    checked->setCheckable(true);
    checked->setChecked(true);
    menu->addSeparator();
    QMenu *move = menu->addMenu(DotIcon(QColor(90, 170, 60)), QStringLiteral(u"移动到"));
    move->addAction(QStringLiteral(u"我的好友"));
    move->addAction(QStringLiteral(u"同事"));
    move->addAction(QStringLiteral(u"家人"))->setEnabled(false);
    QAction *off = menu->addAction(QStringLiteral(u"删除联系人"));
    off->setEnabled(false);
    menu->Popup(0, 0);
    TVTPopupMenuForm *root = menu->RootForm();
    auto *level = dynamic_cast<TfrmPopupForm_DefaultMenu *>(root);
    if (!level)
        return Host(QStringLiteral("Popup menu"), 360, 260, {});
    TVTZoneView &view = *level->ZoneView();
    view.grab();
    const QPoint row = RowCentre(view, 4);
    Hover(view, row);
    level->HoverTick(view.mapToGlobal(row));
    QList<QPair<QWidget *, QPoint>> popups{{root, {10, 10}}};
    if (TVTPopupMenuForm *child = level->ChildForm()) {
        child->grab();
        auto *childLevel = dynamic_cast<TfrmPopupForm_DefaultMenu *>(child);
        if (childLevel)
            Hover(*childLevel->ZoneView(), RowCentre(*childLevel->ZoneView(), 1));
        popups.append({child, child->pos() - root->pos() + QPoint(10, 10)});
    }
    auto form = Host(QStringLiteral("Popup menu"), 360, 260, popups);
    menu->setParent(form.get(), menu->windowFlags());
    return form;
}

std::unique_ptr<TVTBaseSkinForm> PopupListForm()
{
    // The combo box itself is not built yet: a framed label stands in.
    auto combo = std::make_unique<QLabel>(QStringLiteral(u"  北京"));
    combo->setFrameShape(QFrame::Box);
    combo->resize(160, 22);
    auto *list = new TfrmPopupList;
    list->SetCombobox(combo.get(),
                      {QStringLiteral(u"北京"), QStringLiteral(u"上海"), QStringLiteral(u"广州"),
                       QStringLiteral(u"深圳"), QStringLiteral(u"杭州"), QStringLiteral(u"南京"),
                       QStringLiteral(u"成都"), QStringLiteral(u"武汉"), QStringLiteral(u"西安"),
                       QStringLiteral(u"重庆")},
                      6);
    list->move(0, 0);
    list->show();
    TVTZoneView &view = *list->ZoneView();
    view.grab();
    Hover(view, RowCentre(view, 2));
    auto form = Host(QStringLiteral("Combo list"), 200, 200,
                     {{combo.get(), {12, 12}}, {list, {12, 12 + 22 + 1}}});
    list->ClosePopup();
    return form;
}
