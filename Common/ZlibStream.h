#pragma once
// Single zlib streams: what chat pictures and files, block-transfer answers
// and the main connection's "encryptdata" wrapper carry. Inflating never
// trusts the sender: the output is capped by the caller and anything above
// the cap, corrupt or cut short is raised as Exception.

#include <QByteArray>
#include <QtGlobal>

namespace ZlibStream
{

inline constexpr int DefaultLevel = -1; // zlib's default compression level
inline constexpr int BestLevel = 9;

// The bytes as one zlib stream.
QByteArray Deflate(const char *data, qsizetype size, int level = DefaultLevel);
inline QByteArray Deflate(const QByteArray &bytes, int level = DefaultLevel)
{
    return Deflate(bytes.constData(), bytes.size(), level);
}

// The bytes of the zlib stream at data, at most maxOutput of them. Bytes
// after the end of the stream are ignored.
QByteArray Inflate(const char *data, qsizetype size, qsizetype maxOutput);
inline QByteArray Inflate(const QByteArray &bytes, qsizetype maxOutput)
{
    return Inflate(bytes.constData(), bytes.size(), maxOutput);
}

} // namespace ZlibStream
