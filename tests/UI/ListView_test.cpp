// The list model, the list view bound to it and the row painter: rows and
// children by key, a reset that keeps the selection, a change that lays out
// again only when a row's height or visibility changed, a model freed under
// its view, the one row background and the face, the animated face stepped
// only on the selected row and stopped when the view hides.

#include "FormTestSupport.h"
#include "VTUI_ListView.h"
#include "VTUI_Resource.h"
#include "VTUI_SkinManager.h"

#include <QPainter>
#include <gtest/gtest.h>
#include <memory>
#include <tuple>

namespace
{

TListRow Row(int kind, qint64 id, const QString &text, std::vector<TListRow> children = {})
{
    TListRow row;
    row.Key = {kind, id};
    row.Text = text;
    row.Children = std::move(children);
    return row;
}

// Two heads with three rows under them.
std::vector<TListRow> Tree()
{
    return {Row(0, 1, "A", {Row(1, 10, "a0"), Row(1, 11, "a1")}),
            Row(0, 2, "B", {Row(2, 10, "b0")})};
}

TEST(ListModel, RowsByKeyAtAnyDepthAndWhatWatchersAreTold)
{
    TVTListModel model;
    QStringList told;
    const int id = model.Watch({[&] { told << "reset"; },
                                [&](const std::vector<TListKey> &keys) {
                                    told << QStringLiteral("changed %1").arg(keys.size());
                                },
                                [&] { told << "gone"; }});
    model.Reset(Tree());
    EXPECT_EQ(model.Count(), 5);
    ASSERT_NE(model.Row({2, 10}), nullptr);
    EXPECT_EQ(model.Row({2, 10})->Text, "b0"); // same id, other kind: another row
    EXPECT_EQ(model.Row({1, 10})->Text, "a0");
    EXPECT_EQ(model.Row({3, 10}), nullptr);
    model.RowsChanged({{1, 10}, {1, 11}});
    model.RowsChanged({}); // nothing named, nothing told
    model.Unwatch(id);
    model.Reset({});
    EXPECT_EQ(told, QStringList({"reset", "changed 2"}));
    EXPECT_EQ(model.Count(), 0);
}

class ListView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        View.resize(200, 300);
        View.SetModel(&Model);
        ASSERT_TRUE(FormTest::ShowExposed(View));
    }
    // The zones as "name:height" in display order after a paint.
    QStringList Shown()
    {
        (void)View.grab();
        QStringList shown;
        for (const TZone *zone : View.ActivePage()->DisplayList)
            shown << QStringLiteral("%1:%2").arg(zone->ZoneName()).arg(zone->Height());
        return shown;
    }
    TVTListModel Model;
    TVTListView View;
};

TEST_F(ListView, ResetBuildsTheTreeAndKeepsTheSelectionByKey)
{
    std::vector<TListRow> rows = Tree();
    rows[1].Expanded = false;
    rows[0].Children[1].Height = 40;
    Model.Reset(rows);
    EXPECT_EQ(Shown(), QStringList({"A:30", "a0:30", "a1:40", "B:30"}));
    TZone *a1 = View.ZoneOf({1, 11});
    ASSERT_NE(a1, nullptr);
    EXPECT_EQ(View.RowOf(a1)->Text, "a1");
    EXPECT_EQ(a1->Level, 1);
    a1->SetSelected(true);

    // Rows come and go; the selected one stays selected.
    rows = Tree();
    rows[0].Children.erase(rows[0].Children.begin());
    Model.Reset(rows);
    EXPECT_EQ(Shown(), QStringList({"A:30", "a1:30", "B:30", "b0:30"}));
    ASSERT_NE(View.ZoneOf({1, 11}), nullptr);
    EXPECT_TRUE(View.ZoneOf({1, 11})->Selected());
    EXPECT_EQ(View.ZoneOf({1, 10}), nullptr);
}

