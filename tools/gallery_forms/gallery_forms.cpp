// gallery_forms [--out <folder>] [--skin <folder>] [--screen]
//
// Renders every kind of skinned form, in every theme of a skin of its own
// (or of the skin folder given), to PNG pictures in <folder>
// (build/gallery/forms by default): normal, tool,
// hint, login, main and chat forms, and the system buttons hovered and held.
// Offscreen (the default platform here) the forms are rendered directly;
// with --screen (under Xvfb with the xcb platform) they are shown on a
// backdrop and the screen is captured, so the window shape shows.

#include "SkinFixture.h"
#include "VTUI_CustomControl.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_FormFamily.h"
#include "VTUI_MainForm.h"
#include "VTUI_Panels.h"
#include "VTUI_RichEdit.h"
#include "VTUI_ScrollBar.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "VTUI_ZoneView.h"
#include "gallery_controls.h"
#include "gallery_inputs.h"
#include "gallery_pages.h"
#include "gallery_popups.h"
#include "gallery_screen.h"
#include "gallery_transcript.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{

// ---- The skin: pictures drawn here.

QImage Clear(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// A 2-pixel frame: a dark outer line and a light inner one, clear inside.
QImage BorderPicture()
{
    QImage image = Clear(40, 40);
    QPainter p(&image);
    p.setPen(QColor(0, 0, 0, 150));
    p.drawRect(0, 0, 39, 39);
    p.setPen(QColor(255, 255, 255, 90));
    p.drawRect(1, 1, 37, 37);
    return image;
}

enum class Glyph { Close, Max, Min, Restore, Help };

void DrawGlyph(QPainter &p, Glyph glyph, const QRectF &r)
{
    const QPointF c = r.center();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1.6));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::Close:
        p.drawLine(c + QPointF(-4, -4), c + QPointF(4, 4));
        p.drawLine(c + QPointF(-4, 4), c + QPointF(4, -4));
        break;
    case Glyph::Max:
        p.drawRect(QRectF(c.x() - 4.5, c.y() - 4, 9, 8));
        break;
    case Glyph::Min:
        p.drawLine(c + QPointF(-4.5, 3), c + QPointF(4.5, 3));
        break;
    case Glyph::Restore:
        p.drawRect(QRectF(c.x() - 4.5, c.y() - 1.5, 7, 6));
        p.drawPolyline(
            QPolygonF({c + QPointF(-2, -1.5), c + QPointF(-2, -4.5), c + QPointF(5, -4.5),
                       c + QPointF(5, 1.5), c + QPointF(2.5, 1.5)}));
        break;
    case Glyph::Help: {
        QFont font = p.font();
        font.setPixelSize(13);
        font.setBold(true);
        p.setFont(font);
        p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    }
}

// state 0 normal, 1 hover, 2 down.
QImage SysBtnPicture(Glyph glyph, int width, int state)
{
    QImage image = Clear(width, 18);
    QPainter p(&image);
    if (state > 0) {
        // Hover lightens, down darkens; the close button turns red.
        QColor fill;
        if (glyph == Glyph::Close)
            fill = state == 1 ? QColor(232, 17, 35, 220) : QColor(160, 10, 25);
        else
            fill = state == 1 ? QColor(255, 255, 255, 70) : QColor(0, 0, 0, 90);
        QPainterPath path;
        path.addRoundedRect(QRectF(0, -4, width, 22), 3, 3);
        p.fillPath(path, fill);
    }
    DrawGlyph(p, glyph, QRectF(0, 0, width, 18));
    return image;
}

QImage LinePicture()
{
    QImage image = Clear(1, 18);
    for (int y = 0; y < 18; ++y)
        image.setPixelColor(0, y, QColor(255, 255, 255, y < 3 ? 0 : 110 - y * 4));
    return image;
}

// A vertical ramp of white from alpha `from` to `to` over `ramp` rows.
QImage Mask(int height, int ramp, int from, int to)
{
    QImage image = Clear(16, height);
    for (int y = 0; y < height; ++y) {
        const int alpha = y >= ramp ? to : from + (to - from) * y / ramp;
        for (int x = 0; x < 16; ++x)
            image.setPixelColor(x, y, QColor(255, 255, 255, alpha));
    }
    return image;
}

