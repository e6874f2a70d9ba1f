#include "FileTransAnswers.h"

#include "ShareShelf.h"
#include "ShellPrompts.h"
#include "VTCore_Common.h"
#include "VTCore_CommonFiles.h"
#include "VTCore_FileTrans.h"

#include <QStandardPaths>

void AcceptFileTransOffer(TFileTransManager &manager, QWidget *parent, const TFileTransCopy &copy,
                          const QString &savePath, bool keepOfferedExtension)
{
    const QString target = AcceptTarget(savePath, copy);
    if (target.isEmpty())
        return SaveFileTransOfferAs(manager, parent, copy, keepOfferedExtension);
    manager.AcceptFile(copy.Sid, true, target);
}

void SaveFileTransOfferAs(TFileTransManager &manager, QWidget *parent, const TFileTransCopy &copy,
                          bool keepOfferedExtension)
{
    const QString sid = copy.Sid;
    manager.PrepareAcceptFile(sid);
    QString target;
    if (copy.IsDir) {
        target = ShellPrompts().ChooseFolder(parent, QStringLiteral(u"请选择存放目录:"),
                                             GetMyDocumentsDir());
    } else {
        const QString documents =
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        const QString preset = SafeJoinPath(documents, LocalShareName(copy.FileNameOrDir));
        target = ShellPrompts().ChooseSaveFile(parent, QString(), preset, QStringLiteral("*.*"));
        if (keepOfferedExtension)
            target = ForceOfferedExtension(target, copy.FileNameOrDir);
    }
    // The session may have gone while the dialog showed, which the manager
    // ignores.
    if (!target.isEmpty())
        manager.AcceptFile(sid, true, target);
}
