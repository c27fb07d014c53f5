#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "app/startup/ConfigPackageFormat.h"
#include "data-center/CoreDataService.h"

namespace rz::app {

// What an export packs: every table of the store (without the local-folder configurations) and the
// side files of the local folder that exist, byte for byte.
struct ConfigPackageContent {
    data::AllData Data;
    std::optional<std::string> MpvConfig;
    std::optional<std::string> PreferVideoKeywords;
    PackageSettings Settings;
};

// Writes the ".xqv" package that ConfigPackageImporter reads. The configurations carry their settings
// in the clear, as an import on another machine needs them, and so do the source settings that are
// not protected; nothing else secret goes in (no protected settings, tokens of the settings store or
// sign-in cookies of other containers). Blocking: run it through background().
class ConfigPackageExporter {
public:
    static ConfigPackageContent Collect(data::CoreDataService& store, const std::filesystem::path& localFolder);
    // The package's bytes.
    static std::string Pack(const ConfigPackageContent& content);
    // Packs the content and puts it at `target` in one step: the package is written beside it with
    // mode 0600 and renamed over it, so a failure leaves no half-written file and any earlier file
    // as it was. Throws std::system_error or std::runtime_error.
    static void Write(const ConfigPackageContent& content, const std::filesystem::path& target);
    static void Export(data::CoreDataService& store, const std::filesystem::path& localFolder,
                       const std::filesystem::path& target) {
        Write(Collect(store, localFolder), target);
    }

    // "RarezoRurozo_<yyyyMMdd_HHmmss>.xqv" for the local time now.
    static std::string SuggestedFileName();
};

}  // namespace rz::app
