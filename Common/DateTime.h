#pragma once
// The two date-time encodings of the protocol and their QDateTime forms:
// - TDateTime: a double counting days since 1899-12-30; the fraction is the
//   time of day. Below zero the whole part still counts days (backwards) and
//   the fraction, taken without its sign, is still the time of day, so -1.25
//   is 1899-12-29 06:00.
// - TTimeStamp: milliseconds since midnight and a day number on which
//   0001-01-01 is day 1 (proleptic Gregorian calendar).
// Neither carries a zone: a conversion reads and writes the wall-clock date
// and time of the QDateTime in its own time zone setting.

#include <QDateTime>
#include <QtGlobal>

using TDateTime = double;

struct TTimeStamp {
    qint32 Time = 0; // milliseconds since midnight
    qint32 Date = 0; // day number, 0001-01-01 = 1
    friend bool operator==(const TTimeStamp &, const TTimeStamp &) = default;
};
static_assert(sizeof(TTimeStamp) == 8);

namespace DateTime
{

inline constexpr qint32 MSecsPerDay = 86400000;
// The day number of 1899-12-30 (TDateTime 0) as a TTimeStamp date.
inline constexpr qint32 DateDelta = 693594;

// The current local date and time.
TDateTime Now();

// Invalid QDateTime gives 0.
TDateTime FromQDateTime(const QDateTime &value);
// NaN, infinities and values outside the years 1..9999 give an invalid QDateTime.
QDateTime ToQDateTime(TDateTime value, Qt::TimeSpec zone = Qt::LocalTime);

// Milliseconds are rounded to the nearest; a time rounding up to midnight
// moves to the next day.
TTimeStamp ToTimeStamp(TDateTime value);
TDateTime FromTimeStamp(const TTimeStamp &value);

// Invalid QDateTime gives {0, 0}.
TTimeStamp TimeStampFromQDateTime(const QDateTime &value);
// A day number below 1 or a time outside one day gives an invalid QDateTime.
QDateTime TimeStampToQDateTime(const TTimeStamp &value, Qt::TimeSpec zone = Qt::LocalTime);

} // namespace DateTime
