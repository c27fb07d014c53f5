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
    // The program a /proc/<pid>/exe link names. When its file was replaced while it ran (an upgrade,
    // a build), the kernel names the old one with " (deleted)" appended: then it is the file that
    // took its place, where there is one, so that the restart starts that. Empty without the link.
    static std::filesystem::path ProgramBehindLink(const std::filesystem::path& link);
};

}  // namespace rz::platform
