#include "ChatFileTransRules.h"

#include "ShareFileRows.h"
#include "VTCore_BlockJobs.h"
#include "VTCore_CommonFiles.h"
#include "VTUI_CommaText.h"
#include "VTUI_Prompts.h"

#include <QDir>
#include <QFileInfo>

TSendRoad SendRoadFor(bool isFile, quint8 loginStatus, quint8 mobileStatus)
{
    return isFile && loginStatus == 0 && mobileStatus != 0 ? TSendRoad::Offline : TSendRoad::Online;
}

bool AsksOfflineQuestion(const TFileTransCopy &copy, qint32 peer, quint8 loginStatus,
                         quint8 mobileStatus, quint8 thirdStatus)
{
    return !copy.IsDir && copy.SenderIsMe && copy.ReceiverId == peer && copy.State == 0 &&
           !copy.IsOfflineFiles && loginStatus == 0 && mobileStatus == 0 && thirdStatus == 0;
}

TOfflineAnswer OfflineAnswerFor(int modalResult)
{
    if (modalResult == mrYes)
        return TOfflineAnswer::SendOffline;
    return modalResult == mrNo ? TOfflineAnswer::Wait : TOfflineAnswer::Cancel;
}

QString FileTransRecordSentence(const TFileTransCopy &copy, const QString &peerName,
                                qint32 offlineDays)
{
    const QString &n = peerName, &f = copy.FileNameOrDir, &p = copy.TargetPath;
    const bool offline = copy.IsOfflineFiles;
    if (copy.SenderIsMe) {
        if (copy.IsDir)
            return (offline ? QStringLiteral(u"离线文件夹已成功发送给 ")
                            : QStringLiteral(u"文件夹已成功发送给 ")) +
                   n + QStringLiteral(u"。") + f;
        if (!offline)
            return QStringLiteral(u"文件已成功发送给 ") + n + QStringLiteral(u"。") + f;
        if (offlineDays > 0)
            return QStringLiteral(u"离线文件已成功发送给 ") + n + QStringLiteral(u"，服务器暂存") +
                   QString::number(offlineDays) + QStringLiteral(u"天。") + f;
        return QStringLiteral(u"离线文件已成功发送给 ") + n + QStringLiteral(u"。") + f;
    }
    const QString kind = copy.IsDir ? QStringLiteral(u"文件夹") : QStringLiteral(u"文件");
    // An offline item that expired before it came down completes empty.
    if (offline && copy.AllFileSize <= 0)
        return n + QStringLiteral(u" 发送的离线") + kind + QStringLiteral(u" \"") + f +
               QStringLiteral(u"\" 接收失败，已过期！");
    const QString stored = copy.IsDir ? p + f : p;
    return QStringLiteral(u"成功接收 ") + n + QStringLiteral(u" 发送的") +
           (offline ? QStringLiteral(u"离线") : QString()) + kind + QStringLiteral(u"。已存至：") +
           stored;
}

QString FileTransRecordContent(const TFileTransCopy &copy, qint32 ownId, const QString &peerName,
                               qint32 offlineDays)
{
    const QString tag = (copy.SenderIsMe ? QStringLiteral("FileTransNotify_Sender_")
                                         : QStringLiteral("FileTransNotify_Receiver_")) +
                        copy.Sid + QStringLiteral(".txt");
    const QStringList items{copy.Sid,
                            copy.IsDir ? QStringLiteral("-1") : QStringLiteral("0"),
                            QString::number(ownId),
                            QString::number(copy.SenderId),
                            QString::number(copy.ReceiverId),
                            QString::number(copy.AllFileCount),
                            QString::number(copy.AllFileSize),
                            copy.FileNameOrDir};
    return FileTransRecordSentence(copy, peerName, offlineDays) +
           QStringLiteral("[Msg_FileTrans]") + tag + QStringLiteral("[/Msg_FileTrans]") +
           JoinCommaText(items);
}
