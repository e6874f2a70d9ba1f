#include "VTUI_WebBrowser.h"

#include "VTUI_ErrorHook.h"
#include "VTUI_ScrollBar.h"
#include "VTUI_WebBridge.h"
#include "VTUI_WebEngine.h"
#include "VTUI_WebLink.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWheelEvent>

namespace
{
TUISite Site(const char *method)
{
    return {VTUI_WebBrowserUnit, method};
}

constexpr int ScrollBarWidth = 15;
constexpr int WheelStep = 10;
constexpr int ScrollTimerMs = 100;
} // namespace

bool OpenWebLinkExternally(const QUrl &url)
{
    return UIGuarded(Site("OpenWebLinkExternally"), [&] {
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
            return false;
        return OpenWebLink(url.toString());
    });
}

QString PathFromUrl(const QString &url, bool backslashes)
{
    return UIGuarded(Site("PathFromUrl"), [&] {
        const QUrl parsed(url);
        if (!parsed.isLocalFile())
            return QString();
        const QString path = parsed.toLocalFile();
        return backslashes ? QDir::toNativeSeparators(path) : QDir::fromNativeSeparators(path);
    });
}

QString ColorToHtmlString(TColor color)
{
    const TColor rgb = ColorToRGB(color);
    return QStringLiteral("#%1%2%3")
        .arg(rgb & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((rgb >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
        .arg((rgb >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
        .toUpper();
}

TWebScrollRange WebScrollRange(int scrollHeight, int clientHeight)
{
    TWebScrollRange range;
    if (clientHeight >= scrollHeight || scrollHeight <= 0)
        return range;
    range.Visible = true;
    range.Max = scrollHeight - clientHeight;
    range.PageSize = static_cast<int>(static_cast<qint64>(range.Max) * clientHeight / scrollHeight);
    return range;
}

// ---- TVTWebPage

TVTWebPage::TVTWebPage(QObject *parent) : QWebEnginePage(VTWebEngineProfile(), parent)
{
    QWebEngineSettings *s = settings();
    // Markup from servers and peers must never run: page script is off, the
    // toolkit works in its own isolated world.
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    // Local pictures of the user's folders load into the written page;
    // nothing local reaches out to the network.
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
}

bool TVTWebPage::acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame)
{
    return UIGuarded(Site("TVTWebPage.acceptNavigationRequest"), [&] {
        // Frames inside a block would load whatever the markup names.
        if (!isMainFrame && !AllowSubFrames)
            return false;
        const auto same = [](const QUrl &a, const QUrl &b) {
            return a.adjusted(QUrl::StripTrailingSlash) == b.adjusted(QUrl::StripTrailingSlash);
        };
        if (FAllowNext && (FAllowed.isEmpty() || same(FAllowed, url))) {
            FAllowNext = false;
            return true;
        }
        const auto handler = OnNavigationRequest;
        return handler ? handler(url) : false;
    });
}

QWebEnginePage *TVTWebPage::createWindow(WebWindowType)
{
    return UIGuarded(Site("TVTWebPage.createWindow"), [&]() -> QWebEnginePage * {
        const auto handler = OnNewWindow;
        return handler ? handler() : nullptr;
    });
}

// ---- TVTWebBrowser

TVTWebBrowser::TVTWebBrowser(QWidget *parent, TVTWebPage *page) : QWebEngineView(parent)
{
    UIGuarded(Site("TVTWebBrowser.Create"), [&] {
        setContextMenuPolicy(Qt::NoContextMenu);
        setAcceptDrops(false);
        FPage = page ? page : new TVTWebPage(this);
        FPage->setParent(this);
        FBridge = new TVTWebBridge(this);
        FBridge->OnReport = [this](const QString &kind, const QString &url, const QString &src) {
            UIGuarded(Site("TVTWebBrowser.Report"), [&] {
                if (kind == QLatin1String("contextmenu"))
                    FLastContextSrc = src;
                if (const auto handler = OnReport)
                    handler(kind, url, src);
            });
        };
        FChannel = new QWebChannel(this);
        FChannel->registerObject(QLatin1String(WebBridgeObjectName), FBridge);
        // Only the isolated world sees the channel: page markup gets no
        // host object.
        FPage->setWebChannel(FChannel, QWebEngineScript::ApplicationWorld);
        InstallBridgeScript(false);
        setPage(FPage);
    });
}

void TVTWebBrowser::InstallBridgeScript(bool aboutLinksOnly)
{
    const QString name = QStringLiteral("vtbridge");
    for (const QWebEngineScript &old : FPage->scripts().find(name))
        FPage->scripts().remove(old);
    QWebEngineScript bridge;
    bridge.setName(name);
    bridge.setSourceCode(WebBridgeScript(aboutLinksOnly));
    bridge.setInjectionPoint(QWebEngineScript::DocumentReady);
    bridge.setWorldId(QWebEngineScript::ApplicationWorld);
    bridge.setRunsOnSubFrames(false);
    FPage->scripts().insert(bridge);
}

void TVTWebBrowser::SetPageScriptEnabled(bool enabled)
{
    UIGuarded(Site("TVTWebBrowser.SetPageScriptEnabled"), [&] {
        FPage->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, enabled);
        InstallBridgeScript(enabled);
    });
}

void TVTWebBrowser::SetPopupsEnabled(bool enabled)
{
    UIGuarded(Site("TVTWebBrowser.SetPopupsEnabled"), [&] {
        FPage->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, enabled);
    });
}

void TVTWebBrowser::NavigateTo(const QWebEngineHttpRequest &request)
{
    UIGuarded(Site("TVTWebBrowser.NavigateTo"), [&] {
        FPage->AllowNextLoad(request.url());
        FPage->load(request);
    });
}

bool TVTWebBrowser::PageScriptEnabled() const
{
    return FPage->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled);
}

TVTWebBrowser::~TVTWebBrowser()
{
    // The page goes before the view, and both before the profile.
    delete FPage;
    FPage = nullptr;
}

void TVTWebBrowser::LoadFormString(const QString &html, const QUrl &baseUrl)
{
    UIGuarded(Site("TVTWebBrowser.LoadFormString"), [&] {
        FPage->AllowNextLoad(QUrl());
        FPage->setHtml(html, baseUrl);
    });
}

void TVTWebBrowser::NavigateTo(const QUrl &url)
{
    UIGuarded(Site("TVTWebBrowser.NavigateTo"), [&] {
        FPage->AllowNextLoad(url);
        FPage->load(url);
    });
}

void TVTWebBrowser::Copy()
{
    UIGuarded(Site("TVTWebBrowser.Copy"), [&] { FPage->triggerAction(QWebEnginePage::Copy); });
}

void TVTWebBrowser::SelectAll()
{
    UIGuarded(Site("TVTWebBrowser.SelectAll"),
              [&] { FPage->triggerAction(QWebEnginePage::SelectAll); });
}

void TVTWebBrowser::SetFocusToDoc()
{
    UIGuarded(Site("TVTWebBrowser.SetFocusToDoc"), [&] { setFocus(Qt::OtherFocusReason); });
}

void TVTWebBrowser::RunScript(const QString &script, std::function<void(const QVariant &)> done)
{
    UIGuarded(Site("TVTWebBrowser.RunScript"), [&] {
        if (!done) {
            FPage->runJavaScript(script, QWebEngineScript::ApplicationWorld);
            return;
        }
        FPage->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                             UIGuard(Site("TVTWebBrowser.RunScript"),
                                     [done](const QVariant &result) { done(result); }));
    });
}

