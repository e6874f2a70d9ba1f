#include "TranscriptMenu.h"

#include "AddEmotionFrm.h"
#include "ChatFormBase.h"
#include "ChatWarningLine.h"
#include "ShareFileRows.h"
#include "ShellPrompts.h"
#include "VTCore_LandingFile.h"
#include "VTUI_ChatBox.h"
#include "VTUI_PopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QFile>
#include <QFileInfo>
#include <QImage>

TTranscriptMenu::TTranscriptMenu(TChatFormBase &form, TRun run)
    : QObject(&form), FForm(form), FRun(std::move(run)), FMenu(new TVTPopupMenu(&form))
{
    FMenu->setObjectName(QStringLiteral("pmChatBox"));
    AddEntry("acChatBox_Copy", QStringLiteral(u"复制"), "acChatBox_CopyExecute",
             [this] { Copy(); });
    AddEntry("acChatBox_SelectAll", QStringLiteral(u"全选"), "acChatBox_SelectAllExecute",
             [this] { FForm.ChatBox()->SelectAll(); });
    AddEntry("acChatBox_Clear", QStringLiteral(u"清屏"), "acChatBox_ClearExecute",
             [this] { Clear(); });
    FSeparator = FMenu->addSeparator();
    FSeparator->setObjectName(QStringLiteral("miChatBox_IsImage_Line"));
    AddEntry("acChatBox_SaveAs", QStringLiteral(u"另存为..."), "acChatBox_SaveAsExecute",
             [this] { SavePictureAs(); });
    AddEntry("acChatBox_AddEmotion", QStringLiteral(u"添加到表情"), "acChatBox_AddEmotionExecute",
             [this] { AddPictureToEmotions(); });
}

QAction *TTranscriptMenu::AddEntry(const char *name, const QString &caption, const char *method,
                                   std::function<void()> act)
{
    QAction *action = FMenu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, [this, method, act = std::move(act)] {
        if (FRun)
            FRun(method, act);
        else
            act();
    });
    return action;
}

QAction *TTranscriptMenu::Action(const QString &name) const
{
    for (QAction *action : FMenu->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

void TTranscriptMenu::Attach()
{
    TVTChatBox *box = FForm.ChatBox();
    box->OnPopupMenu = [this, box](QObject *) {
        const auto show = [&] {
            const QPoint global = QCursor::pos();
            Prepare(box->ImageFileAt(box->WebBrowser()->viewport()->mapFromGlobal(global)));
            FMenu->popup(global);
        };
        if (FRun)
            FRun("ChatBoxPopupMenu", show);
        else
            show();
    };
}

void TTranscriptMenu::Prepare(const QString &picture)
{
    FPicture = picture;
    const bool shown = IsMenuPicture(picture);
    FSeparator->setVisible(shown);
    Action(QStringLiteral("acChatBox_SaveAs"))->setVisible(shown);
    Action(QStringLiteral("acChatBox_AddEmotion"))->setVisible(shown);
}

void TTranscriptMenu::Copy()
{
    if (FPicture.isEmpty()) {
        FForm.ChatBox()->Copy();
        return;
    }
    const QImage image(FPicture);
    if (image.isNull())
        throw std::runtime_error("the picture cannot be loaded: " + FPicture.toStdString());
    QApplication::clipboard()->setImage(image);
}

void TTranscriptMenu::Clear()
{
    FForm.ChatBox()->ClearChatItems();
    AddChatBoxHtml_Warning(*FForm.ChatBox());
}

bool TTranscriptMenu::SavePictureAs()
{
    if (!IsMenuPicture(FPicture))
        return false;
    const QFileInfo source(FPicture);
    QString target =
        ShellPrompts().ChooseSaveFile(&FForm, QStringLiteral(u"另存为"), source.fileName(),
                                      QStringLiteral(u"图片文件 (*.") + source.suffix() + u')');
    if (target.isEmpty())
        return false;
    if (QFileInfo(target).suffix().isEmpty())
        target += u'.' + source.suffix();
    // The chooser asked before an existing file is replaced; a link or
    // anything but a regular file in its place is not.
    QFile picture(FPicture);
    return picture.open(QIODevice::ReadOnly) && TLandingFile::Store(target, picture.readAll());
}

void TTranscriptMenu::AddPictureToEmotions()
{
    if (IsMenuPicture(FPicture))
        OpenAddEmotionForm(FForm.Session(), FPicture);
}
