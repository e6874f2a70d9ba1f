#pragma once
// Posts event to receiver as QCoreApplication::postEvent does, from any
// thread. Qt orders the post before the delivery with its own locking, which
// ThreadSanitizer cannot see in the uninstrumented library; in that build
// the post is marked, and Qt's delivery of any event passes the mark first,
// so what the event carries is seen as handed over.

class QEvent;
class QObject;

void PostEvent(QObject *receiver, QEvent *event);
