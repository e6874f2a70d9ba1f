// Deep and unbalanced server markup through the boxes that show it (the
// transcript box of a group notice, the text browser of a system message and
// of a hint): sanitised, it is laid out quickly and without a crash.

#include "FormTestSupport.h"
#include "VTUI_ChatBox.h"
#include "VTUI_ChatBoxHtml.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QTextBrowser>
#include <functional>

namespace
{

#ifdef NDEBUG
constexpr qint64 LimitMs = 100;
#else
// The checked build (sanitisers, no optimisation) runs several times slower.
constexpr qint64 LimitMs = 1500;
#endif

QString Repeat(const QString &unit, int times)
{
    QString out;
    out.reserve(unit.size() * times);
    for (int i = 0; i < times; ++i)
        out += unit;
    return out;
}

// Repeats unit up to the sanitiser's cap.
QString Filled(const QString &unit)
{
    return Repeat(unit, int(SanitiseMaxChars / unit.size()) + 1);
}

struct MarkupCase {
    const char *Name;
    QString Html;
};

std::vector<MarkupCase> Cases()
{
    const QString cell = QStringLiteral("<table border=1><tr><td>");
    return {
        {"16 nested tables",
         Repeat(cell, 16) + QStringLiteral("x") + Repeat(QStringLiteral("</td></tr></table>"), 16)},
        {"20 unclosed tables", Repeat(cell, 20) + QStringLiteral("x")},
        {"3000 nested tables", Repeat(cell, 3000)},
        {"20000 nested divs", Repeat(QStringLiteral("<div>"), 20000) + QStringLiteral("x")},
        {"crossed and stray tags",
         Filled(QStringLiteral("<b><i><u></b></td><table><tr><td><s></table></i>x"))},
        {"the deepest allowed, filled",
         Filled(Repeat(cell, 2) + Repeat(QStringLiteral("<div>"), 6) + QStringLiteral("x") +
                Repeat(QStringLiteral("</div>"), 6) +
                Repeat(QStringLiteral("</td></tr></table>"), 2))},
        {"many rows", Filled(QStringLiteral("<table><tr><td>a</td><td>b</td></tr></table>"))},
    };
}

// Lays the document out and paints the box once.
qint64 Shown(QWidget &box, QTextDocument &document)
{
    QElapsedTimer clock;
    clock.start();
    (void)document.documentLayout()->documentSize();
    (void)box.grab();
    return clock.elapsed();
}

TEST(NestedMarkup, EveryBoxLaysOutSanitisedMarkupQuickly)
{
    for (const MarkupCase &c : Cases()) {
        SCOPED_TRACE(c.Name);
        QElapsedTimer clock;
        clock.start();
        const QString html = SanitiseHtml(c.Html);
        EXPECT_LT(clock.elapsed(), LimitMs);

        TVTChatBox notice;
        notice.resize(260, 180);
        notice.show();
        notice.InitWebBrowser();
        clock.start();
        notice.AddHtmlLine(html);
        EXPECT_LT(clock.elapsed() + Shown(notice, *notice.WebBrowser()->document()), LimitMs);

        QTextBrowser browser;
        browser.resize(300, 200);
        browser.show();
        clock.start();
        browser.setHtml(html);
        EXPECT_LT(clock.elapsed() + Shown(browser, *browser.document()), LimitMs);
    }
}

} // namespace
