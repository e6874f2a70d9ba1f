#include "VTUI_CommaText.h"

#include <algorithm>

namespace
{

constexpr QChar Quote = u'"';
constexpr QChar Delimiter = u',';

bool IsBlank(QChar c)
{
    return c.unicode() >= 1 && c.unicode() <= 0x20;
}

// The quoted item starting at text[pos] (a quote); pos ends after the closing
// quote, or at the end when there is none (the rest is the item).
QString ExtractQuoted(const QString &text, qsizetype &pos)
{
    QString item;
    ++pos;
    while (pos < text.size() && text[pos] != u'\0') {
        if (text[pos] == Quote) {
            if (pos + 1 < text.size() && text[pos + 1] == Quote) {
                item += Quote;
                pos += 2;
                continue;
            }
            ++pos;
            return item;
        }
        item += text[pos++];
    }
    return item;
}

} // namespace

QStringList SplitCommaText(const QString &text)
{
    QStringList items;
    const qsizetype end = [&] {
        const qsizetype nul = text.indexOf(u'\0');
        return nul < 0 ? text.size() : nul;
    }();
    qsizetype pos = 0;
    const auto skipBlanks = [&] {
        while (pos < end && IsBlank(text[pos]))
            ++pos;
    };
    skipBlanks();
    while (pos < end) {
        if (text[pos] == Quote) {
            items << ExtractQuoted(text, pos);
        } else {
            const qsizetype start = pos;
            while (pos < end && text[pos].unicode() > 0x20 && text[pos] != Delimiter)
                ++pos;
            items << text.mid(start, pos - start);
        }
        skipBlanks();
        if (pos < end && text[pos] == Delimiter) {
            if (pos + 1 == end)
                items << QString();
            ++pos;
            skipBlanks();
        }
    }
    return items;
}

QString JoinCommaText(const QStringList &items)
{
    if (items.size() == 1 && items.first().isEmpty())
        return QStringLiteral("\"\"");
    QStringList parts;
    parts.reserve(items.size());
    for (const QString &item : items) {
        const bool quote = std::any_of(item.cbegin(), item.cend(), [](QChar c) {
            return c.unicode() <= 0x20 || c == Quote || c == Delimiter;
        });
        if (quote) {
            QString doubled = item;
            doubled.replace(Quote, QStringLiteral("\"\""));
            parts << Quote + doubled + Quote;
        } else {
            parts << item;
        }
    }
    return parts.join(Delimiter);
}
