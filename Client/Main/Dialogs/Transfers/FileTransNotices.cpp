#include "FileTransNotices.h"

#include "ClientSession.h"
#include "FileTransMngRows.h"
#include "LocalFiles.h"
#include "VTBugReport.h"
#include "VTCore_FileTrans.h"
#include "VTCore_SystemConfig.h"
#include "VTUI_Btns.h"
#include "VTUI_CornerPosition.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_RichEdit.h"
#include "VTUI_Utils.h"
#include "VTUI_WindowShow.h"
#include "WindowRegistry.h"

namespace
{

// Notices have no key: all go under one.
template <typename Form> TWindowRegistry<int, Form> &Notices(const char *unit)
{
    // Never destroyed: notices may outlive the end of main.
    static auto *registry = new TWindowRegistry<int, Form>(unit);
    return *registry;
}

template <typename Form> void ShowNotice(const char *unit, Form *form)
{
    Notices<Form>(unit).Add(0, form);
    form->move(CornerWindowPosition(form->size()));
    // A notice: it never takes the keyboard from the user's work.
    ShowUnasked(*form, TUnaskedKind::Notice);
    form->repaint();
}

template <typename Form> QList<Form *> OpenNotices(const char *unit)
{
    return Notices<Form>(unit).Forms();
}

} // namespace

// ---- TFileTransNotice.

TFileTransNotice::TFileTransNotice(const char *unit, TClientSession &session,
                                   TFileTransWindowLinks links, QWidget *parent)
    : TVTHintForm(parent), FUnit(unit), FSession(session), FLinks(std::move(links))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(u"文件传输"));
    InitFormParams();
    SetDesignClientSize(261, 152);
    edtText = new TVTRichEdit(this);
    edtText->setObjectName(QStringLiteral("edtText"));
    edtText->setFrameShape(QFrame::NoFrame);
    edtText->setReadOnly(true);
    // The names come from peers: shown as they are, never as markup.
    edtText->setAcceptRichText(false);
    edtText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edtText->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    FontSpec font;
    if (StringToFont(QStringLiteral(u"\"微软雅黑\", 9, [], [000000]"), font, true))
        edtText->setFont(font.ToPointFont());
    placeDesignChild(edtText, 0, 0, 261, 116);
}

void TFileTransNotice::InitFormParams()
{
    TVTHintForm::InitFormParams();
    FBorderIcons = {TBorderIcon::biSystemMenu};
    FShowMaxButton = false;
}

TVTBitBtn *TFileTransNotice::NewButton(const char *name, const char16_t *caption, int x)
{
    auto *button = new TVTBitBtn(this);
    button->setObjectName(QLatin1String(name));
    button->SetCaption(QString::fromUtf16(caption));
    placeDesignChild(button, x, 122, 70, 24, {TAnchor::akRight, TAnchor::akBottom});
    return button;
}

void TFileTransNotice::Run(const char *method, const std::function<void()> &body)
{
    Guarded(TErrorSite{MainPackage, FUnit, method}, body);
}

// ---- TfrmFileTransCompleted.

TfrmFileTransCompleted::TfrmFileTransCompleted(TClientSession &session, TFileTransWindowLinks links,
                                               QWidget *parent)
    : TFileTransNotice(FileTransCompletedFrmUnit, session, std::move(links), parent)
{
    setObjectName(QStringLiteral("frmFileTransCompleted"));
    btnOpenFile = NewButton("btnOpenFile", u"打开文件", 107);
    btnOpenFile->OnClick = [this](QObject *) {
        Run("TfrmFileTransCompleted.btnOpenFileClick", [&] { btnOpenFileClick(); });
    };
    btnOpenDir = NewButton("btnOpenDir", u"打开文件夹", 183);
    btnOpenDir->OnClick = [this](QObject *) {
        Run("TfrmFileTransCompleted.btnOpenDirClick", [&] { btnOpenDirClick(); });
    };
    EnableTopMost();
}

void TfrmFileTransCompleted::LoadData(const TFileTransCopy &copy)
{
    const TSystemConfig *config = FSession.SystemConfig();
    const TFileTransCompletedLook look =
        FileTransCompletedLook(copy, config ? config->FileTransOptions.RenameExecuteFile : true);
    edtText->setPlainText(look.Text);
    OpenFilePath = look.OpenFilePath;
    SelectPath = look.SelectPath;
    btnOpenFile->setVisible(!OpenFilePath.isEmpty());
    btnOpenDir->setVisible(!SelectPath.isEmpty());
    // A sent item offers nothing: the text fills the notice.
    if (SelectPath.isEmpty())
        placeDesignChild(edtText, 0, 0, 261, 152);
}