void TVTWebBrowser::contextMenuEvent(QContextMenuEvent *event)
{
    // The browser's own menu never shows.
    event->accept();
}

void GetImageSrcFromPoint(TVTWebBrowser *browser, int x, int y,
                          std::function<void(const QString &)> done)
{
    UIGuarded(Site("GetImageSrcFromPoint"), [&] {
        if (!browser) {
            done(QString());
            return;
        }
        browser->RunScript(
            QStringLiteral("(function(){var e=document.elementFromPoint(%1,%2);"
                           "if(!e)return '';var s=e.getAttribute('src');return s===null?'':s;})()")
                .arg(x)
                .arg(y),
            [done](const QVariant &result) { done(result.toString()); });
    });
}

// ---- TVTWebBrowserBox

TVTWebBrowserBox::TVTWebBrowserBox(QWidget *parent) : TVTPanel(parent)
{
    UIGuarded(Site("TVTWebBrowserBox.Create"), [&] {
        resize(200, 200);
        FWebBrowser = new TVTWebBrowser(this);
        FVertScrollBar = new TVTVertScrollBar(this);
        FVertScrollBar->hide();
        FVertScrollBar->SetSmallChange(10);
        FVertScrollBar->SetLargeChange(100);
        FVertScrollBar->OnScrollChange = [this](QObject *) { OnVertScrollChange(); };
        FVertScrollBar->installEventFilter(this);
        // The bar's track continues the page beside it; the panel's own
        // picture under the bar is never painted while the view covers it.
        FVertScrollBar->SetOnDrawBackground([this](QObject *, QPainter &graphics, const QRect &r) {
            graphics.fillRect(r, ColorToQColor(BackgroundColor));
        });
        FWebBrowser->OnReport = [this](const QString &kind, const QString &url, const QString &) {
            Q_UNUSED(kind);
            WebBrowserBeforeNavigate2(url);
        };
        FWebBrowser->Page()->OnNavigationRequest = [this](const QUrl &url) {
            bool cancel = true;
            if (const auto handler = OnWebBrowserBeforeNavigate2) {
                cancel = false;
                handler(this, url.toString().replace(QLatin1String("%20"), QLatin1String(" ")),
                        cancel);
            }
            return !cancel;
        };
        FWebBrowser->Page()->OnNewWindow = [this]() -> QWebEnginePage * {
            bool cancel = true;
            QWebEnginePage *page = nullptr;
            if (const auto handler = OnWebBrowserNewWindow2)
                page = handler(this, cancel);
            return cancel ? nullptr : page;
        };
        connect(FWebBrowser, &QWebEngineView::loadFinished, this,
                UIGuard(Site("TVTWebBrowserBox.WebBrowserDocumentComplete"),
                        [this](bool ok) { WebBrowserDocumentComplete(ok); }));
        LayOutChildren();
    });
}

