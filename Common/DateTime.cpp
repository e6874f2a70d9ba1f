#include "DateTime.h"

#include <cmath>
#include <optional>

namespace DateTime
{
namespace
{

const QDate &BaseDate()
{
    static const QDate base(1899, 12, 30);
    return base;
}

// Days from 1899-12-30 to 0001-01-01 and to 10000-01-01: the years a
// TDateTime may name.
constexpr double FirstDay = -693593.0;
constexpr double EndDay = 2958466.0;

struct TParts {
    QDate Date;
    qint32 MSecs;
};

std::optional<TParts> Split(TDateTime value)
{
    // Compare first so NaN and huge values never reach the integer casts.
    if (!(value > FirstDay - 1.0 && value < EndDay))
        return std::nullopt;
    const double whole = std::trunc(value);
    qint64 days = static_cast<qint64>(whole);
    qint64 msecs = std::llround(std::fabs(value - whole) * MSecsPerDay);
    if (msecs >= MSecsPerDay) { // rounded up to midnight: the next calendar day
        msecs -= MSecsPerDay;
        days += 1;
    }
    const QDate date = BaseDate().addDays(days);
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return std::nullopt;
    return TParts{date, static_cast<qint32>(msecs)};
}

TDateTime Join(qint64 days, qint32 msecs)
{
    const double fraction = static_cast<double>(msecs) / MSecsPerDay;
    return days >= 0 ? static_cast<double>(days) + fraction : static_cast<double>(days) - fraction;
}

} // namespace

TDateTime Now()
{
    return FromQDateTime(QDateTime::currentDateTime());
}

TDateTime FromQDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return 0.0;
    return Join(BaseDate().daysTo(value.date()), value.time().msecsSinceStartOfDay());
}

QDateTime ToQDateTime(TDateTime value, Qt::TimeSpec zone)
{
    const auto parts = Split(value);
    if (!parts)
        return {};
    return QDateTime(parts->Date, QTime::fromMSecsSinceStartOfDay(parts->MSecs), zone);
}

TTimeStamp ToTimeStamp(TDateTime value)
{
    const auto parts = Split(value);
    if (!parts)
        return {};
    return {parts->MSecs, static_cast<qint32>(DateDelta + BaseDate().daysTo(parts->Date))};
}

TDateTime FromTimeStamp(const TTimeStamp &value)
{
    return Join(static_cast<qint64>(value.Date) - DateDelta, value.Time);
}

TTimeStamp TimeStampFromQDateTime(const QDateTime &value)
{
    if (!value.isValid())
        return {};
    return {value.time().msecsSinceStartOfDay(),
            static_cast<qint32>(DateDelta + BaseDate().daysTo(value.date()))};
}

QDateTime TimeStampToQDateTime(const TTimeStamp &value, Qt::TimeSpec zone)
{
    if (value.Date < 1 || value.Time < 0 || value.Time >= MSecsPerDay)
        return {};
    const QDate date = BaseDate().addDays(static_cast<qint64>(value.Date) - DateDelta);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(value.Time), zone);
}

} // namespace DateTime
