#include "WebAppBrowserFrm.h"

#include "DebugOutput.h"
#include "DialogParts.h"
#include "VTCore_Common.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_ImageViewerFrm.h"
#include "VTUI_Images.h"
#include "VTUI_Resource.h"
#include "VTUI_WebBrowser.h"
#include "VTUI_WebEngine.h"
#include "WindowRegistry.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QScreen>
#include <QTemporaryFile>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

namespace
{

constexpr int DefaultClientWidth = 480;
constexpr int DefaultClientHeight = 320;

TWindowRegistry<qint32, TfrmWebAppBrowser> &Registry()
{
    // Never freed: windows may outlive the end of main.
    static auto *registry = new TWindowRegistry<qint32, TfrmWebAppBrowser>(WebAppBrowserFrmUnit);
    return *registry;
}

int PopupCount = 0;

// Never the address: it may carry the user's password.
void Log(const QString &text)
{
    DebugOutput::WriteLine(QStringLiteral("WebAppBrowser: ") + text);
}

bool IsWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http" || scheme == u"https";
}

} // namespace

TWebAppBrowserLinks DefaultWebAppBrowserLinks(TWebAppBrowserLinks links)
{
    if (!links.ViewPicture)
        links.ViewPicture = [](const QString &file) { OpenImageViewerForm(file); };
    if (!links.OpenOutside)
        links.OpenOutside = [](const QUrl &url) { OpenWebLinkExternally(url); };
    if (links.PictureFolders.isEmpty())
        links.PictureFolders = {GetAppRoot() + QStringLiteral("Temp")};
    if (links.DownloadFolder.isEmpty())
        links.DownloadFolder = GetAppRoot() + QStringLiteral("Temp/WebAppPictures");
    return links;
}

// ---- TWebAppBrowserForm

TWebAppBrowserForm::TWebAppBrowserForm(const TWebAppBrowserLinks &links, const char *unit,
                                       bool embeddedPopups, TVTWebPage *page, QWidget *parent)
    : TVTNormalForm(parent), FLinks(DefaultWebAppBrowserLinks(links)),
      FEmbeddedPopups(embeddedPopups), FUnit(unit)
{
    setAttribute(Qt::WA_DeleteOnClose);
    InitFormParams();
    SetColor(clWhite);
    SetDesignClientSize(DefaultClientWidth, DefaultClientHeight);
    setMinimumSize(MinClientWidth + Frame().ExtraWidth(), MinClientHeight + Frame().ExtraHeight());
    Guarded(Site("FormCreate"), [&] {
        WebBrowser = new TVTWebBrowser(this, page);
        WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
        WebBrowser->SetPageScriptEnabled(true);
        WebBrowser->SetPopupsEnabled(true);
        WebBrowser->Page()->AllowSubFrames = true;
        placeDesignChild(WebBrowser, 0, 0, DefaultClientWidth, DefaultClientHeight,
                         {TAnchor::akLeft, TAnchor::akTop, TAnchor::akRight, TAnchor::akBottom});
        WebBrowser->Page()->OnNavigationRequest = [this](const QUrl &url) {
            return WebBrowserBeforeNavigate2(url);
        };
        WebBrowser->Page()->OnNewWindow = [this] { return WebBrowserNewWindow2(); };
        // Clicks on "about:" links, which the engine would blank.
        WebBrowser->OnReport = [this](const QString &kind, const QString &url, const QString &) {
            if (kind == QLatin1String("click"))
                WebBrowserBeforeNavigate2(QUrl(url));
        };
        connect(WebBrowser, &QWebEngineView::loadFinished, this, [this](bool) {
            Guarded(Site("WebBrowserDocumentComplete"), [&] { WebBrowserDocumentComplete(); });
        });
        connect(WebBrowser, &QWebEngineView::titleChanged, this, [this](const QString &title) {
            Guarded(Site("WebBrowserTitleChange"), [&] {
                // A page without a title reports its address (without the
                // scheme): keep the application's name then.
                const QString address = WebBrowser->url().toString();
                if (!title.isEmpty() && title != address &&
                    !address.endsWith(QStringLiteral("//") + title))
                    setWindowTitle(title);
            });
        });

        imgboxLoading = new TVTImageBox(this);
        imgboxLoading->setObjectName(QStringLiteral("imgboxLoading"));
        imgboxLoading->SetShowFrame(false);
        qint32 width = 126, height = 18;
        ResourceManager().GetInt32ByName(QStringLiteral("WebBrowser\\Loading_Width"), width, 126);
        ResourceManager().GetInt32ByName(QStringLiteral("WebBrowser\\Loading_Height"), height, 18);
        imgboxLoading->resize(width, height);
        const QString picture = GetAppRoot() + QStringLiteral("Images/WebBrowser/Loading.gif");
        if (QFileInfo(picture).isFile())
            imgboxLoading->LoadFromFile(picture);
        imgboxLoading->hide();
        PlaceLoading();
    });
}