TVTWebBrowserBox::~TVTWebBrowserBox()
{
    FScrollTimer.reset();
    // The view (and its page) before the panel's other children.
    delete FWebBrowser;
    FWebBrowser = nullptr;
}

QString TVTWebBrowserBox::BaseHtml() const
{
    return QStringLiteral("<html>"
                          "<head>"
                          "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">"
                          "<style type=\"text/css\">"
                          "html, body {border:none;margin:0;padding:0;width:100%;height:100%;"
                          "overflow:hidden;}"
                          "body {background-color:") +
           ColorToHtmlString(BackgroundColor) +
           QStringLiteral(";text-align:left;font-family:\"微软雅黑\",\"宋体\",\"Noto Sans CJK "
                          "SC\";font-size:11pt;}"
                          "img {border:0;vertical-align:middle;outline:none;}"
                          "a:link {color:#2A557A;text-decoration:none;cursor:pointer;}"
                          "a:visited {color:#2A557A;text-decoration:none;cursor:pointer;}"
                          "a:hover {color:#1591F4;text-decoration:underline;cursor:pointer;}"
                          "a:active {color:#2A557A;text-decoration:underline;cursor:pointer;"
                          "outline:none;}"
                          "</style>"
                          "</head>"
                          "<body id=\"id_body\" scroll=\"no\""
                          " oncontextmenu=\"location.href='about:popmenu';return false;\">"
                          "</body>"
                          "</html>");
}

void TVTWebBrowserBox::InitWebBrowser()
{
    UIGuarded(Site("TVTWebBrowserBox.InitWebBrowser"), [&] {
        if (FInitialised || FLoaded)
            return;
        FInternalAutoScrollToEnd = AutoScrollToEnd;
        FDocumentCompleteCount = 0;
        InitHtmlLayout();
        FInitialised = true;
    });
}

void TVTWebBrowserBox::InitHtmlLayout()
{
    UIGuarded(Site("TVTWebBrowserBox.InitHtmlLayout"),
              [&] { FWebBrowser->LoadFormString(BaseHtml(), BaseUrl); });
}

