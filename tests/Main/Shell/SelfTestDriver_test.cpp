// The self-test driver's commands on real widgets: each answers one line;
// it finds widgets by name (qualified when two windows hold the name),
// clicks, types, presses keys, reads texts and checks, lists and activates
// a list's rows, lists the windows (an unnamed one by its unit's name),
// closes a window, runs posted commands in order, and answers every bad
// line with an error.
#include "SelfTestDriver.h"
#include "SelfTestReporter.h"
#include "TestWait.h"
#include "VTUI_CheckBoxes.h"
#include "VTUI_ComboBox.h"
#include "VTUI_PageControl.h"
#include "VTUI_RowActivation.h"
#include "VTUI_ZoneView.h"

#include <QAction>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{

class TfrmUnnamedProbe : public QWidget
{
};

class TProbeList : public QWidget, public IVTRowActivation
{
public:
    std::vector<TVTActivationRow> ActivationRows() const override
    {
        return {{RowKeyText(1, 5), QStringLiteral(u"张三\t(user5)")},
                {RowKeyText(3, 7), QStringLiteral(u"项目组")}};
    }
    bool ActivateRow(const QString &key) override
    {
        Activated.append(key);
        return true;
    }
    bool ClickRowLink(const QString &key, int link) override
    {
        Activated.append(key + QStringLiteral(" link %1").arg(link));
        return true;
    }
    QStringList Activated;
};

class SelfTestDriverTest : public ::testing::Test
{
protected:
    SelfTestDriverTest()
    {
        Probe.setObjectName(QStringLiteral("frmProbe"));
        Edit = new QLineEdit(&Probe);
        Edit->setObjectName(QStringLiteral("edtName"));
        Button = new QPushButton(QStringLiteral("Go"), &Probe);
        Button->setObjectName(QStringLiteral("btnGo"));
        Button->move(0, 40);
        auto *label = new QLabel(QStringLiteral("Note"), &Probe);
        label->setObjectName(QStringLiteral("lblNote"));
        label->move(0, 80);
        auto *hidden = new QLabel(&Probe);
        hidden->setObjectName(QStringLiteral("lblHidden"));
        hidden->hide();
        List = new TProbeList;
        List->setParent(&Probe);
        List->setObjectName(QStringLiteral("lstRows"));
        List->move(0, 120);
        Tabs = new TVTPageControl(&Probe);
        Tabs->setObjectName(QStringLiteral("pgcTabs"));
        Tabs->setGeometry(0, 160, 100, 60);
        for (int i = 0; i < 3; ++i)
            (new TVTTabSheet)->SetPageControl(Tabs);
        Zones = new TVTZoneView(&Probe);
        Zones->setObjectName(QStringLiteral("zvProbe"));
        Zones->setGeometry(0, 230, 100, 60);
        Zones->Pages().Add();
        auto *radio = new TVTRadioButton(&Probe);
        radio->setObjectName(QStringLiteral("rbtnProbe"));
        radio->setGeometry(0, 300, 80, 20);
        Other.setObjectName(QStringLiteral("frmOther"));
        (new QLineEdit(&Other))->setObjectName(QStringLiteral("edtName"));
        auto *list = new TVTComboBox(&Other);
        list->setObjectName(QStringLiteral("cbProbe"));
        list->setGeometry(0, 40, 120, 22);
        list->SetEditMode(false);
        list->SetItems({QStringLiteral("Fake Microphone"), QStringLiteral("USB")});
        list->SetItemIndex(0);
        Action = new QAction(QStringLiteral(u"注销"), &Actions);
        Action->setObjectName(QStringLiteral("acProbe"));
        Probe.show();
        Other.show();
        Unnamed.show();
    }

    QString Run(const QString &line)
    {
        Driver.Run(line);
        return Answers.isEmpty() ? QString() : Answers.takeLast();
    }

    QStringList Answers;
    QObject Actions;
    TSelfTestDriver Driver{[this](const QString &line) { Answers.append(line); },
                           [this] { return QList<QObject *>{&Actions}; }};
    QWidget Probe, Other;
    TfrmUnnamedProbe Unnamed;
    QLineEdit *Edit;
    QPushButton *Button;
    TProbeList *List;
    TVTPageControl *Tabs;
    TVTZoneView *Zones;
    QAction *Action;
};

