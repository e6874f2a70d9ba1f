#include "gallery_inputs.h"

#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_Edits.h"
#include "VTUI_HotKeyCodes.h"
#include "VTUI_InputBox.h"
#include "VTUI_MessageBox.h"
#include "VTUI_PasswordEdit.h"
#include "VTUI_Prompts.h"
#include "gallery_screen.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QPainter>
#include <cstdio>
#include <functional>
#include <memory>

namespace
{

bool Save(const QImage &image, const QString &file)
{
    if (!image.save(file)) {
        std::fprintf(stderr, "gallery_forms: cannot write %s\n", qPrintable(file));
        return false;
    }
    std::printf("%s\n", qPrintable(file));
    return true;
}

void Hover(QWidget &w)
{
    const QPointF pos(3, 3);
    QEnterEvent event(pos, pos, w.mapToGlobal(pos));
    QApplication::sendEvent(&w, &event);
}

QIcon DotIcon()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 130, 220));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    return QIcon(QPixmap::fromImage(image));
}

// A light host standing in for a skinned panel; a caption beside each row.
class THost : public QWidget
{
public:
    THost(int w, int h)
    {
        setAttribute(Qt::WA_DontShowOnScreen);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Window, QColor(0xF4, 0xF6, 0xF9));
        setPalette(palette);
        setAutoFillBackground(true);
        resize(w, h);
    }
    void Note(int x, int y, const QString &text)
    {
        auto *label = new TVTLabel(this);
        FontSpec font = label->Font();
        font.Color = 0x707070;
        label->SetFont(font);
        label->SetCaption(text);
        label->move(x, y);
    }
    template <typename T> T *Add(int x, int y, int w, int h)
    {
        auto *control = new T(this);
        control->setGeometry(x, y, w, h);
        return control;
    }
};

QImage Show(THost &host, const std::function<void()> &afterShow = {})
{
    host.show();
    host.activateWindow();
    QApplication::setActiveWindow(&host);
    GalleryWaitFor([&] { return host.isVisible(); }, 500);
    if (afterShow)
        afterShow();
    QCoreApplication::processEvents();
    return host.grab().toImage();
}

QImage EditsSheet()
{
    THost host(640, 400);
    const int x = 150;
    int y = 10;
    auto row = [&](const char *note) {
        host.Note(10, y + 2, QString::fromUtf8(note));
        const int top = y;
        y += 32;
        return top;
    };
    host.Add<TVTEdit>(x, row("edit with hint"), 200, 22)->SetInputHint(QStringLiteral("快速查找"));
    host.Add<TVTEdit>(x, row("edit with text"), 200, 22)->SetText(QStringLiteral("张三 Zhang"));
    auto *hovered = host.Add<TVTEdit>(x, row("hovered"), 200, 22);
    hovered->SetText(QStringLiteral("指针在上面"));
    auto *focused = host.Add<TVTEdit>(x, row("focused"), 200, 22);
    focused->SetText(QStringLiteral("有焦点"));
    auto *readOnly = host.Add<TVTEdit>(x, row("read-only, hovered"), 200, 22);
    readOnly->SetText(QStringLiteral("只读"));
    readOnly->setReadOnly(true);
    auto *disabled = host.Add<TVTEdit>(x, row("disabled"), 200, 22);
    disabled->SetText(QStringLiteral("不可用"));
    disabled->setEnabled(false);
    auto *transparent = host.Add<TVTEdit>(x, row("transparent"), 200, 22);
    transparent->SetTransparent(true);
    transparent->SetText(QStringLiteral("透明"));
    auto *hotKey = host.Add<TVTHotKey>(x, row("hot key"), 200, 22);
    hotKey->SetHotKey('Z' | scCtrl | scAlt);
    auto *password = host.Add<TVTPasswordEdit>(x, row("password (●)"), 200, 22);
    password->SetPasswordChar(QChar(0x25CF));
    password->SetText(QStringLiteral("secret"));
    host.Add<TVTPasswordEdit>(x, row("password (*)"), 200, 22)->SetText(QStringLiteral("abc"));
    host.Note(380, 12, QStringLiteral("memo"));
    auto *memo = host.Add<TVTMemo>(380, 34, 240, 120);
    memo->SetText(QStringLiteral("第一行\n第二行 second line, long enough to wrap at the "
                                 "memo's right edge\n第三行"));
    return Show(host, [&] {
        focused->setFocus();
        GalleryWaitFor([&] { return focused->hasFocus(); }, 1000);
        Hover(*hovered);
        Hover(*readOnly);
    });
}

