#include "HistoryRows.h"

#include "VTCore_ChatMarkup.h"
#include "VTCore_USERDB.h"
#include "VTUI_ChatBox.h"

#include <QDateTime>

namespace
{

constexpr qint32 ImportantLevel = 1;

constexpr quint8 AutoReplyType = 1;

template <class Row, class Read>
THistoryPage ReadPage(Read read, qint32 id, int pageSize, int index)
{
    std::vector<Row> rows;
    THistoryPage page;
    read(id, pageSize, index, rows, page.PageCount);
    page.Rows.assign(rows.begin(), rows.end());
    return page;
}

} // namespace

THistoryPage ReadGroupHistoryPage(TUSERDBManager &history, bool room, THistoryStore store,
                                  qint32 id, int pageSize, int index)
{
    using M = TUSERDBManager;
    const auto bind = [&history](auto method) {
        return [&history, method](auto &&...args) { (history.*method)(args...); };
    };
    const bool roaming = store == THistoryStore::Roaming;
    if (room)
        return roaming ? ReadPage<TDB_RoomBackupMessage>(bind(&M::GetRoomBackupMessages), id,
                                                         pageSize, index)
                       : ReadPage<TDB_RoomMessage>(bind(&M::GetRoomMessages), id, pageSize, index);
    return roaming ? ReadPage<TDB_GroupBackupMessage>(bind(&M::GetGroupBackupMessages), id,
                                                      pageSize, index)
                   : ReadPage<TDB_GroupMessage>(bind(&M::GetGroupMessages), id, pageSize, index);
}

QString HistorySenderText(qint32 senderId, const QString &nickName, const QString &actualName,
                          const THistorySender &sender)
{
    if (sender.SelfId != 0 && senderId == sender.SelfId)
        return sender.SelfName;
    if (sender.ActualName && !actualName.trimmed().isEmpty())
        return actualName;
    return nickName;
}

QString HistoryTimeText(TDateTime sendTime)
{
    // The stored wall time as it is: read as local time, each row would
    // look the time zone up again (a file read of the zone's rules).
    return DateTime::ToQDateTime(sendTime, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

void ShowHistoryRows(TVTChatBox &box, bool room, const std::vector<TDB_ChatMessage> &rows,
                     const THistorySender &sender, const QString &objectFolder)
{
    const auto add = room ? &TVTChatBox::AddRecvRoomMessage : &TVTChatBox::AddRecvGroupMessage;
    const TVTChatBox::TBatch batch(box);
    for (const TDB_ChatMessage &row : rows) {
        const QString objects = ChatMarkup::GetSuperObjectsFromContent(row.CONTENT, objectFolder);
        (box.*add)(HistorySenderText(row, sender), 0, QString(), HistoryTimeText(row.SENDTIME),
                   row.MSGID, row.CONTENT, row.FONT, false, objects,
                   row.MSGLEVEL == ImportantLevel);
    }
}

void ShowHistoryRows(TVTChatBox &box, const std::vector<TDB_Message> &rows,
                     const THistorySender &sender, const QString &objectFolder)
{
    const TVTChatBox::TBatch batch(box);
    for (const TDB_Message &row : rows)
        box.AddRecvMessage(HistorySenderText(row, sender), 0, QString(),
                           HistoryTimeText(row.SENDTIME), row.MSGID, row.CONTENT, row.FONT, false,
                           ChatMarkup::GetSuperObjectsFromContent(row.CONTENT, objectFolder),
                           row.MSGTYPE == AutoReplyType, row.MSGLEVEL == ImportantLevel);
}
