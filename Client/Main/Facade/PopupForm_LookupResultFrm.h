#pragma once
// Unit PopupForm_LookupResultFrm: the drop-down of the search boxes (the main
// window's, the message manager's, the contact picker's). While the user
// types in the owner's edit (the popup never takes the focus) it lists what
// matches under a head row per category and tells the owner which item was
// clicked. A change the session reports runs the search again; rows reach
// their records only through weak references, read when the rows are made
// (and, for the selected row's animated face, at each step).

#include "ClientSession.h"
#include "LookupSearch.h"
#include "VTUI_ListView.h"
#include "VTUI_PopupForms.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class IDialogWizard;
class TClientSession;
class TZone;
class TZoneList;

// The pictures of the rows: group, room, card, and the small default faces
// (man, man grey, woman, woman grey).
struct TLookupPictures {
    QImage Group, Room, Card;
    std::array<QImage, 4> DefaultFaces;
};
class TfrmPopupForm_LookupResult : public TVTSkinPopupForm
{
public:
    using TSelectItemEvent = std::function<void(TfrmPopupForm_LookupResult *sender,
                                                TLookupItemType itemType, const TLookupItem &item)>;

    // Searches the session's managers.
    TfrmPopupForm_LookupResult(TClientSession &session, QWidget *owner);
    // Searches sources; session reports their changes.
    TfrmPopupForm_LookupResult(TClientSession &session, QWidget *owner,
                               const TLookupSources &sources);
    ~TfrmPopupForm_LookupResult() override;

    static constexpr int EmptyClientHeight = 26;
    static constexpr TColor HintTextColor = 0x808080;
    static constexpr TColor DetailTextColor = 0x7F7F7F;

    // Stores the keyword and searches.
    void SetInputText(const QString &text);
    void DoLookup();

    const QString &Keyword() const { return FKeyword; }
    const TLookupResults &Results() const { return FResults; }
    // Whether texts are still being prepared ahead of the keystrokes.
    bool PreparingAhead() const { return FPrepareTimer.isActive(); }
    const TLookupSearch &Search() const { return FSearch; }
    TVTListView *ZoneView() const { return zvItems; }
    // The text drawn over an empty list ("" while rows show).
    QString HintText() const;

    bool IncludeAddressList() const { return FOptions.IncludeAddressList; }
    void SetIncludeAddressList(bool value) { FOptions.IncludeAddressList = value; }
    bool IncludeOthers() const { return FOptions.IncludeOthers; }
    void SetIncludeOthers(bool value) { FOptions.IncludeOthers = value; }
    bool IncludeGroups() const { return FOptions.IncludeGroups; }
    void SetIncludeGroups(bool value) { FOptions.IncludeGroups = value; }
    bool IncludeRooms() const { return FOptions.IncludeRooms; }
    void SetIncludeRooms(bool value) { FOptions.IncludeRooms = value; }

    TSelectItemEvent OnSelectItem;

    // The item a row shows; null for a head row.
    const TLookupItem *ItemOf(const TZone *zone) const;
    // A click on a zone, as the zone view reports it.
    void zvItemsClickZone(TZone *zone);
    // An item was picked: the popup stays over its place, deaf, until the
    // double click that may have picked it is over, then closes.
    bool Picked() const { return FPicked; }

protected:
    void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The item of a row's key; null for a head row.
    const TLookupItem *ItemOf(const TListKey &key) const;
    bool StepFace(const TListKey &key, bool selected);
    void Rebuild();
    void FitList();
    void ConnectChanges();
    // A change was reported: ids named by it (all with none), or everything
    // after a login or a logout.
    void OnChanged(const TChangedIds &ids, bool everything);
    // Closes the popup once the pick's double click is over.
    void EndPick();

    TClientSession &FSession;
    TLookupSearch FSearch;
    TLookupOptions FOptions;
    QString FKeyword;
    TLookupResults FResults;
    TVTListView *zvItems;
    TVTListModel FRows;
    // Coalesces a burst of change reports into one search.
    QTimer FRelookupTimer;
    TLookupPictures FPictures;
    // Prepares the texts searched in short slices while the main thread is
    // idle, from the popup's creation (a click in the edit) on, so that the
    // first keystroke finds them prepared.
    QTimer FPrepareTimer;
    // After a pick: the rest of its double click lands here, not on the
    // window below.
    bool FPicked = false;
    bool FSecondPress = false;
    QTimer FPickTimer;
};

// The skin's pictures.
TLookupPictures LookupPictures();

// The rows of the results: a head row per category that found anything
// ("联系人(n)" holding department users, then contacts), under it a row per
// item keyed by its kind and its index in the results, showing what its
// record holds now.
std::vector<TListRow> LookupListRows(const TLookupSources &sources, const TLookupResults &results,
                                     const TLookupPictures &pictures);

// The main window's answer to a pick: a conversation with the user, group or
// room, or an SMS conversation with an address-list entry's number; nothing
// for an extra number.
void OpenLookupItem(IDialogWizard &wizard, TLookupItemType itemType, const TLookupItem &item);
