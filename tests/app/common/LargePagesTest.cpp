#include "app/common/LargePages.h"
#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#include <unistd.h>
#endif

namespace {

#if defined(__linux__) && defined(__GLIBC__) && !defined(QV_SANITIZED_HEAP)
// Reserves, then makes a block on this thread and one on a new thread, both larger than any
// block freed before, so that they are cut from the reserved top. Exits with 0 when the first
// starts in the first small page of a huge page and the second follows it in the same heap;
// prints both otherwise.
[[noreturn]] void reserveAndPlaceTwoBlocks()
{
    constexpr std::uintptr_t kHugePage = std::uintptr_t(2) << 20;
    constexpr std::uintptr_t kSmallPage = 4096;
    aux::reserveHeapInLargePages(std::size_t(40) << 20);
    constexpr std::size_t kBlock = std::size_t(1) << 20;
    const auto first = reinterpret_cast<std::uintptr_t>(std::malloc(kBlock));
    std::uintptr_t second = 0;
    std::thread([&second] {
        second = reinterpret_cast<std::uintptr_t>(std::malloc(kBlock));
    }).join();
    const auto heapEnd = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const bool placed = first % kHugePage < kSmallPage && second > first && second < heapEnd;
    if (!placed)
        std::fprintf(stderr, "blocks at %#zx and %#zx, heap end at %#zx\n", std::size_t(first),
            std::size_t(second), std::size_t(heapEnd));
    std::exit(placed ? 0 : 1);
}
#endif

// The first reservation leaves out the heap's pages below its first whole huge page, which
// earlier blocks share and which stay small: what comes next, on any thread, lies in huge pages.
TEST(LargePagesTest, blocksAfterTheFirstReservationLieInItsHugePages)
{
#if defined(__linux__) && defined(__GLIBC__) && !defined(QV_SANITIZED_HEAP)
    // A process of its own, so that this is its first reservation and its first thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(reserveAndPlaceTwoBlocks(), ::testing::ExitedWithCode(0), "");
#else
    GTEST_SKIP() << "the heap is glibc's only on Linux without sanitizers";
#endif
}

// The small blocks made after a reservation come out of it, and freeing them gives nothing
// back to the system: the heap neither grows nor shrinks.
TEST(LargePagesTest, smallBlocksComeFromTheReservedHeap)
{
#if defined(__linux__) && defined(__GLIBC__) && !defined(QV_SANITIZED_HEAP)
    constexpr std::size_t kReserved = std::size_t(40) << 20;
    aux::reserveHeapInLargePages(kReserved);
    const std::size_t heap = mallinfo2().arena;
    EXPECT_GE(mallinfo2().fordblks, kReserved);

    constexpr std::size_t kBlock = 200;
    std::vector<void *> blocks(std::size_t(100000));
    for (void *&block : blocks)
        block = std::malloc(kBlock);
    EXPECT_EQ(mallinfo2().arena, heap);
    for (void *block : blocks)
        std::free(block);
    EXPECT_EQ(mallinfo2().arena, heap);
#else
    GTEST_SKIP() << "the heap is glibc's only on Linux without sanitizers";
#endif
}

} // namespace
