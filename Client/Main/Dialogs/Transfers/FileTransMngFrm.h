#pragma once
// Unit FileTransMngFrm: the file-transfer manager window, every transfer
// the engine knows on two pages (received, sent), newest first, with the
// answers to offers, cancels, the offline send, removal of finished rows,
// the received item in its folder and a filter. The window keeps copies of
// the sessions keyed by sid and follows the session's transfer signals; it
// changes no row itself: every change follows from the manager.
//
// Object names: frmFileTransMng, pgctrlClient, zvRecvFiles, zvSendFiles,
// zvFileTransMng (both lists' rows keyed by sid, for a script), edtLookup,
// btnBrowsePath, btnClear, btnClose. Main thread only.

#include "DialogParts.h"
#include "FileTransLinks.h"
#include "FileTransMngRows.h"
#include "VTUI_ListView.h"
#include "VTUI_RowActivation.h"

#include <QHash>
#include <functional>
#include <vector>

class TClientSession;
class TFileTransSession;
class TShellButton;
class TVTEdit;
class TVTPageControl;
class TVTTabSheet;

inline constexpr const char *FileTransMngFrmUnit = "FileTransMngFrm";

// One page's list: rows of 56 pixels keyed by sid.
class TFileTransMngView : public TVTListView, public IVTRowActivation
{
public:
    explicit TFileTransMngView(bool sent, QWidget *parent = nullptr);
    ~TFileTransMngView() override;

    bool Sent() const { return FSent; }
    // Replaces every row (newest first).
    void SetRows(std::vector<TFileTransCopy> copies);
    // A new row on top; an existing one of that sid is updated instead.
    void Insert(TFileTransCopy copy);
    // False when no row shows the copy's sid.
    bool Update(TFileTransCopy copy);
    bool Remove(const QString &sid);
    // Hides the rows the text does not match; the count stays.
    void Filter(const QString &text);
    // What the empty list says: that there are no transfers, or that the
    // filter matches none of them; nothing while a row shows.
    QString EmptyText() const;

    int Count() const { return int(FRows.size()); }
    const TFileTransCopy *Row(const QString &sid) const;
    const std::vector<TFileTransCopy> &Rows() const { return FRows; }
    // The rectangle of sid's row after a layout (EnsureBuilt first).
    QRect RowRect(const QString &sid);
    // As a click on the link of that index in sid's row; false when the row
    // shows no such link.
    bool ClickLink(const QString &sid, int index);

    // A link of sid's row was clicked (the row is selected first).
    std::function<void(const QString &sid, int index)> OnLink;

    // ---- IVTRowActivation: keys are sids; activating is the first link.
    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;
    bool RowsShown() const override { return isVisible(); }

private:
    void Rebuild();
    void Reindex();
    int IndexOf(const QString &sid) const;
    // A transfer's row key: its own for as long as it is listed, so a mark
    // stays with it when rows come and go above it.
    qint64 KeyOf(const QString &sid);
    const TFileTransCopy *AtKey(qint64 key) const;
    void DrawRow(QPainter &graphics, const TFileTransCopy &copy, const TZone &zone,
                 const QRect &rect);

    bool FSent;
    QString FFilter;
    std::vector<TFileTransCopy> FRows;
    QHash<QString, int> FIndex;
    QHash<QString, qint64> FKeys;
    QHash<qint64, int> FIndexByKey;
    qint64 FNextKey = 1;
    TVTListModel FModel;
};

class TfrmFileTransMng : public TDialogFrame<TVTToolForm>
{
public:
    TfrmFileTransMng(TClientSession &session, TFileTransWindowLinks links,
                     QWidget *parent = nullptr);
    ~TfrmFileTransMng() override;

    TVTPageControl *pgctrlClient;
    TVTTabSheet *tsRecvFiles;
    TVTTabSheet *tsSendFiles;
    TFileTransMngView *zvRecvFiles;
    TFileTransMngView *zvSendFiles;
    TVTEdit *edtLookup;
    TShellButton *btnBrowsePath;
    TShellButton *btnClear;
    TShellButton *btnClose;

    // Reads every session again and picks the page.
    void LoadData();
    void LookupSessions(const QString &text);
    // The keep-transfer hint, when switched on and a transfer is unfinished.
    void CheckKeepFileTransHint();
    TFileTransMngView *ViewOf(bool sent) const { return sent ? zvSendFiles : zvRecvFiles; }

    void OnClient_NewFileTransSessionExecute(const TFileTransSession &session);
    void OnClient_RemoveFileTransSessionExecute(const TFileTransSession &session);
    void OnClient_RefreshFileTransSessionExecute(const TFileTransSession &session);

    void LinkClicked(bool sent, const QString &sid, int index);
    void btnBrowsePathClick();
    void btnClearClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Bind();
    void SaveAs(const TFileTransCopy &copy);
    void Reread(const QString &sid);
    TFileTransManager *Manager() const;

    TClientSession &FSession;
    TFileTransWindowLinks FLinks;
};

void OpenFileTransMngForm(TClientSession &session, const TFileTransWindowLinks &links = {});
void CloseFileTransMngForm();
TfrmFileTransMng *FileTransMngForm();
