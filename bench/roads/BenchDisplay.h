#pragma once

// The X display a GUI benchmark draws on: the one it was given, or a private Xvfb of its own.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "../../tests/support/PrivateXvfb.h"

namespace rz::bench {

// Without DISPLAY, starts a private Xvfb (kept in `xvfb`) and names it in DISPLAY; false, with the
// reason printed, when none starts.
inline bool EnsureDisplay(std::unique_ptr<rz::test::PrivateXvfb>& xvfb) {
    if (const char* display = std::getenv("DISPLAY"); display && *display) return true;
    xvfb = std::make_unique<rz::test::PrivateXvfb>(120, 219, "1920x1200x24");
    if (xvfb->Display().empty()) {
        std::fprintf(stderr, "%s\n", xvfb->Error().c_str());
        return false;
    }
    setenv("DISPLAY", xvfb->Display().c_str(), 1);
    return true;
}

}  // namespace rz::bench
