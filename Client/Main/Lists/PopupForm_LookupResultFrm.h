#pragma once
// Unit PopupForm_LookupResultFrm: the drop-down of the search boxes (the main
// window's, the message manager's, the contact picker's). While the user
// types in the owner's edit (the popup never takes the focus) it lists what
// matches under a head row per category and tells the owner which item was
// clicked. A change the session reports runs the search again; rows reach
// their records only through weak references, resolved when drawn.

#include "ClientSession.h"
#include "LookupSearch.h"
#include "VTUI_PopupForms.h"

#include <functional>
#include <memory>
#include <vector>

class IDialogWizard;
class TClientSession;
class TVTZoneView;
class TZone;
class TZoneList;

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
    TVTZoneView *ZoneView() const { return zvItems; }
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

protected:
    void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole) override;

private:
    void zvItemsDrawZone(QPainter &graphics, TZone *zone, const QRect &rect);
    bool ShowsAnimatedFace(const TZone *zone) const;
    void DrawRowBackground(QPainter &graphics, const TZone &zone, const QRect &rect);
    // Draws the face and gives the row's text and grey detail.
    void DrawUserRow(QPainter &graphics, const TZone &zone, const TLookupItem &item,
                     const QRect &face, QString &text, QString &detail);
    void Rebuild();
    void ConnectChanges();
    // A change was reported: ids named by it (all with none), or everything
    // after a login or a logout.
    void OnChanged(const TChangedIds &ids, bool everything);

    TClientSession &FSession;
    TLookupSearch FSearch;
    TLookupOptions FOptions;
    QString FKeyword;
    TLookupResults FResults;
    TVTZoneView *zvItems;
    TBitmapPtr FSelectedImage, FFrameNormalImage, FFrameActiveImage;
    TBitmapPtr FGroupImage, FRoomImage, FCardImage;
    int FFrameCornerSize = 3;
    // Coalesces a burst of change reports into one search.
    QTimer FRelookupTimer;
    // Prepares the texts searched in short slices while the main thread is
    // idle, from the popup's creation (a click in the edit) on, so that the
    // first keystroke finds them prepared.
    QTimer FPrepareTimer;
};

// The rows of the results: a head zone per category that found anything
// ("联系人(n)" holding department users, then contacts), a row per item
// whose Data is its kind and its index in the results.
void FillLookupZones(TZoneList &zones, const TLookupResults &results);

// The main window's answer to a pick: a conversation with the user, group or
// room, or an SMS conversation with an address-list entry's number; nothing
// for an extra number.
void OpenLookupItem(IDialogWizard &wizard, TLookupItemType itemType, const TLookupItem &item);
