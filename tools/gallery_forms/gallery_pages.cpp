#include "gallery_pages.h"

#include "SkinFixture.h"
#include "VTUI_DesignLayout.h"
#include "VTUI_FormFamily.h"
#include "VTUI_PageControl.h"
#include "VTUI_QuickLaunchBar.h"

#include <QIcon>
#include <QLabel>
#include <QPainter>

namespace
{

const QColor IconColors[] = {{220, 80, 60},  {60, 160, 90},  {50, 110, 210}, {230, 170, 40},
                             {140, 80, 190}, {40, 170, 180}, {120, 120, 120}};

QImage Dot(QColor color)
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(color);
    painter.setPen(color.darker(140));
    painter.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    return image;
}

// A page per name, each with a line of text on it.
void AddPages(TVTPageControl *pc, const QStringList &names, bool icons)
{
    if (icons)
        for (const QColor &color : IconColors) {
            pc->IconList.AddImage(Dot(color));
            pc->DisabledIconList.AddImage(Dot(color.lighter(150)));
        }
    for (int i = 0; i < names.size(); ++i) {
        auto *page = new TVTTabSheet();
        page->SetCaption(names[i]);
        if (icons)
            page->SetImageIndex(i % std::size(IconColors));
        page->SetPageControl(pc);
        auto *text = new QLabel(QStringLiteral(u"第 %1 页：%2").arg(i + 1).arg(names[i]), page);
        text->move(10, 10);
        text->adjustSize();
    }
}

} // namespace

std::unique_ptr<TVTBaseSkinForm> PagesForm()
{
    auto form = std::make_unique<TVTNormalForm>();
    form->setWindowTitle(QStringLiteral(u"页面"));
    form->SetDesignClientSize(480, 340);

    // Conversation panes: many tabs, scrolled, with a close button.
    auto *chats = new TVTPageControl(form.get());
    placeDesignChild(chats, 8, 8, 300, 110);
    chats->SetTabDrawStyle(TTabDrawStyle::tdsUseBitmap);
    chats->SetDrawTabNormal(true);
    chats->SetShowCloseButton(true);
    AddPages(chats,
             {QStringLiteral(u"张伟"), QStringLiteral(u"研发部"), QStringLiteral("Lin Wei"),
              QStringLiteral(u"市场部"), QStringLiteral(u"王芳"), QStringLiteral("Support"),
              QStringLiteral(u"李娜"), QStringLiteral(u"项目组")},
             true);
    chats->SetActivePage(chats->Pages()[2]);
    chats->SetFirstTabIndex(1);

    // The main window's row: filled, icons, theme-coloured selection.
    auto *main = new TVTPageControl(form.get());
    placeDesignChild(main, 8, 126, 300, 90);
    main->SetTabHeight(31);
    main->SetIconWidth(16);
    main->SetFillInRow(true);
    main->SetOnlyShowActivePageCaption(true);
    AddPages(main,
             {QStringLiteral(u"联系人"), QStringLiteral(u"组织"), QStringLiteral(u"群组"),
              QStringLiteral(u"会话"), QStringLiteral(u"应用"), QStringLiteral(u"文件")},
             true);
    main->SetActivePage(main->Pages()[1]);

    // Emotion picker: tabs at the bottom, fixed first tab, attach button.
    auto *emotions = new TVTPageControl(form.get());
    placeDesignChild(emotions, 8, 224, 300, 80);
    emotions->SetTabOrientation(TVTTabOrientation::toBottom);
    emotions->SetTabDrawStyle(TTabDrawStyle::tdsUseBitmap);
    emotions->SetAlwaysShowFirstPage(true);
    emotions->SetShowAttachButton(true);
    AddPages(emotions,
             {QStringLiteral(u"默认"), QStringLiteral(u"收藏"), QStringLiteral(u"动物"),
              QStringLiteral(u"食物"), QStringLiteral(u"旅行"), QStringLiteral(u"符号")},
             false);

    // Settings: the head on the left, running top to bottom.
    auto *settings = new TVTPageControl(form.get());
    placeDesignChild(settings, 316, 8, 156, 296);
    settings->SetTabOrientation(TVTTabOrientation::toLeft);
    settings->SetTabDrawStyle(TTabDrawStyle::tdsUseBitmap);
    settings->SetShowCustomButton(true);
    AddPages(settings,
             {QStringLiteral(u"常规"), QStringLiteral(u"消息"), QStringLiteral(u"热键"),
              QStringLiteral(u"文件传输"), QStringLiteral(u"声音"), QStringLiteral(u"安全"),
              QStringLiteral(u"网络")},
             true);
    settings->SetActivePage(settings->Pages()[1]);

    // Quick-launch bar of web applications.
    auto *bar = new TVTQuickLaunchBar(form.get());
    placeDesignChild(bar, 8, 310, 464, 24);
    for (int i = 0; i < 9; ++i) {
        TVTQuickLaunchItem *item = bar->Items().Add();
        item->Hint = QStringLiteral("App %1").arg(i + 1);
        item->SetIcon(QIcon(QPixmap::fromImage(Dot(IconColors[i % std::size(IconColors)]))));
    }
    bar->ArrangeItems();
    return form;
}
