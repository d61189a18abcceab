#pragma once
// Gives the memory that the program has freed back to the operating system:
// the allocator keeps freed pages for reuse, and after one large request
// they would stay with an idle program for good.
#include <cstddef>

namespace platform {

// Returns the free pages of every heap of the process (a no-op where the
// allocator offers no such call).
void ReturnFreedMemory();

// Bytes the allocator holds free in its heaps (0 where it does not say);
// pages already returned still count.
std::size_t FreedMemoryHeld();

}  // namespace platform
