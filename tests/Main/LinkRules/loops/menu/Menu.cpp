// Not built: a menu's exec in each of its forms is a nested loop the check
// must find (each line marked "found"); showing it without a loop is not.
#include <QCursor>
#include <QMenu>

void ContextMenu(QMenu &menu, QMenu *popup, const QList<QAction *> &actions, QPoint pos)
{
    menu.exec(pos);              // found
    popup->exec(QCursor::pos()); // found
    QMenu::exec(actions, pos);   // found
    menu.popup(pos);
}
