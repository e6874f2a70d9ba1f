#include "VTCore_WorkingSet.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <malloc.h>
#include <string>
#include <vector>

namespace
{

// RssAnon of /proc/self/status.
long ResidentAnonKiB()
{
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field)
        if (field == "RssAnon:") {
            long kib = -1;
            status >> kib;
            return kib;
        }
    return -1;
}

// Heap freed below a block still in use stays in the process after free():
// only the heap's top goes back by itself.
TEST(WorkingSet, TheTrimGivesBackHeapFreedBelowALiveBlock)
{
    // Below the allocator's mapping threshold: these come from the heap.
    constexpr std::size_t BlockBytes = 64 * 1024;
    constexpr std::size_t Blocks = 1024; // 64 MiB
    const std::size_t before = mallinfo2().uordblks;
    std::vector<void *> blocks;
    for (std::size_t i = 0; i < Blocks; ++i) {
        blocks.push_back(std::malloc(BlockBytes));
        std::memset(blocks.back(), 1, BlockBytes);
    }
    if (mallinfo2().uordblks < before + Blocks * BlockBytes) {
        for (void *block : blocks)
            std::free(block);
        GTEST_SKIP() << "the allocator is not the C library's (a sanitizer's)";
    }
    // The last block stays, above all the others.
    for (std::size_t i = 0; i + 1 < Blocks; ++i)
        std::free(blocks[i]);
    const long resident = ResidentAnonKiB();
    ASSERT_GT(resident, 0);

    TrimWorkingSet();

    EXPECT_GT(resident - ResidentAnonKiB(), 48 * 1024);
    std::free(blocks.back());
}

} // namespace
