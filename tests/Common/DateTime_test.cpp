#include "DateTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(DateTime, TDateTimeAndQDateTime)
{
    const struct {
        double value;
        QDateTime when;
    } cases[] = {
        {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)},
        {2.75, QDateTime(QDate(1900, 1, 1), QTime(18, 0), Qt::UTC)},
        {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0), Qt::UTC)},
        {45000.5, QDateTime(QDate(2023, 3, 15), QTime(12, 0), Qt::UTC)},
        {-693593.0, QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC)},
        {2958465.0, QDateTime(QDate(9999, 12, 31), QTime(0, 0), Qt::UTC)},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateTime::ToQDateTime(c.value, Qt::UTC), c.when) << c.value;
        EXPECT_DOUBLE_EQ(DateTime::FromQDateTime(c.when), c.value) << c.value;
    }
    // Below zero the whole part is the day: -0.5 is noon of day 0, as 0.5 is.
    EXPECT_EQ(DateTime::ToQDateTime(-0.5, Qt::UTC), DateTime::ToQDateTime(0.5, Qt::UTC));
    // Milliseconds round to the nearest; 23:59:59.9999 becomes the next midnight.
    EXPECT_EQ(DateTime::ToQDateTime(1.0 - 1e-9, Qt::UTC),
              QDateTime(QDate(1899, 12, 31), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(DateTime::ToQDateTime(-1.0 - (1.0 - 1e-9), Qt::UTC),
              QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(DateTime::ToQDateTime(100.0 + 1234.0 / DateTime::MSecsPerDay, Qt::UTC).time(),
              QTime(0, 0, 1, 234));

    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300,
                       2958466.0, -693594.5})
        EXPECT_FALSE(DateTime::ToQDateTime(bad).isValid()) << bad;
    EXPECT_EQ(DateTime::FromQDateTime(QDateTime()), 0.0);

    const double now = DateTime::Now();
    EXPECT_LT(std::fabs(now - DateTime::FromQDateTime(QDateTime::currentDateTime())), 1.0 / 86400);
}

TEST(DateTime, TimeStamps)
{
    EXPECT_EQ(DateTime::TimeStampFromQDateTime(QDateTime(QDate(1, 1, 1), QTime(0, 0))),
              (TTimeStamp{0, 1}));
    EXPECT_EQ(DateTime::TimeStampFromQDateTime(QDateTime(QDate(1899, 12, 30), QTime(12, 0))),
              (TTimeStamp{43200000, DateTime::DateDelta}));
    EXPECT_EQ(DateTime::ToTimeStamp(-1.25), (TTimeStamp{21600000, DateTime::DateDelta - 1}));
    EXPECT_EQ(DateTime::ToTimeStamp(45000.5), (TTimeStamp{43200000, DateTime::DateDelta + 45000}));
    EXPECT_DOUBLE_EQ(DateTime::FromTimeStamp({21600000, DateTime::DateDelta - 1}), -1.25);
    EXPECT_DOUBLE_EQ(DateTime::FromTimeStamp({43200000, DateTime::DateDelta + 45000}), 45000.5);

    const QDateTime when(QDate(2024, 2, 29), QTime(23, 59, 59, 999), Qt::UTC);
    EXPECT_EQ(DateTime::TimeStampToQDateTime(DateTime::TimeStampFromQDateTime(when), Qt::UTC),
              when);
    EXPECT_FALSE(DateTime::TimeStampToQDateTime({0, 0}).isValid());
    EXPECT_FALSE(DateTime::TimeStampToQDateTime({DateTime::MSecsPerDay, 5}).isValid());
    EXPECT_FALSE(DateTime::TimeStampToQDateTime({-1, 5}).isValid());
}
