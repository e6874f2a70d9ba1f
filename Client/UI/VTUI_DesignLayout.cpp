#include "VTUI_DesignLayout.h"

#include "VTUI_BaseForm.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_SkinHelper.h"

#include <QEvent>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace
{

// One dimension: position and length of the child in a parent length.
std::pair<int, int> AnchoredSpan(int pos, int length, int oldParent, int newParent, bool low,
                                 bool high)
{
    if (low && high)
        return {pos, length + newParent - oldParent};
    if (high)
        return {pos + newParent - oldParent, length};
    if (low || oldParent <= 0)
        return {pos, length};
    // Neither edge: the centre keeps its fraction of the parent.
    const qint64 centre2 = qint64(2 * pos + length) * newParent / oldParent;
    return {int((centre2 - length) / 2), length};
}

// Kept by a parent (as a child object): re-places the anchored children
// whenever the parent is resized.
class TDesignAnchors : public QObject
{
public:
    static constexpr const char *Name = "TDesignAnchors";

    explicit TDesignAnchors(QWidget *parent) : QObject(parent)
    {
        setObjectName(QString::fromLatin1(Name));
        parent->installEventFilter(this);
    }

    static TDesignAnchors &Of(QWidget *parent)
    {
        const auto found =
            parent->findChildren<QObject *>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
        for (QObject *o : found)
            if (auto *anchors = dynamic_cast<TDesignAnchors *>(o))
                return *anchors;
        return *new TDesignAnchors(parent);
    }

    void Keep(QWidget *child, const TAnchorRule &rule)
    {
        FChildren.removeIf([&](const Entry &e) { return e.Child.isNull() || e.Child == child; });
        FChildren.append({child, rule});
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && watched == parent()) {
            UIGuarded({VTUI_FormsUnit, "TDesignAnchors.Resize"}, [&] {
                const QSize size = static_cast<QWidget *>(watched)->size();
                for (const Entry &e : FChildren)
                    if (!e.Child.isNull())
                        e.Child->setGeometry(AnchoredGeometry(e.Rule, size));
            });
        }
        return false;
    }

private:
    struct Entry {
        QPointer<QWidget> Child;
        TAnchorRule Rule;
    };
    QList<Entry> FChildren;
};

} // namespace

QRect AnchoredGeometry(const TAnchorRule &rule, const QSize &parentSize)
{
    const QRect &r = rule.Placed;
    const auto [x, w] = AnchoredSpan(r.x(), r.width(), rule.ParentSize.width(), parentSize.width(),
                                     rule.Anchors.testFlag(TAnchor::akLeft),
                                     rule.Anchors.testFlag(TAnchor::akRight));
    const auto [y, h] = AnchoredSpan(r.y(), r.height(), rule.ParentSize.height(),
                                     parentSize.height(), rule.Anchors.testFlag(TAnchor::akTop),
                                     rule.Anchors.testFlag(TAnchor::akBottom));
    return QRect(x, y, std::max(0, w), std::max(0, h));
}

void placeDesignChild(QWidget *child, int x, int y, int width, int height, TAnchors anchors)
{
    UIGuarded({VTUI_FormsUnit, "placeDesignChild"}, [&] {
        QWidget *parent = child ? child->parentWidget() : nullptr;
        if (!parent)
            return;
        QPoint origin;
        if (const auto *form = dynamic_cast<const TVTBaseSkinForm *>(parent))
            origin = form->Frame().ContentOrigin();
        const QRect placed(x + origin.x(), y + origin.y(), width, height);
        child->setGeometry(placed);
        TDesignAnchors::Of(parent).Keep(child, {placed, parent->size(), anchors});
    });
}
