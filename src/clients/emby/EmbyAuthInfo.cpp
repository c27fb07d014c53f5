#include "clients/emby/EmbyAuthInfo.h"

#include <stdexcept>

#include "core/Text.h"

namespace rz::emby {
namespace {

std::string Checked(std::string value, const char* name) {
    if (core::Trim(value).empty())
        throw std::invalid_argument(std::string("Value cannot be null or whitespace. (Parameter '") + name + "')");
    return value;
}

void Pair(std::string& out, std::string_view name, std::string_view value, bool first = false) {
    if (!first) out += ", ";
    out.append(name).append("=\"").append(value).append("\"");
}

}  // namespace

EmbyAuthInfo::EmbyAuthInfo(std::string userId, std::string client, std::string device, std::string deviceId,
                           std::string version)
    : _userId(Checked(std::move(userId), "userId")),
      _client(Checked(std::move(client), "client")),
      _device(Checked(std::move(device), "device")),
      _deviceId(Checked(std::move(deviceId), "deviceId")),
      _version(Checked(std::move(version), "version")) {}

std::string EmbyAuthInfo::ToString(std::string_view token) const {
    std::string out = "Emby ";
    Pair(out, "UserId", _userId, true);
    Pair(out, "Client", _client);
    Pair(out, "Device", _device);
    Pair(out, "DeviceId", _deviceId);
    Pair(out, "Version", _version);
    Pair(out, "Token", token);
    return out;
}

std::string EmbyAuthInfo::ToRequestAuthorization(std::string_view token) const {
    std::string out = "MediaBrowser ";
    Pair(out, "Token", token, true);
    Pair(out, "UserId", _userId);
    Pair(out, "Client", _client);
    Pair(out, "Device", _device);
    Pair(out, "DeviceId", _deviceId);
    Pair(out, "Version", _version);
    return out;
}

std::string EmbyAuthInfo::ToLoginAuthorization() const {
    std::string out = "Emby ";
    Pair(out, "Token", "", true);
    Pair(out, "UserId", _userId);
    Pair(out, "Client", _client);
    Pair(out, "Device", _device);
    Pair(out, "DeviceId", _deviceId);
    Pair(out, "Version", _version);
    return out;
}

}  // namespace rz::emby
