#pragma once

#include <initializer_list>

namespace rz::core {

// Opens the first of the named shared libraries that loads, with its symbols kept local; null (and
// logged) when none loads. Used for libraries whose dependencies the program's start should not
// load: their functions are defined with RZ_LAZY_FORWARD and open the library on the first call.
void* OpenLibrary(std::initializer_list<const char*> names);
// The named symbol of an opened library; null (and logged) when it has none or the library is null.
void* LibrarySymbol(void* library, const char* name);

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
