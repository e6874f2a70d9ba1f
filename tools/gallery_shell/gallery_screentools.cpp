#include "gallery_screentools.h"

#include "ClientSession.h"
#include "RemoteDesktopViewer.h"
#include "SnapScreenFrm.h"
#include "VTUI_Btns.h"
#include "gallery_scenes.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace
{

// A desktop with two windows, so the darkening and the drawings show on
// something.
QImage MadeUpDesktop(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0x2A, 0x5D, 0x8F));
    sky.setColorAt(1, QColor(0x8C, 0xB8, 0xD8));
    p.fillRect(image.rect(), sky);
    const auto window = [&](const QRect &r, const QColor &bar, const QString &title) {
        p.fillRect(r, QColor(0xF4, 0xF4, 0xF4));
        p.fillRect(QRect(r.topLeft(), QSize(r.width(), 26)), bar);
        p.setPen(Qt::white);
        p.drawText(r.adjusted(8, 4, 0, 0), title);
        p.setPen(QColor(0x33, 0x33, 0x33));
        for (int line = 0; line < (r.height() - 50) / 22; ++line)
            p.drawText(QPoint(r.left() + 14, r.top() + 52 + line * 22),
                       QStringLiteral(u"第 %1 行：本周发布计划与评审安排").arg(line + 1));
    };
    window(QRect(60, 50, 460, 360), QColor(0x1E, 0x6F, 0xC8), QStringLiteral(u"工作周报"));
    window(QRect(420, 220, 520, 340), QColor(0x3C, 0x8D, 0x3C), QStringLiteral(u"项目进度"));
    p.fillRect(QRect(0, size.height() - 32, size.width(), 32), QColor(0x20, 0x20, 0x28));
    return image;
}

void Send(QWidget &widget, QEvent::Type type, const QPoint &at)
{
    QMouseEvent event(
        type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &event);
}

void Drag(QWidget &widget, const QPoint &from, const QPoint &to)
{
    Send(widget, QEvent::MouseButtonPress, from);
    Send(widget, QEvent::MouseMove, from + (to - from) / 2);
    Send(widget, QEvent::MouseMove, to);
    Send(widget, QEvent::MouseButtonRelease, to);
}

void Annotate(TfrmSnapScreen &form)
{
    Drag(form, {180, 120}, {760, 500});
    const auto draw = [&](TSnapTool tool, const QPoint &from, const QPoint &to) {
        form.ChangeToolButtonState(tool);
        Drag(form, from, to);
    };
    draw(TSnapTool::Rectangle, {210, 150}, {380, 250});
    draw(TSnapTool::Ellipse, {420, 150}, {560, 240});
    draw(TSnapTool::Arrow, {600, 420}, {470, 300});
    draw(TSnapTool::Brush, {220, 330}, {400, 420});
    draw(TSnapTool::Text, {230, 440}, {230, 440});
    if (QLineEdit *edit = form.Items().back()->Edit()) {
        edit->setText(QStringLiteral(u"这里需要修改"));
        form.Items().back()->CloseEdit();
    }
    draw(TSnapTool::Text, {450, 440}, {450, 440});
    if (QLineEdit *edit = form.Items().back()->Edit())
        edit->setText(QStringLiteral(u"正在输入"));
}

struct TRemotePicture : IRemoteScreen {
    QImage Picture;
    const QImage *Screen() const override { return &Picture; }
    void Send(const TRemoteDesktopInputRecord &) override {}
};

} // namespace

int RenderSnapScreenScenes(TGalleryCamera &camera)
{
    const QImage desktop = MadeUpDesktop({1024, 640});
    int failures = 0;
    {
        TfrmSnapScreen form(desktop);
        failures += !camera.Save(form, QStringLiteral("snapscreen-start"));
    }
    {
        TfrmSnapScreen form(desktop);
        form.show();
        Annotate(form);
        failures += !camera.Save(form, QStringLiteral("snapscreen-annotated"));
        for (int step = 0; step < 10; ++step)
            form.ChangeZoomSize(form.Zoom() + TfrmSnapScreen::ZoomStep, true);
        failures += !camera.Save(form, QStringLiteral("snapscreen-zoom200"));
    }
    {
        // Near the bottom the tool bar goes above the area.
        TfrmSnapScreen form(desktop);
        form.show();
        Drag(form, {300, 420}, {700, 630});
        failures += !camera.Save(form, QStringLiteral("snapscreen-toolbar-above"));
    }
    return failures;
}

int RenderRemoteDesktopScenes(TGalleryCamera &camera)
{
    TClientSession session;
    auto remote = std::make_shared<TRemotePicture>();
    remote->Picture = MadeUpDesktop({1280, 800});
    int failures = 0;
    {
        TfrmRemoteDesktopViewer viewer(session, remote);
        viewer.SetRemoteUserName(QStringLiteral(u"陈芳"));
        failures += !camera.Save(viewer, QStringLiteral("remotedesktop-scrolled"));
    }
    {
        auto small = std::make_shared<TRemotePicture>();
        small->Picture = MadeUpDesktop({400, 260});
        TfrmRemoteDesktopViewer viewer(session, small);
        viewer.SetRemoteUserName(QStringLiteral(u"陈芳"));
        failures += !camera.Save(viewer, QStringLiteral("remotedesktop-centred"));
    }
    {
        TfrmRemoteDesktopViewer viewer(session, remote);
        viewer.SetRemoteUserName(QStringLiteral(u"陈芳"));
        viewer.showMaximized();
        QApplication::processEvents();
        failures += !camera.Save(viewer, QStringLiteral("remotedesktop-fullscreen"));
    }
    return failures;
}
