#pragma once

#include <filesystem>

namespace rz::platform {

// Starts a new instance of the program for a restart: detached, so that it outlives us.
class RestartLauncher {
public:
    // Notes where our own program's file is. Called once at start-up, while that file is the one
    // running: once it is replaced (an upgrade, a build) or removed, the kernel's link names it no more.
    static void NoteOwnProgram();
    // Starts the program at the place noted at start-up: the file there now, the one that replaced ours
    // after an upgrade. Whether it was started (not when no file is there any more).
    static bool StartNewInstance();
    // Starts the program without arguments, detached, with its standard channels on the null device:
    // whoever reads our output may stop once we exit, and a write to a closed pipe would end it.
    static bool StartDetached(const std::filesystem::path& program);
    // The program a /proc/<pid>/exe link names; empty without the link.
    static std::filesystem::path ProgramBehindLink(const std::filesystem::path& link);
};

}  // namespace rz::platform