TWebAppBrowserForm::~TWebAppBrowserForm()
{
    // The view (and its page) before the form's other parts.
    delete WebBrowser;
}

TErrorSite TWebAppBrowserForm::Site(const char *method) const
{
    return {MainPackage, FUnit, method};
}

bool TWebAppBrowserForm::WebBrowserBeforeNavigate2(const QUrl &url)
{
    return Guarded(
        Site("WebBrowserBeforeNavigate2"),
        [&] {
            const TImageViewerLink link =
                ClassifyImageViewerLink(url.toString(), FLinks.PictureFolders);
            if (link.Kind != TImageViewerLink::None) {
                OpenPicture(link);
                return false;
            }
            if (IsWebAddress(url))
                return true;
            Log(QStringLiteral("refused a navigation to a \"%1:\" address").arg(url.scheme()));
            return false;
        },
        false);
}

void TWebAppBrowserForm::OpenPicture(const TImageViewerLink &link)
{
    switch (link.Kind) {
    case TImageViewerLink::Local:
        FLinks.ViewPicture(link.Target);
        break;
    case TImageViewerLink::Web:
        DownloadPicture(QUrl(link.Target));
        break;
    default:
        Log(QStringLiteral("refused a picture link"));
        break;
    }
}

void TWebAppBrowserForm::DownloadPicture(const QUrl &url)
{
    if (!FDownloads)
        FDownloads = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = FDownloads->get(request);
    const qint64 cap = FLinks.MaxPictureBytes;
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply, cap](qint64 got, qint64 total) {
        if (got > cap || total > cap)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, cap] {
        reply->deleteLater();
        Guarded(Site("DownloadPicture"), [&] {
            const QByteArray data = reply->readAll();
            if (reply->error() != QNetworkReply::NoError || data.size() > cap) {
                Log(QStringLiteral("a page picture was not downloaded"));
                return;
            }
            QDir().mkpath(FLinks.DownloadFolder);
            QTemporaryFile file(FLinks.DownloadFolder + QStringLiteral("/pictureXXXXXX"));
            file.setAutoRemove(false);
            if (!file.open() || file.write(data) != data.size()) {
                Log(QStringLiteral("a page picture could not be stored"));
                return;
            }
            file.close();
            if (!QImageReader(file.fileName()).canRead()) {
                QFile::remove(file.fileName());
                Log(QStringLiteral("a page picture is no picture"));
                return;
            }
            FLinks.ViewPicture(file.fileName());
        });
    });
}

QWebEnginePage *TWebAppBrowserForm::WebBrowserNewWindow2()
{
    return Guarded(
        Site("WebBrowserNewWindow2"),
        [&]() -> QWebEnginePage * {
            if (TfrmWebAppNewWindow::OpenCount() + FCapturePages >= FLinks.MaxPopups) {
                Log(QStringLiteral("refused a pop-up: too many open"));
                return nullptr;
            }
            if (FEmbeddedPopups) {
                auto *popup = new TfrmWebAppNewWindow(FLinks);
                CentreOnScreen(popup);
                BringWindowForward(popup);
                return popup->WebBrowser->Page();
            }
            // The desktop's browser takes the pop-up: a page of ours catches
            // the address it is sent to and goes.
            auto *capture = new TVTWebPage(this);
            ++FCapturePages;
            connect(capture, &QObject::destroyed, this, [this] { --FCapturePages; });
            capture->OnNavigationRequest = [this, capture](const QUrl &url) {
                // A blank first document is no address to hand on.
                if (!IsWebAddress(url))
                    return false;
                FLinks.OpenOutside(url);
                capture->deleteLater();
                return false;
            };
            return capture;
        },
        static_cast<QWebEnginePage *>(nullptr));
}

void TWebAppBrowserForm::WebBrowserDocumentComplete()
{
    const QPointer<TWebAppBrowserForm> self(this);
    WebBrowser->RunScript(QStringLiteral("(function(){var b=document.body;if(!b)return null;"
                                         "b.style.borderStyle='none';"
                                         "return [b.scrollWidth,b.scrollHeight];})()"),
                          [self](const QVariant &result) {
                              const QVariantList size = result.toList();
                              if (!self || size.size() != 2 || !self->FitsToPage())
                                  return;
                              const int width = size[0].toInt(), height = size[1].toInt();
                              if (width > 0 && height > 0)
                                  self->FitToContent(width, height);
                          });
    imgboxLoading->hide();
}

void TWebAppBrowserForm::FitToContent(int width, int height)
{
    Guarded(Site("FitToContent"), [&] {
        const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        setGeometry(FitToContentGeometry({width, height}, Frame(), screen->availableGeometry()));
    });
}

