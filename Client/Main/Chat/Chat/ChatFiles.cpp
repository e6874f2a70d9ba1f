#include "ChatFiles.h"

#include "ChatFrm.h"
#include "ClientSession.h"
#include "DateTime.h"
#include "FileTransAnswers.h"
#include "FileTransPage.h"
#include "LocalFiles.h"
#include "OfferedFiles.h"
#include "ShareFileRows.h"
#include "ShellPrompts.h"
#include "VTBugReport.h"
#include "VTCore_Chat.h"
#include "VTCore_CommonFiles.h"
#include "VTCore_FileTrans.h"
#include "VTCore_ServerInfo.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_ChatBox.h"
#include "VTUI_PageControl.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_Prompts.h"
#include "VTUI_RichEdit.h"
#include "VTUI_WindowShow.h"
#include "uDialogWizard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>

namespace
{

constexpr const char *Unit = "ChatFiles";

QString NameOf(const QString &path)
{
    return QFileInfo(QDir::cleanPath(path.trimmed())).fileName();
}

const char *NoticeWord(TFileNotice kind)
{
    static const char *const words[] = {"in-use",  "empty",     "too-large",
                                        "refused", "cancelled", "completed"};
    return words[int(kind)];
}

} // namespace

TChatFiles::TChatFiles(TfrmChat &form, TChatFilesLinks links)
    : QObject(&form), FForm(form), FLinks(std::move(links))
{
    setObjectName(QStringLiteral("ChatFiles"));
    TVTTabSheet *sheet = FForm.Page(cpTransmitFiles);
    FPage = new TFileTransPage(sheet);
    if (auto *layout = qobject_cast<QBoxLayout *>(sheet->layout()))
        layout->insertWidget(0, FPage, 1);
    FPage->OnAction = [this](const QString &sid, TFileTransAction action) {
        Run("zvTransmitFilesClickZone", [&] { Act(sid, action); });
    };
    BuildMenu();
    if (TVTDropDownButton *button = FForm.HeaderButton(cpTransmitFiles)) {
        // The main part sends files; the arrow shows the menu.
        button->SetHoldDown(false);
        button->OnClick = [this, button](QObject *) {
            Run("btnFileTransClick", [&] {
                if (button->MouseInArrow())
                    FMenu->Popup(button->mapToGlobal(QPoint(0, button->height())));
                else
                    SendChosenFiles();
            });
        };
    }
    TVTRichEdit *input = FForm.InputBox();
    input->installEventFilter(this);
    for (QWidget *target : {static_cast<QWidget *>(input->viewport()),
                            static_cast<QWidget *>(FForm.ChatBox()->WebBrowser()->viewport()),
                            static_cast<QWidget *>(&FForm)}) {
        target->setAcceptDrops(true);
        target->installEventFilter(this);
    }
    // The input menu's paste offers a pasted file list too.
    if (QAction *paste = FForm.InputMenu() ? FForm.InputMenu()->findChild<QAction *>(
                                                 QStringLiteral("acInputBox_Paste"))
                                           : nullptr)
        connect(paste, &QAction::triggered, this, [this] {
            if (const QMimeData *data = QApplication::clipboard()->mimeData())
                Run("acInputBox_PasteExecute", [&] { OfferMimeData(*data); });
        });
    Bind();
}

TChatFiles::~TChatFiles() = default;

void TChatFiles::Run(const char *method, const std::function<void()> &body) const
{
    Guarded(TErrorSite{MainPackage, Unit, method}, body);
}

TFileTransManager *TChatFiles::Manager() const
{
    return FForm.Session().FileTrans();
}

IDialogWizard *TChatFiles::Wizard() const
{
    return FLinks.Wizard ? FLinks.Wizard : DialogWizard();
}

void TChatFiles::BuildMenu()
{
    FMenu = new TVTPopupMenu(&FForm);
    FMenu->setObjectName(QStringLiteral("pmFileTrans"));
    const auto item = [this](const char *name, const char16_t *caption,
                             std::function<void()> action) {
        QAction *added = FMenu->addAction(QString::fromUtf16(caption));
        added->setObjectName(QLatin1String(name));
        connect(added, &QAction::triggered, this,
                [this, name, action = std::move(action)] { Run(name, action); });
    };
    item("acSendFile", u"发送文件", [this] { SendChosenFiles(); });
    item("acSendDir", u"发送文件夹", [this] { SendChosenFolder(); });
    FMenu->addSeparator();
    item("acTransmitFiles", u"文件传输历史记录",
         [this] { FForm.ChangeRightActivePage(cpTransmitFiles); });
    item("acOpenFileTransPath", u"打开文件保存目录", [this] {
        const TSystemConfig *config = FForm.Session().SystemConfig();
        if (config && !config->FileTransOptions.SavePath.isEmpty())
            LocalFiles().Open(config->FileTransOptions.SavePath);
    });
    item("acFileTransSetting", u"文件传输设置", [this] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenConfigForm(QStringLiteral("FileTrans"));
    });
}

