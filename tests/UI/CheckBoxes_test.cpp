// The small controls: check-box and radio clicks, radio siblings, label
// sizing, the link label's hover and click, and the one web-link opener's
// rule for what may be opened.

#include "FormTestSupport.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ErrorHook.h"
#include "VTUI_SkinHelper.h"
#include "VTUI_WebLink.h"

#include <QAction>
#include <QFontMetrics>
#include <QPainter>
#include <QTextBoundaryFinder>

using namespace FormTest;
using S = TVTCheckBoxState;

namespace
{

// Records what the opener was asked to open, and the error reports.
class OpenerTest : public SkinTest
{
protected:
    void SetUp() override
    {
        SkinTest::SetUp();
        FPrevious = SetUrlOpener([this](const QUrl &url) {
            Opened.append(url.toString());
            return true;
        });
        FPreviousHook = UIErrorHook.exchange([](const QString &, const QString &, const QString &,
                                                const QString &,
                                                const QString &method) { Reports.append(method); });
        Reports.clear();
    }
    void TearDown() override
    {
        SetUrlOpener(FPrevious);
        UIErrorHook = FPreviousHook;
        SkinTest::TearDown();
    }

    QStringList Opened;
    static inline QStringList Reports;

private:
    TUrlOpener FPrevious;
    TUIErrorHook FPreviousHook = nullptr;
};

} // namespace

TEST_F(OpenerTest, OnlyWebAddressesAreOpened)
{
    struct Row {
        const char *Text;
        const char *Opened; // nullptr: refused
    };
    const Row rows[] = {
        {"www.x.cn", "http://www.x.cn"},
        {"https://x.cn/a?b=1", "https://x.cn/a?b=1"},
        {"HTTPS://x.cn", "https://x.cn"},
        {"Http://x.cn", "http://x.cn"},
        {"x.cn:8080/p", "http://x.cn:8080/p"},
        {"file:///etc/passwd", nullptr},
        {"C:\\x.exe https://", nullptr},
        {"file:///tmp/x.desktop#https://", nullptr},
        {"javascript:", nullptr},
        {"javascript:alert(1)", nullptr},
        {"mailto:a@x.cn", nullptr},
        {"", nullptr},
    };
    for (const Row &row : rows) {
        Opened.clear();
        Reports.clear();
        const bool opened = OpenWebLink(QString::fromUtf8(row.Text));
        EXPECT_EQ(opened, row.Opened != nullptr) << row.Text;
        if (row.Opened) {
            EXPECT_EQ(Opened, QStringList{QString::fromUtf8(row.Opened)}) << row.Text;
        } else {
            EXPECT_TRUE(Opened.isEmpty()) << row.Text;
            EXPECT_EQ(Reports, QStringList{QStringLiteral("OpenWebLink")}) << row.Text;
        }
    }
}

TEST_F(OpenerTest, LinkLabelFiresOnClickThenOpensItsCaption)
{
    QWidget host;
    TVTLinkLabel link(&host);
    link.SetCaption(QStringLiteral("www.x.cn"));
    QStringList order;
    link.OnClick = [&](QObject *) { order << QStringLiteral("click:%1").arg(Opened.size()); };
    ASSERT_TRUE(ShowExposed(host));
    Click(link, QPoint(2, 2));
    EXPECT_EQ(order, QStringList{QStringLiteral("click:0")});
    EXPECT_EQ(Opened, QStringList{QStringLiteral("http://www.x.cn")});

    link.SetAutoOpen(false);
    link.Click();
    EXPECT_EQ(Opened.size(), 1);
    EXPECT_EQ(order.size(), 2);
}

TEST(LinkLabel, HoverShowsTheLinkColourAndUnderlineAndLeaveRestoresThem)
{
    QWidget host;
    TVTLinkLabel link(&host);
    FontSpec font = link.Font();
    font.Color = clBlack;
    link.SetFont(font);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&link, &enter);
    EXPECT_EQ(link.Font().Color, link.LinkColor());
    EXPECT_TRUE(link.Font().Underline);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_EQ(link.Font().Color, clBlack);
    EXPECT_FALSE(link.Font().Underline);
}

TEST(CheckBox, ClickTable)
{
    struct Row {
        S From;
        bool Enabled;
        S To;
        int Events;
    };
    const Row rows[] = {
        {S::cbUnchecked, true, S::cbChecked, 1}, {S::cbChecked, true, S::cbUnchecked, 1},
        {S::cbGrayed, true, S::cbChecked, 1},    {S::cbUnchecked, false, S::cbUnchecked, 0},
        {S::cbChecked, false, S::cbChecked, 0},  {S::cbGrayed, false, S::cbGrayed, 0},
    };
    QWidget host;
    ASSERT_TRUE(ShowExposed(host));
    for (const Row &row : rows) {
        TVTCheckBox box(&host);
        box.show();
        box.SetState(row.From);
        box.setEnabled(row.Enabled);
        QStringList events;
        box.OnChange = [&](QObject *) { events << QStringLiteral("change"); };
        box.OnClick = [&](QObject *) { events << QStringLiteral("click"); };
        Click(box, QPoint(5, 5));
        EXPECT_EQ(box.State(), row.To) << int(row.From) << row.Enabled;
        const QStringList expected =
            row.Events ? QStringList{QStringLiteral("change"), QStringLiteral("click")}
                       : QStringList{};
        EXPECT_EQ(events, expected) << int(row.From) << row.Enabled;
    }
}

