#pragma once
// Maps the transcript's HTML (VTUI_ChatBoxHtml, and the windows' notice
// lines) onto what the rich-text document renders: clickable SPANs become
// links, every link's address becomes an opaque token of the box, padding
// becomes margin, em heights become percentages, floating DIVs and table
// cells run inline,
// the rounded bubble becomes a yellow background, and each picture becomes
// a placeholder character the box replaces with the picture itself. No
// file is ever loaded by the document from what the HTML names.

#include <QString>
#include <QStringList>
#include <functional>
#include <utility>
#include <vector>

// Stands where a picture goes; the same character in the text is replaced.
inline constexpr char16_t ChatImagePlaceholder = 0xE000;

struct TChatImagePlace {
    QString File; // local path of the picture
    int Width = 0;
    int Height = 0; // 0: the picture's own
    QString Id;     // "img_<digest>", "file_<digest>" or empty
    QString Title;
    QString OpenPath; // the "about:OpenImage" path of a double click
};

struct TAdaptedChatHtml {
    QString Html;
    std::vector<TChatImagePlace> Images; // in placeholder order
    QStringList Ids;                     // every element id it holds
    // The ids of elements that became links, each with its link's address
    // in the document (the id itself is no anchor name: a name would make
    // each message's link a format of its own).
    std::vector<std::pair<QString, QString>> LinkIds;
};

// linkToken maps an address as the HTML names it (entities resolved) to
// the address the document's link carries.
TAdaptedChatHtml AdaptChatHtml(const QString &html,
                               const std::function<QString(const QString &address)> &linkToken);

// "340px", "340", " 20 " -> the number; 0 for anything else.
int ParsePixels(const QString &value);
// Resolves the entities the builders write (&amp; &lt; &gt; &quot; &#39;
// &nbsp; and numeric ones).
QString UnescapeHtml(const QString &text);
