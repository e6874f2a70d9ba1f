#pragma once
// Unit HintFrm: the corner notices (login success, system messages, saved
// visitor data). Each open makes a new 240 x 180 window at the notice
// corner; any number may be open, stacked, found again only by the owner
// value given at opening. A notice of an owner and key (not empty) already
// on the screen is not opened again. The body is static HTML in a QTextBrowser: no
// scripts, no network, and links go through BeforeNavigate2 below.
//
// Also here, for every window of the shell that places data in an HTML
// template or sits at the notice corner: the one escaping helper and the
// one placement helper.

#include "VTUI_CornerPosition.h"
#include "VTUI_FormFamily.h"
#include "WebAppOpener.h"

#include <QDateTime>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <functional>

class QTextBrowser;
class TClientSession;

inline constexpr const char *HintFrmUnit = "HintFrm";

// A data value (a name, a title, a message text) as HTML text: markup
// characters escaped, line breaks as "<br>". Only a template's own markup is
// placed raw.
QString HintHtmlText(const QString &value);

// "YYYY-MM-DD HH:MM", as the notices show the server time.
QString HintTimeText(const QDateTime &time);

// The notices' sign-on seam; tests give their own. An empty member falls
// back to the session.
struct THintHost {
    // The web opener's (TWebOpenerHost): the sign-on, on a worker thread.
    std::function<QString(const QString &url)> AuthAppUrl;
};

// The server's present time (the machine's without an engine).
QDateTime HintServerTime(const TClientSession &session);

class TfrmHint : public TVTHintForm
{
public:
    static constexpr int FormWidth = 240;
    static constexpr int FormHeight = 180;

    explicit TfrmHint(TClientSession &session, THintHost host = {}, QWidget *parent = nullptr);
    ~TfrmHint() override;

    QTextBrowser *WebBrowserBox;
    QTimer tmCloseSelf;

    quintptr Owner = 0;
    QString Key;
    QString Html;
    bool AutoClose = false;
    int CloseDelay = 0;

    // One tick of tmCloseSelf: closes the window on tick CloseDelay + 1.
    void tmCloseSelfTimer();
    // A link of the body was clicked: it goes through the one web opener.
    // Marked ";opentype=N" links close the notice once they opened (type 1
    // after the sign-on); other http(s) links open and the notice stays. Any
    // other scheme is reported and opens nothing.
    void WebBrowserBoxWebBrowserBeforeNavigate2(const QUrl &url);
    int Ticks() const { return FTicks; }

protected:
    void InitFormParams() override;
    void showEvent(QShowEvent *event) override;

private:
    TClientSession &FSession;
    // Filled from the session it was made with.
    const TWebOpenerHost FOpener;
    int FTicks = 0;
    bool FHtmlShown = false;
};

// The standard notice body: the ok picture and Title, Body, then the server
// time. Title and Body are HTML: callers pass data through HintHtmlText.
QString HintHtml(const QString &Title, const QString &Body, const QDateTime &serverTime);
// HintHtml at the session's server time.
void MakeHintHTML(TClientSession &session, const QString &Title, const QString &Body,
                  QString &Html);
void OpenHintForm(TClientSession &session, const QString &Caption, const QString &Html,
                  bool AutoClose, qint32 CloseDelay, quintptr Owner, const QString &Key,
                  const THintHost &host = {});
// Frees the first notice opened with Owner (0 included); nothing without one.
void CloseHintForm(quintptr Owner);
void CloseAllHintForms();
// The notices still open, in opening order.
QList<TfrmHint *> HintForms();
