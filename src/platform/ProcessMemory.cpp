/*
 * Tunes glibc's heap through mallopt and malloc_trim, and can queue the trim on Qt's global thread
 * pool.
 */
#include "platform/ProcessMemory.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace rz::platform {

void ProcessMemory::LimitAllocatorArenas(int arenas) {
#if defined(__GLIBC__)
    // Zero or a negative count leaves glibc's own limit in place.
    if (arenas > 0) mallopt(M_ARENA_MAX, arenas);
#else
    (void)arenas;
#endif
}

void ProcessMemory::ReleaseFreedMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void ProcessMemory::ReleaseFreedMemoryLater() { QThreadPool::globalInstance()->start([] { ReleaseFreedMemory(); }); }

}  // namespace rz::platform
