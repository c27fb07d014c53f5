#pragma once

#include <mutex>

namespace rz::core {

// Opens the shared library of that soname, with its symbols kept local; null when it does not load,
// logged as a sentence naming it and what is lost (`without`, e.g. "no video can play"). Used for
// libraries whose dependencies the program's start should not load: their functions are defined with
// RZ_LAZY_FORWARD and open the library on the first call, once. The sonames are those of the
// libraries the build found (rz_opened_library in cmake/RzHeadersOnly.cmake), which also lists them
// for packagers.
void* OpenLibrary(const char* soname, const char* without);
// The named symbol of an opened library; null (and logged) when it has none or the library is null.
void* LibrarySymbol(void* library, const char* name);
// Runs `open` on a thread of its own, the first time it is given `once`, so that the library's first
// caller finds it loaded; the threads are joined at exit (the process never ends inside the loader).
void OpenInBackground(std::once_flag& once, void (*open)());

}  // namespace rz::core

// Defines the C function `name` with the parameters, forwarding the arguments to the same function of
// `library` (an expression run once, on the first call); `fallback` is returned without it.
#define RZ_LAZY_FORWARD(library, result, name, parameters, arguments, fallback)                        \
    extern "C" result name parameters {                                                                \
        static auto* const target = reinterpret_cast<decltype(&::name)>(                               \
            ::rz::core::LibrarySymbol(library, #name));                                                \
        if (!target) return fallback;                                                                  \
        return target arguments;                                                                       \
    }