// Scroll-bar pictures: an arrow pointing by angle (0 up), and a thumb with
// a grip in its middle.
QImage ArrowPicture(int angle)
{
    QImage image = Clear(12, 12);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(6, 6);
    p.rotate(angle);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 60, 60, 200));
    p.drawPolygon(QPolygonF({QPointF(-3.5, 2), QPointF(3.5, 2), QPointF(0, -2.5)}));
    return image;
}

QImage ThumbPicture(bool vertical)
{
    QImage image = Clear(vertical ? 12 : 24, vertical ? 24 : 12);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(0, 0, 0, 90));
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawRoundedRect(QRectF(image.rect()).adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    p.setPen(QColor(0, 0, 0, 110));
    for (int i = -2; i <= 2; i += 2) {
        if (vertical)
            p.drawLine(QPointF(4, 12 + i), QPointF(8, 12 + i));
        else
            p.drawLine(QPointF(12 + i, 4), QPointF(12 + i, 8));
    }
    return image;
}

TStyleContent StyleContent()
{
    TStyleContent style;
    style.Add(QStringLiteral("SkinForm\\Border\\Border.png"), BorderPicture());
    const struct {
        const char *Name;
        Glyph Kind;
        int Width;
    } buttons[] = {{"Close", Glyph::Close, 36},
                   {"Max", Glyph::Max, 26},
                   {"Min", Glyph::Min, 26},
                   {"Restore", Glyph::Restore, 26},
                   {"Help", Glyph::Help, 26}};
    const char *states[] = {"Normal", "Hover", "Down"};
    for (const auto &b : buttons)
        for (int s = 0; s < 3; ++s)
            style.Add(QStringLiteral("SkinForm\\SysBtns\\%1_%2.png")
                          .arg(QLatin1String(b.Name), QLatin1String(states[s])),
                      SysBtnPicture(b.Kind, b.Width, s));
    style.Add(QStringLiteral("SkinForm\\SysBtns\\Line.png"), LinePicture());
    style.Add(QStringLiteral("SkinForm\\Background\\NormalMask.png"), Mask(600, 60, 150, 240));
    style.Add(QStringLiteral("SkinForm\\Background\\MainMask.png"), Mask(600, 80, 60, 235));
    style.Add(QStringLiteral("SkinForm\\Background\\SubMask.png"), Mask(40, 40, 0, 255));
    style.Add(QStringLiteral("SkinForm\\Background\\HintMask.png"), Mask(64, 24, 80, 230));
    style.Add(QLatin1String(VertUpImageName), ArrowPicture(0));
    style.Add(QLatin1String(VertDownImageName), ArrowPicture(180));
    style.Add(QLatin1String(VertScrollImageName), ThumbPicture(true));
    style.Add(QLatin1String(HorzUpImageName), ArrowPicture(270));
    style.Add(QLatin1String(HorzDownImageName), ArrowPicture(90));
    style.Add(QLatin1String(HorzScrollImageName), ThumbPicture(false));
    AddPopupPictures(style);
    return style;
}

QImage PatternPicture()
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(70, 110, 90));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 40));
    p.drawEllipse(QPointF(16, 16), 12, 12);
    p.drawEllipse(QPointF(48, 48), 12, 12);
    return image;
}

// The application's icon, which forms without their own show.
QIcon AppIcon()
{
    QImage image = Clear(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 170, 40));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(5, 5, 6, 6));
    return QIcon(QPixmap::fromImage(image));
}

struct TGalleryTheme {
    const char *Name;
    const char *Color; // "#" and the colour as blue, green, red
    const char *Picture;
};
const TGalleryTheme Themes[] = {
    {"blue", "#C07830", ""},
    {"rose", "#7050C0", ""},
    {"picture", "#5A6E46", "Pattern.png"},
};

bool WriteSkin(const QString &dir)
{
    QDir().mkpath(dir + "/Style");
    QDir().mkpath(dir + "/Background");
    SkinFixture::WriteStyleFile(dir + "/Style/Gallery.dat", StyleContent());
    PatternPicture().save(dir + "/Background/Pattern.png");
    QString xml = QStringLiteral("<?xml version=\"1.0\"?>\n<Themes>\n");
    for (const TGalleryTheme &t : Themes)
        xml += QStringLiteral("<Item IsDefault=\"%1\"><ThemeName>%2</ThemeName>"
                              "<PreviewImage/><Style>Gallery.dat</Style><Color>%3</Color>"
                              "<Background_Image>%4</Background_Image>"
                              "<Background_Repeat>Repeat</Background_Repeat></Item>\n")
                   .arg(&t == Themes ? "True" : "False", t.Name, t.Color, t.Picture);
    xml += QStringLiteral("</Themes>\n");
    QFile file(dir + "/Themes.xml");
    return file.open(QIODevice::WriteOnly) && file.write(xml.toUtf8()) > 0;
}

