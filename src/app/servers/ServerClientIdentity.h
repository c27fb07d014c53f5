#pragma once

#include <string>

namespace rz::app {

// Who the program is to the Emby and Jellyfin servers.
struct ServerClientIdentity {
    std::string ClientName = "RarezoRurozo";
    std::string Version;     // the package version, "major.minor.build.revision"
    std::string DeviceName;  // the computer's network name, unescaped
    std::string DeviceId;    // the machine id

    // "RarezoRurozo/<version>"
    std::string UserAgent() const { return ClientName + "/" + Version; }
    // The device name percent-encoded as a URI data string (the Emby form).
    std::string EscapedDeviceName() const;

    // The program's own values.
    static ServerClientIdentity Current();
};

}  // namespace rz::app
