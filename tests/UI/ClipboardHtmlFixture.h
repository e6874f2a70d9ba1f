#pragma once
// Clipboard HTML in the Windows form, as the HTML reader's and the chat
// input's paste tests build it.

#include <QByteArray>
#include <QString>

// The Windows form around an HTML document whose fragment lies between the
// markers; the offsets count the UTF-8 bytes.
inline QByteArray WithHeader(const QString &fragment,
                             const char *startMarker = "<!--StartFragment-->")
{
    const QByteArray before = QByteArray("<html><body>\r\n") + startMarker;
    const QByteArray frag = fragment.toUtf8();
    const QByteArray after = "<!--EndFragment-->\r\n</body></html>";
    const char *format = "Version:0.9\r\nStartHTML:%1\r\nEndHTML:%2\r\nStartFragment:%3\r\n"
                         "EndFragment:%4\r\nSourceURL:https://example.com/a:b\r\n";
    // Fixed-width numbers keep the header's length.
    const auto header = [&](int a, int b, int c, int d) {
        return QString::fromLatin1(format)
            .arg(a, 10, 10, QChar(u'0'))
            .arg(b, 10, 10, QChar(u'0'))
            .arg(c, 10, 10, QChar(u'0'))
            .arg(d, 10, 10, QChar(u'0'))
            .toLatin1();
    };
    const int h = int(header(0, 0, 0, 0).size());
    const int startFragment = h + int(before.size());
    const int endFragment = startFragment + int(frag.size());
    const int endHtml = endFragment + int(after.size());
    return header(h, endHtml, startFragment, endFragment) + before + frag + after;
}
