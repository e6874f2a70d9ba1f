#include "GroupChatMenus.h"

#include "ChatFormBase.h"
#include "GroupChatTalk.h"
#include "GroupMemberList.h"
#include "GroupShareFilesPage.h"
#include "OfferedFiles.h"
#include "ShareFileRows.h"
#include "TranscriptMenu.h"
#include "VTBugReport.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_RichEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QKeyEvent>
#include <QMimeData>

namespace
{

} // namespace

bool InsertOfferedPicture(TVTRichEdit &edit, const QString &file)
{
    quint32 id = 0;
    QString code;
    if (edit.OnCheckImageFile)
        edit.OnCheckImageFile(&edit, id, code, file);
    return id != 0 && edit.InsertImage(file, id);
}

TGroupChatMenus::TGroupChatMenus(TChatFormBase &form, TGroupShareFilesPage &page,
                                 TGroupChatTalk *talk, TGroupMemberPage *members, const char *unit)
    : QObject(&form), FForm(form), FPage(page), FTalk(talk), FMembers(members), FUnit(unit)
{
    FTranscript = new TTranscriptMenu(
        form, [this](const char *method, const std::function<void()> &body) { Run(method, body); });
    FTranscript->Attach();
    BuildInputMenu();
    BuildUserMenu();
    BuildShareFilesMenu();
    TVTChatBox *box = form.ChatBox();
    box->OnCustomBeforeNavigate2 = [this](QObject *, const QString &url) {
        FPage.HandleShareLink(url);
    };
    box->OnUserIdPopMenu = [this](QObject *, int userId) {
        Run("ChatBoxUserIdPopMenu", [&] {
            if (PrepareUserMenu(userId))
                FUserMenu->Popup(QCursor::pos());
        });
    };
    TVTRichEdit *input = form.InputBox();
    input->OnPopupContextMenu = [this](QObject *) {
        Run("edtInputBoxPopupContextMenu", [&] {
            PrepareInputMenu();
            FInputMenu->popup(QCursor::pos());
        });
    };
    input->installEventFilter(this);
    // The tool bar's "上传文件" uploads a file to the shelf.
    if (auto *upload = form.findChild<TVTSpeedButton *>(QStringLiteral("btnInsertFiles")))
        upload->OnClick = [this](QObject *) {
            Run("acUploadFileExecute", [&] { FPage.UploadChosenFile(); });
        };
    for (QWidget *target :
         {static_cast<QWidget *>(input->viewport()),
          static_cast<QWidget *>(box->WebBrowser()->viewport()), static_cast<QWidget *>(&form)}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
}

TGroupChatMenus::~TGroupChatMenus() = default;

void TGroupChatMenus::Run(const char *method, const std::function<void()> &body) const
{
    RunReported(FUnit, method, body);
}

QAction *TGroupChatMenus::AddAction(TVTPopupMenu *menu, const char *name, const QString &caption,
                                    void (TGroupChatMenus::*slot)())
{
    return AddCommand(menu, name, caption, [this, slot] { (this->*slot)(); });
}

QAction *TGroupChatMenus::AddCommand(TVTPopupMenu *menu, const char *name, const QString &caption,
                                     std::function<void()> act)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(QLatin1String(name));
    connect(action, &QAction::triggered, this, [this, name, act = std::move(act)] {
        if (act)
            Run(name, act);
    });
    return action;
}

QAction *TGroupChatMenus::Action(const QString &name) const
{
    for (TVTPopupMenu *menu : {TranscriptMenu(), FInputMenu, FUserMenu, FShareFilesMenu})
        for (QAction *action : menu->actions())
            if (action->objectName() == name)
                return action;
    return nullptr;
}

// ---- The transcript.

TVTPopupMenu *TGroupChatMenus::TranscriptMenu() const
{
    return FTranscript->Menu();
}

void TGroupChatMenus::PrepareTranscriptMenu(const QString &picture)
{
    FTranscript->Prepare(picture);
}

bool TGroupChatMenus::SavePictureAs()
{
    return FTranscript->SavePictureAs();
}

// ---- The input.

void TGroupChatMenus::BuildInputMenu()
{
    FInputMenu = new TVTPopupMenu(&FForm);
    FInputMenu->setObjectName(QStringLiteral("pmInputBox"));
    TVTRichEdit *input = FForm.InputBox();
    AddCommand(FInputMenu, "acInputBox_Cut", QStringLiteral(u"剪切"), [input] { input->cut(); });
    AddCommand(FInputMenu, "acInputBox_Copy", QStringLiteral(u"复制"), [input] { input->copy(); });
    AddCommand(FInputMenu, "acInputBox_Paste", QStringLiteral(u"粘贴"), [this, input] {
        input->paste();
        if (const QMimeData *data = QApplication::clipboard()->mimeData())
            OfferPasted(*data);
    });
    AddCommand(FInputMenu, "acInputBox_SelectAll", QStringLiteral(u"全选"),
               [input] { input->selectAll(); });
    AddCommand(FInputMenu, "acInputBox_Clear", QStringLiteral(u"清空"),
               [input] { input->clear(); });
    FInputMenu->addSeparator();
    // Pictures and files go into the message (the shelf's upload is the
    // tool bar's).
    AddCommand(FInputMenu, "acInputBox_InsertImages", QStringLiteral(u"插入图片"), [this] {
        if (FTalk)
            FTalk->InsertChosenImages();
    });
    AddCommand(FInputMenu, "acInputBox_InsertFiles", QStringLiteral(u"插入文件"), [this] {
        if (FTalk)
            FTalk->InsertChosenFiles();
    });
}