void TWebAppBrowserForm::PlaceLoading()
{
    if (imgboxLoading)
        imgboxLoading->move((width() - imgboxLoading->width()) / 2,
                            (height() - imgboxLoading->height()) / 2);
}

void TWebAppBrowserForm::resizeEvent(QResizeEvent *event)
{
    TVTNormalForm::resizeEvent(event);
    Guarded(Site("FormResize"), [&] { PlaceLoading(); });
}

// ---- TfrmWebAppNewWindow

TfrmWebAppNewWindow::TfrmWebAppNewWindow(const TWebAppBrowserLinks &links, QWidget *parent)
    : TWebAppBrowserForm(links, WebAppNewWindowFrmUnit, true, nullptr, parent)
{
    ++PopupCount;
    setObjectName(QStringLiteral("frmWebAppNewWindow"));
    imgboxLoading->show();
    imgboxLoading->raise();
}

TfrmWebAppNewWindow::~TfrmWebAppNewWindow()
{
    --PopupCount;
}

int TfrmWebAppNewWindow::OpenCount()
{
    return PopupCount;
}

// ---- TfrmWebAppBrowser

TfrmWebAppBrowser::TfrmWebAppBrowser(TClientSession &session, const TWebAppBrowserLinks &links,
                                     QWidget *parent)
    // The engine's warm page, when the application list started one: its
    // renderer is already up.
    : TWebAppBrowserForm(links, WebAppBrowserFrmUnit, false, VTTakeWarmWebPage(), parent),
      FSession(session)
{
    // Session cookies of earlier windows go: each application logs in anew.
    VTWebEngineProfile()->cookieStore()->deleteSessionCookies();
}

void TfrmWebAppBrowser::LoadData(const TWebAppItem &app, const TWebAppCredentials &credentials,
                                 const QString &url)
{
    Guarded(Site("TfrmWebAppBrowser.LoadData"), [&] {
        FAppId = app.AppId;
        setObjectName(QStringLiteral("frmWebAppBrowser_%1").arg(app.AppId));
        setWindowTitle(app.AppName);
        FBrowserWidth = app.WebBrowserWidth;
        FBrowserHeight = app.WebBrowserHeight;
        FEmbeddedPopups = app.ClientWebBrowser == 1;
        if (!app.Icon.isNull())
            setWindowIcon(QIcon(QPixmap::fromImage(app.Icon)));
        if (FBrowserWidth <= 0 || FBrowserHeight <= 0) {
            SetBorderStyle(TFormBorderStyle::bsSizeable);
            SetBorderIcons(DefaultBorderIcons);
        } else {
            SetBorderStyle(TFormBorderStyle::bsSingle);
            SetBorderIcons({TBorderIcon::biSystemMenu, TBorderIcon::biMinimize});
            FitToContent(FBrowserWidth, FBrowserHeight);
        }
        const TWebAppRequest request = BuildWebAppRequest(app, credentials, url);
        if (!request.Url.isValid()) {
            Log(QStringLiteral("application %1: not a web address, nothing loads").arg(FAppId));
            return;
        }
        if (request.Post) {
            QWebEngineHttpRequest post(request.Url, QWebEngineHttpRequest::Post);
            post.setHeader(QByteArrayLiteral("Content-Type"),
                           QByteArrayLiteral("application/x-www-form-urlencoded"));
            post.setPostData(request.Body);
            WebBrowser->NavigateTo(post);
        } else {
            WebBrowser->NavigateTo(request.Url);
        }
        imgboxLoading->show();
        imgboxLoading->raise();
    });
}

void OpenWebAppBrowserForm(TClientSession &session, qint32 appId, const QString &url,
                           const TWebAppDialogLinks &links, const TWebAppBrowserLinks &browserLinks)
{
    Guarded({MainPackage, WebAppBrowserFrmUnit, "OpenWebAppBrowserForm"}, [&] {
        OpenWebAppWindow<TfrmWebAppBrowser>(
            Registry(), session, appId, links,
            [&](const TWebAppDialogLinks &, const TWebAppItem &app) -> TfrmWebAppBrowser * {
                const TWebAppCredentials credentials = WebAppCredentials(session, app);
                if (!BuildWebAppRequest(app, credentials, url).Url.isValid()) {
                    Log(QStringLiteral("application %1: not a web address, no window").arg(appId));
                    return nullptr;
                }
                auto *form = new TfrmWebAppBrowser(session, browserLinks);
                if (app.WebBrowserWidth <= 0 || app.WebBrowserHeight <= 0)
                    CentreOnScreen(form);
                form->LoadData(app, credentials, url);
                return form;
            });
    });
}

TfrmWebAppBrowser *FindWebAppBrowserForm(qint32 appId)
{
    return Registry().Find(appId);
}

void CloseAllWebAppBrowserForms()
{
    Guarded({MainPackage, WebAppBrowserFrmUnit, "CloseAllWebAppBrowserForms"},
            [] { Registry().CloseAll(); });
}