TEST_F(ListView, AChangeLaysOutAgainOnlyWhenHeightOrVisibilityChanged)
{
    Model.Reset(Tree());
    (void)Shown();
    TVTZonePage &page = *View.ActivePage();
    ASSERT_FALSE(page.NeedRebuild);

    Model.Row({1, 10})->Text = "renamed";
    Model.Row({2, 10})->Face = QImage(4, 4, QImage::Format_ARGB32);
    Model.RowsChanged({{1, 10}, {2, 10}, {9, 9}}); // a key of no row is passed over
    EXPECT_FALSE(page.NeedRebuild);
    EXPECT_EQ(View.RowOf(View.ZoneOf({1, 10}))->Text, "renamed");

    Model.Row({1, 11})->Visible = false;
    Model.Row({2, 10})->Height = 50;
    Model.RowsChanged({{1, 11}, {2, 10}});
    EXPECT_EQ(Shown(), QStringList({"A:30", "a0:30", "B:30", "b0:50"}));
}

TEST_F(ListView, AModelFreedFirstLeavesAnEmptyView)
{
    {
        TVTListModel shortLived;
        shortLived.Reset(Tree());
        View.SetModel(&shortLived);
        EXPECT_EQ(Shown().size(), 5);
    }
    EXPECT_EQ(View.Model(), nullptr);
    EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(ListView, TheAnimatedFaceStepsOnlyOnTheSelectedRowAndStopsWhenHidden)
{
    std::vector<TListRow> rows = {Row(1, 1, "one"), Row(1, 2, "two"), Row(1, 3, "still")};
    for (TListRow &row : rows) {
        row.Face = QImage(20, 20, QImage::Format_ARGB32);
        row.Animated = row.Key.Id != 3;
    }
    Model.Reset(rows);
    QStringList steps;
    View.OnStepFace = [&](const TListKey &key, bool selected) {
        steps << QStringLiteral("%1 %2").arg(key.Id).arg(selected ? "on" : "first");
        return selected;
    };
    (void)Shown();
    EXPECT_FALSE(View.PaintTimerEnable()); // nothing selected moves
    View.ZoneOf({1, 2})->SetSelected(true);
    (void)Shown();
    EXPECT_TRUE(View.PaintTimerEnable());
    View.OnPaintTimerEvent();
    EXPECT_EQ(steps, QStringList({"1 first", "2 on"}));

    View.hide();
    EXPECT_FALSE(View.PaintTimerEnable());
    View.ZoneOf({1, 2})->SetSelected(false);
    ASSERT_TRUE(FormTest::ShowExposed(View));
    (void)Shown();
    EXPECT_FALSE(View.PaintTimerEnable());
}

// The colour at the middle of a 40 x 20 row drawn over white.
QColor Background(const TRowState &state)
{
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    TVTRowPainter().DrawBackground(painter, image.rect(), state);
    painter.end();
    return image.pixelColor(20, 10);
}

TEST(RowPainter, OneBackgroundForHoverFadeAndNothing)
{
    const QColor theme = ColorToQColor(SkinManager().CurrentTheme.Color);
    const auto over = [&](int alpha) {
        const auto mix = [&](int channel) { return (channel * alpha + 255 * (255 - alpha)) / 255; };
        return QColor(mix(theme.red()), mix(theme.green()), mix(theme.blue()));
    };
    const struct {
        TRowState State;
        int Alpha;
    } cases[] = {
        {{false, true, 0, true}, 40},                                  // hot
        {{false, true, 7, false}, 40},                                 // hot whatever the fade
        {{false, false, 5, true}, 20},                                 // fading: 4 a step
        {{false, false, 20, true}, 40}, {{false, false, 5, false}, 0}, // the view does not fade
        {{false, false, 0, true}, 0},
    };
    for (const auto &c : cases) {
        const QColor got = Background(c.State);
        const QColor want = over(c.Alpha);
        EXPECT_NEAR(got.red(), want.red(), 2) << c.State.Shade << ' ' << c.Alpha;
        EXPECT_NEAR(got.blue(), want.blue(), 2) << c.State.Shade << ' ' << c.Alpha;
    }
}

TEST(RowPainter, TheFaceInColourOrGreyAtItsLayoutPlace)
{
    TListRow row = Row(1, 1, QString());
    row.Face = QImage(20, 20, QImage::Format_ARGB32);
    row.Face.fill(Qt::red);
    TRowLayout layout;
    layout.FaceAt = {6, 1};
    TVTRowPainter painter;
    const QRect face = painter.FaceRect(QRect(0, 0, 100, 30), layout);
    EXPECT_EQ(face, QRect(6, 1, 20, 20));
    for (const bool grey : {false, true}) {
        row.Grey = grey;
        QImage image(100, 30, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        painter.DrawRow(p, image.rect(), row, {}, layout);
        p.end();
        const QColor at = image.pixelColor(face.center());
        EXPECT_EQ(at.red() == at.green(), grey) << grey;
        EXPECT_EQ(image.pixelColor(2, 25), QColor(Qt::white));
    }
}

TEST(RowPainter, OnePersonLookForEveryList)
{
    // Pictures told apart by their width: the default faces 100 + index,
    // the status marks 200 + index, the phone marks 300 + index.
    TResourceManager &resources = ResourceManager();
    const auto saved =
        std::tuple(resources.DefaultFaces, resources.StatusImages, resources.MobileOnlineImages);
    const auto picture = [](int width) {
        return std::make_shared<QImage>(width, 1, QImage::Format_ARGB32);
    };
    for (size_t i = 0; i < resources.DefaultFaces.size(); ++i)
        resources.DefaultFaces[i] = picture(100 + int(i));
    for (size_t i = 0; i < resources.StatusImages.size(); ++i)
        resources.StatusImages[i] = picture(200 + int(i));
    for (size_t i = 0; i < resources.MobileOnlineImages.size(); ++i)
        resources.MobileOnlineImages[i] = picture(300 + int(i));
    const QImage own(40, 40, QImage::Format_ARGB32);
    const struct {
        bool Own, Online;
        quint8 Sex, Status, Mobile;
        bool Large;
        int Face; // the width drawn
        bool Grey;
        int Mark; // 0: none
        bool Desktop, Phone;
    } cases[] = {
        {true, true, 1, 1, 0, false, 40, false, 200, true, false},
        {true, false, 1, 0, 0, false, 40, true, 0, false, false},
        {false, true, 1, 3, 0, false, 100, false, 202, true, false},
        {false, false, 1, 0, 0, false, 101, false, 0, false, false},
        {false, true, 2, 0, 1, false, 106, false, 300, false, true},
        {false, false, 2, 5, 0, true, 109, false, 0, false, false},
        {false, true, 1, 0, 1, true, 102, false, 301, false, true},
        {true, true, 2, 4, 1, true, 40, false, 203, true, false},
    };
    for (const auto &c : cases) {
        const TPersonLook look =
            PersonLookOf({c.Own ? own : QImage(), c.Online, c.Sex, c.Status, c.Mobile, c.Large});
        const int row = int(&c - cases);
        EXPECT_EQ(look.Face.width(), c.Face) << row;
        EXPECT_EQ(look.Grey, c.Grey) << row;
        EXPECT_EQ(look.Mark.isNull() ? 0 : look.Mark.width(), c.Mark) << row;
        EXPECT_EQ(look.DesktopStatus, c.Desktop) << row;
        EXPECT_EQ(look.MobileMark, c.Phone) << row;
    }
    std::tie(resources.DefaultFaces, resources.StatusImages, resources.MobileOnlineImages) = saved;
}

} // namespace

// A list made before a change of theme draws its selection from the new
// theme's style file, not the one it was made under.
class RowPainterSkin : public FormTest::SkinTest
{
};

TEST_F(RowPainterSkin, TheSelectionFollowsAChangeOfStyle)
{
    const QString selected = QStringLiteral("ControlStyle\\ZoneView\\Default\\ZoneSelected.png");
    const auto style = [&](QColor colour) {
        TStyleContent content;
        content.Add(selected, SkinFixture::Solid(24, 24, colour));
        return content;
    };
    UseStyle(style(Qt::blue));
    const TVTRowPainter painter;
    for (const QColor colour : {QColor(Qt::blue), QColor(Qt::green)}) {
        UseStyle(style(colour));
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter graphics(&image);
        painter.DrawBackground(graphics, image.rect(), {true, false, 0, false});
        graphics.end();
        EXPECT_EQ(image.pixelColor(20, 10), colour) << colour.name().toStdString();
    }
}
