#pragma once
// Unit MessageBoxHintFrm: the summary of the message box beside the
// taskbar: one row per entry (icon, caption, number of items), "忽略所有"
// and "查看全部". One window, made at the first call and kept; it hides
// shortly after the pointer left both the window and the point it was opened
// from, and at once when the message box empties.
//
// The desktop's trays report no hover: the tray icon's activation opens it
// at the cursor. Where the taskbar lies comes from the screen's geometry
// against its work area.

#include "VTUI_FormFamily.h"
#include "VTUI_ListView.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

class IDialogWizard;
class TClientSession;
class TMsgBoxDisplayItem;
class TMsgBoxItem;
class TVTLabel;
class TZone;

inline constexpr const char *MessageBoxHintFrmUnit = "MessageBoxHintFrm";

// Opens the window of a message-box item by its kind (conversations, the
// request and answer windows, SMS); system messages open nothing. The
// item's read state is left as it is.
void OpenMsgBoxItem(IDialogWizard &wizard, const TMsgBoxItem &item);

// The taskbar's edge codes.
enum TTaskBarEdge : int { tbeBottom = 0, tbeTop = 1, tbeLeft = 2, tbeRight = 3 };

// Where the taskbar lies, from the screen's geometry and its work area (the
// panel is the side where they differ). Pure functions; rectangles are in
// screen coordinates.
class TTaskBarPosition
{
public:
    // The panel's rectangle, relative to the screen's top-left; empty (all
    // zero) when the work area is the whole screen.
    static QRect GetTaskBarRect(const QRect &screen, const QRect &available);
    // Bottom when the panel's top is below 0, else right when its left is
    // right of 0, else left when it reaches the screen's bottom, else top.
    static int GetTaskBarEdge(const QRect &screen, const QRect &available);
    // The panel's height (bottom, top) or width (left, right).
    static int GetTaskBarSize(const QRect &screen, const QRect &available);
    // The window's top-left: centred on anchor along the taskbar, 2 pixels
    // off it, pushed back inside the screen at both ends.
    static QPoint GetHintPosition(const QPoint &anchor, int width, int height, const QRect &screen,
                                  const QRect &available);
};

// The window's height for count rows.
int MessageBoxHintHeight(int count);

using TMsgBoxDisplayItemPtr = std::shared_ptr<TMsgBoxDisplayItem>;

// What the summary needs of the desktop; tests give their own. Empty
// members fall back to the pointer and the screens.
struct TMessageBoxHintHost {
    std::function<QPoint()> CursorPos;
    // The screen's geometry and work area at a point.
    std::function<QRect(const QPoint &point)> ScreenGeometry;
    std::function<QRect(const QPoint &point)> AvailableGeometry;
};

class TfrmMessageBoxHint : public TVTHintForm
{
public:
    static constexpr int DesignWidth = 189;
    static constexpr int RowHeight = 22;
    static constexpr int RowSpace = 2;

    explicit TfrmMessageBoxHint(TClientSession &session, TMessageBoxHintHost host = {},
                                QWidget *parent = nullptr);
    ~TfrmMessageBoxHint() override;

    TVTListView *zvItems;
    TVTLabel *lblIgnoreAll;
    TVTLabel *lblViewAll;
    QTimer tmrAutoHide;
    QTimer tmrCheckMouse;

    QPoint TriggerPoint;
    QPoint AnchorPoint;
    int LastEdge = 0;
    int LastCount = -1;

    void ShowAt(const QPoint &P);
    void RefreshItems(bool ShowIt);
    void OnMsgBoxBeforeChange();
    void OnMsgBoxAfterChange();
    // The timers' ticks (tests call them).
    void tmrCheckMouseTimer();
    void tmrAutoHideTimer();
    void lblIgnoreAllClick();
    void lblViewAllClick();
    // Opens the entry's newest item by its kind through the facade.
    void OpenDisplayItem(const TMsgBoxDisplayItem &Entry);
    // The entries the rows show, in row order.
    const std::vector<TMsgBoxDisplayItemPtr> &Entries() const { return FEntries; }
    void zvItemsClickZone(TZone *zone);

protected:
    void InitFormParams() override;
    void DrawCustomClient(QPainter &graphics, const QRect &client, const QRect &whole) override;

private:
    void ClearZones();
    // The message box's display entries, in list order; none without one.
    std::vector<TMsgBoxDisplayItemPtr> DisplayItems() const;
    QImage ItemIcon(const TMsgBoxItem &item) const;
    // The count after a row's caption.
    void DrawCount(QPainter &graphics, const TListRow &row, const QRect &rect);

    TClientSession &FSession;
    const TMessageBoxHintHost FHost;
    // The rows' entries; a zone holds its index here, never a pointer.
    std::vector<TMsgBoxDisplayItemPtr> FEntries;
    TVTListModel FRows;
};

// Opens (the first time, makes with host) the summary at P, in screen
// coordinates.
void ShowMessageBoxHint(TClientSession &session, const QPoint &P,
                        const TMessageBoxHintHost &host = {});
// The summary window, or null before the first call.
TfrmMessageBoxHint *MessageBoxHintForm();
// Frees the summary window (the program's end; tests).
void FreeMessageBoxHint();
