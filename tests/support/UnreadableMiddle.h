#pragma once
// A copy of some bytes in a mapping of its own whose whole pages between two
// offsets cannot be read. A reader that touches them stops the test program
// with a fault, so a test over such bytes shows what a reader leaves unread.

#include <QByteArray>
#include <QtGlobal>
#include <cstdlib>
#include <cstring>
#include <sys/mman.h>
#include <unistd.h>

class TUnreadableMiddle
{
public:
    // Bytes in [from, to) cannot be read, rounded inwards to whole pages.
    TUnreadableMiddle(const QByteArray &bytes, qsizetype from, qsizetype to)
        : FSize(bytes.size()), FPage(sysconf(_SC_PAGESIZE))
    {
        FMapped = RoundUp(FSize);
        void *p = mmap(nullptr, size_t(FMapped), PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            std::abort();
        FBase = static_cast<char *>(p);
        std::memcpy(FBase, bytes.constData(), size_t(FSize));
        FFrom = RoundUp(from);
        FTo = to / FPage * FPage;
        if (FTo > FFrom && mprotect(FBase + FFrom, size_t(FTo - FFrom), PROT_NONE) != 0)
            std::abort();
    }
    ~TUnreadableMiddle() { munmap(FBase, size_t(FMapped)); }
    TUnreadableMiddle(const TUnreadableMiddle &) = delete;
    TUnreadableMiddle &operator=(const TUnreadableMiddle &) = delete;

    // The bytes as an array that does not own them: valid while this lives.
    QByteArray Bytes() const { return QByteArray::fromRawData(FBase, FSize); }
    // How many of them cannot be read.
    qsizetype Unreadable() const { return FTo > FFrom ? FTo - FFrom : 0; }

private:
    qsizetype RoundUp(qsizetype n) const { return (n + FPage - 1) / FPage * FPage; }

    qsizetype FSize;
    qsizetype FPage;
    qsizetype FMapped = 0;
    qsizetype FFrom = 0;
    qsizetype FTo = 0;
    char *FBase = nullptr;
};
