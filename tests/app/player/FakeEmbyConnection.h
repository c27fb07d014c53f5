#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "app/common/SettingsToolkit.h"
#include "app/servers/ResolverEnvironment.h"
#include "app/sources/emby/EmbyMediaSourceResolver.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyKnownTokenAuthenticator.h"

namespace rz::app::test {

// The environment and connection of an Emby source resolver signed in to a fake server (at
// serverUrl, without "/emby") as the user "u1" with the token "tok-1".
inline void ConnectToFakeEmby(const std::string& serverUrl, const std::filesystem::path& home,
                              ResolverEnvironment& env, EmbyConnection& connection) {
    env.Settings = std::make_shared<SettingsToolkit>();
    env.PackageVersion = "1.2.3.4";
    env.DeviceId = "device-1";
    env.LocalFolder = home;
    emby::EmbyAuthInfo auth("u1", "RarezoRurozo", "test", "device-1", "1.2.3.4");
    connection.Client = std::make_shared<emby::ApiClient>(
        serverUrl + "/emby", std::make_shared<emby::EmbyKnownTokenAuthenticator>(auth, "tok-1"), "RarezoRurozo/1.2.3.4");
    connection.AccessToken = [] { return std::string("tok-1"); };
}

}  // namespace rz::app::test
