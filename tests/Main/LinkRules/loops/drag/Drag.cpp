// Not built: a drag's exec runs a nested loop until the drop; the check
// must find it (the line marked "found").
#include <QDrag>
#include <QMimeData>

void DragOut(QWidget *source)
{
    auto *drag = new QDrag(source);
    drag->setMimeData(new QMimeData);
    drag->exec(Qt::CopyAction); // found
}
