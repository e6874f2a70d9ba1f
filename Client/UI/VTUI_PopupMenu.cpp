#include "VTUI_PopupMenu.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_PopupForm_DefaultMenu.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QTimerEvent>
#include <stdexcept>

namespace
{

TUISite Site(const char *method)
{
    return {VTUI_PopupMenuUnit, method};
}

TVTPopupMenuForm *MakeDefaultLevel(QWidget *owner)
{
    return new TfrmPopupForm_DefaultMenu(owner);
}

// Fills into with mirrors of source's items (sub-menus too) and keeps them
// in step with their actions each time into is about to show.
void MirrorItems(QMenu &into, QMenu &source)
{
    for (QAction *action : source.actions()) {
        if (action->isSeparator()) {
            QAction *line = into.addSeparator();
            QObject::connect(&into, &QMenu::aboutToShow, line, [line, action = QPointer(action)] {
                line->setVisible(action && action->isVisible());
            });
            continue;
        }
        auto *item = new QAction(&into);
        if (QMenu *sub = action->menu()) {
            auto *mirror = new QMenu(&into);
            MirrorItems(*mirror, *sub);
            item->setMenu(mirror);
        }
        into.addAction(item);
        const QPointer<QAction> from(action);
        QObject::connect(&into, &QMenu::aboutToShow, item, [item, from] {
            if (!from)
                return;
            item->setText(from->text());
            item->setIcon(from->icon());
            item->setVisible(from->isVisible());
            item->setEnabled(from->isEnabled());
            item->setCheckable(from->isChecked());
            item->setChecked(from->isChecked());
        });
        QObject::connect(item, &QAction::triggered, item, [from] {
            if (from)
                from->trigger();
        });
    }
}

} // namespace

QPoint MenuPopupPosition(const QPoint &point, const QSize &form, const QRect &screen, bool adjustX,
                         bool adjustY)
{
    // Right and bottom as the edges past the last pixel.
    const int right = screen.x() + screen.width();
    const int bottom = screen.y() + screen.height();
    QPoint at = point;
    if (adjustX && right < at.x() + form.width())
        at.rx() -= form.width() + 1;
    if (adjustY && bottom < at.y() + form.height())
        at.ry() -= form.height();
    return at;
}

QPoint ChildMenuPopupPosition(const QRect &row, const QSize &child, const QRect &screen)
{
    const int rowRight = row.x() + row.width();
    const int rowBottom = row.y() + row.height();
    QPoint at(rowRight, row.y());
    if (screen.x() + screen.width() < rowRight + child.width())
        at.setX(row.x() - child.width() - 1);
    if (screen.y() + screen.height() < row.y() + child.height())
        at.setY(rowBottom - child.height());
    return at;
}

std::unique_ptr<QMenu> CreatePlainMenu(QMenu &source, std::function<void()> prepare)
{
    auto menu = std::make_unique<QMenu>();
    // Connected first, so the items mirror what it prepared.
    if (prepare)
        QObject::connect(menu.get(), &QMenu::aboutToShow, menu.get(),
                         UIGuard(Site("CreatePlainMenu.Prepare"), std::move(prepare)));
    MirrorItems(*menu, source);
    return menu;
}

// ---- TVTPopupMenu.

TVTPopupMenu::TVTPopupMenu(QWidget *parent)
    : QMenu(parent), PopupMenuFormClass(MakeDefaultLevel), SubPopupMenuFormClass(MakeDefaultLevel)
{
}

TVTPopupMenu::~TVTPopupMenu()
{
    // The levels show this menu's actions: they must not outlive it.
    if (FRootForm)
        FRootForm->ClosePopup();
}

std::function<QRect(const QPoint &)> &TVTPopupMenu::ScreenRectAt()
{
    static std::function<QRect(const QPoint &)> screenAt = [](const QPoint &point) {
        QScreen *screen = QGuiApplication::screenAt(point);
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        return screen ? screen->geometry() : QRect();
    };
    return screenAt;
}

void TVTPopupMenu::Popup(int x, int y)
{
    PopupEx(x, y, false);
}

