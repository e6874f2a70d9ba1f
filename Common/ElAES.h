#pragma once
// AES-128 (FIPS 197) on single blocks and in ECB mode over streams. The block
// cipher itself is OpenSSL's; what this unit fixes is the system's framing:
// zero fill of a final partial block on encryption, no padding removed on
// decryption, and the error texts callers compare against.

#include "VTException.h"

#include <QByteArray>
#include <QByteArrayView>
#include <array>
#include <cstdint>

class QIODevice;
struct evp_cipher_ctx_st;

using TAESKey128 = std::array<std::uint8_t, 16>;
using TAESBuffer = std::array<std::uint8_t, 16>;

inline constexpr qsizetype AESBlockSize = 16;

// A cipher text whose length is not a whole number of blocks.
class EAESError : public Exception
{
public:
    using Exception::Exception;
};

// A stream that delivered or accepted fewer bytes than asked.
class EStreamError : public Exception
{
public:
    using Exception::Exception;
};

inline constexpr const char *SAESInvalidBufferSize = "Invalid buffer size for decryption";
inline constexpr const char *SStreamReadError = "Stream read error";
inline constexpr const char *SStreamWriteError = "Stream write error";

// One 16-byte block, 10 rounds.
TAESBuffer EncryptAES(const TAESBuffer &in, const TAESKey128 &key);
TAESBuffer DecryptAES(const TAESBuffer &in, const TAESKey128 &key);

// One key's decryption kept ready for many calls, for a reader that deciphers
// the parts of a large cipher text it needs as it needs them.
class TAESDecipherECB
{
public:
    explicit TAESDecipherECB(const TAESKey128 &key);
    ~TAESDecipherECB();
    TAESDecipherECB(const TAESDecipherECB &) = delete;
    TAESDecipherECB &operator=(const TAESDecipherECB &) = delete;

    // size must be a multiple of 16 (EAESError otherwise).
    void DecryptInPlace(std::uint8_t *data, qsizetype size);

private:
    evp_cipher_ctx_st *FContext;
};

// ECB over a byte buffer. Encryption zero-fills a final partial block to 16
// bytes; decryption raises EAESError unless the size is a multiple of 16.
QByteArray EncryptAESBufferECB(QByteArrayView data, const TAESKey128 &key);
QByteArray DecryptAESBufferECB(QByteArrayView data, const TAESKey128 &key);

// ECB from source to destination at their current positions. count 0 rewinds
// the source and takes its whole size; otherwise the smaller of count and the
// bytes left in the source. A final partial block is zero-filled.
// Raises EStreamError on a short read or write.
void EncryptAESStreamECB(QIODevice &source, qint64 count, const TAESKey128 &key, QIODevice &dest);
// Same amount rule; nothing happens for 0; an amount that is not a multiple of
// 16 raises EAESError before anything is read. No padding is removed.
void DecryptAESStreamECB(QIODevice &source, qint64 count, const TAESKey128 &key, QIODevice &dest);
