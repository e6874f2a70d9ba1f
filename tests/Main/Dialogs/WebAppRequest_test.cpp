// What a web-application browser window sends and opens, without a
// browser: the form body, the login placeholders by login type, the request
// for GET and POST, the picture links a page may hand the image viewer, and
// the window's place when it fits a page.
#include "VTCore_WebApps.h"
#include "VTUI_FormGeometry.h"
#include "WebAppRequest.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(WebAppRequest, EncodePostData)
{
    struct {
        QString PostData;
        QByteArray Body;
    } const rows[] = {
        {QStringLiteral("a=1&b=2&"), "a=1&b=2"},              // the trailing "&" goes
        {QStringLiteral("&a=1"), "&a=1"},                     // a leading one stays
        {QStringLiteral("a=1&&b=2"), "a=1&&b=2"},             // so do empty pieces
        {QStringLiteral("flag&a=x"), "flag&a=x"},             // no "=": as it is
        {QStringLiteral("a=x&flag"), "a=x&flag"},             // also after one with "="
        {QStringLiteral("a=b=c&d= x y "), "a=b%3Dc&d=+x+y+"}, // value after the first "="
        {QStringLiteral("q=a%26b"), "q=a%2526b"},             // values go in encoded
        {QStringLiteral(u"n=中文"), "n=%D6%D0%CE%C4"},        // the ANSI code page (GBK)
        {QStringLiteral("&"), ""},
        {QString(), ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(EncodePostData(row.PostData), row.Body) << row.PostData.toStdString();
}

namespace
{

TWebAppItem App(int method, int loginType, const QString &url, const QString &postData = {})
{
    TWebAppItem app;
    app.AppId = 5;
    app.Method = qint16(method);
    app.LoginType = loginType;
    app.AppUrl = url;
    app.PostData = postData;
    return app;
}

const TWebAppCredentials Credentials{QStringLiteral("alice"), QStringLiteral("login pw"),
                                     QStringLiteral("app user"), QStringLiteral("a&b=c#d")};

} // namespace

TEST(WebAppRequest, PlaceholdersByLoginTypeEncodedInTheAddressAndInValues)
{
    const QString address =
        QStringLiteral("http://h/x?u=[%USERNAME%]&p=[%Password%]&again=[%username%]");
    const QString postData = QStringLiteral("u=[%USERNAME%]&p=[%PASSWORD%]&");
    struct {
        int LoginType;
        const char *Url;
        QByteArray Body;
    } const rows[] = {
        {0, "http://h/x?u=alice&p=login+pw&again=alice", "u=alice&p=login+pw"},
        {7, "http://h/x?u=alice&p=login+pw&again=alice", "u=alice&p=login+pw"},
        {1, "http://h/x?u=alice&p=a%26b%3Dc%23d&again=alice", "u=alice&p=a%26b%3Dc%23d"},
        {2, "http://h/x?u=app+user&p=a%26b%3Dc%23d&again=app+user", "u=app+user&p=a%26b%3Dc%23d"},
    };
    for (const auto &row : rows) {
        const TWebAppRequest get =
            BuildWebAppRequest(App(0, row.LoginType, address), Credentials, QString());
        EXPECT_FALSE(get.Post);
        EXPECT_EQ(get.Url.toString(QUrl::FullyEncoded), QLatin1String(row.Url)) << row.LoginType;
        const TWebAppRequest post = BuildWebAppRequest(
            App(1, row.LoginType, QStringLiteral("http://h/login"), postData), Credentials, {});
        EXPECT_TRUE(post.Post);
        EXPECT_EQ(post.Body, row.Body) << row.LoginType;
        EXPECT_EQ(post.Url, QUrl(QStringLiteral("http://h/login")));
    }
}

TEST(WebAppRequest, TheSignOnAddressGoesForGetOnlyAndOnlyWebAddressesLoad)
{
    const QString signOn = QStringLiteral("https://sso.example.org/t?ticket=1");
    EXPECT_EQ(BuildWebAppRequest(App(0, 0, QStringLiteral("http://h/")), Credentials, signOn).Url,
              QUrl(signOn));
    const TWebAppRequest post = BuildWebAppRequest(
        App(1, 0, QStringLiteral("http://h/"), QStringLiteral("a=1")), Credentials, signOn);
    EXPECT_EQ(post.Url, QUrl(QStringLiteral("http://h/")));
    EXPECT_EQ(post.Body, "a=1");
    // No body without post data.
    EXPECT_TRUE(
        BuildWebAppRequest(App(1, 0, QStringLiteral("http://h/")), Credentials, {}).Body.isEmpty());

    for (const char *bad : {"javascript:alert(1)", "file:///etc/passwd", "about:blank", "h/x", ""})
        EXPECT_FALSE(
            BuildWebAppRequest(App(0, 0, QLatin1String(bad)), Credentials, {}).Url.isValid())
            << bad;
    EXPECT_FALSE(BuildWebAppRequest(App(0, 0, QStringLiteral("http://h/")), Credentials,
                                    QStringLiteral("javascript:alert(1)"))
                     .Url.isValid());
}

TEST(WebAppRequest, ImageViewerLinks)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString allowed = root.path() + QStringLiteral("/Temp");
    ASSERT_TRUE(QDir().mkpath(allowed));
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::green);
    ASSERT_TRUE(image.save(allowed + QStringLiteral("/pic one.png"), "PNG"));
    ASSERT_TRUE(image.save(root.path() + QStringLiteral("/outside.png"), "PNG"));
    QFile text(allowed + QStringLiteral("/notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    ASSERT_TRUE(QFile::link(root.path() + QStringLiteral("/outside.png"),
                            allowed + QStringLiteral("/link.png")));
    ASSERT_TRUE(QDir().mkpath(allowed + QStringLiteral("/folder.png")));

    const QString mark = QStringLiteral("about:imageviewer_");
    const QString inside = allowed + QStringLiteral("/pic one.png");
    using K = TImageViewerLink;
    struct {
        QString Url;
        K::TKind Kind;
        QString Target;
    } const rows[] = {
        {mark + allowed + QStringLiteral("/pic%20one.png"), K::Local, inside},
        {mark + QStringLiteral("file://") + allowed + QStringLiteral("/pic%20one.png"), K::Local,
         inside},
        {QStringLiteral("ABOUT:ImageViewer_") + inside, K::Local, inside},
        {mark + QStringLiteral("/etc/passwd"), K::Refused, {}},
        {mark + allowed + QStringLiteral("/../outside.png"), K::Refused, {}},
        {mark + allowed + QStringLiteral("/link.png"), K::Refused, {}},
        {mark + allowed + QStringLiteral("/notes.png"), K::Refused, {}},
        {mark + allowed + QStringLiteral("/folder.png"), K::Refused, {}},
        {mark + QStringLiteral("pic one.png"), K::Refused, {}},
        {mark + QStringLiteral("javascript:alert(1)"), K::Refused, {}},
        {mark + QStringLiteral("xhttp://h/p.png"), K::Refused, {}},
        {mark + QStringLiteral("http://127.0.0.1:9/p.png"), K::Web,
         QStringLiteral("http://127.0.0.1:9/p.png")},
        {mark + QStringLiteral("HTTPS://h/a b.png"), K::Web, QStringLiteral("https://h/a%20b.png")},
        {mark + QStringLiteral("http://"), K::Refused, {}},
        {QStringLiteral("http://h/about:imageviewer_/etc/passwd"), K::None, {}},
        {QStringLiteral("http://h/p.png"), K::None, {}},
    };
    for (const auto &row : rows) {
        const TImageViewerLink link = ClassifyImageViewerLink(row.Url, {allowed});
        EXPECT_EQ(link.Kind, row.Kind) << row.Url.toStdString();
        EXPECT_EQ(link.Target, row.Target) << row.Url.toStdString();
    }
}

TEST(WebAppRequest, FitToContentCapsToTheFreeAreaAndCentres)
{
    TFormFrame frame; // 2 + 2 wide, 2 + 25 + 2 high
    const QRect screen(0, 0, 1280, 770);
    EXPECT_EQ(FitToContentGeometry({800, 600}, frame, screen), QRect(238, 70, 804, 629));
    EXPECT_EQ(FitToContentGeometry({2000, 900}, frame, screen), QRect(0, 0, 1280, 770));
    EXPECT_EQ(FitToContentGeometry({320, 240}, frame, QRect(100, 50, 1000, 700)),
              QRect(100 + (1000 - 324) / 2, 50 + (700 - 269) / 2, 324, 269));
}
