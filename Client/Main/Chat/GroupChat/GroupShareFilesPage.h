#pragma once
// The shared-files page of a group or room window: the shelf's entries
// (newest first), this user's uploads and downloads with their progress,
// the upload, refresh and open-folder buttons, and the commands the
// window's transcript and input hand over: the share links and the paths a
// paste or a drop offers. The page keeps sids and reads the shelf again
// whenever it draws or acts.
//
// Object names: zvShareFiles (rows keyed by sid), zvUploadList,
// zvDownloadList, btnUploadShareFile, btnUploadShareDirectory,
// btnRefreshShareFileList, btnOpenDownloadFilesPath.
//
// Main thread only.

#include "ShareFilesView.h"
#include "ShareShelf.h"

#include <QWidget>
#include <functional>

class TClientSession;
class TVTBitBtn;
class TVTPageControl;

// Where the page finds what it uses.
struct TShareFilesPageLinks {
    bool Room = false;
    qint32 Id = 0;
    // The shelf (not owned; lives as long as the page).
    IShareShelf *Shelf = nullptr;
    std::function<qint32()> OwnerId;
    // Adds a line of HTML to the window's transcript.
    std::function<void(const QString &html)> AddNotice;
    // Opens the window's right page on the shared files.
    std::function<void()> ShowPage;
    // The window's error report: the unit and its wrapper.
    std::function<void(const char *method, const std::function<void()> &body)> Run;
};

// The notice pictures (local files the resource manager extracted).
struct TShareNoticePictures {
    QString Warning;
    QString Ok;
};
TShareNoticePictures DefaultShareNoticePictures();
// The question before offered files go to the shared files.
QString ShareUploadQuestion(bool room);

class TGroupShareFilesPage : public QWidget
{
public:
    enum TSheet { ssFiles = 0, ssUploads = 1, ssDownloads = 2 };

    TGroupShareFilesPage(TClientSession &session, TShareFilesPageLinks links,
                         QWidget *parent = nullptr);
    ~TGroupShareFilesPage() override;

    TShareFilesView *Files() const { return FFiles; }
    TShareFilesView *Uploads() const { return FUploads; }
    TShareFilesView *Downloads() const { return FDownloads; }
    TVTPageControl *Sheets() const { return FSheets; }
    int ActiveSheet() const;
    void SetActiveSheet(int sheet);
    TShareNoticePictures Pictures;

    // Fills the three lists from the shelf as it stands.
    void Load();
    // Asks for the shelf's entries again (the list follows the answer).
    void Refresh();

    // The upload roads: the chosen file (or folder) through the facade's
    // chooser, or one path; false when nothing was queued.
    bool UploadChosenFile();
    bool UploadChosenFolder();
    bool UploadPath(const QString &path);
    // Opens the received-files folder.
    void OpenSavePath();

    // A link of the transcript: true when it was a share link (the
    // navigation is then cancelled).
    bool HandleShareLink(const QString &url);
    // Paths a paste or a drop offers: pictures go to insertImage (a drop;
    // null for a paste, whose input takes them itself); when any path is
    // not a picture, one question, and on Yes each non-picture is uploaded.
    // The number of uploads queued.
    int OfferPaths(const QStringList &paths,
                   const std::function<void(const QString &)> &insertImage);

private:
    void Bind();
    void FillEntries();
    void FillJobs(bool upload);
    void UpdateJob(bool upload, const QString &sid);
    void EntryLink(const QString &sid, int link);
    void UploadLink(const QString &sid, int link);
    void DownloadLink(const QString &sid, int link);
    // Downloads the entry to a target of the user's choice (saveAs) or to
    // the received-files folder; report asks for the transcript's line.
    void DownloadEntry(const TShareFileCopy &entry, bool saveAs, bool report);
    // Opens (or reveals) what a job brought down; false when it is gone.
    bool OpenDownloaded(const TShareJobCopy &job, bool folder);
    QString DownloadedPath(const TShareJobCopy &job) const;
    // The received-files folder (ending with '/'; empty: none set).
    QString SavePath() const;
    void Hint(const QString &text);
    void Run(const char *method, const std::function<void()> &body) const;
    qint32 UserId() const;

    TClientSession &FSession;
    TShareFilesPageLinks FLinks;
    TVTPageControl *FSheets = nullptr;
    TShareFilesView *FFiles = nullptr;
    TShareFilesView *FUploads = nullptr;
    TShareFilesView *FDownloads = nullptr;
    TVTBitBtn *FUploadFile = nullptr;
    TVTBitBtn *FUploadFolder = nullptr;
    TVTBitBtn *FRefresh = nullptr;
    TVTBitBtn *FOpenFolder = nullptr;
};
