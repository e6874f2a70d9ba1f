#pragma once
// The commands of a group or room window that are not sending: the
// transcript's menu (copy, select all, clear, save a picture as, add it to
// the emotions), the input box's menu, the share links of the transcript,
// and the paths a paste or a drop offers for the shared files.
//
// Main thread only.

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMimeData;
class TChatFormBase;
class TGroupShareFilesPage;
class TVTPopupMenu;
class TVTRichEdit;

class TGroupChatMenus : public QObject
{
public:
    TGroupChatMenus(TChatFormBase &form, TGroupShareFilesPage &page);
    ~TGroupChatMenus() override;

    TVTPopupMenu *TranscriptMenu() const { return FTranscriptMenu; }
    TVTPopupMenu *InputMenu() const { return FInputMenu; }
    // An action of either menu by its object name (acChatBox_Copy, ...).
    QAction *Action(const QString &name) const;

    // Sets the picture the transcript's menu acts on (empty: none) and
    // shows its picture entries only for a picture file that exists.
    void PrepareTranscriptMenu(const QString &picture);
    // Cut and copy only over a selection, paste only when the clipboard
    // holds anything.
    void PrepareInputMenu();

    // The transcript's actions.
    void CopyTranscript();
    void ClearTranscript();
    // Saves the picture where the user chooses, adding its extension when
    // the chosen name has none; false when nothing was written.
    bool SavePictureAs();
    void AddPictureToEmotions();

    // A paste of data into the input (its own paste takes the pictures);
    // the other files are offered for the shared files.
    void OfferPasted(const QMimeData &data);
    // A drop: pictures go into the input, the other files are offered.
    void OfferDropped(const QMimeData &data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildTranscriptMenu();
    void BuildInputMenu();
    QAction *AddAction(TVTPopupMenu *menu, const char *name, const QString &caption,
                       void (TGroupChatMenus::*slot)());
    void Run(const char *method, const std::function<void()> &body) const;

    TChatFormBase &FForm;
    TGroupShareFilesPage &FPage;
    TVTPopupMenu *FTranscriptMenu = nullptr;
    TVTPopupMenu *FInputMenu = nullptr;
    QAction *FPictureSeparator = nullptr;
};

// Makes the window's menus and hooks its transcript, input and drops; they
// live as long as the window.
TGroupChatMenus *AttachGroupChatMenus(TChatFormBase &form, TGroupShareFilesPage &page);
// A picture file into the input with the id its window gives it; false when
// the window gives none.
bool InsertOfferedPicture(TVTRichEdit &edit, const QString &file);
