#pragma once
// Unit ZVS_Contacts: the contacts page of the main window's contacts view.
// Contact groups are the root zones, their contacts the children. Groups
// keep the manager's order except that the user's own groups between the
// first two and the last one are sorted by name; contacts are sorted by the
// chosen sort type, online contacts moved to the front. A group blinks
// while one of its contacts does.
//
// Zones hold (kind, id); every act reads the group or contact again from
// the contact manager. Presence is a sort key here: a push marks the
// contact's group and each marked group is sorted once before the next
// paint, however many pushes came in one turn. Main thread only.

#include "ContactMarks.h"
#include "ContactReads.h"
#include "NameOrder.h"
#include "RowMenus.h"
#include "VTBugReport.h"
#include "VTUI_RowActivation.h"
#include "ZVS_Base.h"

#include <QHash>
#include <QSet>
#include <QTimer>
#include <functional>
#include <optional>

class IDialogWizard;
class TClientSession;
class TContactManager;
class TCurrentUser;

inline constexpr const char *ZVS_ContactsUnit = "ZVS_Contacts";

// A contact's collation keys, kept between sorts.
struct TContactKeys {
    TNameKey Name, UserName;
};

// The view style kept in the user's options.
struct TContactsStyle {
    bool LargeShow = true;
    bool ShowUserId = false;
    int SortType = 0; // 0 default order, 1 by account id, 2 by name
    bool operator==(const TContactsStyle &) const = default;
};

// What the contacts view uses of the rest of the program beyond the session
// (its contacts, own user and stored style).
struct TContactsViewLinks {
    IDialogWizard *Wizard = nullptr;
    std::function<IRowMenus *()> Menus;
};

class TZVS_Contacts : public TZVS_Base, public IVTRowActivation
{
public:
    static constexpr int GroupKind = 0;
    static constexpr int ContactKind = 1;
    static constexpr int GroupHeight = 26;
    static constexpr int LargeHeight = 56;
    static constexpr int SmallHeight = 30;
    // Fills on the session's LoggedIn (see InitZVS).
    static constexpr bool FillsOnLogin = true;

    TZVS_Contacts(TClientSession &session, TVTZoneView *owner, TContactsViewLinks links);

    void SetLinks(TContactsViewLinks links) { FLinks = std::move(links); }

    // Reads the style and fills the page from the contact manager.
    void InitWhenLoginSuccess();

    const TContactsStyle &Style() const { return FStyle; }
    void SetLargeShow(bool value);
    void SetShowUserId(bool value);
    void SetSortType(int value);
    void ToggleStrangerGroup();
    void ToggleBlackListGroup();

    // Sorts the marked groups now (done before the next paint otherwise).
    void SortMarkedGroups();

    static bool IsContact(const TZone *zone) { return zone && zone->Data.Kind == ContactKind; }
    // Geometry (C: the frame corner size).
    static TRect FaceSquare(const TRect &zone, bool large, int corner);

    // ---- IVTRowActivation: group rows ("0:<group id>", with their counts)
    // and contact rows ("1:<user id>"), while the page shows.
    bool RowsShown() const override;
    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;
    bool PointAtFace(const QString &key) override;
    std::optional<QRect> RowPlace(const QString &key) override;

protected:
    void OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnSelectZone(TZoneSender sender, TZone *zone, const TRect &rect, bool selected) override;
    void OnBlinkZone(TZoneSender sender, TZone *zone, const TRect &rect) override;
    void OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y) override;
    void OnClientPopup(TZoneSender sender, int x, int y) override;
    void OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                    const QRect &rect) override;
    void OnPaintTimer(TZoneSender sender, TZone *zone, const TRect &rect, bool &handle,
                      bool &redraw) override;
    void OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y,
                       int &hitTest) override;

private:
    TErrorSite Site(const char *method) const;
    TContactManager *Contacts() const;
    quint8 OwnStatus() const;
    TContactsViewState ViewState() const;
    int ContactHeight(const TZone &zone) const;
    void Repaint();
    void SaveViewStyle();

    // Zone upkeep; each under the zone-list lock.
    void Fill();
    void Reconcile();
    TZone *AddGroupZone(TZoneList &zones, int index, qint32 groupId);
    TZone *AddContactZone(TZone &group, qint32 userId);
    void RemoveGroupZone(TZoneList &zones, TZone *group);
    // Runs change on the zones under the lock, as one update of the view.
    void ChangeZones(const std::function<void(TZoneList &)> &change);
    void RemoveGroup(qint32 groupId);
    void RemoveContact(qint32 userId);
    void SortGroups(TZoneList &zones);
    void SortContacts(TZone &group);
    void SortAll();
    void MarkGroupOf(const QList<qint64> &userIds);
    void Blink(qint32 userId, bool blinking);
    void StopAllBlink();
    TZone *GroupZone(TZoneList &zones, qint32 groupId) const;
    TZone *ContactZone(TZoneList &zones, qint32 userId) const;
    // The contact row of key ("1:<user id>") with its place built; null
    // for another key or a contact without a row.
    TZone *BuiltContactZone(TZoneList &zones, const QString &key);
    void ToggleGroup(qint32 groupId);

    // Drawing (ContactRows.cpp).
    void DrawGroup(QPainter &graphics, TZone &zone, const QRect &rect);
    void DrawContact(QPainter &graphics, TZone &zone, const QRect &rect);
    bool Large(const TZone &zone) const { return FStyle.LargeShow || zone.Selected(); }

    TClientSession &FSession;
    TContactsViewLinks FLinks;
    TContactsStyle FStyle;
    TNameOrder FOrder;
    TNameOrder FGroupOrder{TNameOrder::Ordinal};
    // Collation keys by user id, made again only when a name changes.
    QHash<qint32, TContactKeys> FKeys;
    // The group zone each contact zone is in, by user id.
    QHash<qint32, qint32> FGroupOf;
    // Groups to sort before the next paint.
    QSet<qint32> FMarked;
    QTimer FSortTimer;
    TContactMarks FMarks;
};

// The contact order of one group: by sort type (0 order index larger first,
// then name, then user name; 1 user id; 2 name), then online contacts
// stably to the front. keys: the collation keys by user id, refreshed
// where a name changed.
void SortContactItems(std::vector<TContactSortItem> &items, int sortType, const TNameOrder &order,
                      QHash<qint32, TContactKeys> &keys);

// Puts the view's one instance on page (made on the first call); null
// detaches it.
TZVS_Contacts *InitZVS_Contacts(TClientSession &session, TVTZonePage *page,
                                TContactsViewLinks links = {});
