#pragma once
// The comma text of a string list, as the tables of the resource package and
// several exchanged fields are written.

#include <QString>
#include <QStringList>

// Items are separated by commas, or by blanks (any character up to U+0020)
// outside double quotes; a double-quoted item may hold commas and blanks and
// writes a quote as two. Blanks around items are dropped; empty items
// (",,", a leading or trailing comma) are kept. A NUL ends the text.
QStringList SplitCommaText(const QString &text);

// The inverse: an item holding a blank, a control character, a comma or a
// quote is double-quoted (quotes doubled); a list of one empty item is "".
QString JoinCommaText(const QStringList &items);
