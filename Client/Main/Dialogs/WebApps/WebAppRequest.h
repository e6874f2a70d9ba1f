#pragma once
// What a web-application browser window sends and accepts, as pure
// functions: the request built from the application and the user's login
// choice, the form body, the picture links a page hands the image viewer,
// and the window's place when it fits a page.

#include "WebAppOpener.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class TWebAppItem;
struct TFormFrame;

// The form body of postData: each "&"-separated piece holding "=" keeps its
// name and "=" and has its value (after fillValue, when given) passed
// through the ANSI code page and URL-encoded; a piece without "=" goes as it
// is; a leading "&" and empty pieces in the middle stay, a trailing "&" is
// dropped.
QByteArray EncodePostData(const QString &postData,
                          const std::function<QString(const QString &)> &fillValue = {});

// The account and password an application's login type stands for: 1 the
// login name and the application's password, 2 the application's own
// account and password, any other the login name and the login password.
struct TWebAppLoginValues {
    QString UserName;
    QString Password;
};
TWebAppLoginValues WebAppLoginValues(int loginType, const TWebAppCredentials &credentials);

// text with every "[%USERNAME%]" and then every "[%PASSWORD%]" (any letter
// case) replaced by the values as they are.
QString ReplaceLoginPlaceholders(const QString &text, const TWebAppLoginValues &values);

// What the window loads.
struct TWebAppRequest {
    QUrl Url;          // invalid: nothing may load (not an http(s) address)
    bool Post = false; // with Body and a form Content-Type
    QByteArray Body;   // empty: no body
};
// The address with the login filled in (values percent-encoded), the form
// body with them encoded as values; for GET a given single-sign-on address
// (urlArgument) goes instead of the application's own.
TWebAppRequest BuildWebAppRequest(const TWebAppItem &app, const TWebAppCredentials &credentials,
                                  const QString &urlArgument);

// A page's link to the image viewer, "about:imageviewer_" followed by a
// picture's address or local path.
struct TImageViewerLink {
    enum TKind {
        None,    // not such a link
        Web,     // Target is an http(s) address to download first
        Local,   // Target is a picture file under an allowed folder
        Refused, // such a link, but nothing may open
    };
    TKind Kind = None;
    QString Target;
};
// A local path opens only when it is a regular file that QImageReader reads,
// inside one of allowedFolders (links and ".." resolved first).
TImageViewerLink ClassifyImageViewerLink(const QString &url, const QStringList &allowedFolders);

// The outer geometry of a form of frame whose content is content, capped to
// available and centred in it.
QRect FitToContentGeometry(const QSize &content, const TFormFrame &frame, const QRect &available);
