#include "VTCore_RosterCommon.h"

#include "VTCore_BindingEvents.h"
#include "VTCore_Common.h"

QString TrimText(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first].unicode() <= u' ')
        ++first;
    while (last > first && text[last - 1].unicode() <= u' ')
        --last;
    return first == 0 && last == text.size() ? text : text.mid(first, last - first);
}

QString CutText(const QString &text, int maxLength)
{
    return LimitStrLength(TrimText(text), maxLength);
}

void FireClientTopic(const QString &topic, qint64 data, qint64 value)
{
    // Topics carry ids as Data: the pointer-sized form of the integer.
    BindingEventManager().Fire(0, topic, reinterpret_cast<void *>(static_cast<intptr_t>(data)),
                               value);
}
