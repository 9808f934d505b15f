#include "app/common/LargePages.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#ifdef __linux__
#include <sys/mman.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace aux {

namespace {

// A huge page is 2 MiB on the systems that have them; aligned, whole ones can back a block.
constexpr std::size_t kHugePage = std::size_t(2) << 20;

// The next multiple of kHugePage, for sizes and addresses alike.
std::size_t roundUpToHugePage(std::size_t bytes)
{
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

} // namespace

void *allocateLargePages(std::size_t bytes)
{
    const std::size_t rounded = roundUpToHugePage(bytes);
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

void reserveHeapInLargePages(std::size_t bytes)
{
#if defined(__linux__) && defined(__GLIBC__)
    // glibc cuts small blocks from the top of the heap and maps blocks above its threshold on
    // their own. Blocks of `kPiece` are taken from the heap, advised into huge pages as one
    // range and freed again: they merge into the top, which then serves the small blocks.
    // Trimming is off, or the freed top would go straight back to the system.
    constexpr std::size_t kPiece = std::size_t(30) << 20; // glibc maps anything over 32 MiB
    mallopt(M_MMAP_THRESHOLD, int(kPiece + kHugePage));
    mallopt(M_TRIM_THRESHOLD, -1);
    // Threads that have not allocated yet take their blocks from this heap too, where each
    // would otherwise map an arena of its own in small pages.
    mallopt(M_ARENA_MAX, 1);
    std::vector<void *> pieces;
    for (std::size_t reserved = 0; reserved < bytes; reserved += kPiece) {
        void *piece = std::malloc(kPiece);
        if (!piece)
            break;
        pieces.push_back(piece);
    }
    if (pieces.empty())
        return;
    // Pieces follow one another on the heap, a block header apart: each run of them is
    // advised whole, so that no huge page is lost at their seams.
    std::sort(pieces.begin(), pieces.end());
    const auto address = [](void *piece) { return reinterpret_cast<std::uintptr_t>(piece); };
    constexpr std::uintptr_t kSeam = 64;
    for (std::size_t first = 0; first < pieces.size();) {
        std::size_t last = first;
        while (last + 1 < pieces.size()
            && address(pieces[last + 1]) - (address(pieces[last]) + kPiece) <= kSeam)
            ++last;
        const std::uintptr_t start = roundUpToHugePage(address(pieces[first]));
        const std::uintptr_t end = (address(pieces[last]) + kPiece) / kHugePage * kHugePage;
        if (start < end)
            madvise(reinterpret_cast<void *>(start), end - start, MADV_HUGEPAGE);
        first = last + 1;
    }
    // Below its first whole huge page the heap shares small pages with the blocks made before,
    // a fault each: the first reservation keeps that part for the rest of the process, so that
    // the blocks to come start on huge pages. Later ones begin in the huge pages of the first.
    static void *belowHugePages = nullptr;
    if (!belowHugePages) {
        const std::uintptr_t lowest = address(pieces.front());
        belowHugePages = std::realloc(pieces.front(), roundUpToHugePage(lowest) - lowest);
        pieces.erase(pieces.begin());
    }
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece)
        std::free(*piece);
#else
    (void)bytes;
#endif
}

} // namespace aux
