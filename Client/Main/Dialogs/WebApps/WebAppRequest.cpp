#include "WebAppRequest.h"

#include "CodePage.h"
#include "VTCore_Common.h"
#include "VTCore_WebApps.h"
#include "VTUI_FormGeometry.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace
{

const QLatin1StringView ImageViewerMark("about:imageviewer_");

QByteArray EncodePiece(const QString &piece, const std::function<QString(const QString &)> &fill)
{
    const qsizetype equals = piece.indexOf(u'=');
    if (equals < 0)
        return CodePage::ToAnsi(piece);
    const QString value = piece.mid(equals + 1);
    return CodePage::ToAnsi(piece.left(equals + 1)) + URLEncode(fill ? fill(value) : value);
}

bool Inside(const QString &path, const QStringList &folders)
{
    for (const QString &folder : folders) {
        const QString root = QFileInfo(folder).canonicalFilePath();
        if (!root.isEmpty() && path.startsWith(root + u'/'))
            return true;
    }
    return false;
}

} // namespace

QByteArray EncodePostData(const QString &postData,
                          const std::function<QString(const QString &)> &fillValue)
{
    const QStringList pieces = postData.split(u'&');
    QByteArray body;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const bool last = i == pieces.size() - 1;
        if (last && pieces[i].isEmpty())
            break;
        if (i > 0)
            body += '&';
        body += EncodePiece(pieces[i], fillValue);
    }
    return body;
}

TWebAppLoginValues WebAppLoginValues(int loginType, const TWebAppCredentials &credentials)
{
    switch (loginType) {
    case 1:
        return {credentials.LoginName, credentials.AppPassword};
    case 2:
        return {credentials.AppUserName, credentials.AppPassword};
    default:
        return {credentials.LoginName, credentials.LoginPassword};
    }
}

QString ReplaceLoginPlaceholders(const QString &text, const TWebAppLoginValues &values)
{
    QString filled = text;
    filled.replace(QStringLiteral("[%USERNAME%]"), values.UserName, Qt::CaseInsensitive);
    filled.replace(QStringLiteral("[%PASSWORD%]"), values.Password, Qt::CaseInsensitive);
    return filled;
}

TWebAppRequest BuildWebAppRequest(const TWebAppItem &app, const TWebAppCredentials &credentials,
                                  const QString &urlArgument)
{
    TWebAppRequest request;
    const QString address = FillWebAppLogin(app.AppUrl, app.LoginType, credentials);
    request.Post = app.Method == 1;
    if (request.Post) {
        const TWebAppLoginValues values = WebAppLoginValues(app.LoginType, credentials);
        // Filled inside each value, so an "&" or "=" of a password stays in
        // its value.
        request.Body = EncodePostData(app.PostData, [&values](const QString &value) {
            return ReplaceLoginPlaceholders(value, values);
        });
        request.Url = WebAppUrl(address);
    } else {
        request.Url = WebAppUrl(urlArgument.isEmpty() ? address : urlArgument);
    }
    return request;
}

TImageViewerLink ClassifyImageViewerLink(const QString &url, const QStringList &allowedFolders)
{
    if (!url.startsWith(ImageViewerMark, Qt::CaseInsensitive))
        return {};
    QString target = url.mid(ImageViewerMark.size());
    if (target.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
        target.startsWith(QLatin1String("https://"), Qt::CaseInsensitive)) {
        const QUrl web = WebAppUrl(target);
        if (!web.isValid())
            return {TImageViewerLink::Refused, {}};
        return {TImageViewerLink::Web, web.toString(QUrl::FullyEncoded)};
    }
    target.replace(QStringLiteral("%20"), QStringLiteral(" "), Qt::CaseInsensitive);
    if (target.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        target = QUrl(target).toLocalFile();
    const QFileInfo file(target);
    if (target.isEmpty() || !file.isAbsolute())
        return {TImageViewerLink::Refused, {}};
    const QString path = file.canonicalFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile() || !Inside(path, allowedFolders) ||
        !QImageReader(path).canRead())
        return {TImageViewerLink::Refused, {}};
    return {TImageViewerLink::Local, path};
}

QRect FitToContentGeometry(const QSize &content, const TFormFrame &frame, const QRect &available)
{
    const int width = std::min(content.width() + frame.ExtraWidth(), available.width());
    const int height = std::min(content.height() + frame.ExtraHeight(), available.height());
    return {available.left() + (available.width() - width) / 2,
            available.top() + (available.height() - height) / 2, width, height};
}
