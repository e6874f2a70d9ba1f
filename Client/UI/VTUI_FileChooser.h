#pragma once
// Unit VTUI_FileChooser: the file and folder chooser every window opens.
// Always Qt's own dialog, never the desktop's, which would speak the
// desktop's language: the program speaks Chinese throughout. Qt's dialog
// takes its sizes and dates from the desktop's locale and has no Chinese
// for a folder's kind, so a proxy over its list gives those columns in the
// program's words. It opens where ChooserStartFolder says and remembers the
// folder of what was chosen.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

class QFileDialog;
class QWidget;

enum class TChooserMode { OpenFile, OpenFiles, SaveFile, Folder };

struct TChooserRequest {
    TChooserMode Mode = TChooserMode::OpenFile;
    QString Caption;
    // Qt's filter text ("图片 (*.png *.jpg)"); empty: every file.
    QString Filter;
    // The folder to open in (empty: the one remembered); for SaveFile the
    // proposed file name, or a path whose folder to open in.
    QString Start;
};

// The list's texts: a size (1024 bytes a KB), a time, a folder's kind.
QString ChooserSizeText(qint64 bytes);
QString ChooserTimeText(const QDateTime &time);
QString ChooserFolderKind();

// The dialog for request, not shown.
std::unique_ptr<QFileDialog> CreateFileChooser(QWidget *parent, const TChooserRequest &request);

// Shows the dialog modally; the chosen paths, empty when cancelled (or when
// parent went meanwhile).
QStringList RunFileChooser(QWidget *parent, const TChooserRequest &request);
