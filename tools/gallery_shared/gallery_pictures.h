#pragma once
// The transcript reads message pictures on a worker thread: a scene waits
// until they have landed before it is captured, so it shows the pictures,
// not their waiting stand-ins.

#include "VTUI_ChatBox.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

inline void WaitForChatPictures(TVTChatBox &box)
{
    const QDeadlineTimer deadline(10000);
    while (box.PendingPictures() > 0 && !deadline.hasExpired()) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
