#pragma once
// The events through which a conversation window takes files the user
// offers: a drag over the window or its input accepted when it carries
// local files, the drop, and a paste into the input (the input pastes by
// itself; the clipboard's files are offered on the next turn of the event
// loop, after it). Main thread only.

#include <QObject>
#include <functional>

class QEvent;
class QMimeData;

struct TOfferedFilesCalls {
    // The drop's data, only when it carries local files.
    std::function<void(const QMimeData &data)> Dropped;
    // The clipboard's data after a paste into the input.
    std::function<void(const QMimeData &data)> Pasted;
};

// For an event filter installed on the window, its input and their
// viewports: true when the event was taken. input: the widget whose paste
// key counts, asked only for a key (the window may be going); context: the
// object the paste's later call belongs to.
bool OfferedFilesEvent(QObject &context, const std::function<const QObject *()> &input,
                       QObject *watched, QEvent *event, const TOfferedFilesCalls &calls);
