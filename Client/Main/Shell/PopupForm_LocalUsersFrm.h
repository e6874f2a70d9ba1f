#pragma once
// Unit PopupForm_LocalUsersFrm: the drop-down of the login window's account
// box, one 26-pixel row per saved account (the engine's order) with its
// user name and a delete button at the right. Choosing a row tells the
// owner and closes the popup; the delete button forgets that account for
// good and shrinks the popup in place.
//
// Rows keep the account's user id (its key in the saved-account list) and
// its login name, never the record: a reload of the list while the popup is
// open cannot leave a row pointing at freed memory.

#include "VTUI_PopupForms.h"
#include "VTUI_Rect.h"

#include <QString>
#include <functional>

class TClientSession;
class TLocalUserManager;
class TVTZoneView;
class TZone;

inline constexpr const char *PopupForm_LocalUsersFrmUnit = "PopupForm_LocalUsersFrm";

// The popup's height for n saved accounts: 28 with none (room for the
// "none" line), 26 per row plus 4, at most nine rows' worth (then it
// scrolls).
int LocalUsersPopupHeight(int count);
// The delete button of the row rect.
TRect LocalUserDeleteButtonRect(const TRect &row);

class TfrmPopupForm_LocalUsers : public TVTSkinPopupForm
{
public:
    explicit TfrmPopupForm_LocalUsers(TClientSession &session, QWidget *owner = nullptr);
    ~TfrmPopupForm_LocalUsers() override;

    static constexpr int RowHeight = 26;

    TVTZoneView *zvItems;

    // Fills the rows from the session's saved accounts.
    void LoadData();
    void ResizeControls();
    // Forgets the row's account (its file is written anew) and removes
    // the row; the popup stays open.
    void DeleteLocalUserZone(TZone *zone);

    // The chosen account (user id 0 before a choice).
    qint32 SelectedUserId() const { return FSelectedUserId; }
    QString SelectedLoginName() const { return FSelectedLoginName; }

    // A row was chosen.
    std::function<void(QObject *sender)> OnSelectLocalUser;
    // An account was forgotten (the owner refreshes what it lists).
    std::function<void(QObject *sender)> OnDeleteLocalUser;

protected:
    void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole) override;

private:
    TLocalUserManager *LocalUsers() const;
    int AccountCount() const;
    void DrawZone(QPainter &graphics, TZone *zone, const QRect &rect);
    void ClickZone(TZone *zone, int hitTest);

    TClientSession &FSession;
    TBitmapPtr FSelectedImage;
    TBitmapPtr FButtonHoverImage;
    TBitmapPtr FButtonDownImage;
    TBitmapPtr FButtonDeleteImage;
    qint32 FSelectedUserId = 0;
    QString FSelectedLoginName;
};