TEST_F(SelfTestDriverTest, ActsOnWidgetsFoundByName)
{
    int clicks = 0, triggers = 0, returns = 0;
    QObject::connect(Button, &QPushButton::clicked, [&] { ++clicks; });
    QObject::connect(Action, &QAction::triggered, [&] { ++triggers; });
    QObject::connect(Edit, &QLineEdit::returnPressed, [&] { ++returns; });
    const QString ok = QStringLiteral("selftest: ok");

    EXPECT_EQ(Run(QStringLiteral("windows")),
              QStringLiteral("selftest: ok frmOther frmProbe frmUnnamedProbe"));
    EXPECT_EQ(Run(QStringLiteral("click btnGo")), ok);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(Run(QStringLiteral("click acProbe")), ok);
    EXPECT_EQ(triggers, 1);
    EXPECT_EQ(Run(QStringLiteral(u"type-in frmProbe/edtName a b 世界𝄞")), ok);
    EXPECT_EQ(Edit->text(), QStringLiteral(u"a b 世界𝄞"));
    EXPECT_EQ(Run(QStringLiteral("type !")), ok);
    EXPECT_EQ(Run(QStringLiteral("key Backspace")), ok);
    EXPECT_EQ(Run(QStringLiteral("key Return")), ok);
    EXPECT_EQ(returns, 1);
    EXPECT_EQ(Run(QStringLiteral("text frmProbe/edtName")),
              QStringLiteral(u"selftest: ok a b 世界𝄞"));
    EXPECT_EQ(Run(QStringLiteral("text acProbe")), QStringLiteral(u"selftest: ok 注销"));
    // A window's title, named by the window or by a widget in it.
    Probe.setWindowTitle(QStringLiteral(u"标题 one"));
    EXPECT_EQ(Run(QStringLiteral("title frmProbe")), QStringLiteral(u"selftest: ok 标题 one"));
    EXPECT_EQ(Run(QStringLiteral("title frmProbe/btnGo")),
              QStringLiteral(u"selftest: ok 标题 one"));
    // A window's text is its children's, one a line.
    EXPECT_EQ(Run(QStringLiteral("text frmProbe")),
              QStringLiteral(u"selftest: ok a b 世界𝄞\\nGo\\nNote"));
    EXPECT_EQ(Run(QStringLiteral("rows frmProbe")),
              QStringLiteral(u"selftest: ok 1:5=张三\\t(user5)\t3:7=项目组"));
    EXPECT_EQ(Run(QStringLiteral("activate-row lstRows 3:7")), ok);
    EXPECT_EQ(Run(QStringLiteral("click-link lstRows 1:5 1")), ok);
    EXPECT_EQ(List->Activated, (QStringList{"3:7", "1:5 link 1"}));
    // Pages of a page control and of a list view.
    EXPECT_EQ(Run(QStringLiteral("page pgcTabs 2")), ok);
    EXPECT_EQ(Tabs->GetActivePageIndex(), 2);
    EXPECT_EQ(Run(QStringLiteral("page zvProbe 1")), ok);
    EXPECT_EQ(Zones->ActivePageIndex(), 1);
    // A drop-down list without an edit shows its item.
    EXPECT_EQ(Run(QStringLiteral("text cbProbe")), QStringLiteral("selftest: ok Fake Microphone"));
    // A skinned radio button's check follows its click.
    EXPECT_EQ(Run(QStringLiteral("checked rbtnProbe")), QStringLiteral("selftest: ok 0"));
    EXPECT_EQ(Run(QStringLiteral("click rbtnProbe")), ok);
    EXPECT_EQ(Run(QStringLiteral("checked rbtnProbe")), QStringLiteral("selftest: ok 1"));
    // A widget's place on the screen and its window's id, for the real
    // pointer; the window the platform made active, with its focus.
    const QPoint at = Button->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(Run(QStringLiteral("place frmProbe/btnGo")),
              QStringLiteral("selftest: ok %1 %2 %3 %4 %5")
                  .arg(at.x())
                  .arg(at.y())
                  .arg(Button->width())
                  .arg(Button->height())
                  .arg(Probe.winId()));
    Probe.activateWindow();
    Edit->setFocus();
    ASSERT_TRUE(TestWait::WaitUntil([&] { return QApplication::activeWindow() == &Probe; }));
    EXPECT_EQ(Run(QStringLiteral("active")), QStringLiteral("selftest: ok frmProbe/edtName"));
    // A widget's window closes.
    EXPECT_EQ(Run(QStringLiteral("close frmOther/cbProbe")), ok);
    EXPECT_FALSE(Other.isVisible());
    EXPECT_TRUE(Probe.isVisible());
}

