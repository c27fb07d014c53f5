#pragma once

#include <filesystem>

namespace rz::platform {

// Starts a new instance of the program for a restart: detached, so that it outlives us.
class RestartLauncher {
public:
    // Starts our own executable; whether it was started.
    static bool StartNewInstance();
    // Starts the program without arguments, detached, with its standard channels on the null device:
    // whoever reads our output may stop once we exit, and a write to a closed pipe would end it.
    static bool StartDetached(const std::filesystem::path& program);
};

}  // namespace rz::platform