// ---- Scenes.

// Text over the form's picture, to show a transparent control.
class CaptionControl : public TVTShadeCustomControl
{
public:
    CaptionControl(QWidget *parent, const QString &text) : TVTShadeCustomControl(parent)
    {
        FText = text;
    }

protected:
    void CustomPaint(QPainter &g, const QRect &r) override
    {
        g.setPen(QColor(40, 40, 40));
        g.drawRect(r.adjusted(0, 0, -1, -1));
        g.setFont(font());
        g.drawText(r, Qt::AlignCenter, FText);
    }

private:
    QString FText;
};

void Mouse(QWidget &w, QEvent::Type type, QPoint pos, Qt::MouseButtons buttons)
{
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, w.mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(&w, &event);
}

struct TScene {
    const char *Name;
    std::function<std::unique_ptr<TVTBaseSkinForm>()> Make;
    // Hover (or press, when held) the point after the form is shown.
    QPoint Pointer{-1, -1};
    bool Held = false;
};

std::unique_ptr<TVTBaseSkinForm> NormalForm()
{
    auto form = std::make_unique<TVTNormalForm>();
    form->setWindowTitle(QStringLiteral(u"个人设置"));
    form->SetDesignClientSize(360, 220);
    auto *label = new QLabel(QStringLiteral(u"昵称:"), form.get());
    placeDesignChild(label, 16, 20, 60, 22);
    auto *edit = new QLineEdit(QStringLiteral("Lin Wei"), form.get());
    placeDesignChild(edit, 80, 20, 260, 22, TAnchor::akLeft | TAnchor::akTop | TAnchor::akRight);
    auto *control = new CaptionControl(form.get(), QStringLiteral("transparent control"));
    placeDesignChild(control, 16, 70, 200, 40);
    auto *ok = new QPushButton(QStringLiteral(u"确定"), form.get());
    placeDesignChild(ok, 270, 185, 75, 24, TAnchor::akRight | TAnchor::akBottom);
    return form;
}

std::unique_ptr<TVTBaseSkinForm> ToolForm()
{
    auto form = std::make_unique<TVTToolForm>();
    form->setWindowTitle(QStringLiteral("Tool dialog"));
    form->SetBorderIcons(TBorderIcon::biSystemMenu);
    form->SetBorderStyle(TFormBorderStyle::bsDialog);
    form->SetDesignClientSize(300, 130);
    auto *text = new QLabel(QStringLiteral(u"确定要删除这个联系人吗？"), form.get());
    placeDesignChild(text, 20, 30, 260, 24);
    return form;
}

std::unique_ptr<TVTBaseSkinForm> HintForm()
{
    auto form = std::make_unique<TVTHintForm>();
    form->setWindowTitle(QStringLiteral(u"系统消息"));
    form->SetBorderIcons(TBorderIcon::biSystemMenu);
    form->SetDesignClientSize(240, 130);
    auto *text = new QLabel(QStringLiteral(u"张三 上线了"), form.get());
    placeDesignChild(text, 16, 20, 200, 24);
    return form;
}

std::unique_ptr<TVTBaseSkinForm> LoginForm()
{
    auto form = std::make_unique<TVTLoginForm>();
    form->setWindowTitle(QStringLiteral("Login"));
    // The login window paints its own client; the theme colour stands in.
    form->SetColor(SkinManager().CurrentTheme.Color);
    form->SetDesignClientSize(276, 420);
    auto *user = new QLineEdit(QStringLiteral("linwei"), form.get());
    placeDesignChild(user, 40, 200, 196, 24);
    auto *login = new QPushButton(QStringLiteral(u"登录"), form.get());
    placeDesignChild(login, 88, 300, 100, 28);
    return form;
}

std::unique_ptr<TVTBaseSkinForm> MainForm()
{
    auto form = std::make_unique<TVTMainForm>();
    form->setWindowTitle(QStringLiteral("Main"));
    form->SetDesignClientSize(276, 540);
    auto *list = new CaptionControl(form.get(), QStringLiteral("contact list"));
    placeDesignChild(list, 8, 150, 260, 300,
                     TAnchor::akLeft | TAnchor::akTop | TAnchor::akRight | TAnchor::akBottom);
    return form;
}