void TChatFiles::Bind()
{
    TClientSession &session = FForm.Session();
    const auto on = [this, &session](auto signal,
                                     void (TChatFiles::*handler)(const TFileTransSession *),
                                     const char *method) {
        connect(&session, signal, this, [this, handler, method](const TFileTransSession *s) {
            if (s)
                Run(method, [&] { (this->*handler)(s); });
        });
    };
    on(&TClientSession::FileTransStarted, &TChatFiles::NewSession,
       "OnClient_NewFileTransSessionExecute");
    on(&TClientSession::FileTransRefreshed, &TChatFiles::Refreshed,
       "OnClient_RefreshFileTransSessionExecute");
    on(&TClientSession::FileTransCompleted, &TChatFiles::Completed,
       "OnClient_CompleteFileTransSessionExecute");
    on(&TClientSession::FileTransRefused, &TChatFiles::Refused,
       "OnClient_RefuseFileTransSessionExecute");
    on(&TClientSession::FileTransCancelled, &TChatFiles::Cancelled,
       "OnClient_CancelFileTransSessionExecute");
    on(&TClientSession::FileTransRemoved, &TChatFiles::Removed,
       "OnClient_RemoveFileTransSessionExecute");
}

bool TChatFiles::Mine(const TFileTransCopy &copy) const
{
    return FForm.UserId() != 0 && copy.With(FForm.UserId());
}

// ---- Offering.

void TChatFiles::SendChosenFiles()
{
    const QStringList files = ShellPrompts().ChooseOpenFiles(&FForm, QStringLiteral(u"发送文件"),
                                                             QStringLiteral(u"所有文件(*.*)"));
    if (files.isEmpty())
        return;
    OfferPaths(files, true);
}

void TChatFiles::SendChosenFolder()
{
    const QString folder =
        ShellPrompts().ChooseFolder(&FForm, QStringLiteral(u"请选择一个文件夹:"));
    if (folder.isEmpty())
        return;
    // A folder chosen here is always offered online, without the in-use
    // check.
    switch (FLinks.Checks.Check(folder, false)) {
    case TSendRefusal::None: {
        TFileTransManager *manager = Manager();
        QString sid;
        if (manager && manager->SendFile(FForm.UserId(), folder.trimmed(), sid, false))
            FForm.ChangeRightActivePage(cpTransmitFiles);
        return;
    }
    case TSendRefusal::TooLarge:
        return Refusal(TFileNotice::TooLarge, folder);
    case TSendRefusal::Missing:
        return;
    default:
        return Refusal(TFileNotice::Empty, folder);
    }
}

int TChatFiles::OfferPaths(const QStringList &paths, bool showPage)
{
    int offered = 0;
    for (const QString &path : paths)
        Run("OfferPath", [&] { offered += Offer(path) ? 1 : 0; });
    if (showPage)
        FForm.ChangeRightActivePage(cpTransmitFiles);
    return offered;
}

bool TChatFiles::OfferMimeData(const QMimeData &data)
{
    const QStringList paths = OfferedPaths(data);
    if (paths.isEmpty())
        return false;
    OfferPaths(paths, false);
    return true;
}

bool TChatFiles::Offer(const QString &path)
{
    switch (FLinks.Checks.Check(path, true)) {
    case TSendRefusal::Missing:
        return false;
    case TSendRefusal::InUse:
        Refusal(TFileNotice::InUse, path);
        return false;
    case TSendRefusal::Empty:
        Refusal(TFileNotice::Empty, path);
        return false;
    case TSendRefusal::TooLarge:
        Refusal(TFileNotice::TooLarge, path);
        return false;
    case TSendRefusal::None:
        break;
    }
    TFileTransManager *manager = Manager();
    if (!manager)
        return false;
    const QString trimmed = path.trimmed();
    const bool isFile = QFileInfo(trimmed).isFile();
    const bool offline =
        SendRoadFor(isFile, FForm.LoginStatus(), FForm.MobileStatus()) == TSendRoad::Offline;
    QString sid;
    // An offline file is made without an offer, then goes to the server.
    if (!manager->SendFile(FForm.UserId(), trimmed, sid, offline))
        return false;
    if (offline) {
        manager->SendFileByOffline(sid);
        Reread(sid);
    }
    return true;
}

