#pragma once
// The context menu of a conversation window's transcript ("pmChatBox"):
// "复制", "全选", "清屏", and over a picture "另存为..." and "添加到表情".
// The picture under the pointer is kept per menu, so an entry never acts on
// a picture picked in another window.
//
// Main thread only.

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class TChatFormBase;
class TVTPopupMenu;

class TTranscriptMenu : public QObject
{
public:
    // run: the window's error report around each entry.
    using TRun = std::function<void(const char *method, const std::function<void()> &body)>;
    TTranscriptMenu(TChatFormBase &form, TRun run);

    TVTPopupMenu *Menu() const { return FMenu; }
    // An entry by its object name (acChatBox_Copy, ...); null when none.
    QAction *Action(const QString &name) const;

    // Hooks the transcript's right click: the picture under the pointer,
    // then the menu.
    void Attach();
    // Sets the picture the entries act on (empty: none) and shows the
    // picture entries only for a picture file that exists.
    void Prepare(const QString &picture);
    const QString &Picture() const { return FPicture; }

    // The picture when there is one (left as it was when it cannot be
    // loaded), else the selection.
    void Copy();
    // Empties the transcript down to its warning line; the history stays.
    void Clear();
    // Saves the picture where the user chooses, adding its extension when
    // the chosen name has none; false when nothing was written.
    bool SavePictureAs();
    void AddPictureToEmotions();

private:
    QAction *AddEntry(const char *name, const QString &caption, const char *method,
                      std::function<void()> act);

    TChatFormBase &FForm;
    TRun FRun;
    TVTPopupMenu *FMenu;
    QAction *FSeparator = nullptr;
    QString FPicture;
};
