#include "VTUI_SizeText.h"

namespace
{

QString TwoDecimals(double value, const char *unit)
{
    return QString::number(value, 'f', 2) + QLatin1String(unit);
}

} // namespace

QString SizeText(qint64 bytes)
{
    constexpr qint64 KB = 1024;
    constexpr qint64 MB = KB * 1024;
    constexpr qint64 GB = MB * 1024;
    if (bytes >= GB)
        return TwoDecimals(double(bytes) / GB, "GB");
    if (bytes >= MB)
        return TwoDecimals(double(bytes) / MB, "MB");
    if (bytes >= KB)
        return TwoDecimals(double(bytes) / KB, "KB");
    return QString::number(bytes) + u'B';
}

QString RateText(double kibPerSecond)
{
    if (kibPerSecond >= 1024)
        return TwoDecimals(kibPerSecond / 1024, "MB/S");
    return TwoDecimals(kibPerSecond, "KB/S");
}
