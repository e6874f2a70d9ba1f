// The image list: copies that stay the list's own, the change events, and
// the index rules.

#include "PackageFixture.h"
#include "SkinFixture.h"
#include "VTUI_IconList.h"

#include <gtest/gtest.h>

TEST(ImageList, KeepsIndependentCopiesAndTellsEveryChange)
{
    TVTImageList list;
    int changes = 0;
    list.OnChange = [&](TVTImageList *sender) {
        EXPECT_EQ(sender, &list);
        ++changes;
    };
    QImage picture = SkinFixture::Solid(4, 4, Qt::red);
    EXPECT_EQ(list.AddImage(picture), 0);
    EXPECT_EQ(list.AddImage(picture), 1);
    picture.fill(Qt::blue);
    QImage first = list.GetImage(0);
    first.fill(Qt::green);
    EXPECT_EQ(list.GetImage(0).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(list.GetImage(1).pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(changes, 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(changes, 3);
}

TEST(ImageList, IndexRulesAndFailures)
{
    UIReportRecorder reports;
    TVTImageList list;
    list.AddImage(SkinFixture::Solid(2, 2, Qt::red));
    // Past the end: nothing, quietly.
    EXPECT_TRUE(list.GetImage(list.Count()).isNull());
    EXPECT_TRUE(reports.Reports().isEmpty());
    // Negative: nothing, reported.
    EXPECT_TRUE(list.GetImage(-1).isNull());
    // No picture: -1, never an index of the list.
    EXPECT_EQ(list.AddImage(QImage()), -1);
    EXPECT_EQ(list.Count(), 1);
    ASSERT_EQ(reports.Reports().size(), 2);
    EXPECT_EQ(reports.Reports()[0].Method, "TVTImageList.GetImage");
    EXPECT_EQ(reports.Reports()[1].Method, "TVTImageList.AddImage");
    // A failing listener is reported, and the list goes on.
    list.OnChange = [](TVTImageList *) { throw std::runtime_error("listener"); };
    EXPECT_EQ(list.AddImage(SkinFixture::Solid(2, 2, Qt::red)), 1);
    EXPECT_EQ(reports.Reports().last().Method, "TVTImageList.DoChange");
}
