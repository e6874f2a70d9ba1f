#include "PopupForm_StartMenuFrm.h"

#include "MainDM.h"
#include "MainFrm.h"
#include "VTBugReport.h"
#include "VTUI_PopupForm_DefaultMenu.h"
#include "VTUI_PopupMenu.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_SkinManager.h"
#include "uDialogWizard.h"

#include <QAction>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace
{

TErrorSite Site(const char *method)
{
    return {"Main.bpl", PopupForm_StartMenuUnit, method};
}

constexpr int ItemHeight = 22;
constexpr int SeparatorHeight = 5;
constexpr int BottomHeight = 54;

const std::array<const char *, 12> IconNames = {
    "about.ico",       "homepage.ico",       "bbs.ico",      "softupdate.ico", "changeskin.ico",
    "userprofile.ico", "changepassword.ico", "userroot.ico", "logout.ico",     "exitapp.ico",
    "tools.ico",       "config.ico"};

void RunAction(const char *name)
{
    if (TdmMain *dm = GetDMMain())
        if (QAction *action = dm->Action(QLatin1String(name)))
            action->trigger();
}

IDialogWizard *Wizard()
{
    return DialogWizard();
}

} // namespace

std::vector<TStartMenuRow> StartMenuLayout(const QList<QAction *> &items, int width)
{
    std::vector<TStartMenuRow> rows;
    int y = 2;
    for (QAction *item : items) {
        if (!item->isVisible())
            continue;
        const int height = item->isSeparator() ? SeparatorHeight : ItemHeight;
        rows.push_back({item, QRect(2, y, width - 4, height)});
        y += height;
    }
    return rows;
}

int StartMenuHeight(const std::vector<TStartMenuRow> &rows)
{
    int height = 2 + BottomHeight;
    for (const TStartMenuRow &row : rows)
        height += row.Rect.height();
    return height;
}

TfrmPopupForm_StartMenu::TfrmPopupForm_StartMenu(QWidget *owner,
                                                 std::function<void()> launchUpdater)
    : TVTBasePopupForm(owner), ppmStartMenu(new TVTPopupMenu(this)),
      FLaunchUpdater(std::move(launchUpdater))
{
    setObjectName(QStringLiteral("frmPopupForm_StartMenu"));
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    Guarded(Site("TfrmPopupForm_StartMenu.Create"), [&] {
        FStartMenuImage =
            ResourceManager().GetImageByName(QStringLiteral("MainForm\\StartMenu\\StartMenu.png"));
        TSkinManager &skin = SkinManager();
        FSelectedImage =
            skin.GetStyleImageByName(QStringLiteral("ControlStyle\\PopupMenu\\Selected.png"));
        FCheckedImage =
            skin.GetStyleImageByName(QStringLiteral("ControlStyle\\PopupMenu\\Checked.png"));
        FArrowImage =
            skin.GetStyleImageByName(QStringLiteral("ControlStyle\\PopupMenu\\Arrow.png"));
        CreateItems();
    });
    Relayout();
}

TfrmPopupForm_StartMenu::~TfrmPopupForm_StartMenu()
{
    delete FSubMenuForm.data();
}

