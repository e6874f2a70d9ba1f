#pragma once
// Date-time helpers of unit VTCore_Common. A date-time is a TDateTime: days
// since 1899-12-30 with the time of day as the fraction.

#include <QString>

// "YYYY-MM-DD HH:MM:SS".
QString DateTimeToStdStr(double dateTime);

// Formats with the system's date-time format letters, case ignored: y, yy,
// yyyy; m, mm (minutes right after an hour), mmm, mmmm; d, dd, ddd, dddd; h,
// hh; n, nn; s, ss; z, zzz; am/pm and a/p (12-hour clock); text in quotes
// and any other character are copied. Month and day names are Chinese,
// whatever the desktop's locale.
QString DateTimeToFormatStr(const QString &format, double dateTime);

// UTC minus local time now, in minutes.
int GetTimeZoneBias();

// Convert with the local zone's rules at the given date.
double LocalToUTC(double dateTime);
double UTCToLocal(double dateTime);
