#pragma once
// Unit VTUI_WebBrowser: every HTML view of the program. TVTWebBrowser is
// the browser view without chrome (no menu, no drops, no new windows, no
// page script, no host object for the page); TVTWebBrowserBox is a skinned
// panel holding one, which writes a fixed page, appends blocks of HTML to
// its body and drives its own skinned scroll bar in place of the page's.
//
// Page script is off for the page's own world, so markup from the server
// or a peer never runs; all DOM work of the toolkit runs in an isolated
// world (one helper, JSON-encoded arguments). The about: gestures of the
// page text reach the box through the bridge (VTUI_WebBridge.h).

#include "VTUI_Color.h"
#include "VTUI_Panels.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>
#include <QWebEngineHttpRequest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <functional>
#include <memory>

inline constexpr const char *VTUI_WebBrowserUnit = "VTUI_WebBrowser";

class TVTVertScrollBar;
class TVTWebBridge;
class QWebChannel;

// Opens a web address outside the program through the toolkit's one web-link
// opener (VTUI_WebLink); only http and https ever reach it.
bool OpenWebLinkExternally(const QUrl &url);

// The file path of a file: URL ("/" separators; with backslashes asked
// for, the platform's native ones, which on Linux are "/" too). Anything
// but a file: URL gives the empty text, so a caller that opens "the
// picture's file" can never be handed a remote address.
QString PathFromUrl(const QString &url, bool backslashes);

// "#RRGGBB" of a colour (system colours resolved first).
QString ColorToHtmlString(TColor color);

// The own scroll bar's numbers for a body of scrollHeight H in a client
// area of height C: shown only when C < H, Max = H - C, PageSize =
// (H - C) * C div H.
struct TWebScrollRange {
    bool Visible = false;
    int Max = 0;
    int PageSize = 0;
};
TWebScrollRange WebScrollRange(int scrollHeight, int clientHeight);

// The page of a browser view: refuses what the owner did not allow, makes
// no new windows, stays silent.
class TVTWebPage : public QWebEnginePage
{
public:
    explicit TVTWebPage(QObject *parent = nullptr);

    // Asked for every navigation the page itself starts (not the loads the
    // toolkit makes): true lets it go on. Unset: refused.
    std::function<bool(const QUrl &url)> OnNavigationRequest;
    // Asked for a new window: return a page to load it into, or null to
    // refuse. Unset: refused.
    std::function<QWebEnginePage *()> OnNewWindow;

    // The next main-frame load is the toolkit's own: a page written from
    // text (empty url), or a navigation to url the owner allowed.
    void AllowNextLoad(const QUrl &url)
    {
        FAllowNext = true;
        FAllowed = url;
    }

    // Whether frames inside the page may load: off, every frame is refused;
    // on (real web pages), a frame's navigation is asked of
    // OnNavigationRequest like the page's own.
    bool AllowSubFrames = false;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage *createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString &, int,
                                  const QString &) override
    {
    }

private:
    bool FAllowNext = false;
    QUrl FAllowed;
};

class TVTWebBrowser : public QWebEngineView
{
public:
    // page: one to take over instead of a new one (VTTakeWarmWebPage).
    explicit TVTWebBrowser(QWidget *parent = nullptr, TVTWebPage *page = nullptr);
    ~TVTWebBrowser() override;

    TVTWebPage *Page() const { return FPage; }

    // Writes a page from text (UTF-8 throughout); baseUrl is where its
    // relative and file: references resolve.
    void LoadFormString(const QString &html, const QUrl &baseUrl = QUrl());
    // Navigates the view to url (a navigation the owner allowed).
    void NavigateTo(const QUrl &url);
    void Copy();
    void SelectAll();
    void SetFocusToDoc();

    // Runs script in the toolkit's isolated world; done (if any) gets its
    // result. The one way the toolkit reaches the DOM.
    void RunScript(const QString &script,
                   std::function<void(const QVariant &result)> done = nullptr);

