// The history pager's arithmetic (a table over the row counts), its bar
// turning the page through the links and the page prompt, and the page
// prompt itself (a table over page counts and typed texts, shown modally).
#include "FormTestSupport.h"
#include "VTUI_Btns.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_PagePromptFrm.h"
#include "VTUI_Pager.h"
#include "VTUI_Prompts.h"

#include <QApplication>
#include <QTimer>
#include <optional>

using namespace FormTest;

namespace
{

int Pages(int rows)
{
    return std::max(1, (rows + TPager::DefaultPageSize - 1) / TPager::DefaultPageSize);
}

TEST(Pager, ARowCountOpensOnTheNewestPageWithItsLabelAndLinks)
{
    struct Row {
        int Rows;
        int Index;
        const char16_t *Label;
        TPagerLinks Links;
    };
    const Row rows[] = {
        {0, 1, u"没有相关聊天记录", {}},
        {80, 1, u"当前第1页，共1页", {}},
        {81, 2, u"当前第2页，共2页", {true, true, false, false, true}},
        {400, 5, u"当前第5页，共5页", {true, true, false, false, true}},
    };
    for (const Row &row : rows) {
        TPager pager;
        EXPECT_EQ(pager.ReadIndex(), TPager::Newest);
        pager.Loaded(Pages(row.Rows));
        EXPECT_EQ(pager.PageIndex, row.Index) << row.Rows;
        EXPECT_EQ(pager.PageCount, Pages(row.Rows)) << row.Rows;
        EXPECT_EQ(pager.Label(row.Rows == 0, TVTPagerBar::NoRecordsText()),
                  QString::fromUtf16(row.Label));
        EXPECT_EQ(pager.Links(), row.Links) << row.Rows;
    }
}

TEST(Pager, TurnsAndClampsToTheNearestPage)
{
    TPager pager;
    pager.Loaded(5);
    pager.First();
    EXPECT_EQ(pager.PageIndex, 1);
    EXPECT_EQ(pager.Links(), (TPagerLinks{false, false, true, true, true}));
    pager.Prev();
    EXPECT_EQ(pager.PageIndex, 1);
    pager.Next();
    EXPECT_EQ(pager.Links(), (TPagerLinks{true, true, true, true, true}));
    pager.Last();
    EXPECT_EQ(pager.PageIndex, 5);

    // A chosen page outside the pages is the nearest one.
    const std::pair<int, int> chosen[] = {{7, 5}, {0, 1}, {-3, 1}, {3, 3}, {5, 5}};
    for (const auto &[page, shown] : chosen) {
        pager.GoTo(page);
        EXPECT_EQ(pager.PageIndex, shown) << page;
    }

    // The history was cleared under page 3: the next read finds one page.
    pager.GoTo(3);
    pager.Loaded(0);
    EXPECT_EQ(pager.PageIndex, 1);
    EXPECT_EQ(pager.PageCount, 1);
    // ... and an empty read beyond the end reads again at the nearest page;
    // the newest page or a page inside never does.
    EXPECT_TRUE(pager.ReadAgain(3, true));
    EXPECT_FALSE(pager.ReadAgain(3, false));
    EXPECT_FALSE(pager.ReadAgain(TPager::Newest, true));
    EXPECT_FALSE(pager.ReadAgain(1, true));
}

// The page prompt answered from a script; every question recorded.
class PagePrompts : public IPrompts
{
public:
    PagePrompts() : FPrevious(SetPrompts(this)) {}
    ~PagePrompts() override { SetPrompts(FPrevious); }
    int VTMessageBox(const QString &, int, int) override { return mrOk; }
    int VTMessageBox(const QString &, TColor, int, int) override { return mrOk; }
    bool ShowInputBox(const QString &, const QString &, const QString &, QString &, int) override
    {
        return false;
    }
    bool ShowPagePrompt(QWidget *, int &page, int pageCount) override
    {
        Asked.append(QStringLiteral("%1/%2").arg(page).arg(pageCount));
        if (!Answer)
            return false;
        page = *Answer;
        return true;
    }
    std::optional<int> Answer;
    QStringList Asked;

private:
    IPrompts *FPrevious;
};

TEST(PagerBar, LinksTurnThePagerAndGoToAsksThePrompt)
{
    TVTPagerBar bar;
    bar.resize(300, TVTPagerBar::BarHeight);
    QStringList calls;
    bar.BeforeTurn = [&] { calls << QStringLiteral("before"); };
    bar.Load = [&] {
        calls << QStringLiteral("load %1").arg(bar.Pager().PageIndex);
        bar.Pager().Loaded(4);
        bar.Shown(false);
    };
    // A fresh bar: nothing to turn.
    EXPECT_EQ(bar.PageLabel()->Caption(), TVTPagerBar::NoRecordsText());
    EXPECT_FALSE(bar.GotoLink()->isEnabled());
    bar.Pager().Loaded(4);
    bar.Shown(false);
    EXPECT_EQ(bar.PageLabel()->Caption(), QStringLiteral(u"当前第4页，共4页"));
    EXPECT_TRUE(bar.PrevLink()->isEnabled());
    EXPECT_FALSE(bar.NextLink()->isEnabled());

    bar.FirstLink()->Click();
    bar.NextLink()->Click();
    bar.LastLink()->Click();
    bar.PrevLink()->Click();
    EXPECT_EQ(calls, (QStringList{"before", "load 1", "before", "load 2", "before", "load 4",
                                  "before", "load 3"}));

    // A cancelled prompt loads nothing; BeforeTurn runs before the prompt
    // unless the prompt comes first, when a cancel runs nothing at all.
    const struct {
        bool PromptFirst;
        QStringList Calls;
    } orders[] = {{false, {"before", "load 4", "before"}}, {true, {"before", "load 4"}}};
    for (const auto &order : orders) {
        PagePrompts prompts;
        bar.PromptFirst = order.PromptFirst;
        bar.Pager().PageIndex = 3;
        bar.Shown(false);
        calls.clear();
        prompts.Answer = 99;
        bar.GotoLink()->Click();
        prompts.Answer.reset();
        bar.GotoLink()->Click();
        EXPECT_EQ(prompts.Asked, (QStringList{"3/4", "4/4"})) << order.PromptFirst;
        EXPECT_EQ(calls, order.Calls) << order.PromptFirst;
    }
    // The other links never prompt: BeforeTurn runs either way.
    calls.clear();
    bar.FirstLink()->Click();
    EXPECT_EQ(calls, (QStringList{"before", "load 1"}));

    bar.ShowCleared();
    EXPECT_EQ(bar.PageLabel()->Caption(), TVTPagerBar::NoRecordsText());
    for (TVTLinkLabel *link :
         {bar.FirstLink(), bar.PrevLink(), bar.NextLink(), bar.LastLink(), bar.GotoLink()})
        EXPECT_FALSE(link->isEnabled()) << link->objectName().toStdString();
}

// Acts on the shown prompt from inside its modal loop.
void WhenPromptShown(std::function<void(TfrmPagePrompt &)> act, int tries = 10000)
{
    QTimer::singleShot(0, [act, tries] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = dynamic_cast<TfrmPagePrompt *>(w); form && form->isVisible()) {
                act(*form);
                return;
            }
        if (tries > 0)
            WhenPromptShown(act, tries - 1);
        else
            ADD_FAILURE() << "no prompt shown";
    });
}

