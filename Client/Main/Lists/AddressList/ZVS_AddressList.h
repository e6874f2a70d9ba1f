#pragma once
// Unit ZVS_AddressList: the user's address book as a tree of categories and
// cards on the second page of the main window's contacts view. Categories
// come before cards on every level, each block by name; at the top level the
// default category (id 0) goes first. The page follows the address book's
// notices, a card's SMS button and a double click open an SMS window for its
// mobile number, and the add button adds a card, asking for a category when
// the top level holds two nodes or more.
//
// Zones hold (kind, id); names and counts are copies read again at every
// notice. Main thread only.

#include "AddrLstLinks.h"
#include "AddressListReads.h"
#include "ClientSession.h"
#include "RowMenus.h"
#include "VTUI_RowActivation.h"
#include "ZVS_Base.h"

#include <optional>

class TListPages;
class TNameOrder;

inline constexpr const char *ZVS_AddressListUnit = "ZVS_AddressList";

class TZVS_AddressList : public TZVS_Base, public IVTRowActivation
{
public:
    static constexpr int CategoryKind = 0;
    static constexpr int ItemKind = 1;
    static constexpr int ZoneHeight = 28;
    static constexpr int LevelIndent = 10;
    static constexpr int SmsReserve = 40;
    // The main window refills it after each login (see InitZVS).
    static constexpr bool FillsOnLogin = false;

    TZVS_AddressList(TClientSession &session, TVTZoneView *owner, TAddrLstLinks links);

    // Fills the page again from the address book (after a login).
    void InitWhenLoginSuccess();
    void SetLinks(TAddrLstLinks links) { FLinks = std::move(links); }
    const TAddrLstTreeCopy &Tree() const { return FTree; }

    // The add button's work (also what the page's add button runs).
    void AddItem();

    // ---- IVTRowActivation: the cards at any depth, while the page shows.
    bool RowsShown() const override;
    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;

protected:
    void OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y) override;
    void OnClientPopup(TZoneSender sender, int x, int y) override;
    void OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                    const QRect &rect) override;
    void OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y,
                       int &hitTest) override;
    void OnAddBtnClick(TZoneSender sender) override;

private:
    TAddressListManager *AddressList() const;
    void Notice(TAddrLstNotice notice, qint32 id, const TChangedIds &cardIds);
    // Adds a zone for the node under the category zone of categoryId, or
    // at the top level for 0 or when there is none; sorts that list.
    void PlaceNode(TZoneList &zones, int kind, qint32 id, qint32 categoryId);
    void Repaint();
    void OpenSms(qint32 itemId);
    void Popup(TTargetKind kind, qint64 id, int x, int y);
    void DrawCategory(QPainter &graphics, const TZone &zone, const QRect &rect);
    void DrawItem(QPainter &graphics, const TZone &zone, const QRect &rect);

    TClientSession &FSession;
    TAddrLstLinks FLinks;
    TAddrLstTreeCopy FTree;
    TBitmapPtr FUserImage, FSmsImage;
};

// Puts the view's one instance on page (made on the first call, with the
// page's zone view as its owner; moved on later calls); null detaches it.
TZVS_AddressList *InitZVS_AddressList(TClientSession &session, TVTZonePage *page,
                                      TAddrLstLinks links = {});
// The address-list page in the main window's registry.
void RegisterAddressListPage(TListPages &pages, TClientSession &session, TAddrLstLinks links);

// ---- The tree's order and lookups, shared with the category picker.
// Categories before cards, each block by name; at the top level (a list
// without a parent) the last category of id 0 first.
void SortAddrLstZones(TZoneList &zones, const TAddrLstTreeCopy &tree, const TNameOrder &order);
// The first zone of kind and id in pre-order; null for none.
TZone *FindAddrLstZone(TZoneList &zones, int kind, qint64 id);
// Adds a zone per shape node, recursively, each list sorted; categories
// collapsed (expanded: open), cards only when withItems.
void LoadAddrLstZones(TZoneList &zones, const std::vector<TAddrLstShapeNode> &shapes,
                      const TAddrLstTreeCopy &tree, const TNameOrder &order, bool withItems,
                      bool expanded);
