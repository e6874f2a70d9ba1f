#pragma once
// Unit ViewContactFrm: the read-only profile of another user, one window per
// user id: basic data on one page, the personal photo on another, the face
// beside a page list, and "添加联系人" while the user is not a contact. The
// window keeps only the id and looks the user up again at every change.

#include "ClientSession.h"
#include "VTUI_FormFamily.h"
#include "VTUI_ListModel.h"

class TClientSession;
class TVTButton;
class TVTEdit;
class TVTImageBox;
class TVTListView;
class TVTMemo;
class TVTPageControl;
class TVTPanel;
class TVTTabSheet;

inline constexpr const char *ViewContactFrmUnit = "ViewContactFrm";

// "photo" (any case) gives the photo page (1), anything else the basic page.
int ViewContactPageIndex(const QString &pageName);
// "男", "女", "保密" for 1, 2, 3; empty otherwise.
QString SexText(quint8 sex);

class TfrmViewContact : public TVTToolForm
{
public:
    explicit TfrmViewContact(TClientSession &session);
    ~TfrmViewContact() override;

    TVTImageBox *imgboxFace;
    TVTListView *zvItems;
    TVTPageControl *pgctrlClient;
    TVTTabSheet *tsGeneral, *tbPhoto;
    TVTPanel *pnlGroupText1, *pnlGroupText2;
    TVTEdit *edtNickName, *edtUserId, *edtActualName, *edtSex, *edtDepartName, *edtJobTitle,
        *edtRoomNumber, *edtTelephone, *edtMobile;
    TVTMemo *mmSignature;
    TVTImageBox *imgboxPhoto;
    TVTButton *btnAddContact, *btnClose;

    qint32 UserId() const { return FUserId; }
    void SwitchPage(int index);
    // Fills every field from user (the caption, the texts, face and photo).
    void LoadUser(const TOtherUser &user);
    void btnAddContactClick();

private:
    void Refresh(const TChangedIds &ids);
    void ContactsChanged(const TChangedIds &ids);

    TClientSession &FSession;
    qint32 FUserId = 0;
    TVTListModel FPages;
};

TfrmViewContact *FindViewContactForm(qint32 UserId);
// Nothing for the own id or a user the session does not know.
void OpenViewContactForm(TClientSession &session, qint32 UserId, const QString &PageName);
void CloseAllViewContactForms();
