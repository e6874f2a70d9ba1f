#pragma once
// Unit VTUI_RichEdit, copy and paste of the chat input. A copy that holds a
// picture offers our own format (XML: one element per character, each
// picture with its id, code and file) and plain text with each picture as
// its file. A paste takes, in this order, our own format, HTML (its text and
// its local pictures), a picture (saved as a JPEG in a private folder) and a
// list of files (the pictures among them); anything else is plain text.
// Every picture pasted from outside our own format goes through
// OnCheckImageFile, which gives it its id; one left without an id (0, an
// emotion's) is not inserted.

#include <QDateTime>
#include <QString>

class QImage;
class QMimeData;
class TVTRichEdit;

// Our own clipboard format.
inline constexpr const char *RichEditClipboardFormat = "application/x-velotalk-richedit";

// The copy of the range [cpMin, cpMax): our format and plain text when it
// holds a picture; null otherwise (the control's own copy serves).
QMimeData *GetRichEditClipboardData(const TVTRichEdit &edit, int cpMin, int cpMax);
// Whether the paste below takes data.
bool CanPasteRichEditData(const QMimeData &data);
// Pastes data over the selection; false when none of its kinds applied
// (the control's own plain-text paste serves then).
bool PasteRichEditData(TVTRichEdit &edit, const QMimeData &data);

// ---- Pasted pictures: a folder of this user only (mode 0700), files made
// exclusively with mode 0600. They live until the program's next start.

// The folder (under the user's cache folder unless set).
QString PastedImageFolder();
void SetPastedImageFolder(const QString &folder);
// When this program started.
QDateTime ProgramStartTime();
// Deletes the files of the folder last changed before `before`; the number
// deleted. Run once at start (and before the first paste of a run).
int CleanPastedImageFolder(const QDateTime &before = ProgramStartTime());
// Saves the picture as "{GUID}.jpg" (quality 85) in the folder: its path,
// empty (reported) on failure.
QString SavePastedImage(const QImage &image);
