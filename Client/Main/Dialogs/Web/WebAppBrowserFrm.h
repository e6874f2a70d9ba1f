#pragma once
// Units WebAppBrowserFrm and WebAppNewWindowFrm: a web application in the
// toolkit's browser, page script on. TfrmWebAppBrowser, one per
// application, loads the application's address with the user's login filled
// in (GET, or POST with the encoded form body) and is brought forward, not
// reloaded, when opened again; a new one ends the browser session (the
// profile's session cookies go). Pop-ups of the page open in a
// TfrmWebAppNewWindow (browser mode 1) or in the desktop's browser (mode 2);
// neither window joins a list. Both windows refuse every address but http
// and https, and open "about:imageviewer_" pictures in the image viewer:
// a web picture after a capped download, a local one only from the
// installation's temporary folder. No address with a password in it is
// ever logged or shown.

#include "VTBugReport.h"
#include "VTUI_FormFamily.h"
#include "WebAppDialogParts.h"
#include "WebAppRequest.h"

#include <QPointer>

class QNetworkAccessManager;
class QWebEnginePage;
class TVTImageBox;
class TVTWebBrowser;
class TVTWebPage;

inline constexpr const char *WebAppBrowserFrmUnit = "WebAppBrowserFrm";
inline constexpr const char *WebAppNewWindowFrmUnit = "WebAppNewWindowFrm";

// What the browser windows may use besides the catalogue; tests fill it.
struct TWebAppBrowserLinks {
    // Opens a picture file in the image viewer (OpenImageViewerForm).
    std::function<void(const QString &file)> ViewPicture;
    // Opens an address in the desktop's browser (OpenWebLinkExternally).
    std::function<void(const QUrl &url)> OpenOutside;
    // Folders a page's local pictures may come from.
    QStringList PictureFolders;
    // Where downloaded pictures go.
    QString DownloadFolder;
    // A page picture larger than this is not downloaded.
    qint64 MaxPictureBytes = 10 * 1024 * 1024;
    // Pop-up windows open at once, at most.
    int MaxPopups = 8;
};
TWebAppBrowserLinks DefaultWebAppBrowserLinks(TWebAppBrowserLinks links = {});

// What both windows share: the browser, the loading picture, navigation
// checks, picture links, pop-ups and fitting the window to the page.
class TWebAppBrowserForm : public TVTNormalForm
{
public:
    // page: a ready page for the browser to take over (the engine's warm
    // one), else null.
    TWebAppBrowserForm(const TWebAppBrowserLinks &links, const char *unit, bool embeddedPopups,
                       TVTWebPage *page = nullptr, QWidget *parent = nullptr);
    ~TWebAppBrowserForm() override;

    TVTWebBrowser *WebBrowser = nullptr;
    TVTImageBox *imgboxLoading = nullptr;

    // True lets the browser go to url.
    bool WebBrowserBeforeNavigate2(const QUrl &url);
    // The window's outer size fitted to a page of width x height, capped to
    // the screen's free area and centred.
    void FitToContent(int width, int height);

    static constexpr int MinClientWidth = 300;
    static constexpr int MinClientHeight = 200;

protected:
    // Whether the window fits itself to each page it loads.
    virtual bool FitsToPage() const { return true; }
    void resizeEvent(QResizeEvent *event) override;
    TErrorSite Site(const char *method) const;

    TWebAppBrowserLinks FLinks;
    bool FEmbeddedPopups = false;

private:
    QWebEnginePage *WebBrowserNewWindow2();
    void WebBrowserDocumentComplete();
    void OpenPicture(const TImageViewerLink &link);
    void DownloadPicture(const QUrl &url);
    void PlaceLoading();

    const char *FUnit;
    QNetworkAccessManager *FDownloads = nullptr;
    // Pages waiting for a pop-up's address to hand to the desktop's browser.
    int FCapturePages = 0;
};

class TfrmWebAppNewWindow : public TWebAppBrowserForm
{
public:
    explicit TfrmWebAppNewWindow(const TWebAppBrowserLinks &links, QWidget *parent = nullptr);
    ~TfrmWebAppNewWindow() override;

    // Pop-up windows open now.
    static int OpenCount();
};

class TfrmWebAppBrowser : public TWebAppBrowserForm
{
public:
    TfrmWebAppBrowser(TClientSession &session, const TWebAppBrowserLinks &links,
                      QWidget *parent = nullptr);

    // Fills the login into the application's address and form data and
    // starts loading (url: a single-sign-on address for GET, else empty).
    void LoadData(const TWebAppItem &app, const TWebAppCredentials &credentials,
                  const QString &url);
    qint32 AppId() const { return FAppId; }
    int BrowserWidth() const { return FBrowserWidth; }
    int BrowserHeight() const { return FBrowserHeight; }

protected:
    bool FitsToPage() const override { return FBrowserWidth < 1 && FBrowserHeight < 1; }

private:
    TClientSession &FSession;
    qint32 FAppId = 0;
    int FBrowserWidth = 0;
    int FBrowserHeight = 0;
};

void OpenWebAppBrowserForm(TClientSession &session, qint32 appId, const QString &url,
                           const TWebAppDialogLinks &links = {},
                           const TWebAppBrowserLinks &browserLinks = {});
TfrmWebAppBrowser *FindWebAppBrowserForm(qint32 appId);
void CloseAllWebAppBrowserForms();
