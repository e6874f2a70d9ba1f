#pragma once
// Unit PopupForm_MsgBoxFrm: "消息盒子", the popup under the main window's
// message-box button. One row per peer for unread messages (one-to-one,
// group, discussion group, SMS), one row per request or answer, each with
// "打开" and "忽略", and the buttons "打开所有" and "忽略所有".
//
// A row keeps the peer's id and reads what it shows of the contact, group or
// discussion group when the rows load and again when the session reports
// that peer changed (only its rows); it opens by the id, so a record removed
// while the popup is open leaves a row that still opens.
// Peer text is drawn as plain text. It reloads after every change of the
// message box, from the event loop, once the change is complete.
//
// Main thread only.

#include "MsgBoxPeers.h"
#include "VTCore_MsgBoxItems.h"
#include "VTUI_ListView.h"
#include "VTUI_PopupForms.h"
#include "VTUI_RowActivation.h"

#include <QImage>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IDialogWizard;
class TClientSession;
class TVTButton;
class TZone;

inline constexpr const char *PopupForm_MsgBoxFrmUnit = "PopupForm_MsgBoxFrm";

// One row of the popup.
struct TMsgBoxRow {
    quint8 Kind = 0;
    QString Text;
    qint32 UserId = 0; // the sender (kinds 0, 3 to 8, 10)
    QString Time;      // "HH:MM:SS" (kinds 0, 1, 2, 10)
    QString Mobile;    // kind 10
    qint32 GroupId = 0;
    qint32 RoomId = 0;
    bool Accepted = false;
    bool HasContact = false; // kind 10: the sender was a contact at load
};

// The rows for the unread items (newest first; read ones are skipped): one
// per peer for kinds 0, 1, 2 and 10, ending with the oldest unread item's
// text and time, one per item for the other kinds. isContact tells whether
// a user id is a contact.
std::vector<TMsgBoxRow> BuildMsgBoxRows(const std::vector<TMsgBoxItemPtr> &unread,
                                        const std::function<bool(qint32 userId)> &isContact);

// The link under x in a row whose right edge is right: 0 "打开", 1 "忽略",
// -1 none.
int MsgBoxRowHitTest(int x, int right);

class TfrmPopupForm_MsgBox : public TVTSkinPopupForm, public IVTRowActivation
{
public:
    static constexpr int DesignWidth = 282;
    static constexpr int DesignHeight = 111;
    static constexpr int ZoneHeight = 56;

    // wizard: where rows open; null: the program's facade.
    explicit TfrmPopupForm_MsgBox(TClientSession &session, QWidget *owner = nullptr,
                                  IDialogWizard *wizard = nullptr);
    ~TfrmPopupForm_MsgBox() override;

    TVTButton *btnIgnoreAll;
    TVTButton *btnOpenAll;
    TVTListView *zvItems;

    // Rebuilds the rows and zones; with Resize, fits the window to them.
    void LoadData(bool Resize);
    void OpenMsgBoxItemClass(const TMsgBoxRow &Row);
    void IgnoreMsgBoxItemClass(const TMsgBoxRow &Row);
    // Counts the visible rows; the buttons show only when there are some.
    void UpdateUnReadMsgCount();
    // Asks for a reload without resizing, run from the event loop.
    void PostLoadData();

    const std::vector<TMsgBoxRow> &Rows() const { return FRows; }
    int UnReadMsgCount() const { return FUnReadMsgCount; }
    // The zone of row index; null when none.
    TZone *ZoneOf(int index);

    // ---- IVTRowActivation: the shown rows, keyed by kind and row index,
    // with the peer and the newest text; activating one is its double-click.
    std::vector<TVTActivationRow> ActivationRows() const override;
    bool ActivateRow(const QString &key) override;

    void zvItemsClickZone(TZone *zone, int hit);
    void zvItemsDblClickZone(TZone *zone);
    void btnOpenAllClick();
    void btnIgnoreAllClick();

private:
    // The links after a row's own drawing.
    void zvItemsDrawZone(QPainter &graphics, const TZone &zone, const QRect &rect);
    void zvItemsDrawBackground(QPainter &graphics, const QRect &rect);
    // What the view shows of row index.
    TListRow ListRow(size_t index) const;
    // Reads the peers of the rows of kinds again (a change reported).
    void RefreshRows(const std::function<bool(const TMsgBoxRow &)> &named);
    bool StepFace(const TListKey &key, bool selected);
    void HideRow(TZone *zone);
    void zvItemsZoneHitTest(TZone *zone, const QRect &rect, int x, int &hit);
    // The row a zone shows; null when none.
    const TMsgBoxRow *RowOf(const TZone *zone) const;
    TMsgBoxPeer PeerOf(const TMsgBoxRow &row) const;

    TClientSession &FSession;
    IDialogWizard *const FWizard;
    std::vector<TMsgBoxRow> FRows;
    int FUnReadMsgCount = 0;
    TVTListModel FList;
};
