#pragma once
// What the trainer knows of the machine's memory: a request for more than
// the machine has is refused with a text before anything is allocated.

#include <unistd.h>

namespace traincascade {

// The machine's physical memory in bytes, 0 when it cannot be told.
inline double PhysicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<double>(pages) * static_cast<double>(pageSize) : 0.0;
}

} // namespace traincascade
