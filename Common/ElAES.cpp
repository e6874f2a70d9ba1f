#include "ElAES.h"

#include <QIODevice>
#include <algorithm>
#include <climits>
#include <memory>
#include <openssl/evp.h>

namespace
{

struct CipherCtxFree {
    void operator()(EVP_CIPHER_CTX *ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

enum class Direction { Encrypt, Decrypt };

// The cipher is looked up among the providers once: a lookup for each
// context costs more than encrypting a message. Kept for the process's life.
const EVP_CIPHER *AES128ECB()
{
    static const EVP_CIPHER *const fetched = EVP_CIPHER_fetch(nullptr, "AES-128-ECB", nullptr);
    return fetched ? fetched : EVP_aes_128_ecb();
}

// One raw AES-128-ECB context; padding is ours, so OpenSSL's is switched off.
CipherCtx NewECBContext(Direction direction, const TAESKey128 &key)
{
    CipherCtx ctx(EVP_CIPHER_CTX_new());
    if (!ctx ||
        EVP_CipherInit_ex(ctx.get(), AES128ECB(), nullptr, key.data(), nullptr,
                          direction == Direction::Encrypt ? 1 : 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1)
        throw EAESError(QStringLiteral("AES-128 cipher unavailable"));
    return ctx;
}

// This thread's context for the direction and key, made on first use: making
// one costs more than a message's blocks. Whole blocks without padding leave
// no state in it between calls.
EVP_CIPHER_CTX *ThreadECBContext(Direction direction, const TAESKey128 &key)
{
    struct TKept {
        CipherCtx Ctx;
        TAESKey128 Key{};
    };
    thread_local TKept kept[2];
    TKept &slot = kept[direction == Direction::Encrypt ? 0 : 1];
    if (!slot.Ctx || slot.Key != key) {
        slot.Ctx = NewECBContext(direction, key);
        slot.Key = key;
    }
    return slot.Ctx.get();
}

// Transforms whole blocks; size must be a multiple of 16.
void TransformBlocks(EVP_CIPHER_CTX *ctx, const std::uint8_t *in, std::uint8_t *out, qsizetype size)
{
    constexpr qsizetype MaxPiece = (INT_MAX / AESBlockSize) * AESBlockSize;
    while (size > 0) {
        const int piece = static_cast<int>(std::min(size, MaxPiece));
        int written = 0;
        if (EVP_CipherUpdate(ctx, out, &written, in, piece) != 1 || written != piece)
            throw EAESError(QStringLiteral("AES-128 cipher failed"));
        in += piece;
        out += piece;
        size -= piece;
    }
}

qsizetype RoundUpToBlock(qsizetype size)
{
    return (size + AESBlockSize - 1) / AESBlockSize * AESBlockSize;
}

// Zero-fills in place to whole blocks, then encrypts in place.
void EncryptInPlace(EVP_CIPHER_CTX *ctx, QByteArray &data)
{
    data.resize(RoundUpToBlock(data.size()), '\0');
    auto *bytes = reinterpret_cast<std::uint8_t *>(data.data());
    TransformBlocks(ctx, bytes, bytes, data.size());
}

void DecryptInPlace(EVP_CIPHER_CTX *ctx, QByteArray &data)
{
    auto *bytes = reinterpret_cast<std::uint8_t *>(data.data());
    TransformBlocks(ctx, bytes, bytes, data.size());
}

TAESBuffer TransformBlock(Direction direction, const TAESBuffer &in, const TAESKey128 &key)
{
    TAESBuffer out{};
    TransformBlocks(NewECBContext(direction, key).get(), in.data(), out.data(), AESBlockSize);
    return out;
}

// The amount both stream directions work on.
qint64 StreamAmount(QIODevice &source, qint64 count)
{
    if (count == 0) {
        source.seek(0);
        return std::max<qint64>(source.size(), 0);
    }
    if (count < 0)
        return 0;
    return std::clamp<qint64>(source.size() - source.pos(), 0, count);
}

void WriteAll(QIODevice &dest, const QByteArray &data)
{
    if (dest.write(data) != data.size())
        throw EStreamError(QString::fromLatin1(SStreamWriteError));
}

// Reads amount bytes in chunks of whole blocks and hands each chunk (its tail
// block possibly partial) to transform before writing it. On a short read the
// blocks read completely are still written, as block-by-block processing
// would have done, then the read error is raised.
template <typename Transform>
void PipeBlocks(QIODevice &source, qint64 amount, QIODevice &dest, Transform transform)
{
    constexpr qint64 ChunkSize = 64 * 1024;
    while (amount > 0) {
        const qint64 wanted = std::min(amount, ChunkSize);
        QByteArray chunk = source.read(wanted);
        if (chunk.size() != wanted) {
            chunk.truncate(std::max<qsizetype>(chunk.size(), 0) / AESBlockSize * AESBlockSize);
            if (!chunk.isEmpty()) {
                transform(chunk);
                WriteAll(dest, chunk);
            }
            throw EStreamError(QString::fromLatin1(SStreamReadError));
        }
        transform(chunk);
        WriteAll(dest, chunk);
        amount -= wanted;
    }
}

} // namespace

TAESDecipherECB::TAESDecipherECB(const TAESKey128 &key)
    : FContext(NewECBContext(Direction::Decrypt, key).release())
{
}

TAESDecipherECB::~TAESDecipherECB()
{
    EVP_CIPHER_CTX_free(FContext);
}

void TAESDecipherECB::DecryptInPlace(std::uint8_t *data, qsizetype size)
{
    if (size % AESBlockSize != 0)
        throw EAESError(QString::fromLatin1(SAESInvalidBufferSize));
    TransformBlocks(FContext, data, data, size);
}

TAESBuffer EncryptAES(const TAESBuffer &in, const TAESKey128 &key)
{
    return TransformBlock(Direction::Encrypt, in, key);
}

TAESBuffer DecryptAES(const TAESBuffer &in, const TAESKey128 &key)
{
    return TransformBlock(Direction::Decrypt, in, key);
}

QByteArray EncryptAESBufferECB(QByteArrayView data, const TAESKey128 &key)
{
    QByteArray out = data.toByteArray();
    if (!out.isEmpty())
        EncryptInPlace(ThreadECBContext(Direction::Encrypt, key), out);
    return out;
}

QByteArray DecryptAESBufferECB(QByteArrayView data, const TAESKey128 &key)
{
    if (data.size() % AESBlockSize != 0)
        throw EAESError(QString::fromLatin1(SAESInvalidBufferSize));
    QByteArray out = data.toByteArray();
    if (!out.isEmpty())
        DecryptInPlace(ThreadECBContext(Direction::Decrypt, key), out);
    return out;
}

void EncryptAESStreamECB(QIODevice &source, qint64 count, const TAESKey128 &key, QIODevice &dest)
{
    const qint64 amount = StreamAmount(source, count);
    if (amount == 0)
        return;
    const CipherCtx ctx = NewECBContext(Direction::Encrypt, key);
    PipeBlocks(source, amount, dest, [&](QByteArray &chunk) { EncryptInPlace(ctx.get(), chunk); });
}

void DecryptAESStreamECB(QIODevice &source, qint64 count, const TAESKey128 &key, QIODevice &dest)
{
    const qint64 amount = StreamAmount(source, count);
    if (amount == 0)
        return;
    if (amount % AESBlockSize != 0)
        throw EAESError(QString::fromLatin1(SAESInvalidBufferSize));
    const CipherCtx ctx = NewECBContext(Direction::Decrypt, key);
    PipeBlocks(source, amount, dest, [&](QByteArray &chunk) { DecryptInPlace(ctx.get(), chunk); });
}