void TChatFiles::Reread(const QString &sid)
{
    // Calls that change a session without telling: the row reads it again.
    if (TFileTransManager *manager = Manager())
        if (std::optional<TFileTransCopy> copy = FindFileTransCopy(*manager, sid))
            FPage->Update(std::move(*copy));
}

// ---- The page.

void TChatFiles::LoadTransmitFiles()
{
    TFileTransManager *manager = Manager();
    if (!manager)
        return;
    FPage->SetRows(FileTransSessionsWith(*manager, FForm.UserId()));
    if (FPage->AnyUnfinished())
        FForm.ChangeRightActivePage(cpTransmitFiles);
}

void TChatFiles::TryCloseTransmitFilesPage()
{
    const std::vector<bool> &visible = FForm.Pages().Visible;
    if (size_t(cpTransmitFiles) < visible.size() && visible[cpTransmitFiles] &&
        !FPage->AnyUnfinished())
        FForm.CloseRightPage(cpTransmitFiles);
}

void TChatFiles::TryOpenKeepFileTransHint()
{
    const TSystemConfig *config = FForm.Session().SystemConfig();
    TFileTransManager *manager = Manager();
    if (!config || !config->GeneralOptions.KeepFileTransHint || !manager)
        return;
    for (const TFileTransCopy &copy : FileTransSessionsWith(*manager, FForm.UserId()))
        if (!copy.Complete()) {
            if (IDialogWizard *wizard = Wizard())
                wizard->OpenKeepFileTransForm();
            return;
        }
}

void TChatFiles::Act(const QString &sid, TFileTransAction action)
{
    TFileTransManager *manager = Manager();
    // The sid is copied: the call below may free the row that holds it.
    const QString id = sid;
    const std::optional<TFileTransCopy> copy =
        manager ? FindFileTransCopy(*manager, id) : std::nullopt;
    if (!copy)
        return;
    switch (action) {
    case TFileTransAction::SendOffline:
        manager->SendFileByOffline(id);
        return Reread(id);
    case TFileTransAction::Cancel:
        manager->CancelFile(id);
        return TryCloseTransmitFilesPage();
    case TFileTransAction::Remove:
        manager->RemoveCompletedSession(id, true);
        return;
    case TFileTransAction::Accept: {
        const TSystemConfig *config = FForm.Session().SystemConfig();
        AcceptFileTransOffer(*manager, &FForm, *copy,
                             config ? config->FileTransOptions.SavePath : QString(), true);
        return Reread(id);
    }
    case TFileTransAction::SaveAs:
        return SaveAs(*copy);
    case TFileTransAction::Refuse:
        manager->AcceptFile(id, false, QString());
        return TryCloseTransmitFilesPage();
    case TFileTransAction::OpenFolder:
        return OpenFolder(*copy);
    }
}

void TChatFiles::SaveAs(const TFileTransCopy &copy)
{
    TFileTransManager *manager = Manager();
    if (!manager)
        return;
    SaveFileTransOfferAs(*manager, &FForm, copy, true);
    Reread(copy.Sid);
}

void TChatFiles::OpenFolder(const TFileTransCopy &copy)
{
    const TSystemConfig *config = FForm.Session().SystemConfig();
    const QString item =
        ReceivedItemPath(copy, config ? config->FileTransOptions.RenameExecuteFile : true);
    RevealOrOpenFolder(item);
}

void TChatFiles::AskOffline(const QString &sid)
{
    TFileTransManager *manager = Manager();
    const std::optional<TFileTransCopy> copy =
        manager ? FindFileTransCopy(*manager, sid) : std::nullopt;
    // The offer may have been answered or the peer come online meanwhile.
    if (!copy || !AsksOfflineQuestion(*copy, FForm.UserId(), FForm.LoginStatus(),
                                      FForm.MobileStatus(), FForm.ThirdStatus()))
        return;
    const int result =
        Prompts().VTMessageBox(QString::fromUtf16(OfflineQuestionText), mbYesNo, miQuestion);
    switch (OfflineAnswerFor(result)) {
    case TOfflineAnswer::SendOffline:
        manager->SendFileByOffline(sid);
        return Reread(sid);
    case TOfflineAnswer::Wait:
        return;
    case TOfflineAnswer::Cancel:
        manager->CancelFile(sid);
        return TryCloseTransmitFilesPage();
    }
}

