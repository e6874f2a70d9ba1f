#pragma once
// MD5 (RFC 1321) of texts and files. Message ids, file ids and picture codes
// are MD5 texts, so the bytes hashed and the hex form are fixed here.

#include <QString>
#include <array>
#include <cstdint>

using TMD5Digest = std::array<std::uint8_t, 16>;

// Digest of the text's bytes in the system ANSI code page.
TMD5Digest MD5String(const QString &value);
// Digest of the file's bytes, streamed (any size). A file that cannot be
// opened or read gives the digest of no bytes, which callers use as a name,
// and the failure goes to the error report.
TMD5Digest MD5File(const QString &fileName);
// 32 upper-case hex digits, first byte first.
QString MD5Print(const TMD5Digest &digest);
QString MD5Hex(const QString &value);
