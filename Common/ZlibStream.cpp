#include "ZlibStream.h"

#include "VTException.h"

#include <algorithm>
#include <limits>
#include <zlib.h>

namespace ZlibStream
{
namespace
{

constexpr qsizetype InitialOutput = 64 * 1024;
// Keeps the doubling below from overflowing whatever cap a caller passes.
constexpr qsizetype LargestCap = std::numeric_limits<qsizetype>::max() / 4;
constexpr uInt LargestChunk = std::numeric_limits<uInt>::max();

uInt ChunkOf(qsizetype left)
{
    return static_cast<uInt>(std::min<qsizetype>(left, LargestChunk));
}

struct TInflater {
    z_stream Z{};
    TInflater()
    {
        if (inflateInit(&Z) != Z_OK)
            throw Exception(QStringLiteral("zlib inflate could not start"));
    }
    ~TInflater() { inflateEnd(&Z); }
};

} // namespace

QByteArray Deflate(const char *data, qsizetype size, int level)
{
    if (size < 0)
        throw Exception(QStringLiteral("zlib deflate of a negative size"));
    uLongf outSize = compressBound(static_cast<uLong>(size));
    QByteArray out(static_cast<qsizetype>(outSize), Qt::Uninitialized);
    const int ret =
        compress2(reinterpret_cast<Bytef *>(out.data()), &outSize,
                  reinterpret_cast<const Bytef *>(data), static_cast<uLong>(size), level);
    if (ret != Z_OK)
        throw Exception(QStringLiteral("zlib deflate failed (%1)").arg(ret));
    out.truncate(static_cast<qsizetype>(outSize));
    return out;
}

QByteArray Inflate(const char *data, qsizetype size, qsizetype maxOutput)
{
    if (size < 0 || maxOutput < 0)
        throw Exception(QStringLiteral("zlib inflate of a negative size"));
    const qsizetype cap = std::min(maxOutput, LargestCap);
    // One byte beyond the cap shows that the stream goes on past it.
    const qsizetype limit = cap + 1;
    TInflater inflater;
    z_stream &z = inflater.Z;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data));
    qsizetype inLeft = size;
    QByteArray out(std::min(limit, std::max(InitialOutput, size * 4)), Qt::Uninitialized);
    qsizetype produced = 0;
    for (;;) {
        if (z.avail_in == 0 && inLeft > 0) {
            z.avail_in = ChunkOf(inLeft);
            inLeft -= z.avail_in;
        }
        if (produced == out.size()) {
            if (out.size() >= limit)
                throw Exception(QStringLiteral("zlib data exceeds %1 bytes").arg(cap));
            out.resize(std::min(limit, out.size() * 2));
        }
        z.next_out = reinterpret_cast<Bytef *>(out.data() + produced);
        z.avail_out = ChunkOf(out.size() - produced);
        const uInt before = z.avail_out;
        const uInt inBefore = z.avail_in;
        const int ret = inflate(&z, Z_NO_FLUSH);
        produced += before - z.avail_out;
        if (produced > cap)
            throw Exception(QStringLiteral("zlib data exceeds %1 bytes").arg(cap));
        if (ret == Z_STREAM_END)
            break;
        if (ret == Z_NEED_DICT || ret == Z_DATA_ERROR || ret == Z_MEM_ERROR ||
            ret == Z_STREAM_ERROR)
            throw Exception(QStringLiteral("zlib data is corrupt"));
        const bool progressed = z.avail_out != before || z.avail_in != inBefore;
        if (!progressed && z.avail_out != 0 && z.avail_in == 0 && inLeft == 0)
            throw Exception(QStringLiteral("zlib data is cut short"));
    }
    out.truncate(produced);
    return out;
}

} // namespace ZlibStream
