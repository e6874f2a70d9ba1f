#pragma once
// The file transfers of a one-to-one chat window: offering files and
// folders to the peer (the file button and its menu, drops on the window,
// a file list pasted into the input), the transfer page that follows the
// engine's transfers with the peer, what a click on a row's link does, the
// transcript's notices and the record message the peer gets once a
// transfer completes.
//
// Every offered path passes the same checks (SendFileChecks.h); a refused
// one gets its notice and the others go on. The engine may free a session
// inside a cancel, a refusal or a removal: the page keeps sids, each call
// gets a copied sid, and nothing of the row is read after it.
//
// Object names: pmFileTrans with acSendFile, acSendDir, acTransmitFiles,
// acOpenFileTransPath, acFileTransSetting. Main thread only.

#include "ChatFileTransRules.h"
#include "FileTransRows.h"
#include "SendFileChecks.h"

#include <QObject>
#include <QStringList>
#include <functional>

class IDialogWizard;
class QMimeData;
class TChatManager;
class TFileTransManager;
class TFileTransPage;
class TFileTransSession;
class TServerInfo;
class TSystemConfig;
class TVTPopupMenu;
class TfrmChat;

// What the transfers use beside the window's session; the window's links
// fill it.
struct TChatFilesLinks {
    TSendFileChecks Checks;
    // Null: the program's facade.
    IDialogWizard *Wizard = nullptr;
};

// The notices a transfer writes into the transcript.
enum class TFileNotice { InUse, Empty, TooLarge, Refused, Cancelled, Completed };

class TChatFiles : public QObject
{
public:
    TChatFiles(TfrmChat &form, TChatFilesLinks links);
    ~TChatFiles() override;

    // ---- Offering.
    // "发送文件": the chosen files, then the page.
    void SendChosenFiles();
    // "发送文件夹": the chosen folder (no in-use check), then the page.
    void SendChosenFolder();
    // Checks and offers each path in turn; the number offered.
    int OfferPaths(const QStringList &paths, bool showPage);
    // A drop's or a paste's file list; false when it holds none.
    bool OfferMimeData(const QMimeData &data);

    // ---- The page.
    TFileTransPage *Page() const { return FPage; }
    TVTPopupMenu *Menu() const { return FMenu; }
    // Every transfer with the peer (the transcript is ready).
    void LoadTransmitFiles();
    // Closes the page when it shows and nothing is unfinished.
    void TryCloseTransmitFilesPage();
    // The keep-transfers notice as the window closes with transfers open.
    void TryOpenKeepFileTransHint();
    // What a row's link asks for.
    void Act(const QString &sid, TFileTransAction action);

    // The notices written so far, each as its kind and the item's name
    // ("empty a.txt", "completed docs"), for the tests.
    const QStringList &Notices() const { return FNotices; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildMenu();
    void Bind();
    void Run(const char *method, const std::function<void()> &body) const;
    TFileTransManager *Manager() const;
    IDialogWizard *Wizard() const;
    bool Mine(const TFileTransCopy &copy) const;
    bool Offer(const QString &path);
    void Reread(const QString &sid);
    void SaveAs(const TFileTransCopy &copy);
    void OpenFolder(const TFileTransCopy &copy);
    void AskOffline(const QString &sid);
    void SendRecord(const TFileTransCopy &copy);
    // The transcript's line of a refused path, or of a transfer's end.
    void Refusal(TFileNotice kind, const QString &path);
    void Outcome(TFileNotice kind, const TFileTransSession &session);

    void NewSession(const TFileTransSession *session);
    void Refreshed(const TFileTransSession *session);
    void Completed(const TFileTransSession *session);
    void Refused(const TFileTransSession *session);
    void Cancelled(const TFileTransSession *session);
    void Removed(const TFileTransSession *session);

    TfrmChat &FForm;
    TChatFilesLinks FLinks;
    TFileTransPage *FPage = nullptr;
    TVTPopupMenu *FMenu = nullptr;
    QStringList FNotices;
};