void TVTWebBrowserBox::AddHtml(const QString &html)
{
    UIGuarded(Site("TVTWebBrowserBox.AddHtml"), [&] {
        // Before the page has loaded there is no body to add to.
        if (!FLoaded)
            return;
        FPendingBlocks.append(html);
        if (AutoScrollToEnd)
            FInternalAutoScrollToEnd = true;
        if (FFlushQueued)
            return;
        FFlushQueued = true;
        QTimer::singleShot(0, this,
                           UIGuard(Site("TVTWebBrowserBox.AddHtml"), [this] { FlushBlocks(); }));
    });
}

void TVTWebBrowserBox::FlushBlocks()
{
    FFlushQueued = false;
    if (FPendingBlocks.isEmpty())
        return;
    QJsonArray blocks;
    for (const QString &block : std::as_const(FPendingBlocks))
        blocks.append(block);
    FPendingBlocks.clear();
    const QString json = QString::fromUtf8(QJsonDocument(blocks).toJson(QJsonDocument::Compact));
    FWebBrowser->RunScript(
        QStringLiteral("(function(blocks){var b=document.getElementById('id_body');if(!b)return;"
                       "blocks.forEach(function(h){var d=document.createElement('DIV');"
                       "d.style.cssText='margin:0;padding:0;width:100%;text-align:left;';"
                       "d.innerHTML=h;b.appendChild(d);});})(%1)")
            .arg(json));
}

void TVTWebBrowserBox::UpdateScrollBars()
{
    UIGuarded(Site("TVTWebBrowserBox.UpdateScrollBars"), [&] {
        if (!FLoaded)
            return;
        const QPointer<TVTWebBrowserBox> self(this);
        FWebBrowser->RunScript(
            QStringLiteral("(function(auto){var b=document.getElementById('id_body');"
                           "if(!b)return null;var H=b.scrollHeight,C=b.clientHeight;"
                           "if(C<H&&auto)b.scrollTop=H-C;return [H,C,b.scrollTop];})(%1)")
                .arg(FInternalAutoScrollToEnd ? QStringLiteral("true") : QStringLiteral("false")),
            [self](const QVariant &result) {
                const QVariantList values = result.toList();
                if (!self || values.size() != 3)
                    return;
                self->ApplyScroll(values[0].toInt(), values[1].toInt(), values[2].toInt());
            });
    });
}

void TVTWebBrowserBox::ApplyScroll(int scrollHeight, int clientHeight, int scrollTop)
{
    const TWebScrollRange range = WebScrollRange(scrollHeight, clientHeight);
    if (!range.Visible) {
        if (!FVertScrollBar->isHidden()) {
            FVertScrollBar->hide();
            LayOutChildren();
        }
        return;
    }
    // Setting the numbers fires no change, so the page is not written back.
    FVertScrollBar->SetMin(0);
    FVertScrollBar->SetMax(range.Max);
    FVertScrollBar->SetPageSize(range.PageSize);
    if (FVertScrollBar->Position() != scrollTop)
        FVertScrollBar->SetPosition(scrollTop);
    if (!!FVertScrollBar->isHidden()) {
        FVertScrollBar->show();
        LayOutChildren();
    }
}

void TVTWebBrowserBox::OnVertScrollChange()
{
    UIGuarded(Site("TVTWebBrowserBox.OnVertScrollChange"), [&] {
        FWebBrowser->RunScript(
            QStringLiteral("(function(p){var b=document.getElementById('id_body');"
                           "if(b&&b.scrollTop!==p)b.scrollTop=p;})(%1)")
                .arg(FVertScrollBar->Position()));
    });
}

void TVTWebBrowserBox::DoMouseWheel(bool down)
{
    UIGuarded(Site(down ? "TVTWebBrowserBox.DoMouseWheelDown" : "TVTWebBrowserBox.DoMouseWheelUp"),
              [&] {
                  FInternalAutoScrollToEnd = false;
                  const int position = FVertScrollBar->Position();
                  int next = position;
                  if (down && position < FVertScrollBar->Max())
                      next = std::min(position + WheelStep, FVertScrollBar->Max());
                  else if (!down && position > FVertScrollBar->Min())
                      next = std::max(position - WheelStep, FVertScrollBar->Min());
                  if (next != position) {
                      FVertScrollBar->SetPosition(next);
                      OnVertScrollChange();
                  }
                  UpdateScrollBars();
              });
}