TEST_F(SelfTestDriverTest, PostedCommandsRunInOrderOnTheEventLoop)
{
    Driver.Post(QStringLiteral("type-in frmProbe/edtName a"));
    Driver.Post(QStringLiteral("type b"));
    Driver.Post(QStringLiteral("text frmProbe/edtName"));
    EXPECT_TRUE(Answers.isEmpty());
    ASSERT_TRUE(TestWait::WaitUntil([&] { return Answers.size() == 3; }));
    EXPECT_EQ(Answers.last(), QStringLiteral("selftest: ok ab"));
}

TEST_F(SelfTestDriverTest, EveryBadLineIsAnsweredWithItsError)
{
    struct TRow {
        const char *Line;
        const char *Error;
    } const rows[] = {
        {"frobnicate", "unknown command \"frobnicate\""},
        {"", "unknown command \"\""},
        {"click", "click needs NAME"},
        {"click nosuch", "no widget named nosuch"},
        {"click a/b/c", "bad name \"a/b/c\""},
        {"click /btnGo", "bad name \"/btnGo\""},
        {"click edtName",
         "edtName names 2 visible widgets: write frmOther/edtName or frmProbe/edtName"},
        {"click lblHidden", "lblHidden is not visible"},
        {"click frmOther/btnGo", "no widget named frmOther/btnGo"},
        {"text btnGo extra", "text takes only NAME"},
        {"windows all", "windows takes nothing more"},
        {"type-in btnGo", "type-in needs NAME TEXT"},
        {"key NoSuchKey", "unknown key NoSuchKey"},
        {"rows btnGo", "btnGo holds no list"},
        {"checked lblNote", "lblNote has no check"},
        {"activate-row lstRows 9:9", "lstRows has no row 9:9"},
        {"activate-row lstRows", "activate-row needs NAME KEY"},
        {"click-link lstRows 9:9 0", "lstRows has no row 9:9"},
        {"click-link lstRows 3:7 one", "no link index: one"},
        {"click-link lstRows 3:7 -1", "no link index: -1"},
        {"click-link lstRows 3:7", "click-link needs NAME KEY INDEX"},
        {"page btnGo 0", "btnGo is no page control"},
        {"page pgcTabs 3", "pgcTabs has no page 3"},
        {"page zvProbe -1", "zvProbe has no page -1"},
        {"page pgcTabs one", "pgcTabs has no page one"},
    };
    // The focus for "key" is where the last typing went.
    Run(QStringLiteral("type-in frmProbe/edtName x"));
    for (const TRow &row : rows) {
        const QString answer = Run(QString::fromUtf8(row.Line));
        EXPECT_TRUE(
            answer.startsWith(QStringLiteral("selftest: error ") + QString::fromUtf8(row.Error)))
            << row.Line << " -> " << answer.toStdString();
    }
    EXPECT_TRUE(List->Activated.isEmpty());
    EXPECT_EQ(Tabs->GetActivePageIndex(), 0);
    EXPECT_EQ(Zones->ActivePageIndex(), 0);
}

