#include "CodePage.h"

#include <atomic>
#include <cerrno>
#include <iconv.h>
#include <mutex>

namespace CodePage {
namespace {

std::mutex gNameLock;
QByteArray gName = "GBK";
std::atomic<unsigned> gGeneration{1};

bool IsAscii(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i]) >= 0x80)
            return false;
    return true;
}

bool IsAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() >= 0x80)
            return false;
    return true;
}

// iconv descriptors are not thread-safe and costly to open: each thread keeps
// its own pair, reopened when the code page changes.
struct Converters {
    unsigned generation = 0;
    iconv_t toAnsi = reinterpret_cast<iconv_t>(-1);
    iconv_t fromAnsi = reinterpret_cast<iconv_t>(-1);

    ~Converters() { Close(); }
    void Close()
    {
        if (toAnsi != reinterpret_cast<iconv_t>(-1))
            iconv_close(toAnsi);
        if (fromAnsi != reinterpret_cast<iconv_t>(-1))
            iconv_close(fromAnsi);
        toAnsi = fromAnsi = reinterpret_cast<iconv_t>(-1);
    }
    void Refresh()
    {
        const unsigned current = gGeneration.load(std::memory_order_acquire);
        if (generation == current)
            return;
        Close();
        QByteArray name;
        {
            std::lock_guard lock(gNameLock);
            name = gName;
        }
        toAnsi = iconv_open(name.constData(), "UTF-16LE");
        fromAnsi = iconv_open("UTF-16LE", name.constData());
        generation = current;
    }
};

Converters &ThreadConverters()
{
    thread_local Converters converters;
    converters.Refresh();
    return converters;
}

} // namespace

bool SetAnsiCodePage(const QByteArray &iconvName)
{
    iconv_t probe = iconv_open(iconvName.constData(), "UTF-16LE");
    if (probe == reinterpret_cast<iconv_t>(-1))
        return false;
    iconv_close(probe);
    {
        std::lock_guard lock(gNameLock);
        gName = iconvName;
    }
    gGeneration.fetch_add(1, std::memory_order_acq_rel);
    return true;
}

QByteArray AnsiCodePageName()
{
    std::lock_guard lock(gNameLock);
    return gName;
}

QByteArray ToAnsi(const QString &text)
{
    if (IsAscii(text))
        return text.toLatin1();
    Converters &cv = ThreadConverters();
    if (cv.toAnsi == reinterpret_cast<iconv_t>(-1))
        return text.toLatin1();
    iconv(cv.toAnsi, nullptr, nullptr, nullptr, nullptr);

    QByteArray out;
    out.resize(text.size() * 4 + 16);
    char *in = reinterpret_cast<char *>(const_cast<QChar *>(text.constData()));
    size_t inLeft = static_cast<size_t>(text.size()) * 2;
    char *dst = out.data();
    size_t dstLeft = static_cast<size_t>(out.size());
    while (inLeft > 0) {
        if (iconv(cv.toAnsi, &in, &inLeft, &dst, &dstLeft) != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG)
            break; // cannot happen: 4 bytes per unit is more than any code page needs
        // Unmappable or broken unit: one '?' per character, as Windows does.
        if (dstLeft == 0)
            break;
        *dst++ = '?';
        --dstLeft;
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(in[0]) |
                                                    (static_cast<unsigned char>(in[1]) << 8));
        size_t skip = 2;
        if (QChar::isHighSurrogate(unit) && inLeft >= 4)
            skip = 4;
        in += skip;
        inLeft -= skip;
    }
    iconv(cv.toAnsi, nullptr, nullptr, &dst, &dstLeft);
    out.resize(dst - out.data());
    return out;
}

QString FromAnsi(const char *data, qsizetype size)
{
    if (size <= 0)
        return {};
    if (IsAscii(data, size))
        return QString::fromLatin1(data, size);
    Converters &cv = ThreadConverters();
    if (cv.fromAnsi == reinterpret_cast<iconv_t>(-1))
        return QString::fromLatin1(data, size);
    iconv(cv.fromAnsi, nullptr, nullptr, nullptr, nullptr);

    QString out;
    out.resize(size + 1); // a byte never yields more than one UTF-16 unit... except
                          // code pages with supplementary planes; grow below if so.
    char *in = const_cast<char *>(data);
    size_t inLeft = static_cast<size_t>(size);
    qsizetype written = 0;
    while (inLeft > 0) {
        char *dst = reinterpret_cast<char *>(out.data() + written);
        size_t dstLeft = static_cast<size_t>(out.size() - written) * 2;
        const size_t before = dstLeft;
        const size_t rc = iconv(cv.fromAnsi, &in, &inLeft, &dst, &dstLeft);
        written += static_cast<qsizetype>((before - dstLeft) / 2);
        if (rc != static_cast<size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2 + 8);
            continue;
        }
        // Invalid or truncated sequence: replace one byte and go on.
        if (written >= out.size())
            out.resize(out.size() * 2 + 8);
        out[written++] = QChar(QChar::ReplacementCharacter);
        ++in;
        --inLeft;
    }
    out.resize(written);
    return out;
}

} // namespace CodePage
