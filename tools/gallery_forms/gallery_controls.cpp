#include "gallery_controls.h"

#include "VTUI_Btns.h"
#include "VTUI_HintWindow.h"
#include "VTUI_ImageViewerFrm.h"
#include "VTUI_Images.h"
#include "VTUI_Resource.h"
#include "gallery_screen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace
{

void Label(QPainter &p, int x, int y, const QString &text, QColor color = QColor(70, 70, 70))
{
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(11);
    p.setFont(font);
    p.setPen(color);
    p.drawText(x, y + 11, text);
}

QImage Sheet(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xF7, 0xF7, 0xF7));
    return image;
}

bool Save(const QImage &image, const QString &file)
{
    if (!image.save(file)) {
        std::fprintf(stderr, "gallery_forms: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

QIcon MakeIcon(QColor color)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(7, 4, 2, 8));
    p.drawRect(QRectF(4, 7, 8, 2));
    return QIcon(QPixmap::fromImage(image));
}

void Enter(QWidget &w, QPoint pos)
{
    QEnterEvent event(pos, pos, w.mapToGlobal(pos));
    QApplication::sendEvent(&w, &event);
    QMouseEvent move(QEvent::MouseMove, pos, w.mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
}

void Press(QWidget &w, QPoint pos)
{
    QMouseEvent press(QEvent::MouseButtonPress, pos, w.mapToGlobal(pos), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &press);
}

enum class TState { Normal, Hover, HoverArrow, Down, DownArrow, Disabled, Focused, Held, Fading };

struct TColumn {
    const char *Name;
    TState State;
};

// One button in a state, on a white host of its own (so that only it has
// the focus), as a picture.
QImage Cell(const std::function<TVTBaseButton *(QWidget *)> &make, TState state, QSize size)
{
    QWidget host;
    host.setAttribute(Qt::WA_DontShowOnScreen);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, Qt::white);
    host.setPalette(palette);
    host.setAutoFillBackground(true);
    host.resize(size + QSize(8, 8));
    TVTBaseButton *button = make(&host);
    button->setGeometry(QRect(QPoint(4, 4), size));
    host.show();
    GalleryWaitFor([&] { return host.isVisible(); }, 500);
    const QPoint left(6, size.height() / 2), arrow(size.width() - 5, size.height() / 2);
    switch (state) {
    case TState::Normal:
        break;
    case TState::Hover:
        Enter(*button, left);
        break;
    case TState::HoverArrow:
        Enter(*button, arrow);
        break;
    case TState::Down:
        Enter(*button, left);
        Press(*button, left);
        break;
    case TState::DownArrow:
        Enter(*button, arrow);
        Press(*button, arrow);
        break;
    case TState::Disabled:
        button->setEnabled(false);
        break;
    case TState::Focused:
        button->SetTabStop(true);
        host.activateWindow();
        QApplication::setActiveWindow(&host);
        button->setFocus();
        GalleryWaitFor([&] { return button->hasFocus(); }, 1000);
        break;
    case TState::Held:
        button->SetHoldDown(true);
        button->SetDown(true);
        break;
    case TState::Fading:
        // Halfway through the hover fade after the pointer left.
        button->StartShadeTimer(5);
        break;
    }
    return host.grab().toImage();
}

QImage ButtonSheet()
{
    const TColumn pushColumns[] = {{"Normal", TState::Normal},    {"Hover", TState::Hover},
                                   {"Down", TState::Down},        {"Disabled", TState::Disabled},
                                   {"Focused", TState::Focused},  {"Held down", TState::Held},
                                   {"Fading out", TState::Fading}};
    const TColumn dropColumns[] = {
        {"Normal", TState::Normal},          {"Hover main", TState::Hover},
        {"Hover arrow", TState::HoverArrow}, {"Down main", TState::Down},
        {"Down arrow", TState::DownArrow},   {"Disabled", TState::Disabled},
        {"Focused", TState::Focused},        {"Held down", TState::Held}};
    const QIcon icon = MakeIcon(QColor(40, 140, 60));
    const QIcon grey = MakeIcon(QColor(160, 160, 160));
    struct TRow {
        QString Name;
        QSize Size;
        std::function<TVTBaseButton *(QWidget *)> Make;
        bool DropDown = false;
    };
    QImage sheet = Sheet(8 + 130 + 8 * 100, 2 * (7 * 48 + 40) + 20);
    QPainter p(&sheet);
    int y = 8;
    for (const char *name : {"0", "1"}) {
        const QString style = QLatin1String(name);
        const auto styled = [style](TVTBaseButton *b) {
            b->SetStyleName(style);
            return b;
        };
        const TRow rows[] = {
            {QStringLiteral("Button"),
             {75, 24},
             [&](QWidget *h) {
                 auto *b = new TVTButton(h);
                 b->SetCaption(QStringLiteral(u"确定"));
                 return styled(b);
             }},
            {QStringLiteral("Button flush left"),
             {90, 24},
             [&](QWidget *h) {
                 auto *b = new TVTButton(h);
                 b->SetCaption(QStringLiteral("Options"));
                 b->SetFlushLeft(true);
                 return styled(b);
             }},
            {QStringLiteral("BitBtn"),
             {90, 24},
             [&](QWidget *h) {
                 auto *b = new TVTBitBtn(h);
                 b->SetCaption(QStringLiteral(u"添加"));
                 b->SetIcon(icon);
                 return styled(b);
             }},
            {QStringLiteral("BitBtn icon only"),
             {40, 24},
             [&](QWidget *h) {
                 auto *b = new TVTBitBtn(h);
                 b->SetIcon(icon);
                 return styled(b);
             }},
            {QStringLiteral("SpeedButton"),
             {22, 22},
             [&](QWidget *h) {
                 auto *b = new TVTSpeedButton(h);
                 b->SetIcon(icon);
                 b->SetDisabledIcon(grey);
                 return styled(b);
             }},
            {QStringLiteral("SpeedButton caption"),
             {48, 40},
             [&](QWidget *h) {
                 auto *b = new TVTSpeedButton(h);
                 b->SetIcon(icon);
                 b->SetDisabledIcon(grey);
                 b->SetCaption(QStringLiteral(u"文件"));
                 b->SetShowCaption(true);
                 return styled(b);
             }},
            {QStringLiteral("DropDownButton"),
             {70, 24},
             [&](QWidget *h) {
                 auto *b = new TVTDropDownButton(h);
                 b->SetCaption(QStringLiteral(u"在线"));
                 b->SetIcon(icon);
                 b->SetDisabledIcon(grey);
                 return styled(b);
             },
             true},
        };
        Label(p, 8, y, QStringLiteral("StyleName \"%1\"").arg(style), Qt::black);
        y += 20;
        for (const TRow &row : rows) {
            Label(p, 8, y + 6, row.Name);
            int x = 138;
            const auto draw = [&](const TColumn &column) {
                p.drawImage(QPoint(x, y), Cell(row.Make, column.State, row.Size));
                Label(p, x, y + row.Size.height() + 8, QLatin1String(column.Name),
                      QColor(150, 150, 150));
                x += 100;
            };
            if (row.DropDown)
                for (const TColumn &column : dropColumns)
                    draw(column);
            else
                for (const TColumn &column : pushColumns)
                    draw(column);
            y += std::max(44, row.Size.height() + 24);
        }
        y += 10;
    }
    p.end();
    return sheet.copy(0, 0, sheet.width(), y);
}

// A picture to show: a small landscape.
QImage Landscape(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(90, 160, 230));
    sky.setColorAt(1, QColor(200, 230, 250));
    p.fillRect(image.rect(), sky);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 210, 60));
    p.drawEllipse(QPointF(w * 0.75, h * 0.3), h * 0.12, h * 0.12);
    p.setBrush(QColor(70, 140, 70));
    p.drawPolygon(QPolygonF({QPointF(0, h), QPointF(w * 0.3, h * 0.45), QPointF(w * 0.6, h)}));
    p.setBrush(QColor(40, 110, 60));
    p.drawPolygon(QPolygonF({QPointF(w * 0.35, h), QPointF(w * 0.7, h * 0.55), QPointF(w, h)}));
    return image;
}

