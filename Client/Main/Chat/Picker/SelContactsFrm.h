#pragma once
// Unit SelContactsFrm: the contact picker ("选择联系人", frmSelContacts), the
// modal dialog in which the user picks people for another window (members
// of a group, receivers of a multi-send message or of an SMS). Left: the
// organisation, the contact groups and, in SMS mode, the address list, with
// a lookup box above them; right: the people picked so far. Windows reach it
// through the facade's PickContacts.
//
// The picker holds copies of the lists (TContactPicker). A contact removed
// while it is open leaves its group and the picked list; a logout or a
// forced log-off ends it as Cancel.
//
// Main thread only.

#include "ContactPicker.h"
#include "VTUI_ModalForm.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class TClientSession;
class TfrmPopupForm_LookupResult;
class TVTButton;
class TVTEdit;
class TVTLabel;
class TVTListView;
class TVTSpeedButton;
class TZone;

inline constexpr const char *SelContactsFrmUnit = "SelContactsFrm";

class TfrmSelContacts : public TVTModalToolForm
{
public:
    // Reads the session's lists.
    TfrmSelContacts(TClientSession &session, const TPickContactsOptions &options);
    TfrmSelContacts(TClientSession &session, const TPickContactsOptions &options,
                    TPickerSources sources);
    ~TfrmSelContacts() override;

    TContactPicker &Picker() { return FPicker; }
    TVTListView *AllContactsView() const { return zvAllContacts; }
    TVTListView *SelectedView() const { return zvSelContacts; }
    TVTLabel *SmsHint() const { return lblSmsHint; }
    TVTEdit *LookupEdit() const { return edtLookup; }
    // Null before the first lookup.
    TfrmPopupForm_LookupResult *LookupPopup() const;
    // The answer after OK.
    const TPickedContacts &Result() const { return FResult; }

    // ---- What the user does.
    void ClickTreeNode(qint64 key, bool addAll);
    void ClickSelected(size_t index);
    void edtLookupChange();
    void OnLookupResultPopupFormSelectItem(int itemType, qint64 id);
    void btnOKClick();

private:
    void BuildControls();
    void BindSession();
    void ShowTree();
    void ShowSelected();
    void DrawTreeRow(QPainter &graphics, TZone &zone, const QRect &rect);
    void Run(const char *method, const std::function<void()> &body) const;

    TClientSession &FSession;
    TContactPicker FPicker;
    TPickedContacts FResult;
    TVTListModel FTreeRows, FSelectedRows;
    QPointer<TfrmPopupForm_LookupResult> FLookup;

    TVTEdit *edtLookup = nullptr;
    TVTListView *zvAllContacts = nullptr;
    TVTListView *zvSelContacts = nullptr;
    TVTSpeedButton *btnRight = nullptr;
    TVTLabel *lblSmsHint = nullptr;
    TVTButton *btnOK = nullptr;
    TVTButton *btnCancel = nullptr;
};

// The picker run modally; nothing when cancelled.
std::optional<TPickedContacts> PickContacts(TClientSession &session,
                                            const TPickContactsOptions &options);
