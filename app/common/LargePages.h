#pragma once

#include <cstddef>

// Memory for large buffers, such as canvas-sized images. Any thread.
namespace aux {

// A block of `bytes` in transparent huge pages where the system offers them (Linux), else an
// ordinary one; null when out of memory. On virtual machines the first touch of every fresh
// 4 KiB page can cost more than the work done on it. Released with freeLargePages.
void *allocateLargePages(std::size_t bytes);
void freeLargePages(void *block);

// Readies the heap for about `bytes` of small blocks about to be made, such as the stores of a
// drawing: where the system allows (Linux with glibc) the heap grows once by that much in huge
// pages, keeps what it frees, and serves every thread that has not allocated yet. For batch
// processes: memory freed later is not handed back to the system.
void reserveHeapInLargePages(std::size_t bytes);

} // namespace aux
