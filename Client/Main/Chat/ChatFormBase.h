#pragma once
// What every conversation window of the program shares: the transcript with
// its tool bar, input and the close and send buttons under it, the middle
// strip that shows or hides the right page, and the right page's tabs, laid
// out by LayOutChat (ChatLayout.h) from the first show on; the keys (Esc and
// Alt+Q close, Alt+S sends, the user's send key in the input sends and its
// other Enters break the line (ChatSendKeys.h), other Alt keys and a click
// on the window's own surface bring the focus back to the input); the send
// button's menu of send keys; the wheel routed by the pointer's place; the
// skin's changes; and whether the window is the one the user works in (an
// injectable probe).
//
// A window built on it adds its own controls around the shared ones
// (ControlsAligned), its wheel areas (WheelAreas) and what sending means
// (Send). Main thread only.

#include "ChatLayout.h"
#include "DateTime.h"
#include "VTUI_FormFamily.h"

#include <QIcon>
#include <QPointer>
#include <functional>
#include <string>
#include <vector>

class TClientSession;
class TVTBitBtn;
class TVTButton;
class TVTChatBox;
class TVTDropDownButton;
class TVTPageControl;
class TVTLabel;
class TVTPanel;
class TVTPopupMenu;
class TVTRichEdit;
class TVTTabSheet;

inline constexpr const char *ChatFormBaseUnit = "ChatFormBase";

// A line typed while logged out (a lost connection, an ended login): the
// chat manager would drop it, so it is neither shown as sent nor taken from
// the input.
inline constexpr const char16_t *OfflineMessageText = u"您当前处于离线状态，不能发送消息！";

// What the window asks of the desktop; tests give their own.
struct TChatFormSeams {
    // Whether the window is the active one (read reports wait until it is).
    std::function<bool(const QWidget &window)> IsForeground;
    // The available area of the window's screen.
    std::function<QRect(const QWidget &window)> ScreenArea;
};
TChatFormSeams DefaultChatFormSeams();
// Places a new window, sized already: centred in the seams' screen area
// when it is the first of its kind (last null), else a step on from last;
// moved where a window kept on top would lie over its input.
void PlaceNewWindow(QWidget &form, const TChatFormSeams &seams, const QWidget *last);

// A message's time in a transcript: "HH:MM:SS" on the day of now, else
// "YYYY-MM-DD HH:MM:SS".
QString ConversationTimeText(TDateTime time, TDateTime now);
// A window's method as the error report names it: "TfrmRoomChat.LoadData"
// for unit "RoomChatFrm" and method "LoadData"; a name holding its class
// already stays as it is.
std::string FormMethodName(const char *unit, const char *method);
// Runs body; an exception is reported with unit and FormMethodName.
void RunReported(const char *unit, const char *method, const std::function<void()> &body);

// A name label that reads as a link: underlined while the pointer is on it,
// its other font settings kept.
void UnderlineWhileHovered(TVTLabel *label);
// A picture of the resource package as an icon (null when it has none).
QIcon PackageIcon(const QString &name);

class TChatFormBase : public TVTChatForm
{
public:
    // pageMinWidths: the least width of each right page, page 0 first.
    TChatFormBase(TClientSession &session, std::vector<int> pageMinWidths, TChatFormSeams seams,
                  QWidget *parent = nullptr);
    ~TChatFormBase() override;

    TClientSession &Session() const { return FSession; }

    TVTChatBox *ChatBox() const { return FChatBox; }
    TVTPanel *ToolBar() const { return FToolBar; }
    TVTRichEdit *InputBox() const { return FInputBox; }
    TVTButton *CloseButton() const { return FCloseButton; }
    TVTDropDownButton *SendButton() const { return FSendButton; }
    TVTPanel *MiddleStrip() const { return FMiddle; }
    TVTPageControl *RightPage() const { return FRightPage; }
    // The send button's arrow menu: "按Enter键发送", "按Ctrl+Enter键发送".
    TVTPopupMenu *SendKeyMenu() const { return FSendKeyMenu; }
    TVTTabSheet *Page(int page) const;
    const TChatPages &Pages() const { return FPages; }

