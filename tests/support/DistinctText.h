#pragma once
// Texts for tests of long texts: a part lost, doubled or moved shows.

#include <QString>

// count characters that never repeat within a few thousand.
inline QString DistinctText(qsizetype count)
{
    QString text(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        text[i] = QChar(char16_t(0x4E00 + (i * 7919) % 20000));
    return text;
}

// One character of two code units.
inline const QString SurrogatePair = QStringLiteral(u"😀");
