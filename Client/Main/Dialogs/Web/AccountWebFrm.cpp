#include "AccountWebFrm.h"

#include "AccountPageAddress.h"
#include "ClientSession.h"
#include "VTBugReport.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_WebBrowser.h"
#include "VTUI_WebLink.h"

#include <QTimer>
#include <utility>

namespace
{

TSingleWindow<TfrmAccountWeb> &Window(TAccountPage page)
{
    static TSingleWindow<TfrmAccountWeb> registering(RegisterFrmUnit);
    static TSingleWindow<TfrmAccountWeb> recovering(ForgetPWDFrmUnit);
    return page == TAccountPage::Register ? registering : recovering;
}

constexpr int PageWidth = 504;
constexpr int PageHeight = 354;

void OpenAccountWebForm(TClientSession &session, TAccountPage page, const QString &address)
{
    Window(page).Open([&] { return new TfrmAccountWeb(session, page, QUrl(address)); });
}

} // namespace

TfrmAccountWeb::TfrmAccountWeb(TClientSession &session, TAccountPage page, const QUrl &address,
                               QWidget *parent)
    : TDialogFrame(parent), FSession(session), FPage(page), FAddress(address)
{
    const bool registering = page == TAccountPage::Register;
    setObjectName(registering ? QStringLiteral("frmRegister") : QStringLiteral("frmForgetPWD"));
    setWindowTitle(registering ? QStringLiteral(u"注册帐号") : QStringLiteral(u"找回密码"));
    setAttribute(Qt::WA_DeleteOnClose);
    InitFormParams();
    SetDesignClientSize(PageWidth, PageHeight);
    Guarded({MainPackage, Unit(), "FormCreate"}, [&] {
        WebBrowser = new TVTWebBrowser(this);
        WebBrowser->setObjectName(QStringLiteral("WebBrowser"));
        WebBrowser->SetPageScriptEnabled(true);
        placeDesignChild(WebBrowser, 0, 0, PageWidth, PageHeight);
        WebBrowser->Page()->OnNavigationRequest = [this](const QUrl &url) {
            return WebBrowserBeforeNavigate2(url.toString());
        };
        // Links to the pseudo addresses, which the engine would blank.
        WebBrowser->OnReport = [this](const QString &kind, const QString &url, const QString &) {
            if (kind != QLatin1String("click"))
                return;
            if (WebBrowserBeforeNavigate2(url))
                WebBrowser->NavigateTo(WebBrowser->url().resolved(QUrl(url)));
        };
        connect(WebBrowser, &QWebEngineView::loadFinished, this, [this](bool) {
            Guarded({MainPackage, Unit(), "WebBrowserDocumentComplete"},
                    [&] { WebBrowserDocumentComplete(); });
        });
    });
}

TfrmAccountWeb::~TfrmAccountWeb()
{
    // The view (and its page) before the form's other parts.
    delete WebBrowser;
}

const char *TfrmAccountWeb::Unit() const
{
    return FPage == TAccountPage::Register ? RegisterFrmUnit : ForgetPWDFrmUnit;
}

void TfrmAccountWeb::showEvent(QShowEvent *event)
{
    TDialogFrame::showEvent(event);
    Guarded({MainPackage, Unit(), "FormShow"}, [&] {
        if (!WebBrowser || std::exchange(FNavigated, true))
            return;
        if (ClassifyAccountPageAddress(FAddress.toString()).Action == TAccountPageAction::Load)
            WebBrowser->NavigateTo(FAddress);
    });
}

bool TfrmAccountWeb::WebBrowserBeforeNavigate2(const QString &url)
{
    return Guarded(
        {MainPackage, Unit(), "WebBrowserBeforeNavigate2"},
        [&] {
            const TAccountPageStep step = ClassifyAccountPageAddress(url);
            switch (step.Action) {
            case TAccountPageAction::Load:
                return true;
            case TAccountPageAction::Ignore:
                return false;
            case TAccountPageAction::Success:
                if (FPage == TAccountPage::Register) {
                    TLoginParams params;
                    params.LoginName = QString::number(step.Value);
                    FSession.OfferLoginParams(params);
                }
                break;
            case TAccountPageAction::OpenOutside:
                OpenWebLink(step.Url.toString(QUrl::FullyEncoded));
                break;
            case TAccountPageAction::Close:
                break;
            }
            CloseLater();
            return false;
        },
        false);
}

void TfrmAccountWeb::CloseLater()
{
    // Not from inside the engine's callback: the page goes with the window.
    QTimer::singleShot(0, this, [this] { close(); });
}

void TfrmAccountWeb::WebBrowserDocumentComplete()
{
    // No scroll bars and no frame inside the fixed-size window.
    WebBrowser->RunScript(QStringLiteral("(function(){var b=document.body;if(b){"
                                         "b.style.overflow='hidden';b.style.borderStyle='none';}"
                                         "})()"));
}

TfrmAccountWeb *AccountWebForm(TAccountPage page)
{
    return Window(page).Find();
}

void OpenRegisterForm(TClientSession &session, const QString &address)
{
    Guarded({MainPackage, RegisterFrmUnit, "OpenRegisterForm"},
            [&] { OpenAccountWebForm(session, TAccountPage::Register, address); });
}

void OpenForgetPWDForm(TClientSession &session, const QString &address)
{
    Guarded({MainPackage, ForgetPWDFrmUnit, "OpenForgetPWDForm"},
            [&] { OpenAccountWebForm(session, TAccountPage::ForgetPWD, address); });
}
