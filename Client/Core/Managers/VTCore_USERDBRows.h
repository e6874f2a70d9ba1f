#pragma once
// The rows of the history tables, as the writes take them and the page reads
// hand them out: one field per column, named after the column and in column
// order. Columns() lists the fields in that order for the generic row writer
// and reader; a backup row has the fields of its live twin. Callers fill rows
// with designated initialisers, so no two values can change places unseen.

#include "DateTime.h"

#include <QString>
#include <tuple>

// Which twin of a table a row goes to: the client's own record (live) or the
// cache of the server's history (backup).
enum class THistoryCopy { Live, Backup };

struct TDB_Message {
    QString MSGID;
    quint8 MSGTYPE = 0;
    quint8 MSGLEVEL = 0;
    QString CONTENT; // deciphered
    QString FONT;
    qint32 SENDER_USERID = 0;
    QString SENDER_NICKNAME;
    QString SENDER_ACTUALNAME;
    qint32 RECEIVER_USERID = 0;
    QString RECEIVER_NICKNAME;
    QString RECEIVER_ACTUALNAME;
    TDateTime SENDTIME = 0;

    static constexpr auto Columns()
    {
        using R = TDB_Message;
        return std::tuple{&R::MSGID,
                          &R::MSGTYPE,
                          &R::MSGLEVEL,
                          &R::CONTENT,
                          &R::FONT,
                          &R::SENDER_USERID,
                          &R::SENDER_NICKNAME,
                          &R::SENDER_ACTUALNAME,
                          &R::RECEIVER_USERID,
                          &R::RECEIVER_NICKNAME,
                          &R::RECEIVER_ACTUALNAME,
                          &R::SENDTIME};
    }
};
struct TDB_BackupMessage : TDB_Message {
};

// A group or a room message: the two tables differ only in the name of the
// column that holds the chat's id (GROUPID, ROOMID), which CHATID stands for.
struct TDB_ChatMessage {
    QString MSGID;
    qint32 CHATID = 0;
    qint32 MSGLEVEL = 0;
    QString CONTENT;
    QString FONT;
    qint32 SENDER_USERID = 0;
    QString SENDER_NICKNAME;
    QString SENDER_ACTUALNAME;
    TDateTime SENDTIME = 0;

    static constexpr auto Columns()
    {
        using R = TDB_ChatMessage;
        return std::tuple{
            &R::MSGID,         &R::CHATID,          &R::MSGLEVEL,          &R::CONTENT, &R::FONT,
            &R::SENDER_USERID, &R::SENDER_NICKNAME, &R::SENDER_ACTUALNAME, &R::SENDTIME};
    }
};
struct TDB_GroupMessage : TDB_ChatMessage {
};
struct TDB_GroupBackupMessage : TDB_GroupMessage {
};
struct TDB_RoomMessage : TDB_ChatMessage {
};
struct TDB_RoomBackupMessage : TDB_RoomMessage {
};

struct TDB_SMSMsg {
    QString MSGID;
    qint32 FLAG = 0;
    qint32 USERID = 0;
    QString MOBILE;
    QString CONTENT;
    qint32 STATUS = 0;
    TDateTime SENDTIME = 0;

    static constexpr auto Columns()
    {
        using R = TDB_SMSMsg;
        return std::tuple{&R::MSGID,   &R::FLAG,   &R::USERID,  &R::MOBILE,
                          &R::CONTENT, &R::STATUS, &R::SENDTIME};
    }
};
struct TDB_BackupSMSMsg : TDB_SMSMsg {
};

struct TDB_SysMsg {
    qint64 SID = 0;
    qint32 MSGTYPE = 0;
    qint32 CATEGORYID = 0;
    QString CATEGORY;
    QString TITLE;
    QString CONTENT;
    QString LINK;
    qint32 READED = 0;
    qint32 SENDER = 0;
    TDateTime SENDTIME = 0;

    static constexpr auto Columns()
    {
        using R = TDB_SysMsg;
        return std::tuple{&R::SID,     &R::MSGTYPE, &R::CATEGORYID, &R::CATEGORY, &R::TITLE,
                          &R::CONTENT, &R::LINK,    &R::READED,     &R::SENDER,   &R::SENDTIME};
    }
};
