#pragma once
// The system ANSI code page: one codec for every AnsiString, the text input of
// the digests and ciphers, key texts and URL encoding. GBK (code page 936) by
// default; set once at start-up, before other threads run.

#include <QByteArray>
#include <QString>

namespace CodePage {

// Chooses the code page by its iconv name ("GBK", "CP936", "UTF-8", ...).
// Returns false (and keeps the current one) when iconv does not know it.
bool SetAnsiCodePage(const QByteArray &iconvName);
QByteArray AnsiCodePageName();

// Unicode text to ANSI bytes; a character the code page lacks becomes '?'.
QByteArray ToAnsi(const QString &text);
// ANSI bytes to Unicode text; an invalid byte sequence becomes U+FFFD.
QString FromAnsi(const char *data, qsizetype size);
inline QString FromAnsi(const QByteArray &bytes) { return FromAnsi(bytes.constData(), bytes.size()); }

} // namespace CodePage