// A key goes where a user's would: an open menu, else a modal window over
// the window last typed into, else that window.
TEST_F(SelfTestDriverTest, AKeyGoesWhereTheKeyboardIs)
{
    int returns = 0, answers = 0;
    QObject::connect(Edit, &QLineEdit::returnPressed, [&] { ++returns; });
    ASSERT_EQ(Run(QStringLiteral("type-in frmProbe/edtName x")), QStringLiteral("selftest: ok"));

    QWidget box;
    box.setObjectName(QStringLiteral("frmBox"));
    box.setWindowModality(Qt::ApplicationModal);
    auto *answer = new QLineEdit(&box);
    answer->setObjectName(QStringLiteral("edtAnswer"));
    QObject::connect(answer, &QLineEdit::returnPressed, [&] { ++answers; });
    box.show();
    answer->setFocus();
    EXPECT_EQ(Run(QStringLiteral("focus")), QStringLiteral("selftest: ok frmBox/edtAnswer"));
    EXPECT_EQ(Run(QStringLiteral("key Return")), QStringLiteral("selftest: ok"));
    EXPECT_EQ(Run(QStringLiteral("type y")), QStringLiteral("selftest: ok"));
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(answer->text(), QStringLiteral("y"));
    box.hide();
    EXPECT_EQ(Run(QStringLiteral("key Return")), QStringLiteral("selftest: ok"));
    EXPECT_EQ(returns, 1);

    QMenu menu;
    menu.addAction(QStringLiteral("Item"));
    menu.popup(Probe.mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(menu.isVisible());
    EXPECT_EQ(Run(QStringLiteral("key Escape")), QStringLiteral("selftest: ok"));
    EXPECT_FALSE(menu.isVisible());
    EXPECT_EQ(Edit->text(), QStringLiteral("x"));
}

// The rows of a list view beside its own view, as a contacts list is.
class TProbeRows : public QObject, public IVTRowActivation
{
public:
    explicit TProbeRows(TVTZoneView &view) : QObject(&view), FView(view) {}
    std::vector<TVTActivationRow> ActivationRows() const override { return {}; }
    bool ActivateRow(const QString &) override { return false; }
    std::optional<QRect> RowPlace(const QString &key) override
    {
        if (!Places.contains(key))
            return std::nullopt;
        const QRect local = Places.value(key);
        return QRect(FView.mapToGlobal(local.topLeft()), local.size());
    }
    QHash<QString, QRect> Places;

private:
    TVTZoneView &FView;
};

// A row's place is the part of it the list shows: rows under its head
// strip or beyond its bottom are cut, one out of sight is refused.
TEST_F(SelfTestDriverTest, ARowsPlaceIsWhereTheListShowsIt)
{
    QWidget window;
    window.setObjectName(QStringLiteral("frmRows"));
    window.resize(200, 200);
    auto *view = new TVTZoneView(&window);
    view->setObjectName(QStringLiteral("zvRows"));
    view->setGeometry(10, 20, 120, 100);
    view->SetShowHead(true);
    view->SetHeadHeight(30);
    auto *rows = new TProbeRows(*view);
    window.show();

    struct TRow {
        const char *Key;
        QRect Row;    // in the view
        QRect Answer; // in the view; empty for an error
        const char *Error;
    } const table[] = {
        {"1:1", {0, 40, 120, 28}, {0, 40, 120, 28}, ""},
        {"1:2", {0, 84, 120, 28}, {0, 84, 120, 16}, ""},
        {"1:3", {0, 16, 120, 28}, {0, 30, 120, 14}, ""},
        {"1:4", {0, 100, 120, 28}, {}, "row 1:4 of zvRows is out of sight (scroll it into view)"},
        {"1:5", {0, 2, 120, 28}, {}, "row 1:5 of zvRows is out of sight (scroll it into view)"},
        {"1:6", {}, {}, "zvRows shows no row 1:6"},
    };
    for (const TRow &row : table)
        if (!row.Row.isNull())
            rows->Places.insert(QString::fromLatin1(row.Key), row.Row);
    for (const TRow &row : table) {
        const QString answer = Run(QStringLiteral("row-place zvRows ") + QLatin1String(row.Key));
        const QPoint at = view->mapToGlobal(row.Answer.topLeft());
        const QString wanted =
            row.Answer.isNull() ? QStringLiteral("selftest: error ") + QString::fromUtf8(row.Error)
                                : QStringLiteral("selftest: ok %1 %2 %3 %4 %5")
                                      .arg(at.x())
                                      .arg(at.y())
                                      .arg(row.Answer.width())
                                      .arg(row.Answer.height())
                                      .arg(window.winId());
        EXPECT_EQ(answer.toStdString(), wanted.toStdString());
    }
}

// An opened address is reported without what may carry the user's
// credentials: its query, fragment and user information.
TEST(SelfTestReporter, AnOpenedAddressIsReportedWithoutItsQuery)
{
    EXPECT_EQ(SelfTestOpenedLine(QUrl(QStringLiteral(
                  "http://me:secret@127.0.0.1:8080/auth?app=x&UserInfo=ABCDEF#top"))),
              QStringLiteral("selftest: opened http://127.0.0.1:8080/auth"));
    EXPECT_EQ(SelfTestOpenedLine(QUrl(QStringLiteral("https://apps.example/a%20b/"))),
              QStringLiteral("selftest: opened https://apps.example/a%20b/"));
}

} // namespace
