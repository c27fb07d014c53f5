#pragma once

// Sign-in, user and server records of the Jellyfin server.

#include <optional>
#include <string>

#include "clients/jellyfin/JellyfinContract.h"
#include "core/json/Record.h"

namespace rz::jellyfin {

// The body of the sign-in by user name.
struct AuthenticateUserByName {
    json::Text Username;
    json::Text Pw;
};

struct UserDto {
    json::Text Name;
    OptionalGuid Id;
    json::Text PrimaryImageTag;
};

// The reply of a sign-in.
struct AuthenticationResult {
    std::optional<UserDto> User;
    json::Text AccessToken;
    json::Text ServerId;
};

// Public facts of the server.
struct SystemInfo {
    json::Text ServerName;
};

}  // namespace rz::jellyfin

RZ_RECORD(rz::jellyfin::AuthenticateUserByName, RZ_FIELD(Username), RZ_FIELD(Pw, rz::json::Secret))
RZ_RECORD(rz::jellyfin::UserDto, RZ_FIELD(Name), RZ_FIELD(Id, rz::jellyfin::GuidConverter), RZ_FIELD(PrimaryImageTag))
RZ_RECORD(rz::jellyfin::AuthenticationResult, RZ_FIELD(User), RZ_FIELD(AccessToken, rz::json::Secret),
          RZ_FIELD(ServerId))
RZ_RECORD(rz::jellyfin::SystemInfo, RZ_FIELD(ServerName))
