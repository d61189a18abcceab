/*
 * Wraps glibc's malloc_trim and mallinfo2, and does nothing or answers 0 where the C library lacks
 * them.
 */
#include "platform/system/memory_release.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace platform {

void ReturnFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

std::size_t FreedMemoryHeld() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
    return mallinfo2().fordblks;
#else
    return 0;
#endif
}

}  // namespace platform
