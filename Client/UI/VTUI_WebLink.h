#pragma once
// The one opener of web links in the program. A caption or address becomes a
// web address by the link rule (an address that does not start with
// "http://" or "https://", in any case, gets "http://" in front), is parsed
// strictly, and is opened only when its scheme is http or https: text from
// peers must never choose a program or a local file to run. Anything else is
// reported through the error hook and not opened.

#include <QString>
#include <QUrl>
#include <functional>

inline constexpr const char *VTUI_WebLinkUnit = "VTUI_WebLink";

// What actually opens a URL (the desktop's browser by default); tests
// install their own.
using TUrlOpener = std::function<bool(const QUrl &url)>;

// The address the link rule makes of text; an invalid QUrl when the result is
// no http(s) address with a host.
QUrl WebLinkUrl(const QString &text);

// Opens text as a web link; false (reported) when it is no web address or the
// opener failed.
bool OpenWebLink(const QString &text);

// Replaces the opener; an empty one restores the default. Returns the
// previous one.
TUrlOpener SetUrlOpener(TUrlOpener opener);
