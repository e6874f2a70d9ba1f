#include "AccountParts.h"

#include <QMutex>
#include <set>

const char *InternMethodName(const std::string &text)
{
    static QMutex lock;
    static auto *names = new std::set<std::string>;
    QMutexLocker locker(&lock);
    return names->insert(text).first->c_str();
}
