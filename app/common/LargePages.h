#pragma once

#include <cstddef>

// Memory for large buffers, such as canvas-sized images. Any thread.
namespace aux {

// A block of `bytes` in transparent huge pages where the system offers them (Linux), else an
// ordinary one; null when out of memory. On virtual machines the first touch of every fresh
// 4 KiB page can cost more than the work done on it. Released with freeLargePages.
void *allocateLargePages(std::size_t bytes);
void freeLargePages(void *block);

} // namespace aux
