#pragma once

#include <string>
#include <string_view>

namespace rz::emby {

// Who speaks to the server: the user (id, or name at a first sign-in), the client application, the
// device and the version. The members go into headers as they are, so callers percent-encode the user
// and device names first.
class EmbyAuthInfo {
public:
    // Fails (std::invalid_argument naming the member) when a member is empty or only white space.
    EmbyAuthInfo(std::string userId, std::string client, std::string device, std::string deviceId,
                 std::string version);

    const std::string& UserId() const { return _userId; }
    const std::string& Client() const { return _client; }
    const std::string& Device() const { return _device; }
    const std::string& DeviceId() const { return _deviceId; }
    const std::string& Version() const { return _version; }

    // Emby UserId="..", Client="..", Device="..", DeviceId="..", Version="..", Token=".."
    std::string ToString(std::string_view token = {}) const;
    // MediaBrowser Token="..", UserId="..", Client="..", Device="..", DeviceId="..", Version=".."
    std::string ToRequestAuthorization(std::string_view token) const;
    // Emby Token="", UserId="..", ... (the sign-in request's form)
    std::string ToLoginAuthorization() const;

private:
    std::string _userId, _client, _device, _deviceId, _version;
};

}  // namespace rz::emby
