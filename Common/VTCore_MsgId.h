#pragma once
// Message ids and session ids: 32 lower-case hexadecimal characters, the MD5
// of a new GUID's standard text ("{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}",
// braces and upper-case digits). The same id keys the command, the stored
// copy and the history row, so every maker of ids uses this one helper.

#include <QString>

// A new id; two calls never give the same one.
QString NewMsgId();

// True for 32 lower-case hexadecimal characters.
bool IsMsgIdText(const QString &text);
