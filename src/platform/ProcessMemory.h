#pragma once

#include <cstddef>

namespace rz::platform {

// The process's heap. glibc gives threads up to eight malloc arenas per core, and each arena keeps
// the pages its threads freed: the player's many short-lived threads (decoders, demuxer, renderer,
// the danmaku worker) left the memory of every closed player resident. Elsewhere both calls do
// nothing.
class ProcessMemory {
public:
    // Caps the arenas the process's threads share; call first in main, before any thread starts.
    static void LimitAllocatorArenas(int arenas = 2);
    // Hands the pages of freed heap memory back to the system. Blocking (milliseconds); call it off
    // the UI thread once something large has been freed.
    static void ReleaseFreedMemory();
    // Starts ReleaseFreedMemory on the thread pool.
    static void ReleaseFreedMemoryLater();
};

}  // namespace rz::platform
