#pragma once
// SHA-1 (FIPS 180-1) of texts. The login password travels as SHA1Print of
// SHA1String, so the server sees the digest of the password's ANSI bytes.

#include <QString>
#include <array>
#include <cstdint>

using TSHA1Digest = std::array<std::uint8_t, 20>;

// Digest of the text's bytes in the system ANSI code page.
TSHA1Digest SHA1String(const QString &value);
// 40 upper-case hex digits, first byte first.
QString SHA1Print(const TSHA1Digest &digest);