void TfrmFileTransCompleted::btnOpenFileClick()
{
    // The seam shows a program in its folder rather than run it.
    LocalFiles().Open(OpenFilePath);
    close();
}

void TfrmFileTransCompleted::btnOpenDirClick()
{
    RevealOrOpenFolder(SelectPath);
    close();
}

// ---- TfrmFileTransCancelOrRefuse.

TfrmFileTransCancelOrRefuse::TfrmFileTransCancelOrRefuse(TClientSession &session,
                                                         TFileTransWindowLinks links,
                                                         QWidget *parent)
    : TFileTransNotice(FileTransCancelOrRefuseFrmUnit, session, std::move(links), parent)
{
    setObjectName(QStringLiteral("frmFileTransCancelOrRefuse"));
    btnResendFile = NewButton("btnResendFile", u"重传", 107);
    btnResendFile->OnClick = [this](QObject *) {
        Run("TfrmFileTransCancelOrRefuse.btnResendFileClick", [&] { btnResendFileClick(); });
    };
    btnClose = NewButton("btnClose", u"关闭", 183);
    btnClose->OnClick = [this](QObject *) { close(); };
}

void TfrmFileTransCancelOrRefuse::LoadData(const TFileTransCopy &copy)
{
    PeerUserId = copy.ReceiverId;
    FileName = copy.FileNameOrDir;
    edtText->setPlainText(FileTransCancelOrRefuseText(copy, Refused));
    btnResendFile->setVisible(FileTransMayResend(copy));
}

void TfrmFileTransCancelOrRefuse::btnResendFileClick()
{
    if (TFileTransManager *manager = FSession.FileTrans()) {
        QString sid;
        manager->SendFile(PeerUserId, FileName, sid, false);
    }
    close();
}

// ---- Unit procedures.

void OpenFileTransCompletedForm(TClientSession &session,
                                const std::shared_ptr<TFileTransSession> &transfer,
                                const TFileTransWindowLinks &links)
{
    Guarded({MainPackage, FileTransCompletedFrmUnit, "OpenFileTransCompletedForm"}, [&] {
        if (!transfer)
            return;
        QMutexLocker locker(&FormListLock());
        auto *form = new TfrmFileTransCompleted(session, CompleteFileTransLinks(session, links));
        form->LoadData(CopyFileTransSession(*transfer));
        ShowNotice(FileTransCompletedFrmUnit, form);
    });
}

void OpenFileTransCancelOrRefuseForm(TClientSession &session,
                                     const std::shared_ptr<TFileTransSession> &transfer,
                                     bool refused, const TFileTransWindowLinks &links)
{
    Guarded({MainPackage, FileTransCancelOrRefuseFrmUnit, "OpenFileTransCancelOrRefuseForm"}, [&] {
        if (!transfer)
            return;
        QMutexLocker locker(&FormListLock());
        auto *form =
            new TfrmFileTransCancelOrRefuse(session, CompleteFileTransLinks(session, links));
        form->Refused = refused;
        form->LoadData(CopyFileTransSession(*transfer));
        ShowNotice(FileTransCancelOrRefuseFrmUnit, form);
    });
}

void CloseAllFileTransCompletedForms()
{
    Guarded({MainPackage, FileTransCompletedFrmUnit, "CloseAllFileTransCompletedForms"},
            [] { Notices<TfrmFileTransCompleted>(FileTransCompletedFrmUnit).CloseAll(); });
}

void CloseAllFileTransCancelOrRefuseForms()
{
    Guarded(
        {MainPackage, FileTransCancelOrRefuseFrmUnit, "CloseAllFileTransCancelOrRefuseForms"},
        [] { Notices<TfrmFileTransCancelOrRefuse>(FileTransCancelOrRefuseFrmUnit).CloseAll(); });
}

QList<TfrmFileTransCompleted *> FileTransCompletedForms()
{
    return OpenNotices<TfrmFileTransCompleted>(FileTransCompletedFrmUnit);
}

QList<TfrmFileTransCancelOrRefuse *> FileTransCancelOrRefuseForms()
{
    return OpenNotices<TfrmFileTransCancelOrRefuse>(FileTransCancelOrRefuseFrmUnit);
}