void TfrmPopupForm_StartMenu::CreateItems()
{
    std::array<QIcon, 12> icons;
    for (size_t i = 0; i < IconNames.size(); ++i)
        ResourceManager().GetImageByName(
            QStringLiteral("SmallIcons\\MenuItems\\") + QLatin1String(IconNames[i]), icons[i]);
    const auto add = [&](QMenu *menu, const char *name, const char16_t *caption, int image,
                         std::function<void()> effect) {
        QAction *item = menu->addAction(QString::fromUtf16(caption));
        item->setObjectName(QLatin1String(name));
        if (image >= 0)
            item->setIcon(icons[size_t(image)]);
        if (effect)
            connect(item, &QAction::triggered, item,
                    [effect = std::move(effect), name] { Guarded(Site(name), effect); });
        return item;
    };
    const auto separator = [&] { ppmStartMenu->addSeparator(); };
    QMenu *root = ppmStartMenu;
    add(root, "miAbout", u"关于软件", 0, [] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenAboutForm();
    });
    add(root, "miHomePage", u"官方网站", 1, nullptr)->setVisible(false);
    add(root, "miBBS", u"官网论坛", 2, nullptr)->setVisible(false);
    add(root, "miSoftUpdate", u"软件更新", 3, [this] {
        if (FLaunchUpdater)
            FLaunchUpdater();
    });
    separator();

    QAction *config = add(root, "miConfig", u"系统设置", 11, nullptr);
    auto *configMenu = new QMenu(ppmStartMenu);
    config->setMenu(configMenu);
    // The settings window maps each key to its page.
    const std::array<std::tuple<const char *, const char16_t *, const char *>, 9> pages = {{
        {"miConfig_General", u"常规选项", "general"},
        {"miConfig_HotKey", u"热键设置", "hotkey"},
        {"miConfig_Sound", u"声音提示", "sound"},
        {"miConfig_LoginStatus", u"在线状态", "loginstatus"},
        {"miConfig_ChatForm", u"聊天窗口", "chatform"},
        {"miConfig_MsgRelay", u"消息回复", "msgrelay"},
        {"miConfig_FileTrans", u"文件传输", "filetrans"},
        {"miConfig_Multimidea", u"语音视频", "multimidea"},
        {"miConfig_Network", u"网络连接", "network"},
    }};
    for (const auto &[name, caption, key] : pages)
        add(configMenu, name, caption, -1, [key = QLatin1String(key)] {
            if (IDialogWizard *wizard = Wizard())
                wizard->OpenConfigForm(key);
        });

    QAction *tools = add(root, "miTools", u"常用工具", 10, nullptr);
    auto *toolsMenu = new QMenu(ppmStartMenu);
    tools->setMenu(toolsMenu);
    add(toolsMenu, "miMsgMng", u"聊天记录", -1, [] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenMsgMngForm(0, 0, 0, 0, QString());
    });
    add(toolsMenu, "miSysMsg", u"系统公告", -1, [] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenSysMsgMngForm();
    });
    add(toolsMenu, "miFileTransMng", u"文件传输管理器", -1, [] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenFileTransMngForm();
    });
    add(toolsMenu, "miSearch", u"查找添加", -1, [] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenSearchForm(0, 0);
    });
    add(root, "miChangeSkin", u"更改外观", 4, [] {
        if (IDialogWizard *wizard = Wizard())
            wizard->OpenChangeSkinForm();
    });
    separator();
    add(root, "miUserProfile", u"我的资料", 5, [] { RunAction("acUserProfile"); });
    add(root, "miChangePassword", u"更改密码", 6, [] { RunAction("acChangePassword"); });
    add(root, "miUserRoot", u"个人文件夹", 7, [] { RunAction("acUserRoot"); });
    separator();
    add(root, "miLogout", u"注销", 8, [] { RunAction("acLogout"); });
    add(root, "miExitApp", u"退出", 9, [] { RunAction("acExitApp"); });
}

QAction *TfrmPopupForm_StartMenu::Item(const QString &name) const
{
    return ppmStartMenu->findChild<QAction *>(name);
}

QWidget *TfrmPopupForm_StartMenu::SubMenuForm() const
{
    return FSubMenuForm.data();
}

bool TfrmPopupForm_StartMenu::BackdropUsable() const
{
    // Three bands need rows 0-79 and the last 54; a narrower picture would
    // cut the captions off.
    return FStartMenuImage && !FStartMenuImage->isNull() &&
           FStartMenuImage->height() >= 80 + BottomHeight &&
           FStartMenuImage->width() >= DefaultWidth;
}

void TfrmPopupForm_StartMenu::Relayout()
{
    const int width = BackdropUsable() ? FStartMenuImage->width() : DefaultWidth;
    FRows = StartMenuLayout(ppmStartMenu->actions(), width);
    resize(width, StartMenuHeight(FRows));
}

void TfrmPopupForm_StartMenu::HoverAt(const QPoint &screenPoint)
{
    Guarded(Site("TfrmPopupForm_StartMenu.FormMouseMove"), [&] {
        const QPoint point = screenPoint - pos();
        const TStartMenuRow *hit = nullptr;
        for (const TStartMenuRow &row : FRows)
            if (row.Rect.contains(point)) {
                hit = &row;
                break;
            }
        if (!hit) {
            FHotItem = nullptr;
            update();
            return;
        }
        if (hit->Item == FHotItem)
            return;
        FHotItem = hit->Item;
        update();
        delete FSubMenuForm.data();
        SetAutoClose(true);
        if (hit->Item->menu())
            OpenSubMenu(*hit);
    });
}

void TfrmPopupForm_StartMenu::OpenSubMenu(const TStartMenuRow &row)
{
    SetAutoClose(false);
    auto *page = new TfrmPopupForm_DefaultMenu(this);
    page->SetMenu(ppmStartMenu);
    page->LoadMenuItems(row.Item->menu());
    FSubMenuForm = page;
    connect(page, &QObject::destroyed, this, [this] { SetAutoClose(true); });
    const QRect screenRow(row.Rect.translated(pos()));
    const QRect screen = TVTPopupMenu::ScreenRectAt()(screenRow.topLeft());
    page->move(ChildMenuPopupPosition(screenRow, page->size(), screen));
    page->show();
}

void TfrmPopupForm_StartMenu::FormClick()
{
    Guarded(Site("TfrmPopupForm_StartMenu.FormClick"), [&] {
        QAction *item = FHotItem.data();
        if (!item || item->isSeparator() || item->menu())
            return;
        TVTPopupFormManager *manager = PopupFormManager();
        if (manager)
            manager->HidePopupForms();
        SetAutoClose(false);
        Guarded(Site("TfrmPopupForm_StartMenu.FormClick"), [&] { item->trigger(); });
        SetAutoClose(true);
        if (manager)
            manager->PostClosePopupForms();
    });
}

