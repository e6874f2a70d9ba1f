#include "HintFrm.h"

#include "ClientSession.h"
#include "DateTime.h"
#include "UnaskedWindows.h"
#include "VTBugReport.h"
#include "VTCore_ServerInfo.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_Resource.h"
#include "WindowRegistry.h"

#include <QPointer>
#include <QTextBrowser>

namespace
{

TErrorSite Site(const char *method)
{
    return {MainPackage, HintFrmUnit, method};
}

TWindowRegistry<quintptr, TfrmHint> &Registry()
{
    // Never destroyed: a static registry would free windows after the
    // application object is gone.
    static auto *registry = new TWindowRegistry<quintptr, TfrmHint>(HintFrmUnit);
    return *registry;
}

} // namespace

QString HintHtmlText(const QString &value)
{
    QString text = value.toHtmlEscaped();
    text.replace(QLatin1StringView("\r\n"), QLatin1StringView("<br>"));
    text.replace(QLatin1Char('\n'), QLatin1StringView("<br>"));
    text.replace(QLatin1Char('\r'), QLatin1StringView("<br>"));
    return text;
}

QString HintTimeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QDateTime HintServerTime(const TClientSession &session)
{
    const TServerInfo *server = session.ServerInfo();
    return server ? DateTime::ToQDateTime(server->GetCurrentServerTime())
                  : QDateTime::currentDateTime();
}

// ---- TfrmHint.

TfrmHint::TfrmHint(TClientSession &session, THintHost host, QWidget *parent)
    : TVTHintForm(parent), FSession(session),
      FOpener(SessionOpenerHost(session, {host.AuthAppUrl, {}, {}}))
{
    setObjectName(QStringLiteral("frmHint"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(FormWidth, FormHeight);
    WebBrowserBox = new QTextBrowser(this);
    WebBrowserBox->setOpenLinks(false);
    WebBrowserBox->setOpenExternalLinks(false);
    WebBrowserBox->setFrameShape(QFrame::NoFrame);
    WebBrowserBox->setReadOnly(true);
    placeDesignChild(WebBrowserBox, 0, 0, FormWidth - Frame().ExtraWidth(),
                     FormHeight - Frame().ExtraHeight(),
                     TAnchor::akLeft | TAnchor::akTop | TAnchor::akRight | TAnchor::akBottom);
    QObject::connect(WebBrowserBox, &QTextBrowser::anchorClicked, this,
                     [this](const QUrl &url) { WebBrowserBoxWebBrowserBeforeNavigate2(url); });
    tmCloseSelf.setInterval(1000);
    QObject::connect(&tmCloseSelf, &QTimer::timeout, this, [this] { tmCloseSelfTimer(); });
    Guarded(Site("TfrmHint.Create"), [&] {
        InitFormParams();
        EnableTopMost();
    });
}

TfrmHint::~TfrmHint() = default;

void TfrmHint::InitFormParams()
{
    TVTHintForm::InitFormParams();
    // A notice offers only its close button.
    FBorderIcons = {TBorderIcon::biSystemMenu};
    FShowMaxButton = false;
}

void TfrmHint::showEvent(QShowEvent *event)
{
    TVTHintForm::showEvent(event);
    Guarded(Site("TfrmHint.FormShow"), [&] {
        if (!FHtmlShown)
            WebBrowserBox->setHtml(Html);
        FHtmlShown = true;
    });
}

void TfrmHint::tmCloseSelfTimer()
{
    Guarded(Site("TfrmHint.tmCloseSelfTimer"), [&] {
        if (++FTicks > CloseDelay) {
            tmCloseSelf.stop();
            close();
        }
    });
}

void TfrmHint::WebBrowserBoxWebBrowserBeforeNavigate2(const QUrl &url)
{
    Guarded(Site("TfrmHint.WebBrowserBoxWebBrowserBeforeNavigate2"), [&] {
        const QString text = url.toString();
        // A marked link closes the notice once it opened; the sign-on may
        // finish after the notice closed by itself, and still opens.
        TWebOpenerHost host = FOpener;
        if (text.contains(QLatin1StringView(";opentype"), Qt::CaseInsensitive))
            host.Open = [open = FOpener.Open,
                         notice = QPointer<TfrmHint>(this)](const QString &address) {
                open(address);
                if (notice)
                    notice->close();
            };
        OpenMarkedLink(FSession, host, text, nullptr);
    });
}

// ---- Unit procedures.

QString HintHtml(const QString &Title, const QString &Body, const QDateTime &serverTime)
{
    // The icon and the title sit in the cells of one row: the rich-text
    // view floats no block, so side-by-side blocks would overlap.
    return QStringLiteral(
               "<div style=\"clear:both;margin:0;padding:15px 15px 0 15px;\"><table "
               "cellspacing=\"0\" cellpadding=\"0\" style=\"margin:0;\"><tr><td "
               "style=\"vertical-align:middle;padding:0;\"><img border=\"0\" width=\"21\" "
               "height=\"21\" src=\"") +
           ResourceManager().WebBrowserImageFiles.StateOk.toHtmlEscaped() +
           QStringLiteral("\"/></td><td style=\"vertical-align:middle;padding:0 0 0 "
                          "10px;font-size:10pt;font-weight:bold;color:#000000;\">") +
           Title +
           QStringLiteral(
               "</td></tr></table></div>"
               "<div style=\"clear:both;margin:0;padding:15px 15px 0 "
               "15px;height:90px;font-size:9pt;color:#000000;white-space:normal;word-break:"
               "break-all;\">") +
           Body +
           QStringLiteral("</div>"
                          "<div style=\"clear:both;margin:0;padding:0 15px 0 "
                          "15px;height:20px;font-size:9pt;font-weight:bold;color:#3399ff;"
                          "text-align:right;\">") +
           QStringLiteral(u"服务器时间:&nbsp;") + HintTimeText(serverTime) +
           QStringLiteral("</div>");
}

void MakeHintHTML(TClientSession &session, const QString &Title, const QString &Body, QString &Html)
{
    Guarded(Site("MakeHintHTML"), [&] { Html = HintHtml(Title, Body, HintServerTime(session)); });
}

void OpenHintForm(TClientSession &session, const QString &Caption, const QString &Html,
                  bool AutoClose, qint32 CloseDelay, quintptr Owner, const QString &Key,
                  const THintHost &host)
{
    Guarded(Site("OpenHintForm"), [&] {
        QMutexLocker locker(&FormListLock());
        // The same notice again (a system message the server sends once
        // more, as after a dropped connection) is on the screen already.
        if (!Key.isEmpty())
            for (const TfrmHint *shown : Registry().Forms())
                if (shown && shown->isVisible() && shown->Owner == Owner && shown->Key == Key)
                    return;
        auto *form = new TfrmHint(session, host);
        form->move(CornerWindowPosition(form->size()));
        form->setWindowTitle(Caption);
        form->Html = Html;
        form->Owner = Owner;
        form->Key = Key;
        form->AutoClose = AutoClose;
        form->CloseDelay = CloseDelay;
        if (AutoClose)
            form->tmCloseSelf.start();
        Registry().Add(Owner, form);
        ShowUnasked(*form, TUnaskedKind::Notice);
        form->update();
    });
}

void CloseHintForm(quintptr Owner)
{
    Guarded(Site("CloseHintForm"), [&] { Registry().Close(Owner); });
}

void CloseAllHintForms()
{
    Guarded(Site("CloseAllHintForms"), [&] { Registry().CloseAll(); });
}

QList<TfrmHint *> HintForms()
{
    return Registry().Forms();
}
