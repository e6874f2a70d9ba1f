#include "AccountPageAddress.h"

namespace
{

const QString About = QStringLiteral("about:");
const QString SuccessMarker = QStringLiteral("about:success_");
const QString OpenMarker = QStringLiteral("about:http");
const QString FailureMarker = QStringLiteral("about:failure");

bool IsWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https") && !url.host().isEmpty();
}

} // namespace

TAccountPageStep ClassifyAccountPageAddress(const QString &address)
{
    using A = TAccountPageAction;
    QString text = address;
    text.replace(QStringLiteral("%20"), QStringLiteral(" "), Qt::CaseInsensitive);

    if (const qsizetype at = text.indexOf(SuccessMarker, 0, Qt::CaseInsensitive); at >= 0) {
        bool ok = false;
        const qint64 value = text.mid(at + SuccessMarker.size()).trimmed().toLongLong(&ok, 10);
        if (ok && value > 0 && value <= std::numeric_limits<qint32>::max())
            return {A::Success, qint32(value), {}};
        return {A::Close, 0, {}};
    }
    if (text.startsWith(OpenMarker, Qt::CaseInsensitive)) {
        // The address as the page wrote it (its escapes kept), parsed
        // strictly: only a web address with a host leaves the program.
        const QUrl url(address.trimmed().mid(About.size()), QUrl::StrictMode);
        if (IsWebAddress(url))
            return {A::OpenOutside, 0, url};
        return {A::Close, 0, {}};
    }
    if (text.contains(FailureMarker, Qt::CaseInsensitive))
        return {A::Close, 0, {}};
    const QUrl url(address, QUrl::StrictMode);
    return {IsWebAddress(url) ? A::Load : A::Ignore, 0, {}};
}
