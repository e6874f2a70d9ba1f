#pragma once
// The commands of a group or room window that are not sending: the
// transcript's menu (copy, select all, clear, save a picture as, add it to
// the emotions), the menu of a user's link in the transcript, the input
// box's menu, the shared-files button's menu and the tool bar's upload, the
// share links of the transcript, and the paths a paste or a drop offers for
// the shared files.
//
// Main thread only.

#include <QObject>
#include <QString>
#include <functional>

class QAction;
class QMimeData;
class TChatFormBase;
class TGroupChatTalk;
class TGroupMemberPage;
class TGroupShareFilesPage;
class TTranscriptMenu;
class TVTPopupMenu;
class TVTRichEdit;

class TGroupChatMenus : public QObject
{
public:
    // talk and members (may be null) serve the input's choosers and the
    // user link's member actions; unit names the window in error reports.
    TGroupChatMenus(TChatFormBase &form, TGroupShareFilesPage &page, TGroupChatTalk *talk,
                    TGroupMemberPage *members, const char *unit = "GroupChatFrm");
    ~TGroupChatMenus() override;

    TVTPopupMenu *TranscriptMenu() const;
    TTranscriptMenu &Transcript() const { return *FTranscript; }
    TVTPopupMenu *InputMenu() const { return FInputMenu; }
    TVTPopupMenu *UserMenu() const { return FUserMenu; }
    TVTPopupMenu *ShareFilesMenu() const { return FShareFilesMenu; }
    // An action of any of the menus by its object name (acChatBox_Copy, ...).
    QAction *Action(const QString &name) const;

    // Sets the picture the transcript's menu acts on (TTranscriptMenu).
    void PrepareTranscriptMenu(const QString &picture);
    // Cut and copy only over a selection, paste only when the clipboard
    // holds anything.
    void PrepareInputMenu();
    // Aims the user link's menu at userId; false (no menu) for an id that
    // names nobody.
    bool PrepareUserMenu(qint32 userId);
    qint32 UserMenuTarget() const { return FUserTarget; }
    // The shared-files button's menu below the button.
    void PopUpShareFilesMenu(const QWidget &button);

    // Saves the transcript's picture (TTranscriptMenu::SavePictureAs).
    bool SavePictureAs();

    // A paste of data into the input (its own paste takes the pictures);
    // the other files are offered for the shared files.
    void OfferPasted(const QMimeData &data);
    // A drop: pictures go into the input, the other files are offered.
    void OfferDropped(const QMimeData &data);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildInputMenu();
    void BuildUserMenu();
    void BuildShareFilesMenu();
    void MemberAction(void (TGroupMemberPage::*action)());
    QAction *AddAction(TVTPopupMenu *menu, const char *name, const QString &caption,
                       void (TGroupChatMenus::*slot)());
    // An entry whose act runs under the error report (an empty act: none).
    QAction *AddCommand(TVTPopupMenu *menu, const char *name, const QString &caption,
                        std::function<void()> act);
    void Run(const char *method, const std::function<void()> &body) const;

    TChatFormBase &FForm;
    TGroupShareFilesPage &FPage;
    TGroupChatTalk *FTalk;
    TGroupMemberPage *FMembers;
    const char *FUnit;
    TTranscriptMenu *FTranscript = nullptr;
    TVTPopupMenu *FInputMenu = nullptr;
    TVTPopupMenu *FUserMenu = nullptr;
    TVTPopupMenu *FShareFilesMenu = nullptr;
    qint32 FUserTarget = 0;
};

// Makes the window's menus and hooks its transcript, input and drops; they
// live as long as the window.
TGroupChatMenus *AttachGroupChatMenus(TChatFormBase &form, TGroupShareFilesPage &page,
                                      TGroupChatTalk *talk, TGroupMemberPage *members,
                                      const char *unit = "GroupChatFrm");
// A picture file into the input with the id its window gives it; false when
// the window gives none.
bool InsertOfferedPicture(TVTRichEdit &edit, const QString &file);
