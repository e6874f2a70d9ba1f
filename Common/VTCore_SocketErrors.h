#pragma once
// The texts the framed connection writes to the debugger output for a failed
// send or receive: the system's table of socket error codes, reached from
// POSIX errno values through the matching socket error code.

#include <QString>

namespace SocketErrors
{

// The socket error code matching an errno value; 0 when there is none.
int SocketCodeOf(int errnoValue);

// The table's text for a socket error code; empty when the table has none.
QString SocketCodeText(int socketCode);

// The whole line for a failed call: "TCP send GetLastError:<text>" when the
// table knows the code, else "TCP send GetLastError=<code>" (the socket code,
// or the errno value when none matches). direction is "send" or "recv".
QString ErrorLine(const char *direction, int errnoValue);

} // namespace SocketErrors