void TVTWebBrowserBox::WebBrowserBeforeNavigate2(const QString &rawUrl)
{
    UIGuarded(Site("TVTWebBrowserBox.WebBrowserBeforeNavigate2"), [&] {
        QString url = rawUrl;
        url.replace(QLatin1String("%20"), QLatin1String(" "));
        if (url.contains(QLatin1String("about:onselectstart"))) {
            FInternalAutoScrollToEnd = false;
            return;
        }
        if (url.contains(QLatin1String("about:popmenu")) || url.isEmpty())
            return;
        const auto handler = OnWebBrowserBeforeNavigate2;
        if (!handler) {
            // No owner to decide: a web link opens outside, nothing else.
            OpenWebLinkExternally(QUrl(rawUrl));
            return;
        }
        bool cancel = false;
        handler(this, url, cancel);
        if (!cancel)
            FWebBrowser->NavigateTo(FWebBrowser->url().resolved(QUrl(rawUrl)));
    });
}

void TVTWebBrowserBox::WebBrowserDocumentComplete(bool)
{
    FWebBrowser->RunScript(QStringLiteral("(function(){var b=document.getElementById('id_body');"
                                          "if(b){b.style.overflow='hidden';"
                                          "b.style.borderStyle='none';}})()"));
    WatchFocusProxy();
    ++FDocumentCompleteCount;
    if (FDocumentCompleteCount < 1 || FLoaded)
        return;
    FLoaded = true;
    UpdateScrollBars();
    FScrollTimer = std::make_unique<QTimer>();
    FScrollTimer->setInterval(ScrollTimerMs);
    connect(FScrollTimer.get(), &QTimer::timeout, this,
            UIGuard(Site("TVTWebBrowserBox.OnScrollTimer"), [this] { OnScrollTimer(); }));
    FScrollTimer->start();
    if (const auto handler = OnInitWebBrowser)
        handler(this);
}

void TVTWebBrowserBox::OnScrollTimer()
{
    if (FScrollTimer && FScrollTimer->isActive())
        UpdateScrollBars();
}

void TVTWebBrowserBox::WatchFocusProxy()
{
    // The wheel goes to the view's render widget, not to the view or box.
    QWidget *proxy = FWebBrowser->focusProxy();
    if (!proxy || proxy == FWatchedProxy)
        return;
    if (FWatchedProxy)
        FWatchedProxy->removeEventFilter(this);
    FWatchedProxy = proxy;
    proxy->installEventFilter(this);
}

bool TVTWebBrowserBox::eventFilter(QObject *watched, QEvent *event)
{
    return UIGuarded(Site("TVTWebBrowserBox.eventFilter"), [&] {
        if (watched == FVertScrollBar && event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            FInternalAutoScrollToEnd = false;
            return false;
        }
        if (watched == FWatchedProxy && event->type() == QEvent::Wheel) {
            const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y();
            if (delta != 0)
                DoMouseWheel(delta < 0);
            return true;
        }
        return false;
    });
}

void TVTWebBrowserBox::resizeEvent(QResizeEvent *event)
{
    TVTPanel::resizeEvent(event);
    UIGuarded(Site("TVTWebBrowserBox.Resize"), [&] { LayOutChildren(); });
}

void TVTWebBrowserBox::showEvent(QShowEvent *event)
{
    TVTPanel::showEvent(event);
    UIGuarded(Site("TVTWebBrowserBox.Show"), [&] { WatchFocusProxy(); });
}

void TVTWebBrowserBox::LayOutChildren()
{
    const bool bar = FVertScrollBar->isVisibleTo(this);
    const int barWidth = bar ? ScrollBarWidth : 0;
    FWebBrowser->setGeometry(0, 0, std::max(0, width() - barWidth), height());
    FVertScrollBar->setGeometry(width() - ScrollBarWidth, 0, ScrollBarWidth, height());
}
