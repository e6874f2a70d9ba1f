#pragma once
// Topics carry pointer-sized Data; a number (a login stage, an error code,
// an id) travels in it by value.

#include <QtGlobal>
#include <cstdint>

inline void *IntToEventData(qint64 value)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(value));
}

inline qint32 EventDataToInt(const void *data)
{
    return static_cast<qint32>(reinterpret_cast<intptr_t>(data));
}
