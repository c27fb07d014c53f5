#pragma once

#include <malloc.h>

namespace rz::test {

// Fills freed memory while alive, so that a coroutine resuming into a destroyed object crashes.
struct PoisonFreedMemory {
    PoisonFreedMemory() { mallopt(M_PERTURB, 0x5a); }
    ~PoisonFreedMemory() { mallopt(M_PERTURB, 0); }
    PoisonFreedMemory(const PoisonFreedMemory&) = delete;
    PoisonFreedMemory& operator=(const PoisonFreedMemory&) = delete;
};

}  // namespace rz::test
