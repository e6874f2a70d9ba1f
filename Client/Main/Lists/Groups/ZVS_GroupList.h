#pragma once
// The group and room list views (units ZVS_Groups and ZVS_Rooms): the
// user's groups or discussion groups as rows under one header zone on a
// page of the main window's group tab. They follow the session's group
// notices, raise the toasts about membership and ownership, blink a row
// (and the header) while a message waits, open the conversation on a
// double click and pop the data module's menus. One class template serves
// both: the side type holds every difference.
//
// Zones hold (kind, id); every use reads the record again, so no zone
// outlives its record, also across a login's refill. Main thread only.

#include "ClientSession.h"
#include "GroupListReads.h"
#include "GroupToasts.h"
#include "RowMenus.h"
#include "VTBugReport.h"
#include "VTUI_RowActivation.h"
#include "ZVS_ConversationList.h"

#include <functional>
#include <optional>

class IDialogWizard;
class TGroupManager;
class TRoomManager;
struct TGroupSide;
struct TRoomSide;

// The style both views share (the groups' two configuration keys).
struct TGroupViewStyle {
    bool LargeShow = true;
    int SortType = 1; // 0 by name, 1 by id
};

// What the group and room views use of the rest of the program beyond the
// session (which gives the records, the users' names and the stored style).
struct TGroupViewLinks {
    IDialogWizard *Wizard = nullptr;
    std::function<IRowMenus *()> Menus;
};

template <class Side> class TZVS_GroupList : public TZVS_ConversationList, public IVTRowActivation
{
public:
    static constexpr bool Room = Side::Room;
    static constexpr int HeaderKind = 1;
    static constexpr int RecordKind = 2;
    static constexpr int HeaderHeight = 26;
    static constexpr int LargeHeight = 56;
    static constexpr int SmallHeight = 30;

    TZVS_GroupList(TClientSession &session, TVTZoneView *owner, TGroupViewLinks links);

    // Fills the page from the manager with the stored style.
    void InitWhenLoginSuccess();
    bool LargeShow() const { return FStyle.LargeShow; }
    int SortType() const { return FStyle.SortType; }
    void SetLargeShow(bool value);
    void SetSortType(int value);
    // The record of the last context menu (kept when it goes).
    std::optional<qint32> PopupId() const { return FPopupId; }
    void SetLinks(TGroupViewLinks links) { FLinks = std::move(links); }

    // The picture square of a record's row (C: the frame corner size).
    static TRect PictureSquare(const TRect &zone, bool large, int corner);

    // ---- IVTRowActivation: the record rows, keyed by kind and id; the text
    // is the name and the unread count.
    // Only while the page is the view's active one.
    bool RowsShown() const override;
    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;

protected:
    void OnClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnDblClickZone(TZoneSender sender, TZone *zone, const TRect &rect, int hitTest) override;
    void OnSelectZone(TZoneSender sender, TZone *zone, const TRect &rect, bool selected) override;
    void OnBlinkZone(TZoneSender sender, TZone *zone, const TRect &rect) override;
    void OnZonePopup(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y) override;
    void OnClientPopup(TZoneSender sender, int x, int y) override;
    void OnDrawZone(TZoneSender sender, QPainter &graphics, TZone *zone,
                    const QRect &rect) override;
    void OnZoneHitTest(TZoneSender sender, TZone *zone, const TRect &rect, int x, int y,
                       int &hitTest) override;
    void OnAddBtnClick(TZoneSender sender) override;

private:
    using TManager = typename Side::TManager;

    TManager *Manager() const;
    qint32 OwnUserId() const;
    void Notice(TGroupNotice notice, qint32 id, qint64 value);
    void Add(qint32 id);
    void Remove(qint32 id);
    void Blink(std::optional<qint32> id, bool blinking);
    void Toast(TGroupNotice notice, qint32 id, qint64 value);
    void SaveViewStyle();
    void RebuildZoneHeight();
    void SortAllList();
    void OpenChat(qint32 id);
    void PopupClientMenu(int x, int y);
    // The header (first root zone) and a record's zone; null for none.
    static TZone *HeaderZone(TZoneList &zones);
    static TZone *RecordZone(TZoneList &zones, qint32 id);
    void DrawHeader(QPainter &graphics, TZone &zone, const QRect &rect);
    void DrawRecord(QPainter &graphics, TZone &zone, const QRect &rect);

    TGroupViewLinks FLinks;
    TGroupViewStyle FStyle;
    std::optional<qint32> FPopupId;
    TBitmapPtr FLargePicture, FSmallPicture;
};

// The two sides.
struct TGroupSide {
    using TManager = TGroupManager;
    static constexpr bool Room = false;
};
struct TRoomSide {
    using TManager = TRoomManager;
    static constexpr bool Room = true;
};

extern template class TZVS_GroupList<TGroupSide>;
extern template class TZVS_GroupList<TRoomSide>;
using TZVS_Groups = TZVS_GroupList<TGroupSide>;
using TZVS_Rooms = TZVS_GroupList<TRoomSide>;
