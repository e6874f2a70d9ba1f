// gallery_web [--out <folder>]
//
// Shows two HTML boxes with the base page and a few blocks (text, a link,
// Chinese, a local picture) and their own skinned scroll bars, one at the
// top of its page and one following the end, and writes the
// window as it appears on the screen to <folder>/web_box.png
// (build/gallery/web by default). Run under Xvfb with the xcb platform.

#include "SkinFixture.h"
#include "TestWait.h"
#include "VTUI_ScrollBar.h"
#include "VTUI_WebBrowser.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

using namespace std::chrono_literals;

namespace
{
QImage Arrow(bool up)
{
    QImage image(15, 15, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(225, 232, 240));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 110, 130));
    const QPolygonF tip =
        up ? QPolygonF{{3.5, 10}, {11.5, 10}, {7.5, 5}} : QPolygonF{{3.5, 5}, {11.5, 5}, {7.5, 10}};
    p.drawPolygon(tip);
    return image;
}

QImage Thumb()
{
    QImage image(15, 30, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(120, 140, 160));
    p.setBrush(QColor(180, 195, 210));
    p.drawRoundedRect(QRectF(2.5, 0.5, 10, 29), 4, 4);
    return image;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QString out = QStringLiteral("build/gallery/web");
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--out")); at >= 0 && at + 1 < args.size())
        out = args[at + 1];
    QDir().mkpath(out);

    QTemporaryDir dir;
    TStyleContent style;
    style.Add(QLatin1String(VertUpImageName), Arrow(true));
    style.Add(QLatin1String(VertDownImageName), Arrow(false));
    style.Add(QLatin1String(VertScrollImageName), Thumb());
    SkinFixture::UseStyle(dir.filePath(QStringLiteral("Gallery.dat")), style);
    QImage picture(24, 24, QImage::Format_ARGB32);
    picture.fill(QColor(230, 120, 40));
    picture.save(dir.filePath(QStringLiteral("face.png")));

    // Two boxes with the same blocks: the left one as written (top of the
    // page), the right one following the end.
    QWidget window;
    window.resize(730, 240);
    window.move(20, 20);
    std::vector<TVTWebBrowserBox *> boxes;
    int inited = 0;
    for (int i = 0; i < 2; ++i) {
        auto *box = new TVTWebBrowserBox(&window);
        boxes.push_back(box);
        box->setGeometry(i * 370, 0, 360, 240);
        box->BaseUrl = QUrl::fromLocalFile(dir.path() + QLatin1Char('/'));
        box->AutoScrollToEnd = i == 1;
        box->OnInitWebBrowser = [&inited, box](QObject *) {
            ++inited;
            box->AddHtml(
                QStringLiteral("<b>System message</b><br>The server will restart at 23:00."));
            box->AddHtml(QStringLiteral(u"<p>会议通知：请于明天上午九点到三楼会议室。</p>"));
            box->AddHtml(QStringLiteral("<p><img src=\"face.png\"> A picture from the user's "
                                        "folder and <a href=\"http://127.0.0.1/notice;"
                                        "opentype=0\">a link</a>.</p>"));
            for (int n = 1; n <= 6; ++n)
                box->AddHtml(
                    QStringLiteral("<p>Block %1 of the list, added one after another.</p>").arg(n));
        };
    }
    window.show();
    for (TVTWebBrowserBox *box : boxes)
        box->InitWebBrowser();
    const bool ready = TestWait::WaitUntil(
        [&] {
            if (inited < 2)
                return false;
            const TVTVertScrollBar *end = boxes[1]->VertScrollBar();
            return !boxes[0]->VertScrollBar()->isHidden() && !end->isHidden() &&
                   end->Position() == end->Max();
        },
        90s);
    // Let the compositor put the last frame on the screen.
    TestWait::PumpFor(1500ms);
    QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    if (shot.isNull() || !ready) {
        std::fprintf(stderr, "gallery_web: the box did not come up\n");
        qDeleteAll(boxes);
        return 1;
    }
    const QString file = out + QStringLiteral("/web_box.png");
    shot.save(file);
    std::printf("gallery_web: %s\n", qPrintable(file));
    // Views and pages before the profile and the application.
    qDeleteAll(boxes);
    return 0;
}
