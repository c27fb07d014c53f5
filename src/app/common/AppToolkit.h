#pragma once

#include <QLocale>

#include <qcoro/qcorotask.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ui-kit/SharedAppToolkit.h"

namespace rz::app {

// Application-wide helpers: keyboard state, media files, documentation links, the machine id, the
// file manager, the mpv configuration file, track languages and the system proxy.
class AppToolkit : public kit::SharedAppToolkit {
public:
    using kit::SharedAppToolkit::SharedAppToolkit;

    static constexpr const char* DocumentSite = "https://rarezorurozo.github.io/docs";
    static constexpr const char* AgentDocumentSite = "https://rarezorurozo.github.io/agent";

    static bool IsCtrlPressed();
    static bool IsShiftPressed();
    // The lower-cased extension is one of GetMediaContainers (with its dot).
    static bool IsMediaFile(const std::string& path);
    static std::vector<std::string> GetMediaContainers();
    // Hidden shares (a name ending in '$') are not available.
    static bool IsAvailableShare(const std::string& shareName);
    // The site, "/en" when the first preferred language is English, then "/" and the trimmed path.
    static std::string GetDocumentLink(const std::string& relativePath,
                                       const std::vector<std::string>& preferredLanguages = SystemLanguages());
    static std::string GetAgentDocumentLink(const std::string& relativePath,
                                            const std::vector<std::string>& preferredLanguages = SystemLanguages());
    static std::string GetMachineGuid();
    // Shows the file (or folder) selected in the desktop's file manager (FileManager1 over D-Bus),
    // else opens the folder that holds it. Nothing happens when it does not exist.
    static QCoro::Task<> OpenAndSelectFileInExplorerAsync(std::filesystem::path path, bool isDirectory);
    // "mpv.conf" in the local folder, copied from the packaged basic-mpv.conf when missing.
    static std::filesystem::path EnsureMpvConfigExist();
    // Whether a track's language matches the culture (the system's by default).
    static bool IsTrackLanguageMeetSystemLanguage(const std::string& language,
                                                  const std::optional<QLocale>& culture = std::nullopt);
    static std::string GetSystemProxy();
    static std::vector<std::string> SystemLanguages();

private:
    static std::string DocumentLink(const char* site, const std::string& relativePath,
                                    const std::vector<std::string>& preferredLanguages);
};

}  // namespace rz::app