void TChatFiles::SendRecord(const TFileTransCopy &copy)
{
    TChatManager *chat = FForm.Session().Chat();
    if (!chat)
        return;
    const TServerInfo *info = FForm.Session().ServerInfo();
    const qint32 ownId = copy.SenderIsMe ? copy.SenderId : copy.ReceiverId;
    const QString content =
        FileTransRecordContent(copy, ownId, FForm.ShowName(), info ? info->ExpDay_OfflineFiles : 0);
    chat->SendMessage(FForm.UserId(), chat->GetNewMsgId(), FileTransRecordMsgType, 0, content,
                      FForm.InputFontText(), QString(),
                      info ? info->GetCurrentServerTime() : DateTime::Now());
}

void TChatFiles::Refusal(TFileNotice kind, const QString &path)
{
    FNotices.append(QLatin1String(NoticeWord(kind)) + u' ' + NameOf(path));
    const TFileRefusal refusal = kind == TFileNotice::InUse   ? TFileRefusal::InUse
                                 : kind == TFileNotice::Empty ? TFileRefusal::Empty
                                                              : TFileRefusal::TooLarge;
    FForm.AddChatBoxHtml_FileRefusal(refusal, path.trimmed());
}

void TChatFiles::Outcome(TFileNotice kind, const TFileTransSession &session)
{
    FNotices.append(QLatin1String(NoticeWord(kind)) + u' ' +
                    FileTransName(CopyFileTransSession(session)));
    if (kind == TFileNotice::Refused)
        FForm.AddChatBoxHtml_RefuseFileTrans(session);
    else if (kind == TFileNotice::Cancelled)
        FForm.AddChatBoxHtml_CancelFileTrans(session);
    else
        FForm.AddChatBoxHtml_CompleteFileTrans(session);
}

// ---- The engine's transfers.

void TChatFiles::NewSession(const TFileTransSession *session)
{
    const TFileTransCopy copy = CopyFileTransSession(*session);
    if (!Mine(copy))
        return;
    FPage->Insert(copy);
    // The question waits until the engine's call has returned: no modal
    // box runs inside it.
    if (AsksOfflineQuestion(copy, FForm.UserId(), FForm.LoginStatus(), FForm.MobileStatus(),
                            FForm.ThirdStatus()))
        QMetaObject::invokeMethod(
            this, [this, sid = copy.Sid] { Run("OfflineQuestion", [&] { AskOffline(sid); }); },
            Qt::QueuedConnection);
    // Back from the task bar, but the keyboard stays where the user types;
    // asking for attention whatever brought it back first (the offer opens
    // the chat before the chat hears of it).
    if (!copy.Complete())
        ShowUnasked(FForm, TUnaskedKind::Restore);
    FForm.ChangeRightActivePage(cpTransmitFiles);
}

void TChatFiles::Refreshed(const TFileTransSession *session)
{
    const TFileTransCopy copy = CopyFileTransSession(*session);
    if (Mine(copy))
        FPage->Update(copy);
}

void TChatFiles::Completed(const TFileTransSession *session)
{
    const TFileTransCopy copy = CopyFileTransSession(*session);
    if (!Mine(copy))
        return;
    FPage->Update(copy);
    Outcome(TFileNotice::Completed, *session);
    TryCloseTransmitFilesPage();
    SendRecord(copy);
}

void TChatFiles::Refused(const TFileTransSession *session)
{
    const TFileTransCopy copy = CopyFileTransSession(*session);
    if (!Mine(copy))
        return;
    Outcome(TFileNotice::Refused, *session);
    TryCloseTransmitFilesPage();
}

void TChatFiles::Cancelled(const TFileTransSession *session)
{
    const TFileTransCopy copy = CopyFileTransSession(*session);
    if (!Mine(copy))
        return;
    Outcome(TFileNotice::Cancelled, *session);
    TryCloseTransmitFilesPage();
}

void TChatFiles::Removed(const TFileTransSession *session)
{
    FPage->Remove(QString(session->SID));
}

// ---- Drops and pastes.

bool TChatFiles::eventFilter(QObject *watched, QEvent *event)
{
    const auto offer = [this](const char *method) {
        return [this, method](const QMimeData &data) { Run(method, [&] { OfferMimeData(data); }); };
    };
    return OfferedFilesEvent(
        *this, [this] { return FForm.InputBox(); }, watched, event,
        {.Dropped = offer("WMDropFiles"), .Pasted = offer("edtInputBoxKeyPress")});
}