void TVTPopupMenu::PopupEx(int x, int y, bool canActivate)
{
    UIGuarded(Site("TVTPopupMenu.PopupEx"), [&] {
        if (!PopupMenuFormClass)
            throw std::runtime_error("TVTPopupMenu.PopupMenuFormClass can not be nil");
        if (!SubPopupMenuFormClass)
            throw std::runtime_error("TVTPopupMenu.SubPopupMenuFormClass can not be nil");
        if (FRootForm)
            FRootForm->ClosePopup();
        FRootForm = nullptr;
        if (actions().isEmpty())
            return;
        TVTPopupMenuForm *form = PopupMenuFormClass(nullptr);
        FRootForm = form;
        form->SetCanActivate(canActivate);
        form->SetMenu(this);
        form->LoadMenuItems(this);
        const QPoint point(x, y);
        form->move(MenuPopupPosition(point, form->size(), ScreenRectAt()(point), AdjustX, AdjustY));
        form->show();
        form->update();
    });
}

void TVTPopupMenu::AttachTo(QWidget *control)
{
    control->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(control, &QWidget::customContextMenuRequested, this,
                     UIGuard(Site("TVTPopupMenu.Popup"), [this, control](const QPoint &pos) {
                         Popup(control->mapToGlobal(pos));
                     }));
}

// ---- TVTPopupMenuForm.

TVTPopupMenuForm::TVTPopupMenuForm(QWidget *owner) : TVTSkinPopupForm(owner) {}

TVTPopupMenuForm::~TVTPopupMenuForm() = default;

void TVTPopupMenuForm::LoadMenuItems(QMenu *) {}

QAction *TVTPopupMenuForm::QueryHitMenuItem(const QPoint &, QRect &rect)
{
    rect = QRect();
    return nullptr;
}

QPoint TVTPopupMenuForm::GetChildMenuPopupPosition(const QRect &row, int width, int height)
{
    return ChildMenuPopupPosition(row, {width, height},
                                  TVTPopupMenu::ScreenRectAt()(row.topLeft()));
}

void TVTPopupMenuForm::CloseChildForm()
{
    if (FChildForm && FChildForm->AutoClose())
        FChildForm->ClosePopup();
    FChildForm = nullptr;
}

void TVTPopupMenuForm::CreateChildPopupForm(QAction *item)
{
    UIGuarded(Site("TVTPopupMenuForm.CreateChildPopupForm"), [&] {
        CloseChildForm();
        if (!FMenu || !FMenu->SubPopupMenuFormClass || !item || !item->menu())
            return;
        TVTPopupMenuForm *child = FMenu->SubPopupMenuFormClass(this);
        FChildForm = child;
        child->SetMenu(FMenu);
        child->LoadMenuItems(item->menu());
    });
}

void TVTPopupMenuForm::PopupChildMenuForm(int x, int y)
{
    if (!FChildForm)
        return;
    FChildForm->move(x, y);
    FChildForm->show();
    FChildForm->update();
}

void TVTPopupMenuForm::DoAlphaShow()
{
    TVTSkinPopupForm::DoAlphaShow();
    FHoverTimer.start(HoverTimerMs, this);
}

void TVTPopupMenuForm::HoverTick(const QPoint &point)
{
    UIGuarded(Site("TVTPopupMenuForm.WMTimer"), [&] {
        QRect row;
        QAction *item = QueryHitMenuItem(point, row);
        if (item == FHoverItem.data())
            return;
        FHoverItem = item;
        // Off every row (into the child level, or outside): the child stays.
        if (!item)
            return;
        CloseChildForm();
        if (!item->menu())
            return;
        CreateChildPopupForm(item);
        if (!FChildForm)
            return;
        const QPoint at = GetChildMenuPopupPosition(row, FChildForm->width(), FChildForm->height());
        PopupChildMenuForm(at.x(), at.y());
    });
}

void TVTPopupMenuForm::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == FHoverTimer.timerId())
        HoverTick(QCursor::pos());
    else
        TVTSkinPopupForm::timerEvent(event);
}
