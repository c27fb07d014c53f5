/*
 * Wraps dlopen and dlsym so that a failure ends in a log line and a null pointer, which
 * LibrarySymbol accepts as its library and passes on as null.
 */
#include "core/LazyLibrary.h"

#include <dlfcn.h>

#include <thread>
#include <vector>

#include <spdlog/spdlog.h>

namespace rz::core {

void* OpenLibrary(const char* soname, const char* without) {
    if (void* library = ::dlopen(soname, RTLD_NOW | RTLD_LOCAL)) return library;
    const char* error = ::dlerror();
    spdlog::error("The library {} cannot be opened, so {} ({}).", soname, without, error ? error : "no reason given");
    return nullptr;
}

void* LibrarySymbol(void* library, const char* name) {
    if (!library) return nullptr;
    void* symbol = ::dlsym(library, name);
    if (!symbol) spdlog::error("A loaded library has no {}.", name);
    return symbol;
}

void OpenInBackground(std::once_flag& once, void (*open)()) {
    std::call_once(once, [open] {
        static struct Loaders {
            std::mutex Mutex;
            std::vector<std::thread> Threads;
            ~Loaders() {
                for (auto& thread : Threads) thread.join();
            }
        } loaders;
        // Each once_flag guards only its own call, so callers with different flags can get here
        // together; the one static list they share needs the lock.
        std::lock_guard lock(loaders.Mutex);
        loaders.Threads.emplace_back(open);
    });
}

}  // namespace rz::core