    // ---- Layout (nothing before the first show).
    bool FirstAligned() const { return FFirstAligned; }
    int BorderWidth() const { return FBorderWidth; }
    QSize ClientSize() const;
    // Where the shared controls are now.
    TChatLayout CurrentLayout() const;
    // Shows and activates a right page, widening the window for it.
    void ChangeRightActivePage(int page);
    // Hides a right page (never page 0) and activates the one left of the
    // highest index.
    void CloseRightPage(int page);
    // The middle strip's click.
    void ShowOrHideRightPage();

    bool IsForegroundWindow() const;
    // Alt+S, the send key and the send button: refused in words while no
    // login is current, else the window's Send.
    void SendInput();
    // Whether no login is current; then says so (OfflineMessageText) and
    // leaves the input as it is, so nothing shows as sent that did not
    // leave. Every road that sends asks it first.
    bool RefusedWithNoLogin();
    // The input's menu at the cursor: cut and copy only with a selection,
    // paste only with something to paste.
    void PopUpInputBoxMenu(TVTPopupMenu &menu);
    // Esc, Alt+Q and the close button.
    void CloseWindow();
    // The send-key mode the input obeys (ChatSendKeys.h); the chat options'
    // by default.
    virtual quint8 SendKeyMode() const;
    // Stores the mode in the chat options and saves them (the send button's
    // menu).
    void SetSendKeyMode(quint8 mode);

protected:
    // What sending the input means for the window.
    virtual void Send() {}
    // The window's own controls follow the shared ones.
    virtual void ControlsAligned(const TChatLayout &layout) {}
    // Where the wheel scrolls something besides the transcript, in client
    // coordinates, and the scroll itself.
    virtual std::vector<TWheelArea> WheelAreas() const { return {}; }
    virtual void ScrollWheelArea(int area, bool down) {}
    // A right page's close button closed page (the button that opened it
    // comes up).
    virtual void RightPageClosed(int page) {}
    // The name label and what else takes the skin's text colour.
    virtual void ChangeBaseTextColor() {}

    // The tool bar's "消息记录" button, held down while page shows: pressed,
    // it opens the history (open) and the page; released, it closes the
    // page. unit: the window's, for the error report.
    TVTBitBtn *AddChatLogsButton(const char *unit, int page, std::function<void()> open);

    void FirstAlignControls();
    void RealignControlsByRightWidth(int width);
    void RealignControlsOnFormResize();
    // The client rectangle of a client rect, in the form's coordinates.
    QRect ToForm(const QRect &client) const;
    QPoint FromForm(const QPoint &formPoint) const;

    void ChangeSkinTheme() override;
    void ChangeSkinColor() override;
    void ChangeSkinBackGround() override;
    void LoadResources() override;

    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    TClientSession &FSession;

private:
    void BuildSharedControls();
    void PlaceShared(const TChatLayout &layout);
    void FocusInput();
    bool HandleKey(QObject *watched, QKeyEvent &event);
    bool InInput(QObject *watched) const;
    bool InTranscript(QObject *watched) const;
    void PopUpSendKeyMenu();
    bool RouteWheel(QWheelEvent &event);
    void PaintToolBar(QPainter &graphics, const QRect &rect);
    void PaintMiddle(QPainter &graphics, const QRect &rect);
    void PaintRightPage(QPainter &graphics, const QRect &rect);
    void PaintSheet(TVTTabSheet *sheet, QPainter &graphics, const QRect &rect);
    void PaintCaption(QObject *sender, QPainter &graphics, const QRect &rect);
    void ApplyStrip();
    void SetLeastWidth(int rightWidth);
    int ScreenWidth() const;

    TChatFormSeams FSeams;
    TChatPages FPages;
    TVTChatBox *FChatBox = nullptr;
    TVTPanel *FToolBar = nullptr;
    TVTRichEdit *FInputBox = nullptr;
    TVTButton *FCloseButton = nullptr;
    TVTDropDownButton *FSendButton = nullptr;
    TVTPanel *FMiddle = nullptr;
    TVTPageControl *FRightPage = nullptr;
    TVTPopupMenu *FSendKeyMenu = nullptr;
    QAction *FSendByEnter = nullptr;
    QAction *FSendByCtrlEnter = nullptr;
    std::vector<TVTTabSheet *> FSheets;
    bool FFirstAligned = false;
    int FBorderWidth = 0;
    bool FRealigning = false;
    bool FMiddleHover = false;
    TBitmapPtr FMiddleLeftActive, FMiddleRightActive, FMiddleLeftArrow, FMiddleRightArrow;
};
