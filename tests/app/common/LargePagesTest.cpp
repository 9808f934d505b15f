#include "app/common/LargePages.h"
#include "tests/support/Sanitizers.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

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
