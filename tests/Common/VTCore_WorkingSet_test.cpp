#include "VTCore_WorkingSet.h"

#include <QByteArray>
#include <QFile>
#include <QList>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace
{

// Constant data of the program, wide enough that the kernel's mapping of
// pages around a touched one never reaches the middle of it from outside.
constexpr std::size_t TableWords = 256 * 1024 / sizeof(std::uint32_t);
constexpr auto Table = [] {
    std::array<std::uint32_t, TableWords> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint32_t>(i * 2654435761u);
    return table;
}();

std::uint64_t Sum(const std::uint32_t *table)
{
    // Read through memory, not folded at compile time.
    const std::uint32_t *volatile words = table;
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < TableWords; ++i)
        sum += words[i];
    return sum;
}

bool Resident(const void *address)
{
    const int file = open("/proc/self/pagemap", O_RDONLY);
    if (file < 0)
        return false;
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    std::uint64_t entry = 0;
    const off_t at = off_t(reinterpret_cast<std::uintptr_t>(address) / page * sizeof entry);
    const bool read = pread(file, &entry, sizeof entry, at) == sizeof entry;
    close(file);
    return read && (entry >> 63) != 0;
}

bool Contains(const std::vector<TPageRange> &ranges, const void *address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    for (const TPageRange &range : ranges)
        if (range.Start <= at && at < range.End)
            return true;
    return false;
}

struct TMapping {
    std::uintptr_t Start = 0;
    std::uintptr_t End = 0;
    bool ReadOnlyFile = false;
};

std::vector<TMapping> Mappings()
{
    std::vector<TMapping> mappings;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return mappings;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5)
            continue;
        const QList<QByteArray> span = fields[0].split('-');
        mappings.push_back({span.value(0).toULongLong(nullptr, 16),
                            span.value(1).toULongLong(nullptr, 16),
                            fields[1].at(1) == '-' && fields[4] != "0"});
    }
    return mappings;
}

// Whether every mapping the range overlaps is read-only and shows a file.
bool OnlyReadOnlyFileMappings(const TPageRange &range, const std::vector<TMapping> &mappings)
{
    for (const TMapping &mapping : mappings)
        if (mapping.Start < range.End && range.Start < mapping.End && !mapping.ReadOnlyFile)
            return false;
    return true;
}

TEST(WorkingSet, ReadOnlyPagesGoAndComeBackUnchangedWhileDataStays)
{
    static int written = 41;
    // Pointers the loader relocated, read-only once it had.
    static const char *const relocated[] = {"first", "second"};
    volatile int index = 1;
    ++written;
    const std::uint64_t sum = Sum(Table.data());
    const void *middle = &Table[TableWords / 2];
    ASSERT_TRUE(Resident(middle));

    const std::vector<TPageRange> dropped = DropReadOnlyObjectPages();

    EXPECT_TRUE(Contains(dropped, middle));
    EXPECT_FALSE(Resident(middle));
    const std::vector<TMapping> mappings = Mappings();
    for (const TPageRange &range : dropped)
        EXPECT_TRUE(OnlyReadOnlyFileMappings(range, mappings))
            << std::hex << range.Start << '-' << range.End;
    EXPECT_EQ(Sum(Table.data()), sum);
    EXPECT_TRUE(Resident(middle));
    EXPECT_EQ(written, 42);
    EXPECT_STREQ(relocated[index], "second");
}

} // namespace