TEST(RadioButton, CheckingUnchecksSiblingsOfTheSameParentOnly)
{
    QWidget host, groupA(&host), groupB(&host);
    TVTRadioButton a1(&groupA), a2(&groupA), b1(&groupB);
    // Other controls beside the buttons are not buttons.
    TVTLabel label(&groupA);
    TVTCheckBox box(&groupA);
    box.SetChecked(true);
    QAction action(&host);
    action.setCheckable(true);
    action.setChecked(true);
    a2.SetAction(&action);
    a2.SetChecked(true);
    b1.SetChecked(true);
    int clicks = 0;
    a1.OnClick = [&](QObject *) { ++clicks; };

    a1.Click();
    EXPECT_TRUE(a1.Checked());
    EXPECT_FALSE(a2.Checked());
    EXPECT_FALSE(action.isChecked());
    EXPECT_TRUE(b1.Checked());
    EXPECT_TRUE(box.Checked());
    // A checked button stays checked and still reports the click.
    a1.Click();
    EXPECT_TRUE(a1.Checked());
    EXPECT_EQ(clicks, 2);
    a1.setEnabled(false);
    a1.Click();
    EXPECT_EQ(clicks, 2);
}

TEST(Label, SizesToItsCaption)
{
    QWidget host;
    TVTLabel label(&host);
    EXPECT_EQ(label.size(), QSize(20, 20));
    label.SetCaption(QStringLiteral("确定要删除吗"));
    const QSize text = label.TextSize();
    ASSERT_GT(text.width(), 20);
    EXPECT_EQ(label.size(), text.expandedTo({20, 20}));
    QPixmap icon(16, 16);
    icon.fill(Qt::red);
    label.SetIcon(QIcon(icon));
    EXPECT_EQ(label.width(), text.width() + 18);
    EXPECT_GE(label.height(), 16);
    label.SetCaption(QString());
    EXPECT_EQ(label.size(), QSize(20, 20));
    // The pure rule, with the icon taller than the text.
    EXPECT_EQ(LabelAutoSize(false, {30, 12}, true), QSize(48, 20));
    EXPECT_EQ(LabelAutoSize(false, {5, 5}, false), QSize(20, 20));
}

TEST(Label, DrawsMarkupAsPlainText)
{
    QWidget host;
    TVTLabel plain(&host), markup(&host);
    plain.SetCaption(QStringLiteral("<b>x</b>"));
    markup.SetCaption(QStringLiteral("x"));
    // The tags are measured as text, never interpreted.
    EXPECT_GT(plain.TextSize().width(), markup.TextSize().width() * 4);
}

// A caption too long for its fixed-size control ends in an ellipsis that
// fits, never inside a character made of several code points.
TEST(Label, ACaptionTooLongEndsInAnEllipsisAtACharacterBoundary)
{
    const QChar ellipsis(0x2026);
    const struct {
        const char *Name;
        QString Caption;
        bool Cut;
    } cases[] = {
        {"fits", QStringLiteral(u"市场部"), false},
        {"Chinese", QStringLiteral(u"每周五汇总市场部的周报并发给各部门经理"), true},
        // e and a combining acute accent, then a family of four joined emoji.
        {"joined",
         QStringLiteral(u"abcde\u0301e\u0301e\u0301\U0001F468\u200D\U0001F469\u200D"
                        u"\U0001F467\u200D\U0001F466e\u0301e\u0301e\u0301e\u0301"),
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TVTLabel label;
        label.SetAutoSize(false);
        label.SetCaption(c.Caption);
        label.resize(70, 20);
        const QString shown = label.ShownCaption(0);
        if (!c.Cut) {
            EXPECT_EQ(shown, c.Caption);
            continue;
        }
        ASSERT_TRUE(shown.endsWith(ellipsis)) << shown.toStdString();
        EXPECT_LE(QFontMetrics(TSkinHelper::MakeFont(label.Font())).horizontalAdvance(shown),
                  label.width());
        const QString kept = shown.chopped(1);
        EXPECT_TRUE(c.Caption.startsWith(kept));
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, c.Caption);
        graphemes.setPosition(kept.size());
        EXPECT_TRUE(graphemes.isAtBoundary()) << kept.size();
    }
}
