#pragma once

#include <filesystem>

namespace rz::app {

// Opens a local file with an application the user picks: the desktop portal's chooser
// (org.freedesktop.portal.OpenURI with "ask"), else the desktop's default application.
class FileLauncher {
public:
    // Whether a launch was started. Blocking for at most a few seconds (the D-Bus call).
    static bool OpenWithChooser(const std::filesystem::path& file);
};

}  // namespace rz::app