// ---- A user's link in the transcript.

void TGroupChatMenus::BuildUserMenu()
{
    FUserMenu = new TVTPopupMenu(&FForm);
    FUserMenu->setObjectName(QStringLiteral("pmChatBox_UserId"));
    AddCommand(FUserMenu, "acSendGroupMessage", QStringLiteral(u"发送即时消息"), [this] {
        if (FMembers && FUserTarget > 0)
            FMembers->zvMembersDblClickZone(FUserTarget);
    });
    // Sending SMS from these windows is not offered.
    AddCommand(FUserMenu, "acSendSMS", QStringLiteral(u"发送短信"), {})->setVisible(false);
    FUserMenu->addSeparator();
    AddCommand(FUserMenu, "acAddToContacts", QStringLiteral(u"添加为联系人"),
               [this] { MemberAction(&TGroupMemberPage::acAddToContactsExecute); });
    AddCommand(FUserMenu, "acViewMemberInfo", QStringLiteral(u"查看资料"),
               [this] { MemberAction(&TGroupMemberPage::acViewMemberInfoExecute); });
}

bool TGroupChatMenus::PrepareUserMenu(qint32 userId)
{
    FUserTarget = userId > 0 ? userId : 0;
    return FUserTarget > 0;
}

void TGroupChatMenus::MemberAction(void (TGroupMemberPage::*action)())
{
    // The member actions act on the link's user, not on the member list's
    // last menu target.
    if (!FMembers || FUserTarget <= 0)
        return;
    FMembers->SetMenuTarget(FUserTarget);
    (FMembers->*action)();
}

// ---- The shared-files button's menu.

void TGroupChatMenus::BuildShareFilesMenu()
{
    FShareFilesMenu = new TVTPopupMenu(&FForm);
    FShareFilesMenu->setObjectName(QStringLiteral("pmShareFiles"));
    AddCommand(FShareFilesMenu, "acUploadFile", QStringLiteral(u"上传文件"),
               [this] { FPage.UploadChosenFile(); });
    AddCommand(FShareFilesMenu, "acUploadDirectory", QStringLiteral(u"上传文件夹"),
               [this] { FPage.UploadChosenFolder(); });
    AddCommand(FShareFilesMenu, "acOpenShareFilesSavePath", QStringLiteral(u"打开共享文件下载目录"),
               [this] { FPage.OpenSavePath(); });
}

void TGroupChatMenus::PopUpShareFilesMenu(const QWidget &button)
{
    FShareFilesMenu->Popup(button.mapToGlobal(QPoint(0, button.height())));
}

void TGroupChatMenus::PrepareInputMenu()
{
    const bool selected = FForm.InputBox()->textCursor().hasSelection();
    Action(QStringLiteral("acInputBox_Cut"))->setVisible(selected);
    Action(QStringLiteral("acInputBox_Copy"))->setVisible(selected);
    const QMimeData *data = QApplication::clipboard()->mimeData();
    Action(QStringLiteral("acInputBox_Paste"))->setVisible(data && !data->formats().isEmpty());
}

void TGroupChatMenus::OfferPasted(const QMimeData &data)
{
    FPage.OfferPaths(OfferedPaths(data), nullptr);
}

void TGroupChatMenus::OfferDropped(const QMimeData &data)
{
    TVTRichEdit *input = FForm.InputBox();
    FPage.OfferPaths(OfferedPaths(data),
                     [input](const QString &file) { InsertOfferedPicture(*input, file); });
}

bool TGroupChatMenus::eventFilter(QObject *watched, QEvent *event)
{
    return OfferedFilesEvent(
        *this, [this] { return FForm.InputBox(); }, watched, event,
        {.Dropped =
             [this](const QMimeData &data) { Run("WMDropFiles", [&] { OfferDropped(data); }); },
         .Pasted =
             [this](const QMimeData &data) {
                 Run("edtInputBoxKeyPress", [&] { OfferPasted(data); });
             }});
}

TGroupChatMenus *AttachGroupChatMenus(TChatFormBase &form, TGroupShareFilesPage &page,
                                      TGroupChatTalk *talk, TGroupMemberPage *members,
                                      const char *unit)
{
    return new TGroupChatMenus(form, page, talk, members, unit);
}
