#pragma once
// Unit ViewAddrLstItemFrm: one address-list card in a window of its own
// (frmViewAddrLstItem), one window per card id. "修改" runs the card checks
// with the card itself left out, sends every field trimmed and closes; the
// list changes when the server confirms. A second open of the same card
// brings its window forward with any unsaved edits kept.

#include "AddrLstCardFields.h"
#include "AddrLstLinks.h"
#include "VTUI_FormFamily.h"

class TClientSession;
class TVTButton;

inline constexpr const char *ViewAddrLstItemFrmUnit = "ViewAddrLstItemFrm";

class TfrmViewAddrLstItem : public TVTToolForm
{
public:
    TfrmViewAddrLstItem(TClientSession &session, TAddrLstLinks links);

    TAddrLstCardFields Fields;
    TVTButton *btnOK, *btnCancel;

    qint32 ItemId() const { return FItemId; }
    // Shows the card: its id, the caption "通讯录 - " and the name, every
    // field as stored.
    void LoadData(qint32 itemId, const TAddrLstCard &card);
    void btnOKClick();

private:
    TClientSession &FSession;
    TAddrLstLinks FLinks;
    qint32 FItemId = 0;
};

TfrmViewAddrLstItem *FindViewAddrLstItemForm(qint32 ItemId);
// Nothing for an id the address book does not hold.
void OpenViewAddrLstItemForm(TClientSession &session, qint32 ItemId, TAddrLstLinks links = {});
void CloseAllViewAddrLstItemForms();
