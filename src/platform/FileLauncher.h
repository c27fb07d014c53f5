#pragma once

#include <filesystem>
#include <string>

namespace rz::platform {

// The desktop's file manager and application chooser. The calls block for at most a few seconds
// (a D-Bus call on the session bus).
class FileLauncher {
public:
    // Opens a local file with an application the user picks: the desktop portal's chooser
    // (org.freedesktop.portal.OpenURI with "ask"), else the desktop's default application.
    // Whether a launch was started.
    static bool OpenWithChooser(const std::filesystem::path& file);

    // Shows the file (or folder) selected in the desktop's file manager (FileManager1 ShowItems),
    // else opens the folder that holds it (the folder itself for a directory). Whether either worked.
    static bool ShowInFileManager(const std::filesystem::path& path, bool isDirectory);

    // Whether the text is an http or https address with a host.
    static bool IsWebAddress(const std::string& text);
    // Opens a web page in the system browser; other addresses are refused. Whether a launch was started.
    static bool OpenWebPage(const std::string& address);
};

}  // namespace rz::platform
