#pragma once
// Units RegisterFrm and ForgetPWDFrm: the two windows that show one page of
// the service's web site (account registration, password recovery) in the
// toolkit's browser with the page's script on, and turn the page's final
// pseudo navigation into a result (AccountPageAddress.h). A registration's
// new account id goes to the login window through the session's login
// parameters. One window of each kind; each frees itself when closed.

#include "DialogParts.h"
#include "WebWindows.h"

#include <QUrl>

class TClientSession;
class TVTWebBrowser;

inline constexpr const char *RegisterFrmUnit = "RegisterFrm";
inline constexpr const char *ForgetPWDFrmUnit = "ForgetPWDFrm";

class TfrmAccountWeb : public TDialogFrame<TVTNormalForm>
{
public:
    // address: the page the window shows when it is first shown.
    TfrmAccountWeb(TClientSession &session, TAccountPage page, const QUrl &address,
                   QWidget *parent = nullptr);
    ~TfrmAccountWeb() override;

    TAccountPage Page() const { return FPage; }
    TVTWebBrowser *WebBrowser = nullptr;

    // Acts on an address the page goes to (a link's target, a form's, a
    // script's); true lets the browser load it.
    bool WebBrowserBeforeNavigate2(const QString &url);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void WebBrowserDocumentComplete();
    void CloseLater();
    const char *Unit() const;

    TClientSession &FSession;
    TAccountPage FPage;
    QUrl FAddress;
    bool FNavigated = false;
};

// Brings the one window of its kind forward, made (showing address) when
// none is open.
void OpenRegisterForm(TClientSession &session, const QString &address);
void OpenForgetPWDForm(TClientSession &session, const QString &address);
// The open window of page, or null.
TfrmAccountWeb *AccountWebForm(TAccountPage page);
