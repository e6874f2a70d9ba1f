#include "VTUI_Pager.h"

#include "VTUI_CheckBoxes.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_Prompts.h"

#include <algorithm>

namespace
{

constexpr const char *Unit = "VTUI_Pager";
constexpr int LinkGap = 6;
constexpr int Margin = 4;

} // namespace

// ---- TPager.

void TPager::Loaded(int pageCount)
{
    PageCount = std::max(pageCount, 1);
    if (PageIndex == Newest || PageIndex > PageCount)
        PageIndex = PageCount;
    // A page below the first is never read; the store reads those as the
    // newest, so the index follows.
    if (PageIndex < 1)
        PageIndex = PageCount;
}

bool TPager::ReadAgain(int requested, bool empty) const
{
    return empty && requested > PageCount;
}

QString TPager::Label(bool empty, const QString &emptyText) const
{
    return empty ? emptyText : QStringLiteral(u"当前第%1页，共%2页").arg(PageIndex).arg(PageCount);
}

TPagerLinks TPager::Links() const
{
    TPagerLinks links;
    links.Prev = PageIndex >= 2 && PageIndex <= PageCount;
    links.First = links.Prev;
    links.Next = PageIndex < PageCount;
    links.Last = links.Next;
    links.Goto = links.First || links.Prev || links.Next || links.Last;
    return links;
}

void TPager::Prev()
{
    if (PageIndex > 1)
        --PageIndex;
}

void TPager::GoTo(int page)
{
    PageIndex = std::clamp(page, 1, std::max(PageCount, 1));
}

// ---- TVTPagerBar.

const QString &TVTPagerBar::NoRecordsText()
{
    static const QString text = QStringLiteral(u"没有相关聊天记录");
    return text;
}

TVTPagerBar::TVTPagerBar(QWidget *parent) : QWidget(parent), FLabel(new TVTLabel(this))
{
    setFixedHeight(BarHeight);
    FLabel->setObjectName(QStringLiteral("lblPage"));
    FLabel->SetCaption(NoRecordsText());
    const struct {
        const char *Name;
        const char16_t *Caption;
        std::function<bool(TPager &)> Change;
    } links[] = {
        {"lnkFirstPage", u"第一页", [](TPager &p) { return p.First(), true; }},
        {"lnkPrevPage", u"上一页", [](TPager &p) { return p.Prev(), true; }},
        {"lnkNextPage", u"下一页", [](TPager &p) { return p.Next(), true; }},
        {"lnkLastPage", u"最后页", [](TPager &p) { return p.Last(), true; }},
        {"lnkGotoPage", u"跳转",
         [this](TPager &p) {
             int page = p.PageIndex;
             if (!Prompts().ShowPagePrompt(window(), page, p.PageCount))
                 return false;
             p.GoTo(page);
             return true;
         }},
    };
    for (int i = 0; i < 5; ++i) {
        auto *link = new TVTLinkLabel(this);
        link->setObjectName(QLatin1String(links[i].Name));
        link->SetCaption(QString::fromUtf16(links[i].Caption));
        link->SetAutoOpen(false);
        link->setEnabled(false);
        link->OnClick = [this, change = links[i].Change, prompts = i == 4](QObject *) {
            Turn([this, &change] { return change(FPager); }, prompts);
        };
        FLinks[i] = link;
    }
    LayOut();
}

void TVTPagerBar::Turn(const std::function<bool()> &change, bool prompts)
{
    UIGuarded({Unit, "TVTPagerBar.Turn"}, [&] {
        const bool askFirst = prompts && PromptFirst;
        if (askFirst && !change())
            return;
        if (BeforeTurn)
            BeforeTurn();
        if ((askFirst || change()) && Load)
            Load();
    });
}

void TVTPagerBar::SetEmptyText(const QString &text)
{
    if (FLabel->Caption() == FEmptyText)
        FLabel->SetCaption(text);
    FEmptyText = text;
}

void TVTPagerBar::Shown(bool empty)
{
    FLabel->SetCaption(FPager.Label(empty, FEmptyText));
    Enable(FPager.Links());
    LayOut();
}

void TVTPagerBar::ShowCleared()
{
    FLabel->SetCaption(FEmptyText);
    Enable({});
    LayOut();
}

void TVTPagerBar::Enable(const TPagerLinks &links)
{
    const bool states[] = {links.First, links.Prev, links.Next, links.Last, links.Goto};
    for (int i = 0; i < 5; ++i)
        FLinks[i]->setEnabled(states[i]);
}

void TVTPagerBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    LayOut();
}

void TVTPagerBar::LayOut()
{
    // The links keep to the right edge, the label to the left.
    int right = width() - Margin;
    for (int i = 4; i >= 0; --i) {
        TVTLinkLabel *link = FLinks[i];
        right -= link->width();
        link->move(right, (height() - link->height()) / 2);
        right -= LinkGap;
    }
    FLabel->move(Margin, (height() - FLabel->height()) / 2);
}
