#pragma once
// The chat window's transfer page: a green status line over the rows of the
// transfers with the peer, newest first. The page only shows; the window
// acts on a row's links (ChatFrmFiles.cpp). Rows are keyed by sid: a row
// never holds the engine's session.
//
// Object names: pnlTransmitFiles_Bottom, lblTransmitFilesText, zvFileTrans
// (rows keyed by sid for a script). Main thread only.

#include "FileTransRows.h"
#include "ShareFileRows.h"

#include <QWidget>
#include <functional>
#include <vector>

class TShareFilesView;

// The picture behind a transfer's row by its state: offered (0) the hover
// picture, accepted (1) and moving (2) the selection picture, finished none.
TShareRowGround FileTransGround(quint8 state);
class TVTLabel;

class TFileTransPage : public QWidget
{
public:
    explicit TFileTransPage(QWidget *parent = nullptr);

    // Replaces every row (newest first).
    void SetRows(std::vector<TFileTransCopy> copies);
    // A new row on top, or the row of the copy's sid changed.
    void Insert(TFileTransCopy copy);
    // False when no row shows the copy's sid.
    bool Update(TFileTransCopy copy);
    bool Remove(const QString &sid);

    const std::vector<TFileTransCopy> &Rows() const { return FRows; }
    const TFileTransCopy *Row(const QString &sid) const;
    bool AnyUnfinished() const;
    QString StatusText() const;

    TShareFilesView *View() const { return FView; }
    TVTLabel *StatusLabel() const { return FStatus; }

    // A link of sid's row was clicked: its index and what it asks for.
    std::function<void(const QString &sid, TFileTransAction action)> OnAction;

private:
    void UpdateStatus();

    std::vector<TFileTransCopy> FRows;
    TVTLabel *FStatus = nullptr;
    TShareFilesView *FView = nullptr;
};
