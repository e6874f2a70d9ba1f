#pragma once
// Unit VTUI_RichEdit, the HTML that other programs put on the clipboard: the
// Windows form (a header of "Key:value" lines with byte offsets, then the
// HTML with the copied fragment between comment markers) and the bare HTML
// that Linux programs offer (a fragment, or a whole document), split into the
// ordered text and picture items that the chat input pastes.
//
// The clipboard's bytes are outside input: the reader is bounded (size cap,
// one pass over the text) and never fails on what it is given. Text is
// Unicode throughout. Plain Qt Core, so a fuzz target can build it alone.

#include <QByteArray>
#include <QString>
#include <vector>

class QMimeData;

inline constexpr const char *VTUI_RichEditUnit = "VTUI_RichEdit";

// The MIME type of clipboard HTML on this platform.
inline constexpr const char *HTMLClipboardFormat = "text/html";

enum class THTMLContentKind : quint8 { Text = 0, Picture = 1 };

struct THTMLContentItem {
    THTMLContentKind Kind = THTMLContentKind::Text;
    // Text as found (entities still encoded), "\r\n" for a line break, or a
    // picture's source with its entities decoded.
    QString Text;

    friend bool operator==(const THTMLContentItem &, const THTMLContentItem &) = default;
};

class THTMLClipBoardFormat
{
public:
    // Larger clipboard HTML is refused (reported, no items).
    static constexpr qsizetype MaxDataSize = 16 * 1024 * 1024;

    THTMLClipBoardFormat() { Init(); }

    // Clears every field and the items.
    void Init();
    // The HTML bytes of the data (up to the first zero byte), empty when it
    // holds none.
    static QByteArray GetClipBoardData(const QMimeData &data);
    // GetClipBoardData, then ParseData.
    bool Parse(const QMimeData &data);
    // Fills the fields and the items. With a "Version:" header the header's
    // numbers must be numbers (else reported, no items) and its offsets are
    // taken on the bytes; without one the bytes are decoded as their BOM or
    // meta charset says (UTF-8 by default). The fragment lies between the
    // markers, else (with a header) between the fragment offsets, else in
    // the <body>, else it is the whole HTML. False when refused.
    bool ParseData(const QByteArray &data);
    // Appends the items of a fragment: text runs between tags (a line break
    // inside a run reads as a blank between words, none at its edges), a line
    // break for <br> in any form and at the end of a block element, a
    // picture for each <img> with a source; comments and the contents of
    // <style>, <script> and <title> are skipped, other tags dropped.
    void ParseHTMLContentList(const QString &html);

    QString Version;
    int StartHTML = -1;
    int EndHTML = -1;
    int StartFragment = -1;
    int EndFragment = -1;
    QString HTML;        // from StartHTML to the end (all of it without a header)
    QString Fragment;    // the fragment, trimmed: the input of the items
    QString RawFragment; // the fragment as found
    QString SourceURL;
    std::vector<THTMLContentItem> Items;
};

// A text item as plain text: every form of <br> becomes "\r\n", every
// entity (numeric, and the HTML 4 names with &apos;) its character, and a
// no-break space a blank. Unknown entities stay as written.
QString HTMLToPlainText(const QString &text);
