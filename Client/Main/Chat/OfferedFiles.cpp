#include "OfferedFiles.h"

#include "ShareFileRows.h"

#include <QApplication>
#include <QClipboard>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>

bool OfferedFilesEvent(QObject &context, const std::function<const QObject *()> &input,
                       QObject *watched, QEvent *event, const TOfferedFilesCalls &calls)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (calls.Pasted && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste) &&
            watched == input())
            QMetaObject::invokeMethod(
                &context,
                [pasted = calls.Pasted] {
                    if (const QMimeData *data = QApplication::clipboard()->mimeData())
                        pasted(*data);
                },
                Qt::QueuedConnection);
        return false;
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (!drag->mimeData() || OfferedPaths(*drag->mimeData()).isEmpty())
            return false;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!drop->mimeData() || OfferedPaths(*drop->mimeData()).isEmpty())
            return false;
        drop->acceptProposedAction();
        if (calls.Dropped)
            calls.Dropped(*drop->mimeData());
        return true;
    }
    default:
        return false;
    }
}
