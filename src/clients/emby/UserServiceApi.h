#pragma once

#include <memory>
#include <optional>
#include <string>

#include "clients/emby/ApiClient.h"
#include "clients/emby/ItemQuery.h"
#include "clients/emby/RecordsUsers.h"

namespace rz::emby {

// Users and the sign-in by name.
class UserServiceApi {
public:
    explicit UserServiceApi(std::shared_ptr<const ApiClient> client) : _client(std::move(client)) {}

    // GET /Users/{id}
    std::optional<UserDto> GetUsersByIdAsync(const json::Text& id, const core::CancelToken& cancel = {}) const;
    // POST /Users/AuthenticateByName with the given X-Emby-Authorization value; sent without the
    // authenticator (no Authorization header, no automatic sign-in, no second try).
    std::optional<AuthenticationAuthenticationResult> PostUsersAuthenticatebynameAsync(
        const AuthenticateUserByName& body, const json::Text& xEmbyAuthorization,
        const core::CancelToken& cancel = {}) const;

private:
    std::shared_ptr<const ApiClient> _client;
};

}  // namespace rz::emby
