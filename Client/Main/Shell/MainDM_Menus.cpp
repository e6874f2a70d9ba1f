#include "MainDM_Menus.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

namespace
{

const char *const LinkProperty = "vtActionLink";

// The state an item keeps of its own beside its action's.
class TActionLink : public QObject
{
public:
    TActionLink(QAction *item, QAction *source) : QObject(item), FItem(item), FSource(source)
    {
        connect(source, &QAction::changed, this, &TActionLink::Sync);
        connect(item, &QAction::triggered, this, [this] {
            if (FSource)
                RunAction(FSource);
            Sync();
        });
        Sync();
    }

    void Sync()
    {
        if (!FSource)
            return;
        FItem->setText(OwnCaption.isEmpty() ? FSource->text() : OwnCaption);
        FItem->setIcon(FSource->icon());
        FItem->setCheckable(FSource->isCheckable());
        FItem->setChecked(FSource->isChecked());
        FItem->setVisible(OwnVisible && FSource->isVisible());
        FItem->setEnabled(FItem->isVisible() && FSource->isEnabled());
    }

    QAction *Source() const { return FSource; }

    bool OwnVisible = true;
    QString OwnCaption;

private:
    QAction *FItem;
    QPointer<QAction> FSource;
};

// Only links are kept under LinkProperty.
TActionLink *LinkOf(const QAction *item)
{
    return item ? static_cast<TActionLink *>(item->property(LinkProperty).value<QObject *>())
                : nullptr;
}

} // namespace

QAction *AddActionItem(QMenu *menu, QAction *source, const QString &name, const QString &caption)
{
    auto *item = new QAction(menu);
    item->setObjectName(name);
    auto *link = new TActionLink(item, source);
    link->OwnCaption = caption;
    item->setProperty(LinkProperty, QVariant::fromValue(static_cast<QObject *>(link)));
    link->Sync();
    menu->addAction(item);
    return item;
}

void SetItemVisible(QAction *item, bool visible)
{
    if (!item)
        return;
    if (TActionLink *link = LinkOf(item)) {
        link->OwnVisible = visible;
        link->Sync();
    } else {
        item->setVisible(visible);
    }
}

void SetItemCaption(QAction *item, const QString &caption)
{
    if (TActionLink *link = LinkOf(item)) {
        link->OwnCaption = caption;
        link->Sync();
    } else if (item) {
        item->setText(caption);
    }
}

QAction *ItemSource(const QAction *item)
{
    const TActionLink *link = LinkOf(item);
    return link ? link->Source() : nullptr;
}

void RunAction(QAction *action)
{
    if (!action || !action->isEnabled())
        return;
    // A check is the view's state, set by the popper: running the action
    // must not flip it.
    const bool checkable = action->isCheckable();
    action->setCheckable(false);
    action->trigger();
    action->setCheckable(checkable);
}
