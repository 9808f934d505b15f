#pragma once

#include <cstddef>

// The C++ heap of the whole program, counted by its own operator new and delete (HeapMeter.cpp,
// linked into a benchmark program that wants them): the bytes in use, their peak and the number
// of allocations. Memory the C library hands out directly (malloc in C code) is not counted,
// and in an address-sanitizer build, whose heap the sanitizer keeps, nothing is. Any thread.
namespace bench {

struct HeapCounts
{
    std::size_t peakBytes = 0; // most bytes in use at once since the meter was reset
    std::size_t allocations = 0; // since the meter was reset
};

class HeapMeter
{
public:
    // Starts a measure: the peak is the bytes now in use, no allocation counted.
    HeapMeter();

    // The peak above the bytes in use when the meter was made, and the allocations since.
    HeapCounts counts() const;

private:
    std::size_t m_startBytes;
    std::size_t m_startAllocations;
};

} // namespace bench
