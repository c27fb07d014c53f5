#include "app/servers/ServerClientIdentity.h"

#include <QString>
#include <QSysInfo>

#include "app/servers/ResolverEnvironment.h"
#include "clients/emby/ApiClient.h"

namespace rz::app {

std::string ServerClientIdentity::EscapedDeviceName() const { return emby::ApiClient::UrlEncode(DeviceName); }

ServerClientIdentity ServerClientIdentity::Current() {
    auto env = ResolverEnvironment::Current();
    ServerClientIdentity identity;
    identity.Version = env.PackageVersion;
    identity.DeviceId = env.DeviceId;
    identity.DeviceName = QSysInfo::machineHostName().toStdString();
    if (identity.DeviceName.empty()) identity.DeviceName = "localhost";
    return identity;
}

}  // namespace rz::app
