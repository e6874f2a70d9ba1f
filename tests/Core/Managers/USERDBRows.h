#pragma once
// Rows of the history for the tests that write them: every field set, a
// test changes the fields it looks at.

#include "VTCore_USERDB.h"

#include <QDateTime>
#include <QString>

namespace USERDBRows
{

inline QDateTime At(int minute, int second = 0)
{
    return QDateTime(QDate(2024, 3, 1), QTime(10, 0).addSecs(minute * 60 + second), Qt::UTC);
}
inline TDateTime Time(int minute, int second = 0)
{
    return DateTime::FromQDateTime(At(minute, second));
}

inline QString Id(int n)
{
    return QStringLiteral("%1").arg(n, 32, 16, QLatin1Char('0'));
}

inline TDB_Message MessageRow(int n, qint32 from, qint32 to, TDateTime when,
                              const QString &content = QStringLiteral("text"))
{
    return {.MSGID = Id(n),
            .MSGTYPE = 0,
            .MSGLEVEL = 0,
            .CONTENT = content,
            .FONT = "font",
            .SENDER_USERID = from,
            .SENDER_NICKNAME = "nick",
            .SENDER_ACTUALNAME = "actual",
            .RECEIVER_USERID = to,
            .RECEIVER_NICKNAME = "rnick",
            .RECEIVER_ACTUALNAME = "ractual",
            .SENDTIME = when};
}

} // namespace USERDBRows
