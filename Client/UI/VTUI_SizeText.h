#pragma once
// The one text of a size and of a transfer rate for the whole program:
// sizes in B, KB, MB or GB, rates in KB/S or MB/S, two decimals.

#include <QString>

// Below 1024 bytes the integer and "B"; else "%.2f" of KB, MB or GB,
// whichever is the largest unit the size reaches.
QString SizeText(qint64 bytes);
// kibPerSecond: "%.2fMB/S" from 1024 KB/s, else "%.2fKB/S".
QString RateText(double kibPerSecond);
