#include "gallery_transfers.h"

#include "ClientSession.h"
#include "FileTransMngFrm.h"
#include "FileTransNotices.h"
#include "KeepFileTransFrm.h"
#include "VTUI_Edits.h"
#include "VTUI_PageControl.h"
#include "gallery_scenes.h"

namespace
{

TFileTransCopy Row(int n, bool sent, quint8 state, bool isDir, bool offline, const QString &name)
{
    TFileTransCopy copy;
    copy.Sid = QStringLiteral("%1").arg(n, 32, 10, QLatin1Char('0'));
    copy.State = state;
    copy.SenderIsMe = sent;
    copy.SenderId = sent ? 1 : 20 + n;
    copy.ReceiverId = sent ? 20 + n : 1;
    const QString peer = n % 2 ? QStringLiteral(u"王芳") : QStringLiteral(u"李明");
    (sent ? copy.ReceiverActualName : copy.SenderActualName) = peer;
    copy.FileNameOrDir = sent ? QStringLiteral("/home/me/") + name : name;
    copy.IsDir = isDir;
    copy.AllFileSize = 1536000 + n * 70000;
    copy.AllFileCount = isDir ? 12 : 1;
    copy.CurrentFileIndex = 4;
    copy.Percent = 20 + n * 7;
    copy.Rate = n % 2 ? 1830.5 : 356.25;
    copy.IsOfflineFiles = offline;
    copy.FileTime = state == 3 ? QStringLiteral("2026-12-14 09:3%1").arg(n) : QString();
    copy.TargetPath = QStringLiteral("/home/me/recv/") + (isDir ? QString() : name);
    return copy;
}

} // namespace

int RenderTransferScenes(TGalleryCamera &camera)
{
    int failures = 0;
    TClientSession session;
    TFileTransWindowLinks links;
    {
        TfrmFileTransMng form(session, links);
        form.zvRecvFiles->SetRows(
            {Row(1, false, 0, false, false, QStringLiteral(u"季度报告.docx")),
             Row(2, false, 0, false, true, QStringLiteral(u"合同扫描件.pdf")),
             Row(3, false, 1, false, false, QStringLiteral("setup-notes.txt")),
             Row(4, false, 2, true, false, QStringLiteral(u"项目资料")),
             Row(5, false, 3, false, true,
                 QStringLiteral(u"<b>会议纪要</b>\n") + QString(80, u'长'))});
        TFileTransCopy savingAs = Row(7, true, 0, false, false, QStringLiteral("design.png"));
        savingAs.PrepareAccept = true;
        form.zvSendFiles->SetRows({Row(6, true, 0, false, false, QStringLiteral("budget.xlsx")),
                                   savingAs,
                                   Row(8, true, 1, false, false, QStringLiteral("photo.jpg")),
                                   Row(9, true, 2, false, true, QStringLiteral("backup.zip")),
                                   Row(10, true, 2, true, false, QStringLiteral("src")),
                                   Row(11, true, 3, true, true, QStringLiteral("docs"))});
        form.pgctrlClient->SetActivePageIndex(ReceivedFilesPage);
        failures += !camera.Save(form, QStringLiteral("transfer-manager-received"));
        form.pgctrlClient->SetActivePageIndex(SentFilesPage);
        failures += !camera.Save(form, QStringLiteral("transfer-manager-sent"));
        form.edtLookup->setText(QStringLiteral(u"没有这个"));
        failures += !camera.Save(form, QStringLiteral("transfer-manager-no-match"));
    }
    {
        TfrmFileTransMng empty(session, links);
        failures += !camera.Save(empty, QStringLiteral("transfer-manager-empty"));
    }
    const struct {
        const char *Scene;
        TFileTransCopy Copy;
    } completed[] = {
        {"transfer-completed-file",
         Row(1, false, 3, false, false, QStringLiteral(u"季度报告.docx"))},
        {"transfer-completed-folder", Row(2, false, 3, true, false, QStringLiteral(u"项目资料"))},
        {"transfer-completed-program", Row(3, false, 3, false, false, QStringLiteral("setup.exe"))},
    };
    for (const auto &scene : completed) {
        TfrmFileTransCompleted notice(session, links);
        notice.LoadData(scene.Copy);
        failures += !camera.Save(notice, QLatin1String(scene.Scene));
    }
    {
        TfrmFileTransCancelOrRefuse notice(session, links);
        notice.Refused = true;
        notice.LoadData(Row(4, true, 0, true, false, QStringLiteral(u"项目资料")));
        failures += !camera.Save(notice, QStringLiteral("transfer-refused"));
    }
    {
        TfrmKeepFileTrans hint(session, links);
        failures += !camera.Save(hint, QStringLiteral("keep-transfer-hint"));
    }
    return failures;
}
