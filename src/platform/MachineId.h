#pragma once

#include <filesystem>
#include <string>

namespace rz::platform {

// A stable id of this machine for services that want a device id: 32 lower-case hex digits.
class MachineId {
public:
    static constexpr const char* DefaultSourceFile = "/etc/machine-id";
    // The settings container and key that keep a generated id when the machine has none.
    static constexpr const char* GeneratedContainer = "v1";
    static constexpr const char* GeneratedKey = "GeneratedMachineGuid";

    // HMAC-SHA256 of the machine id in the source file, keyed with an application string, so the raw
    // machine id is never revealed. When the file is missing, unreadable or empty, a random id is
    // generated once and kept in the settings, so the result never changes between calls or runs.
    static std::string Get(const std::filesystem::path& sourceFile = DefaultSourceFile);
};

}  // namespace rz::platform
