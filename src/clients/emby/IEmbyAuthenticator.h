#pragma once

#include <string>

#include "clients/emby/ApiRequest.h"

namespace rz::emby {

class ApiClient;

// Adds the authentication of a request that is about to be sent through the given client.
class IEmbyAuthenticator {
public:
    virtual ~IEmbyAuthenticator() = default;
    // Adds "Authorization" and "X-Emby-Authorization"; returns the token it put into them.
    virtual std::string Authenticate(const ApiClient& client, ApiRequest& request) = 0;
};

}  // namespace rz::emby
