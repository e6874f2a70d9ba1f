#include "VTCore_CommonTime.h"

#include "DateTime.h"
#include "VTBugReport.h"
#include "VTCore_Common.h"

#include <QLocale>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <time.h>

namespace
{

TErrorSite Site(const char *function)
{
    return {CorePackage, VTCore_CommonUnit, function};
}

constexpr qint64 UnixEpochJulianDay = 2440588; // 1970-01-01

// The wall-clock date and time of a TDateTime, with no zone applied.
QDateTime WallClock(double dateTime)
{
    return DateTime::ToQDateTime(dateTime, Qt::UTC);
}

// Offset from UTC, in seconds, of a local wall-clock time. A time that the
// clocks skip at the start of daylight saving takes the offset in force
// before the change.
int LocalOffsetAt(const QDateTime &wall)
{
    const QDateTime local(wall.date(), wall.time(), Qt::LocalTime);
    if (local.isValid())
        return local.offsetFromUtc();
    const QDateTime dayBefore(wall.date().addDays(-1), wall.time(), Qt::LocalTime);
    return dayBefore.isValid() ? dayBefore.offsetFromUtc() : 0;
}

// Between these instants (UTC) the toolkit converts to local time by having
// the C library load the zone and then convert; outside them it applies rules
// of its own.
constexpr qint64 CLibraryFromMs = 31536000000LL;    // 1971-01-01
constexpr qint64 CLibraryUntilMs = 2114380800000LL; // 2037-01-01

// Offset from UTC, in seconds, of a UTC instant. Between the bounds above the
// C library converts with the zone last loaded (TOffsetMemo loads it when it
// starts afresh), as the toolkit would but without checking the zone file
// again: the check is a system call, and a login converts hundreds of times.
int UtcOffsetAt(const QDateTime &utc)
{
    const qint64 ms = utc.toMSecsSinceEpoch();
    if (ms >= CLibraryFromMs && ms < CLibraryUntilMs) {
        const time_t seconds = time_t(ms / 1000);
        tm local{};
        // The offset as the toolkit reckons it, from the local fields (a leap
        // second is left to the toolkit).
        if (localtime_r(&seconds, &local) && local.tm_sec < 60) {
            const qint64 days =
                QDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).toJulianDay() -
                UnixEpochJulianDay;
            return int(days * 86400 + local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec -
                       qint64(seconds));
        }
    }
    return utc.toLocalTime().offsetFromUtc();
}

// The C library checks the zone file's status on every local conversion, and
// a received message takes two; a roster's groups alternate between a few
// days. An offset found for an hour is kept when both ends of the hour agree
// (no change of the rules inside it). A few hours are kept at once, for a
// second at most, so a change of the machine's zone shows within a second; a
// change of TZ shows at once.
class TOffsetMemo
{
public:
    template <class Lookup> int Offset(const QDateTime &at, Lookup &&lookup)
    {
        constexpr qint64 HourMs = 3600000;
        const qint64 ms = at.toMSecsSinceEpoch();
        const qint64 hour = ms / HourMs - (ms % HourMs < 0 ? 1 : 0);
        const auto now = std::chrono::steady_clock::now();
        const char *tz = std::getenv("TZ");
        if (now >= FUntil || !SameZone(tz))
            Forget(now, tz);
        for (const TSlot &slot : FSlots)
            if (slot.Hour == hour)
                return slot.Offset;
        const int offset = lookup(at);
        const QDateTime start = at.addMSecs(hour * HourMs - ms);
        if (lookup(start) == offset && lookup(start.addMSecs(HourMs - 1)) == offset)
            FSlots[FNext++ % FSlots.size()] = {hour, offset};
        return offset;
    }

private:
    struct TSlot {
        qint64 Hour = std::numeric_limits<qint64>::min();
        int Offset = 0;
    };

    bool SameZone(const char *tz) const
    {
        return (tz != nullptr) == FHasTz && (!tz || std::strcmp(tz, FTz.c_str()) == 0);
    }

    void Forget(std::chrono::steady_clock::time_point now, const char *tz)
    {
        FSlots.fill({});
        tzset(); // the zone as it is now, for UtcOffsetAt
        FUntil = now + std::chrono::seconds(1);
        FHasTz = tz != nullptr;
        FTz = tz ? tz : "";
    }

    std::array<TSlot, 8> FSlots{};
    std::size_t FNext = 0;
    std::chrono::steady_clock::time_point FUntil{};
    bool FHasTz = false;
    std::string FTz;
};

bool IsFormatLetter(char16_t c)
{
    return c == u'y' || c == u'm' || c == u'd' || c == u'h' || c == u'n' || c == u's' || c == u'z';
}