void TfrmPopupForm_StartMenu::mouseMoveEvent(QMouseEvent *event)
{
    HoverAt(event->globalPosition().toPoint());
}

void TfrmPopupForm_StartMenu::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FormClick();
}

void TfrmPopupForm_StartMenu::leaveEvent(QEvent *event)
{
    TVTBasePopupForm::leaveEvent(event);
    FHotItem = nullptr;
    update();
}

void TfrmPopupForm_StartMenu::SetStartButton(QWidget *button)
{
    FStartButton = button;
    update();
}

void TfrmPopupForm_StartMenu::DrawStartButton(QPainter &graphics)
{
    QWidget *button = FStartButton.data();
    if (!button || !button->isVisibleTo(button->window()))
        return;
    // The button's window, button and ground alike, as it shows under the
    // menu's bottom left corner.
    QWidget *window = button->window();
    const QRect under(button->mapTo(window, QPoint(0, 0)), button->size());
    window->render(&graphics, QPoint(0, height() - under.height()), QRegion(under),
                   QWidget::DrawWindowBackground | QWidget::DrawChildren);
}

void TfrmPopupForm_StartMenu::paintEvent(QPaintEvent *)
{
    Guarded(Site("TfrmPopupForm_StartMenu.Paint"), [&] {
        QPainter graphics(this);
        graphics.setCompositionMode(QPainter::CompositionMode_Source);
        graphics.fillRect(rect(), Qt::transparent);
        graphics.setCompositionMode(QPainter::CompositionMode_SourceOver);
        DrawStartButton(graphics);
        graphics.setRenderHint(QPainter::SmoothPixmapTransform);
        const int w = width();
        const int h = height();
        if (BackdropUsable()) {
            const QImage &picture = *FStartMenuImage;
            const int ph = picture.height();
            graphics.drawImage(QRect(0, 0, w, 30), picture, QRect(0, 0, picture.width(), 30));
            graphics.drawImage(QRect(0, 30, w, h - BottomHeight - 30), picture,
                               QRect(0, 30, picture.width(), std::max(ph - 30 - BottomHeight, 1)));
            graphics.drawImage(QRect(0, h - BottomHeight, w, BottomHeight), picture,
                               QRect(0, ph - BottomHeight, picture.width(), BottomHeight));
        } else {
            graphics.fillRect(rect(), QColor(0xF3, 0xF3, 0xF3));
            graphics.setPen(QColor(0xA7, 0xA7, 0xA7));
            graphics.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        const TColor barColor = ppmStartMenu->UseCustomColor ? ppmStartMenu->CustomColor
                                                             : SkinManager().CurrentTheme.Color;
        QColor top = ColorToQColor(barColor);
        QColor bottom = top;
        top.setAlpha(120);
        bottom.setAlpha(0);
        QLinearGradient gradient(0, 1, 0, h - BottomHeight);
        gradient.setColorAt(0, top);
        gradient.setColorAt(1, bottom);
        graphics.fillRect(QRect(QPoint(1, 1), QPoint(33, h - BottomHeight - 1)), gradient);

        QFont font(UIFontName);
        font.setPixelSize(UIFontSize);
        graphics.setFont(font);
        const int textHeight = QFontMetrics(font).height();
        for (const TStartMenuRow &row : FRows) {
            const QRect &r = row.Rect;
            if (row.Item->isSeparator()) {
                graphics.setPen(QColor(0xA7, 0xA7, 0xA7, 100));
                graphics.drawLine(32, r.y() + 2, r.right(), r.y() + 2);
                continue;
            }
            const bool hot = row.Item == FHotItem;
            if (hot && FSelectedImage && !FSelectedImage->isNull())
                TSkinHelper::DrawBackground(graphics, *FSelectedImage, r, {}, 4);
            if (row.Item->isChecked() && FCheckedImage && !FCheckedImage->isNull())
                graphics.drawImage(QPoint(r.x() + 4, r.y() + 4), *FCheckedImage);
            else if (!row.Item->icon().isNull())
                row.Item->icon().paint(&graphics, QRect(r.x() + 7, r.y() + 3, 16, 16));
            if (row.Item->menu() && FArrowImage && !FArrowImage->isNull())
                graphics.drawImage(QPoint(r.right() - 20, r.y() + 2), *FArrowImage);
            graphics.setPen(hot ? QColor(Qt::white) : ColorToQColor(UIFontColor));
            graphics.drawText(QRect(r.x() + 36, r.y() + (r.height() - textHeight) / 2,
                                    r.width() - 36, textHeight),
                              Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, row.Item->text());
        }
    });
}