std::unique_ptr<TVTBaseSkinForm> ChatForm()
{
    auto form = std::make_unique<TVTChatForm>();
    form->setWindowTitle(QStringLiteral(u"与 张三 会话中"));
    form->SetDesignClientSize(480, 360);
    auto *transcript = new CaptionControl(form.get(), QStringLiteral("transcript"));
    placeDesignChild(transcript, 8, 70, 464, 200);
    return form;
}

// The transcript with a message of every kind, at its end and at its top.
std::unique_ptr<TVTBaseSkinForm> TranscriptForm(bool atTop)
{
    auto form = std::make_unique<TVTChatForm>();
    form->setWindowTitle(QStringLiteral(u"与 张三 会话中"));
    form->SetDesignClientSize(520, 700);
    AddTranscript(form.get(), 8, 96, 504, 596, atTop);
    return form;
}

// The chat input under the transcript: text, an emotion (the built one
// when the assets are there) and a picture, with a selection.
std::unique_ptr<TVTBaseSkinForm> ChatInputForm()
{
    static QTemporaryDir files;
    const QString shot = files.filePath(QStringLiteral("shot.png"));
    if (!QFileInfo::exists(shot)) {
        QImage image(72, 44, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(236, 240, 246));
        QPainter p(&image);
        p.fillRect(QRect(0, 0, 72, 9), QColor(70, 120, 200));
        p.setPen(QColor(150, 160, 175));
        for (int y = 15; y < 40; y += 7)
            p.drawLine(6, y, 20 + (y * 7) % 40, y);
        p.setPen(QColor(60, 60, 60));
        p.drawRect(0, 0, 71, 43);
        p.end();
        image.save(shot);
    }
    auto form = ChatForm();
    auto *input = new TVTRichEdit(form.get());
    placeDesignChild(input, 8, 276, 464, 78);
    input->insertPlainText(QStringLiteral(u"你好，这是刚才的截图 "));
    input->InsertImage(QStringLiteral(VT_ASSETS_STAGE "/package/BaseChatForm/Emotions/smile.gif"),
                       0);
    input->insertPlainText(QStringLiteral(" "));
    input->InsertImage(shot, 10001);
    input->insertPlainText(QStringLiteral(u"\n第二行 second line "));
    input->InsertImage(QStringLiteral(VT_ASSETS_STAGE "/package/BaseChatForm/Emotions/wink.gif"),
                       5);
    QTextCursor selection = input->textCursor();
    selection.setPosition(3);
    selection.setPosition(12, QTextCursor::KeepAnchor);
    input->setTextCursor(selection);
    input->setFocus();
    return form;
}

// A contact list as the main window shows it: head tabs with the add
// button, departments and two-line users (one selected, one under the
// pointer, one held), wider than the view so both bars show; beside it the
// stand-alone scroll bar and a panel painted by its owner.
void DrawGalleryZone(QPainter &g, TZone *zone, const QRect &r)
{
    const QColor theme = ColorToQColor(SkinManager().CurrentTheme.Color);
    auto tint = [&](int alpha) {
        QColor c = theme;
        c.setAlpha(alpha);
        return c;
    };
    if (zone->Selected())
        g.fillRect(r, tint(90));
    else if (zone->MouseDown)
        g.fillRect(r, tint(140));
    else if (zone->MouseOver || zone->Shade > 0)
        g.fillRect(r, tint(zone->MouseOver ? 45 : 45 * zone->Shade / 10));
    g.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(12);
    g.setFont(font);
    if (zone->Level == 0) {
        g.setPen(Qt::NoPen);
        g.setBrush(QColor(90, 90, 90));
        const QPointF c(r.left() + 9, r.center().y() + 0.5);
        g.drawPolygon(
            zone->Expanded()
                ? QPolygonF({c + QPointF(-4, -2), c + QPointF(4, -2), c + QPointF(0, 3)})
                : QPolygonF({c + QPointF(-2, -4), c + QPointF(-2, 4), c + QPointF(3, 0)}));
        g.setPen(Qt::black);
        g.drawText(r.adjusted(18, 0, 0, 0), Qt::AlignVCenter, zone->ZoneName());
        return;
    }
    g.setPen(Qt::NoPen);
    g.setBrush(QColor::fromHsv((zone->Tag * 47) % 360, 110, 220));
    g.drawEllipse(QRect(r.left() + 20, r.top() + 5, 34, 34));
    g.setPen(Qt::black);
    g.drawText(QRect(r.left() + 62, r.top() + 5, r.width() - 64, 18), Qt::AlignLeft,
               zone->ZoneName());
    g.setPen(QColor(0x7F, 0x7F, 0x7F));
    g.drawText(QRect(r.left() + 62, r.top() + 24, r.width() - 64, 18), Qt::AlignLeft,
               QStringLiteral(u"今天也要加油"));
}

