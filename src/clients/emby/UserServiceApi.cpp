/*
 * Fetches a user by id through ExecuteAsync, and signs in by name through a hand-built request
 * whose status and body are handled here.
 */
#include "clients/emby/UserServiceApi.h"
#include "clients/emby/ServiceSupport.h"

namespace rz::emby {

using detail::Checked;
using detail::PutQuery;
using detail::Require;

std::optional<UserDto> UserServiceApi::GetUsersByIdAsync(const json::Text& id, const core::CancelToken& cancel) const {
    Require(id, "id", "UserServiceApi", "GetUsersById");
    const ApiClient& client = Checked(_client);
    return client.ExecuteAsync<UserDto>(client.CreateRequest("GET", "/Users/" + ApiClient::PathSegment(*id)), cancel);
}

std::optional<AuthenticationAuthenticationResult> UserServiceApi::PostUsersAuthenticatebynameAsync(
    const AuthenticateUserByName& body, const json::Text& xEmbyAuthorization, const core::CancelToken& cancel) const {
    Require(xEmbyAuthorization, "xEmbyAuthorization", "UserServiceApi", "PostUsersAuthenticatebyname");
    const ApiClient& client = Checked(_client);
    ApiRequest request = client.CreateRequest("POST", "/Users/AuthenticateByName");
    request.Headers.emplace_back("X-Emby-Authorization", *xEmbyAuthorization);
    ApiClient::SetJsonBody(request, body);
    // Has to be set before the request is moved into SendUnauthenticated; the body carries the
    // sign-in data.
    request.SensitiveBody = true;
    core::HttpResponse response = client.SendUnauthenticated(std::move(request), cancel);
    // ExecuteAsync is not used on this path, so a failed status is turned into an ApiException
    // here, before the body is read as a result.
    if (!response.IsSuccessStatusCode())
        throw ApiException(response.StatusCode, response.ReasonPhrase, response.Body);
    return json::Read<std::optional<AuthenticationAuthenticationResult>>(response.Body, json::EmbyContract);
}

}  // namespace rz::emby
