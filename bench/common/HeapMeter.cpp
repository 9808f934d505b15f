/*
 * Replaces the global operator new and delete with versions over malloc and free that keep three
 * shared atomic counters. A meter notes the counters when made and counts() subtracts those
 * starts. The peak is one for the whole program and each new meter resets it, so meters in use
 * together disturb each other's peaks.
 */
#include "bench/common/HeapMeter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

// The sanitizer keeps the heap of an address-sanitizer build itself: the counts stay 0 there.
#if defined(__SANITIZE_ADDRESS__)
#define QV_SANITIZED_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QV_SANITIZED_HEAP 1
#endif
#endif

namespace {

std::atomic<std::size_t> g_inUse { 0 };
std::atomic<std::size_t> g_peak { 0 };
std::atomic<std::size_t> g_allocations { 0 };

} // namespace

#ifndef QV_SANITIZED_HEAP

namespace {

void *allocate(std::size_t size)
{
    // malloc(0) may return null, which the next line would take for exhausted memory.
    void *memory = std::malloc(size == 0 ? 1 : size);
    if (!memory)
        throw std::bad_alloc();
    // The usable size can exceed the request; release() subtracts the same measure, so the two
    // balance.
    const std::size_t inUse = g_inUse += malloc_usable_size(memory);
    ++g_allocations;
    std::size_t peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads `peak`: with 500 in use, if another thread has just stored 600,
    // the loop ends.
    while (inUse > peak && !g_peak.compare_exchange_weak(peak, inUse)) { }
    return memory;
}

void release(void *memory) noexcept
{
    if (!memory)
        return;
    g_inUse -= malloc_usable_size(memory);
    std::free(memory);
}

} // namespace

void *operator new(std::size_t size) { return allocate(size); }
void *operator new[](std::size_t size) { return allocate(size); }
void operator delete(void *memory) noexcept { release(memory); }
void operator delete[](void *memory) noexcept { release(memory); }
void operator delete(void *memory, std::size_t) noexcept { release(memory); }
void operator delete[](void *memory, std::size_t) noexcept { release(memory); }

#endif

namespace bench {

HeapMeter::HeapMeter()
    : m_startBytes(g_inUse.load())
    , m_startAllocations(g_allocations.load())
{
    g_peak = m_startBytes;
}

HeapCounts HeapMeter::counts() const
{
    HeapCounts counts;
    const std::size_t peak = g_peak.load();
    // Guards the unsigned subtraction from wrapping when a later meter has lowered the peak.
    counts.peakBytes = peak > m_startBytes ? peak - m_startBytes : 0;
    counts.allocations = g_allocations.load() - m_startAllocations;
    return counts;
}

} // namespace bench
