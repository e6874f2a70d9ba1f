#pragma once
// The pager of every history page: pages of PageSize rows, page 1 the
// oldest, an index of -1 standing for the newest page until a read
// resolves it; the label and the five links (first, previous, next, last,
// go to) that turn it. TPager is the arithmetic alone; TVTPagerBar is the
// small bar that shows it and turns it on a click.
//
// Object names of the bar: lblPage, lnkFirstPage, lnkPrevPage,
// lnkNextPage, lnkLastPage, lnkGotoPage.

#include <QString>
#include <QWidget>
#include <functional>

class TVTLabel;
class TVTLinkLabel;

// Which links may be clicked.
struct TPagerLinks {
    bool First = false;
    bool Prev = false;
    bool Next = false;
    bool Last = false;
    bool Goto = false;
    bool operator==(const TPagerLinks &) const = default;
};

class TPager
{
public:
    static constexpr int DefaultPageSize = 80;
    static constexpr int Newest = -1;

    int PageSize = DefaultPageSize;
    int PageIndex = Newest;
    int PageCount = 1;

    // The index a store read asks for: the newest page (0 or below) while
    // it is not resolved.
    int ReadIndex() const { return PageIndex; }
    // After a read that found pageCount pages: the count is at least 1, the
    // newest page resolves to it, and an index above it comes down to it.
    void Loaded(int pageCount);
    // Whether a read at requested (now resolved by Loaded) found nothing
    // only because the page was beyond the end: read again at PageIndex.
    bool ReadAgain(int requested, bool empty) const;

    // "当前第%d页，共%d页", or emptyText when the page shows no row.
    QString Label(bool empty, const QString &emptyText) const;
    TPagerLinks Links() const;

    void First() { PageIndex = 1; }
    void Prev();
    void Next() { ++PageIndex; }
    void Last() { PageIndex = PageCount; }
    // A chosen page; one outside 1..PageCount becomes the nearest page.
    void GoTo(int page);
};

// The bar under a history transcript. A link click runs BeforeTurn (a
// roaming page asks the server first), turns the pager, then runs Load,
// which reads the page and calls Shown. The go-to link asks for the page
// through Prompts(); a cancelled prompt loads nothing. With PromptFirst the
// go-to link asks before BeforeTurn, so a cancelled prompt runs nothing.
class TVTPagerBar : public QWidget
{
public:
    explicit TVTPagerBar(QWidget *parent = nullptr);

    static const QString &NoRecordsText();
    // The label of a page with no rows (NoRecordsText until set).
    void SetEmptyText(const QString &text);

    TPager &Pager() { return FPager; }
    const TPager &Pager() const { return FPager; }

    std::function<void()> BeforeTurn;
    std::function<void()> Load;
    bool PromptFirst = false;

    // The label and the links for the page just read.
    void Shown(bool empty);
    // No rows and every link off (the history was cleared).
    void ShowCleared();

    TVTLabel *PageLabel() const { return FLabel; }
    TVTLinkLabel *FirstLink() const { return FLinks[0]; }
    TVTLinkLabel *PrevLink() const { return FLinks[1]; }
    TVTLinkLabel *NextLink() const { return FLinks[2]; }
    TVTLinkLabel *LastLink() const { return FLinks[3]; }
    TVTLinkLabel *GotoLink() const { return FLinks[4]; }

    static constexpr int BarHeight = 24;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Turn(const std::function<bool()> &change, bool prompts);
    void Enable(const TPagerLinks &links);
    void LayOut();

    TPager FPager;
    TVTLabel *FLabel;
    TVTLinkLabel *FLinks[5];
    QString FEmptyText = NoRecordsText();
};