QImage Face()
{
    const TBitmapPtr face = ResourceManager().DefaultFaces[2];
    if (face && !face->isNull())
        return *face;
    return Landscape(64, 64);
}

QImage Grab(QWidget &host)
{
    host.show();
    GalleryWaitFor([&] { return host.isVisible(); }, 500);
    return host.grab().toImage();
}

QImage PicturesSheet()
{
    QImage sheet = Sheet(760, 340);
    QPainter p(&sheet);
    Label(p, 8, 8, QStringLiteral("TVTImageBox 80 x 80"), Qt::black);
    const struct {
        const char *Name;
        std::function<void(TVTImageBox &)> Set;
    } boxes[] = {{"framed", [](TVTImageBox &) {}},
                 {"framed, hover",
                  [](TVTImageBox &b) {
                      Enter(b, {10, 10});
                  }},
                 {"grey (offline)", [](TVTImageBox &b) { b.SetGrayed(true); }},
                 {"no frame", [](TVTImageBox &b) { b.SetShowFrame(false); }},
                 {"no white background",
                  [](TVTImageBox &b) {
                      QImage round(40, 40, QImage::Format_ARGB32_Premultiplied);
                      round.fill(Qt::transparent);
                      QPainter r(&round);
                      r.setRenderHint(QPainter::Antialiasing);
                      r.setBrush(QColor(200, 60, 60));
                      r.setPen(Qt::NoPen);
                      r.drawEllipse(QRectF(2, 2, 36, 36));
                      r.end();
                      b.LoadFromGPImage(round, false);
                      b.SetWhiteBackground(false);
                  }},
                 {"disabled, hover", [](TVTImageBox &b) {
                      b.setEnabled(false);
                      Enter(b, {10, 10});
                  }}};
    int x = 8;
    for (const auto &box : boxes) {
        QWidget host;
        host.setAttribute(Qt::WA_DontShowOnScreen);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, QColor(225, 232, 240));
        host.setPalette(palette);
        host.setAutoFillBackground(true);
        host.resize(96, 96);
        auto *image = new TVTImageBox(&host);
        image->move(8, 8);
        image->LoadFromGPImage(Face(), false);
        box.Set(*image);
        p.drawImage(QPoint(x, 28), Grab(host));
        Label(p, x, 128, QLatin1String(box.Name), QColor(120, 120, 120));
        x += 120;
    }

    Label(p, 8, 160, QStringLiteral("TVTStartMenu 49 x 49 on the theme colour (shown at 2x)"),
          Qt::black);
    TResourceManager &resources = ResourceManager();
    const auto picture = [&](const char *name) {
        const TBitmapPtr image =
            resources.GetImageByName(QStringLiteral("MainForm\\StartMenu\\%1").arg(name));
        return image ? *image : QImage();
    };
    qint32 offsetX = 0, offsetY = 0;
    resources.GetInt32ByName(QStringLiteral("MainForm\\StartMenu\\ImageOffsetX"), offsetX, 0);
    resources.GetInt32ByName(QStringLiteral("MainForm\\StartMenu\\ImageOffsetY"), offsetY, 0);
    const struct {
        const char *Name;
        int Mode; // 0 normal, 1 hovered (faded in), 2 held
    } starts[] = {{"normal", 0}, {"hover, faded in", 1}, {"HoldActive (menu open)", 2}};
    x = 8;
    for (const auto &start : starts) {
        QWidget host;
        host.setAttribute(Qt::WA_DontShowOnScreen);
        QPalette palette = host.palette();
        palette.setColor(QPalette::Window, QColor(0x30, 0x78, 0xC0));
        host.setPalette(palette);
        host.setAutoFillBackground(true);
        host.resize(65, 65);
        auto *button = new TVTStartMenu(&host);
        button->move(8, 8);
        button->ImageFrame = picture("ImageFrame.png");
        button->ImageNormal = picture("ImageNormal.png");
        button->ImageActive = picture("ImageActive.png");
        button->SetImageOffsetX(offsetX);
        button->SetImageOffsetY(offsetY);
        host.show();
        if (start.Mode == 1) {
            Enter(*button, {20, 20});
            GalleryWaitFor([&] { return !button->ShadeTimerActive(); }, 2000);
        } else if (start.Mode == 2) {
            button->SetHoldActive(true);
        }
        // Twice the size, to see the lit picture.
        const QImage face = Grab(host);
        p.drawImage(QRect(x, 180, face.width() * 2, face.height() * 2), face);
        Label(p, x, 312, QLatin1String(start.Name), QColor(120, 120, 120));
        x += 160;
    }
    return sheet;
}

