#pragma once
// What the web-application views show of the catalogue, copied out under
// the catalogue's lock: the rows never point into the catalogue, which a
// reload frees. The login choice (account and password) is read only at
// the moment an application opens and is not kept in the rows.

#include <QImage>
#include <QString>
#include <map>
#include <optional>
#include <vector>

class TWebAppManager;

struct TWebAppCopy {
    qint32 AppId = 0;
    qint32 ForUserId = 0;
    QString Name;
    QString Category;
    QString Introduction;
    QString Url;
    int Method = 0; // 1: post
    QString PostData;
    bool ClientWebBrowser = false;
    int ShortCut = 0;
    QImage Icon; // null without a downloaded icon
};

// Which applications a view lists.
enum class TWebAppFilter {
    PublicAtLogin, // the organisation's, without those on a quick-launch bar
    Public,        // the organisation's, all of them
    Own,           // the user's own (owner = ownUserId)
};

// The applications of filter, in catalogue order.
std::vector<TWebAppCopy> ReadWebAppCopies(TWebAppManager &apps, TWebAppFilter filter,
                                          qint32 ownUserId);
// The icons by application id (null ones included), for a redraw after a
// download.
std::map<qint32, QImage> ReadWebAppIcons(TWebAppManager &apps);

// An application with the login choice its own-view opening needs.
struct TWebAppLogin {
    TWebAppCopy App;
    int LoginType = 0;
    QString UserName;
    QString Password;
};
std::optional<TWebAppLogin> ReadWebAppLogin(TWebAppManager &apps, qint32 appId);

// A category of a view: its name as first seen ("未分类" for an empty
// one) and its applications' places in the list, in list order. Names that
// differ only in letter case share one category.
struct TWebAppCategory {
    QString Name;
    std::vector<size_t> Apps;
};
extern const QString UncategorisedName;
std::vector<TWebAppCategory> GroupWebApps(const std::vector<TWebAppCopy> &apps);
