#pragma once
// What an address a registration or password-recovery page navigates to
// means. The page reports its end by going to a pseudo address:
//   "about:success_N"  success, N the result (the new account's id);
//   "about:http..."    open that web address outside the program;
//   "about:failure"    the page gave up.
// "%20" counts as a space. Markers found inside a longer address are read
// from right after the marker.

#include <QString>
#include <QUrl>

enum class TAccountPageAction {
    Load,        // an ordinary http(s) page of the site: let it load
    Ignore,      // anything else (other "about:" or local schemes): stay, load nothing
    Close,       // the page ended without a result
    Success,     // Value holds the result (above 0), then close
    OpenOutside, // Url (a strict http(s) address with a host) opens outside, then close
};

struct TAccountPageStep {
    TAccountPageAction Action = TAccountPageAction::Ignore;
    qint32 Value = 0;
    QUrl Url;
};

TAccountPageStep ClassifyAccountPageAddress(const QString &address);