std::unique_ptr<TVTBaseSkinForm> ListForm()
{
    auto form = std::make_unique<TVTNormalForm>();
    form->setWindowTitle(QStringLiteral(u"联系人"));
    form->SetDesignClientSize(420, 330);
    auto *view = new TVTZoneView(form.get());
    placeDesignChild(view, 8, 8, 230, 310);
    view->SetShowHead(true);
    TVTZonePage *contacts = view->ActivePage();
    contacts->SetCaption(QStringLiteral(u"组织"));
    contacts->SetShowAddButton(true);
    contacts->FullWidth = false;
    view->Pages().Add()->SetCaption(QStringLiteral(u"群组"));
    view->Pages().Add()->SetCaption(QStringLiteral(u"最近"));
    view->Events.OnDrawZone = [](TZoneSender, QPainter &g, TZone *z, const QRect &r) {
        DrawGalleryZone(g, z, r);
    };
    const char16_t *const people[] = {u"张三", u"李四", u"王五", u"赵六", u"陈晨", u"林伟"};
    view->BeginUpdate();
    TZoneList *root = view->LockZoneList();
    int tag = 0;
    for (const QString &department : {QStringLiteral(u"研发部"), QStringLiteral(u"市场部")}) {
        TZone *d = root->Add();
        d->SetZoneName(department);
        d->SetHeight(24);
        d->Width = 260;
        for (const char16_t *name : people) {
            TZone *user = d->Zones->Add();
            user->SetZoneName(QString::fromUtf16(name));
            user->SetHeight(44);
            user->Width = 260;
            user->Tag = ++tag;
        }
        d->SetExpanded(true);
    }
    root->GetItems(0)->Zones->GetItems(1)->SetSelected(true);
    view->UnLockZoneList();
    view->EndUpdate();
    view->grab(); // lay the rows out so the pointer finds them
    Mouse(*view, QEvent::MouseMove, {60, 28 + 24 + 44 * 2 + 20}, Qt::NoButton);
    Mouse(*view, QEvent::MouseButtonPress, {60, 28 + 24 + 44 * 4 + 20}, Qt::LeftButton);

    auto *bar = new TVTVertScrollBar(form.get());
    placeDesignChild(bar, 246, 8, 15, 310);
    bar->SetPageSize(22);
    bar->SetPosition(35);

    auto *panel = new TVTPanel(form.get());
    placeDesignChild(panel, 270, 8, 140, 310);
    panel->OnCustomPaint = [](QObject *, QPainter &g, const QRect &r) {
        g.setPen(QColor(0, 0, 0, 90));
        g.drawRect(r.adjusted(0, 0, -1, -1));
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(12);
        g.setFont(font);
        g.setPen(Qt::black);
        g.drawText(r.adjusted(8, 8, -8, -8), Qt::AlignLeft | Qt::TextWordWrap,
                   QStringLiteral(u"面板：背景来自窗体，内容由主人绘制。"));
    };
    return form;
}

const TScene Scenes[] = {
    {"normal", NormalForm},
    {"tool", ToolForm},
    {"hint", HintForm},
    {"login", LoginForm},
    {"main", MainForm},
    {"chat", ChatForm},
    {"chat-input", ChatInputForm},
    {"chat-transcript", [] { return TranscriptForm(false); }},
    {"chat-transcript-top", [] { return TranscriptForm(true); }},
    {"normal-hover-close", NormalForm, {350, 6}},
    {"normal-hover-max", NormalForm, {318, 6}},
    {"normal-down-min", NormalForm, {292, 6}, true},
    {"login-hover-help", LoginForm, {280 - 100, 6}},
    {"zoneview", ListForm},
    {"pages", PagesForm},
    {"popup-menu", PopupMenuForm},
    {"combo-list", PopupListForm},
};

