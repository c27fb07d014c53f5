#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "ui-kit/SharedSettingsToolkit.h"

namespace rz::emby {
class ApiClient;
}
namespace rz::jellyfin {
class JellyfinClient;
}

namespace rz::app {

// What the resolvers take from the application: the settings, the identity sent with streams and
// the local folder of side files.
struct ResolverEnvironment {
    std::shared_ptr<kit::ISettingsToolkit> Settings;
    std::string PackageVersion;  // "major.minor.build.revision"
    std::string DeviceId;        // the machine id
    std::filesystem::path LocalFolder;

    // The application's own: the shared settings toolkit, the package version, the machine id and
    // the local folder.
    static ResolverEnvironment Current();
    std::string UserAgent() const { return "RarezoRurozo/" + PackageVersion; }
};

// The shared Emby client of the configuration in use and its access token (the client factory
// supplies both). The client may be missing when the server did not answer its connection test.
struct EmbyConnection {
    std::shared_ptr<const emby::ApiClient> Client;
    std::function<std::string()> AccessToken;

    // The server's REST root without a trailing '/' ("http://host:8096/emby"); empty without client.
    std::string Server() const;
};

// The shared Jellyfin client of the configuration in use (its token and address come with it).
struct JellyfinConnection {
    std::shared_ptr<jellyfin::JellyfinClient> Client;

    std::string Server() const;
};

}  // namespace rz::app