class PagePrompt : public SkinTest
{
};

TEST_F(PagePrompt, OffersThePagesAndReturnsTheTypedNumberOnOk)
{
    struct Row {
        int PageCount;
        const char *Typed;
        int Page; // after OK, from page 2
    };
    const Row rows[] = {{0, "7", 7},   {0, " 7 ", 7}, {0, "abc", 2}, {1, "7", 7},  {1, " 7 ", 7},
                        {1, "abc", 2}, {5, "7", 7},   {5, " 7 ", 7}, {5, "abc", 2}};
    for (const Row &row : rows) {
        QStringList items;
        QString shown;
        WhenPromptShown([&](TfrmPagePrompt &prompt) {
            EXPECT_EQ(prompt.objectName(), QStringLiteral("frmPagePrompt"));
            EXPECT_EQ(prompt.windowTitle(), QStringLiteral(u"页面跳转"));
            items = prompt.PageBox()->Items();
            shown = prompt.PageBox()->Edit()->selectedText();
            prompt.PageBox()->SetText(QLatin1String(row.Typed));
            prompt.OkButton()->Click();
        });
        int page = 2;
        EXPECT_TRUE(ShowPagePrompt(nullptr, page, row.PageCount)) << row.Typed;
        EXPECT_EQ(page, row.Page) << row.PageCount << " " << row.Typed;
        QStringList expected;
        for (int n = 1; n <= row.PageCount; ++n)
            expected << QString::number(n);
        EXPECT_EQ(items, expected);
        // The page shown is selected: typing replaces it.
        EXPECT_EQ(shown, QStringLiteral("2"));
    }
}

TEST_F(PagePrompt, CancelOrCloseKeepsThePage)
{
    for (const bool close : {false, true}) {
        WhenPromptShown([&](TfrmPagePrompt &prompt) {
            prompt.PageBox()->SetText(QStringLiteral("4"));
            if (close)
                prompt.close();
            else
                prompt.CancelButton()->Click();
        });
        int page = 3;
        EXPECT_FALSE(ShowPagePrompt(nullptr, page, 5));
        EXPECT_EQ(page, 3);
    }
}

TEST_F(PagePrompt, ASecondShowKeepsOneListAndAFloodOfTextIsNoNumber)
{
    TfrmPagePrompt prompt;
    prompt.PageCount = 3;
    prompt.Page = 2;
    prompt.Prepare();
    prompt.Page = 3;
    prompt.Prepare();
    EXPECT_EQ(prompt.PageBox()->Items(), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(prompt.PageBox()->Text(), QStringLiteral("3"));

    // Ten thousand digits or letters: the box keeps a number's length, and
    // what is left is no page.
    for (const QChar c : {u'9', u'x'}) {
        prompt.PageBox()->SetText(QString(10000, c));
        EXPECT_EQ(prompt.PageBox()->Text().size(), TfrmPagePrompt::MaxEntryLength);
        prompt.Accept();
        EXPECT_EQ(prompt.Page, 3);
    }
    EXPECT_EQ(PagePromptEntry(QStringLiteral("\t12\n"), 1), 12);
    EXPECT_EQ(PagePromptEntry(QStringLiteral("1 2"), 1), 1);
}

} // namespace