    // (kind, url, src) as the page's gestures report them.
    std::function<void(const QString &kind, const QString &url, const QString &src)> OnReport;

    // The page-script switch. Off (the default), markup never runs and the
    // bridge catches every link. On, for the service's own web pages (the
    // registration pages, web applications), the page's script runs, its
    // links and forms work as in a browser, and the bridge reports only
    // clicks on "about:" targets; new windows stay refused either way. A
    // script that sets location to an "about:" address is not caught.
    void SetPageScriptEnabled(bool enabled);
    bool PageScriptEnabled() const;
    // Whether the page's script may ask for new windows (window.open); the
    // page's OnNewWindow still decides. Off by default.
    void SetPopupsEnabled(bool enabled);
    // Navigates with a request of the owner's (a POST with its body and
    // headers).
    void NavigateTo(const QWebEngineHttpRequest &request);

    // The "src" under the pointer at the last context-menu gesture.
    QString LastContextSrc() const { return FLastContextSrc; }

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void InstallBridgeScript(bool aboutLinksOnly);

    TVTWebPage *FPage = nullptr;
    TVTWebBridge *FBridge = nullptr;
    QWebChannel *FChannel = nullptr;
    QString FLastContextSrc;
};

// The "src" of the element at client point (x, y) of browser, handed to
// done (empty: no document, no element, no such attribute, or an error).
// The engine answers asynchronously.
void GetImageSrcFromPoint(TVTWebBrowser *browser, int x, int y,
                          std::function<void(const QString &src)> done);

class TVTWebBrowserBox : public TVTPanel
{
public:
    explicit TVTWebBrowserBox(QWidget *parent = nullptr);
    ~TVTWebBrowserBox() override;

    TVTWebBrowser *WebBrowser() const { return FWebBrowser; }
    TVTVertScrollBar *VertScrollBar() const { return FVertScrollBar; }

    bool AutoScrollToEnd = false;
    bool FInternalAutoScrollToEnd = false;
    TColor BackgroundColor = clWhite;
    // Where the page's relative and file: references resolve (a folder's
    // file: URL, so local pictures in blocks load).
    QUrl BaseUrl;

    bool Initialised() const { return FInitialised; }
    bool Loaded() const { return FLoaded; }

    // Raised once, when the page has loaded: owners add their blocks here.
    std::function<void(QObject *sender)> OnInitWebBrowser;
    // A new window asked for by the page: cancel is set; a handler that
    // clears it and returns a page lets the window open there.
    std::function<QWebEnginePage *(QObject *sender, bool &cancel)> OnWebBrowserNewWindow2;
    // Every navigation the box does not swallow (url with "%20" as spaces):
    // cancel starts false; left false, the box navigates there. Unset: an
    // http or https URL goes to the web-link opener, anything else is
    // refused.
    std::function<void(QObject *sender, const QString &url, bool &cancel)>
        OnWebBrowserBeforeNavigate2;

    void InitWebBrowser();
    void InitHtmlLayout();
    void AddHtml(const QString &html);
    void UpdateScrollBars();

    // The page text InitHtmlLayout writes.
    QString BaseHtml() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void DoMouseWheel(bool down);

private:
    void WebBrowserBeforeNavigate2(const QString &url);
    void WebBrowserDocumentComplete(bool ok);
    void OnVertScrollChange();
    void OnScrollTimer();
    void ApplyScroll(int scrollHeight, int clientHeight, int scrollTop);
    void WatchFocusProxy();
    void LayOutChildren();

    TVTWebBrowser *FWebBrowser = nullptr;
    TVTVertScrollBar *FVertScrollBar = nullptr;
    std::unique_ptr<QTimer> FScrollTimer;
    QPointer<QWidget> FWatchedProxy;
    int FDocumentCompleteCount = 0;
    bool FInitialised = false;
    bool FLoaded = false;
    // Blocks of one event-loop turn go to the page in one script.
    QStringList FPendingBlocks;
    bool FFlushQueued = false;
    void FlushBlocks();
};
