#include "VTUI_WebLink.h"

#include "VTUI_ErrorHook.h"

#include <QDesktopServices>
#include <QRegularExpression>
#include <stdexcept>

namespace
{

bool DesktopOpen(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

TUrlOpener &Opener()
{
    static TUrlOpener opener = DesktopOpen;
    return opener;
}

} // namespace

QUrl WebLinkUrl(const QString &text)
{
    const QString trimmed = text.trimmed();
    const bool web = trimmed.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
                     trimmed.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
    // Text naming a scheme of its own ("file:", "javascript:") is no web
    // address; "host:8080" is.
    static const QRegularExpression otherScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
    if (!web && otherScheme.match(trimmed).hasMatch())
        return {};
    const QUrl url(web ? trimmed : QStringLiteral("http://") + trimmed, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return {};
    return url;
}

bool OpenWebLink(const QString &text)
{
    return UIGuarded(
        {VTUI_WebLinkUnit, "OpenWebLink"},
        [&] {
            const QUrl url = WebLinkUrl(text);
            if (!url.isValid())
                throw std::runtime_error("not a web address; the link was not opened");
            if (!Opener()(url))
                throw std::runtime_error("the web address could not be opened");
            return true;
        },
        false);
}

TUrlOpener SetUrlOpener(TUrlOpener opener)
{
    TUrlOpener previous = std::move(Opener());
    Opener() = opener ? std::move(opener) : TUrlOpener(DesktopOpen);
    return previous;
}
