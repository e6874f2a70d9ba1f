#pragma once
// Units FileTransCompletedFrm and FileTransCancelOrRefuseFrm: the corner
// notices of a transfer that ended while no conversation with the peer was
// open. Each keeps a copy of what it shows, never the session; any number
// of them lie at one place, the newest in front. The completed notice opens
// the item or shows it in its folder (a program is only ever shown), and
// stays on top; the other one offers an own transfer again.
//
// Object names: frmFileTransCompleted (edtText, btnOpenFile, btnOpenDir),
// frmFileTransCancelOrRefuse (edtText, btnResendFile, btnClose). Main
// thread only.

#include "FileTransLinks.h"
#include "VTUI_FormFamily.h"

#include <QString>
#include <memory>

class TClientSession;
class TFileTransSession;
class TVTBitBtn;
class TVTRichEdit;
struct TFileTransCopy;

inline constexpr const char *FileTransCompletedFrmUnit = "FileTransCompletedFrm";
inline constexpr const char *FileTransCancelOrRefuseFrmUnit = "FileTransCancelOrRefuseFrm";

// What both notices share: the text over two buttons at the corner.
class TFileTransNotice : public TVTHintForm
{
public:
    TVTRichEdit *edtText;

protected:
    TFileTransNotice(const char *unit, TClientSession &session, TFileTransWindowLinks links,
                     QWidget *parent);
    void InitFormParams() override;
    TVTBitBtn *NewButton(const char *name, const char16_t *caption, int x);
    // Body guarded and reported under the notice's unit.
    void Run(const char *method, const std::function<void()> &body);

    const char *FUnit;
    TClientSession &FSession;
    TFileTransWindowLinks FLinks;
};

class TfrmFileTransCompleted : public TFileTransNotice
{
public:
    TfrmFileTransCompleted(TClientSession &session, TFileTransWindowLinks links,
                           QWidget *parent = nullptr);

    TVTBitBtn *btnOpenFile;
    TVTBitBtn *btnOpenDir;
    QString OpenFilePath;
    QString SelectPath;

    void LoadData(const TFileTransCopy &copy);
    void btnOpenFileClick();
    void btnOpenDirClick();
};

class TfrmFileTransCancelOrRefuse : public TFileTransNotice
{
public:
    TfrmFileTransCancelOrRefuse(TClientSession &session, TFileTransWindowLinks links,
                                QWidget *parent = nullptr);

    TVTBitBtn *btnResendFile;
    TVTBitBtn *btnClose;
    bool Refused = false;
    qint32 PeerUserId = 0;
    QString FileName;

    void LoadData(const TFileTransCopy &copy);
    // A new online offer of the same item to the same receiver.
    void btnResendFileClick();
};

void OpenFileTransCompletedForm(TClientSession &session,
                                const std::shared_ptr<TFileTransSession> &transfer,
                                const TFileTransWindowLinks &links = {});
void OpenFileTransCancelOrRefuseForm(TClientSession &session,
                                     const std::shared_ptr<TFileTransSession> &transfer,
                                     bool refused, const TFileTransWindowLinks &links = {});
void CloseAllFileTransCompletedForms();
void CloseAllFileTransCancelOrRefuseForms();
// The open notices, oldest first.
QList<TfrmFileTransCompleted *> FileTransCompletedForms();
QList<TfrmFileTransCancelOrRefuse *> FileTransCancelOrRefuseForms();