QString Padded(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

// Interprets the system's date-time format letters (case ignored).
class TDateTimeFormatter
{
public:
    TDateTimeFormatter(const QString &format, const QDateTime &value)
        : FFormat(format), FDate(value.date()), FTime(value.time())
    {
        const QString lower = format.toLower();
        FTwelveHour =
            lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p"));
    }

    QString Run()
    {
        while (FPos < FFormat.size()) {
            const QChar c = FFormat.at(FPos);
            const char16_t letter = c.toLower().unicode();
            if (c == u'\'' || c == u'"') {
                CopyQuoted(c);
                continue;
            }
            if (letter == u'a' && TryAmPm())
                continue;
            const int count = IsFormatLetter(letter) ? CountRun(letter) : 0;
            if (count == 0) {
                FOut += c;
                ++FPos;
                continue;
            }
            Emit(letter, count);
            FAfterHour = letter == u'h';
        }
        return FOut;
    }

private:
    int CountRun(char16_t letter)
    {
        int count = 0;
        while (FPos < FFormat.size() && FFormat.at(FPos).toLower().unicode() == letter) {
            ++count;
            ++FPos;
        }
        return count;
    }

    void Emit(char16_t letter, int count)
    {
        // Names in the program's language, not the desktop's.
        const QLocale locale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
        switch (letter) {
        case u'y':
            FOut += count <= 2 ? Padded(FDate.year() % 100, 2) : Padded(FDate.year(), 4);
            break;
        case u'm':
            if (FAfterHour && count <= 2)
                FOut += count == 1 ? QString::number(FTime.minute()) : Padded(FTime.minute(), 2);
            else if (count <= 2)
                FOut += count == 1 ? QString::number(FDate.month()) : Padded(FDate.month(), 2);
            else
                FOut += locale.monthName(FDate.month(),
                                         count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case u'd':
            if (count <= 2)
                FOut += count == 1 ? QString::number(FDate.day()) : Padded(FDate.day(), 2);
            else
                FOut += locale.dayName(FDate.dayOfWeek(),
                                       count == 3 ? QLocale::ShortFormat : QLocale::LongFormat);
            break;
        case u'h': {
            int hour = FTime.hour();
            if (FTwelveHour)
                hour = hour % 12 == 0 ? 12 : hour % 12;
            FOut += count == 1 ? QString::number(hour) : Padded(hour, 2);
            break;
        }
        case u'n':
            FOut += count == 1 ? QString::number(FTime.minute()) : Padded(FTime.minute(), 2);
            break;
        case u's':
            FOut += count == 1 ? QString::number(FTime.second()) : Padded(FTime.second(), 2);
            break;
        case u'z':
            FOut += count < 3 ? QString::number(FTime.msec()) : Padded(FTime.msec(), 3);
            break;
        }
    }

    // "am/pm" and "a/p", written in the case of the format.
    bool TryAmPm()
    {
        const bool pm = FTime.hour() >= 12;
        for (const QLatin1String pattern : {QLatin1String("am/pm"), QLatin1String("a/p")}) {
            const QStringView here = QStringView(FFormat).sliced(FPos);
            if (!here.startsWith(pattern, Qt::CaseInsensitive))
                continue;
            const qsizetype half = (pattern.size() - 1) / 2;
            FOut += here.sliced(pm ? half + 1 : 0, half);
            FPos += pattern.size();
            return true;
        }
        return false;
    }

    void CopyQuoted(QChar quote)
    {
        const qsizetype end = FFormat.indexOf(quote, FPos + 1);
        const qsizetype stop = end < 0 ? FFormat.size() : end;
        FOut += QStringView(FFormat).sliced(FPos + 1, stop - FPos - 1);
        FPos = end < 0 ? FFormat.size() : end + 1;
    }

    const QString &FFormat;
    QDate FDate;
    QTime FTime;
    bool FTwelveHour = false;
    bool FAfterHour = false;
    qsizetype FPos = 0;
    QString FOut;
};

} // namespace

QString DateTimeToStdStr(double dateTime)
{
    return Guarded(Site("DateTimeToStdStr"), [&]() -> QString {
        const QDateTime wall = WallClock(dateTime);
        return wall.isValid() ? wall.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    });
}

QString DateTimeToFormatStr(const QString &format, double dateTime)
{
    return Guarded(Site("DateTimeToFormatStr"), [&]() -> QString {
        const QDateTime wall = WallClock(dateTime);
        return wall.isValid() ? TDateTimeFormatter(format, wall).Run() : QString();
    });
}

int GetTimeZoneBias()
{
    return Guarded(Site("GetTimeZoneBias"),
                   [] { return -QDateTime::currentDateTime().offsetFromUtc() / 60; });
}

double LocalToUTC(double dateTime)
{
    return Guarded(Site("LocalToUTC"), [&] {
        const QDateTime wall = WallClock(dateTime);
        if (!wall.isValid())
            return dateTime;
        thread_local TOffsetMemo memo;
        return DateTime::FromQDateTime(wall.addSecs(-memo.Offset(wall, LocalOffsetAt)));
    });
}

double UTCToLocal(double dateTime)
{
    return Guarded(Site("UTCToLocal"), [&] {
        const QDateTime utc = WallClock(dateTime);
        if (!utc.isValid())
            return dateTime;
        thread_local TOffsetMemo memo;
        return DateTime::FromQDateTime(utc.addSecs(memo.Offset(utc, UtcOffsetAt)));
    });
}