QImage ChecksSheet()
{
    THost host(640, 300);
    const char *stateNames[] = {"unchecked", "checked", "grayed"};
    std::vector<QWidget *> hover;
    for (int s = 0; s < 3; ++s)
        for (int e = 0; e < 2; ++e) {
            auto *box = host.Add<TVTCheckBox>(10 + e * 150, 10 + s * 26, 140, 17);
            box->SetCaption(QStringLiteral("%1%2").arg(QLatin1String(stateNames[s]),
                                                       e ? QStringLiteral(", off") : QString()));
            box->SetState(static_cast<TVTCheckBoxState>(s));
            box->setEnabled(e == 0);
        }
    auto *hot = host.Add<TVTCheckBox>(10, 10 + 3 * 26, 140, 17);
    hot->SetCaption(QStringLiteral("hovered"));
    hover.push_back(hot);
    for (int c = 0; c < 2; ++c)
        for (int e = 0; e < 2; ++e) {
            // Each radio under a parent of its own, so that all may be checked.
            auto *group = host.Add<QWidget>(330 + e * 150, 10 + c * 26, 140, 17);
            auto *radio = new TVTRadioButton(group);
            radio->setGeometry(0, 0, 140, 17);
            radio->SetCaption(
                QStringLiteral("%1%2").arg(c ? QStringLiteral("选中") : QStringLiteral("未选"),
                                           e ? QStringLiteral(", off") : QString()));
            radio->SetChecked(c == 1);
            radio->setEnabled(e == 0);
        }
    auto *hotRadio = host.Add<TVTRadioButton>(330, 10 + 2 * 26, 140, 17);
    hotRadio->SetCaption(QStringLiteral("hovered"));
    hover.push_back(hotRadio);

    auto *label = host.Add<TVTLabel>(10, 150, 10, 10);
    label->SetIcon(DotIcon());
    label->SetCaption(QStringLiteral("标签和图标 <b>not bold</b>"));
    auto *link = host.Add<TVTLinkLabel>(10, 185, 10, 10);
    link->SetCaption(QStringLiteral("www.example.cn"));
    auto *hotLink = host.Add<TVTLinkLabel>(10, 215, 10, 10);
    hotLink->SetCaption(QStringLiteral("hovered link"));
    hover.push_back(hotLink);
    auto *off = host.Add<TVTLabel>(10, 245, 10, 10);
    off->SetCaption(QStringLiteral("disabled label"));
    off->setEnabled(false);
    return Show(host, [&] {
        for (QWidget *w : hover)
            Hover(*w);
    });
}

// A modal form rendered without its loop.
QImage Form(QWidget &form)
{
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    GalleryWaitFor([&] { return form.isVisible(); }, 500);
    QCoreApplication::processEvents();
    return form.grab().toImage();
}

QImage BoxesSheet()
{
    struct Box {
        const char *Text;
        int Buttons, Icon;
    };
    const Box boxes[] = {
        {"没有图标的提示。", mbOk, miNone},
        {"网络连接已断开，请检查网络设置。", mbOk, miWarning},
        {"文件已成功发送。", mbOkCancel, miOk},
        {"确定要删除好友“<b>张三</b>”吗？这一行写得比较长，框也随之变宽。", mbYesNo, miQuestion},
    };
    std::vector<QImage> shots;
    for (const Box &box : boxes) {
        TfrmMessageBox form(QString::fromUtf8(box.Text), box.Buttons, box.Icon);
        shots.push_back(Form(form));
    }
    TfrmInputBox input(QStringLiteral("修改名称"), QStringLiteral("请输入新的组名："),
                       QStringLiteral("我的好友"), 12);
    shots.push_back(Form(input));
    TfrmInputBox wide(QStringLiteral("添加"), QStringLiteral("请输入网址："), QString(), 0);
    shots.push_back(Form(wide));

    int w = 0, h = 0;
    for (const QImage &shot : shots) {
        w = std::max(w, shot.width());
        h += shot.height() + 12;
    }
    QImage sheet(w + 24, h + 12, QImage::Format_ARGB32_Premultiplied);
    sheet.fill(QColor(0xDD, 0xDD, 0xDD));
    QPainter p(&sheet);
    int y = 12;
    for (const QImage &shot : shots) {
        p.drawImage(12, y, shot);
        y += shot.height() + 12;
    }
    return sheet;
}

// Combo boxes at rest, hovered on the button, not editable, and one with its
// list open (the list is a window of its own: its picture is laid on the
// sheet where it drops, one pixel below the field).
QImage CombosSheet()
{
    THost host(420, 330);
    const QStringList cities{QStringLiteral("北京"), QStringLiteral("上海"), QStringLiteral("广州"),
                             QStringLiteral("深圳"), QStringLiteral("杭州"), QStringLiteral("南京"),
                             QStringLiteral("成都"), QStringLiteral("武汉")};
    const int x = 150;
    int y = 10;
    auto row = [&](const char *note) {
        host.Note(10, y + 2, QString::fromUtf8(note));
        const int top = y;
        y += 32;
        return top;
    };
    auto add = [&](const char *note) {
        auto *combo = host.Add<TVTComboBox>(x, row(note), 160, 22);
        combo->SetItems(cities);
        return combo;
    };
    add("with hint")->SetInputHint(QStringLiteral("请选择城市"));
    add("item chosen")->SetItemIndex(1);
    auto *hovered = add("button hovered");
    hovered->SetItemIndex(2);
    auto *drawn = add("not editable");
    drawn->SetEditMode(false);
    drawn->SetItemIndex(3);
    auto *disabled = add("disabled");
    disabled->SetItemIndex(4);
    disabled->setEnabled(false);
    auto *open = add("list open");
    open->SetItemIndex(0);
    open->SetDropDownCount(5);
    QImage sheet = Show(host, [&] {
        const QPointF button(hovered->width() - 12, 11);
        QEnterEvent enter(button, button, hovered->mapToGlobal(button));
        QApplication::sendEvent(hovered, &enter);
        open->OnButtonClick();
    });
    if (TfrmPopupList *list = open->PopupList()) {
        QPainter p(&sheet);
        p.drawPixmap(open->mapTo(&host, QPoint(0, open->height() + 1)), list->grab());
        p.end();
        list->ClosePopup();
    }
    return sheet;
}

} // namespace

int RenderInputSheets(const QString &folder)
{
    const QDir out(folder);
    int failures = 0;
    failures += !Save(EditsSheet(), out.filePath(QStringLiteral("controls-edits.png")));
    failures += !Save(CombosSheet(), out.filePath(QStringLiteral("controls-combos.png")));
    failures += !Save(ChecksSheet(), out.filePath(QStringLiteral("controls-checks.png")));
    failures += !Save(BoxesSheet(), out.filePath(QStringLiteral("controls-boxes.png")));
    return failures;
}
