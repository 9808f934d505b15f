#include "app/common/LargePages.h"

#include <cstdlib>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace aux {

void *allocateLargePages(std::size_t bytes)
{
    // A huge page is 2 MiB on the systems that have them; aligned, whole ones can back it.
    constexpr std::size_t kHugePage = std::size_t(2) << 20;
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    if (rounded < bytes)
        return nullptr;
    void *block = std::aligned_alloc(kHugePage, rounded);
#ifdef __linux__
    if (block)
        madvise(block, rounded, MADV_HUGEPAGE);
#endif
    return block;
}

void freeLargePages(void *block) { std::free(block); }

} // namespace aux
