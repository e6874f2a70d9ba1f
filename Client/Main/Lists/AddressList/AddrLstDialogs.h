#pragma once
// The address list's two modal dialogs: the category picker ("选择通讯录分组",
// frmAddrLstCategory) and the new-entry dialog ("添加通讯录人员",
// frmAddAddrLstItem). A test makes a dialog, fills it and runs btnOKClick
// without a modal loop; the program runs them through the functions below.

#include "AddrLstCardFields.h"
#include "AddressListReads.h"
#include "VTUI_ModalForm.h"

#include <memory>
#include <optional>

class TAddrLstCategoryPicker;
class TClientSession;
class TVTButton;
class TVTLabel;
class TVTZoneView;

inline constexpr const char *SelAddrLstCategoryFrmUnit = "SelAddrLstCategoryFrm";
inline constexpr const char *AddAddrLstItemFrmUnit = "AddAddrLstItemFrm";

class TfrmSelAddrLstCategory : public TVTModalToolForm
{
public:
    // The categories come from the session's address book.
    explicit TfrmSelAddrLstCategory(TClientSession &session);
    ~TfrmSelAddrLstCategory() override;

    // Input: the category the card is in now (-1: none). Output: the one
    // chosen, -1 until OK succeeds.
    qint32 CurrentCategoryId = -1;
    qint32 SelectedCategoryId = -1;

    TVTLabel *lblCaption;
    TVTZoneView *zvCategorys;
    TVTButton *btnOK, *btnCancel;

    void LoadData();
    void btnOKClick();
    // Selects the category zone of id, as a click does; false for none.
    bool SelectCategory(qint32 id);

private:
    TClientSession &FSession;
    TAddrLstTreeCopy FTree;
    TAddrLstCategoryPicker *FPicker;
};

class TfrmAddAddrLstItem : public TVTModalToolForm
{
public:
    // The checks read the session's address book.
    explicit TfrmAddAddrLstItem(TClientSession &session);

    TAddrLstCardFields Fields;
    TVTButton *btnOK, *btnCancel;

    // The checks; OK when they pass (a refusal keeps the dialog open).
    void btnOKClick();
    // What the getters return: every text trimmed, the sex the combo index.
    TAddrLstCard Card() const { return Fields.Card(); }

private:
    TClientSession &FSession;
};

// The modal dialogs as the program shows them, over the session's address
// book; nothing when cancelled.
std::optional<qint32> SelectAddrLstCategory(TClientSession &session, qint32 currentCategoryId);
std::optional<TAddrLstCard> AddAddrLstItem(TClientSession &session);