// The viewer's face over a checker board (its clear corners show), plain
// and with the close button hovered, and the hint window.
QImage ViewerSheet(const QString &pictureFile)
{
    QImage sheet = Sheet(900, 520);
    QPainter p(&sheet);
    for (int y = 0; y < sheet.height(); y += 10)
        for (int x = 0; x < sheet.width(); x += 10)
            if ((x / 10 + y / 10) % 2)
                p.fillRect(x, y, 10, 10, QColor(220, 220, 220));
    TfrmImageViewer *viewer = OpenImageViewerForm(pictureFile);
    if (!viewer) {
        Label(p, 8, 8, QStringLiteral("the viewer did not open"), Qt::red);
        return sheet;
    }
    Label(p, 8, 4, QStringLiteral("TfrmImageViewer, zoom %1 %").arg(viewer->Zoom()), Qt::black);
    p.drawImage(QPoint(8, 24), viewer->Render());
    const QPoint close = viewer->CloseButtonRect().center();
    QMouseEvent move(QEvent::MouseMove, close, viewer->mapToGlobal(close), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewer, &move);
    const QImage hovered = viewer->Render();
    const int x = 8 + viewer->width() + 20;
    Label(p, x, 4, QStringLiteral("close button hovered (top-right corner)"), Qt::black);
    p.drawImage(QPoint(x, 24), hovered.copy(hovered.width() - 80, 0, 80, 80));
    CloseAllImageViewerForms();

    TVTHintWindow hint;
    hint.AnimateTooltips = [] { return false; };
    const QString text = QStringLiteral(u"张三 <b>(在线)</b> — 点击发送消息");
    const QSize size = HintTextSize(text, hint.font());
    hint.ActivateHint(QRect(QPoint(0, 0), size - QSize(0, 4)), text);
    GalleryWaitFor([&] { return hint.isVisible(); }, 500);
    Label(p, x, 120, QStringLiteral("TVTHintWindow (tags shown as typed)"), Qt::black);
    p.drawImage(QPoint(x, 140), hint.grab().toImage());
    hint.hide();
    return sheet;
}

} // namespace

int RenderControlSheets(const QString &folder, const QString &appRoot)
{
    if (!appRoot.isEmpty()) {
        qputenv("VT_APP_ROOT", QDir(appRoot).absolutePath().toLocal8Bit());
        if (!ResourceManager().Init())
            std::fprintf(stderr, "gallery_forms: no package under %s\n", qPrintable(appRoot));
    }
    int failures = 0;
    const QDir out(folder);
    failures += !Save(ButtonSheet(), out.filePath(QStringLiteral("controls-buttons.png")));
    failures += !Save(PicturesSheet(), out.filePath(QStringLiteral("controls-imagebox.png")));
    QTemporaryDir temp;
    const QString pictureFile = temp.filePath(QStringLiteral("Landscape.png"));
    Landscape(520, 380).save(pictureFile);
    failures +=
        !Save(ViewerSheet(pictureFile), out.filePath(QStringLiteral("controls-viewer.png")));
    return failures;
}