bool Render(const TScene &scene, const QString &file, bool onScreen)
{
    // On screen the real pointer must agree with the events sent here, or
    // the server's own (pointer elsewhere, no button) undo them.
    const QPoint away(1000, 740);
    if (onScreen)
        QCursor::setPos(away);
    std::unique_ptr<TVTBaseSkinForm> form = scene.Make();
    form->move(40, 40);
    form->show();
    GalleryWaitFor([&] { return form->AlphaShowDone(); }, 2000);
    if (scene.Pointer.x() >= 0) {
        if (onScreen) {
            QCursor::setPos(form->mapToGlobal(scene.Pointer));
            GalleryWaitFor([&] { return form->HotSysBtn() != sbNone; }, 1000);
        }
        Mouse(*form, QEvent::MouseMove, scene.Pointer, Qt::NoButton);
        if (scene.Held)
            Mouse(*form, QEvent::MouseButtonPress, scene.Pointer, Qt::LeftButton);
    }
    QImage picture;
    if (onScreen) {
        form->repaint();
        GallerySettle(150); // let the server draw
        const QRect area = form->geometry().adjusted(-8, -8, 8, 8);
        picture = form->screen()
                      ->grabWindow(0, area.x(), area.y(), area.width(), area.height())
                      .toImage();
    } else {
        picture = form->grab().toImage();
    }
    if (scene.Held)
        form->hide(); // no release: the press must not act
    return picture.save(file);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QString out = QStringLiteral("build/gallery/forms");
    QString skinFolder;
    bool onScreen = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--out" && i + 1 < args.size())
            out = args[++i];
        else if (args[i] == "--skin" && i + 1 < args.size())
            skinFolder = args[++i];
        else if (args[i] == "--screen")
            onScreen = true;
        else {
            std::fprintf(stderr,
                         "usage: gallery_forms [--out <folder>] [--skin <folder>] [--screen]\n");
            return 2;
        }
    }
    QApplication::setWindowIcon(AppIcon());
    QTemporaryDir skinDir;
    if (skinFolder.isEmpty() && (!skinDir.isValid() || !WriteSkin(skinDir.path())))
        return std::fprintf(stderr, "gallery_forms: cannot write the skin\n"), 1;
    if (!QDir().mkpath(out)) {
        std::fprintf(stderr, "gallery_forms: cannot make %s\n", qPrintable(out));
        return 1;
    }
    TSkinManager &skin = SkinManager();
    skin.SetSkinDir(skinFolder.isEmpty() ? skinDir.path() : skinFolder);
    if (!skin.Init()) {
        std::fprintf(stderr, "gallery_forms: the skin did not load\n");
        return 1;
    }

    // On screen, a backdrop behind the forms shows their shape.
    std::unique_ptr<QWidget> backdrop = onScreen ? GalleryBackdrop(800, 700) : nullptr;

    const QString suffix = onScreen ? QStringLiteral("-screen") : QString();
    int failures = 0;
    // File names from the preview picture's name (the theme names may be
    // Chinese), else the theme name, as letters and digits.
    QList<QPair<QString, QString>> themes; // theme name, file stem
    for (const auto &theme : skin.Themes) {
        QString stem = QFileInfo(theme->PreviewImage).completeBaseName().toLower();
        if (stem.isEmpty())
            stem = theme->ThemeName.toLower();
        stem.replace(QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("_"));
        if (QString(stem).remove(u'_').isEmpty())
            stem = QStringLiteral("theme%1").arg(themes.size() + 1);
        themes.append({theme->ThemeName, stem});
    }
    for (const auto &[theme, stem] : themes) {
        skin.ChangeSkinTheme(theme);
        for (const TScene &scene : Scenes) {
            const QString file = QDir(out).filePath(
                QStringLiteral("%1-%2%3.png").arg(stem, QLatin1String(scene.Name), suffix));
            if (Render(scene, file, onScreen))
                std::printf("%s\n", qPrintable(file));
            else
                ++failures;
        }
    }
    // The controls need the style's pictures: only a real skin has them.
    if (!skinFolder.isEmpty())
        failures += RenderControlSheets(out, QFileInfo(skinFolder).absolutePath());
    if (!skinFolder.isEmpty())
        failures += RenderInputSheets(out);
    return failures ? 1 : 0;
}
