/*
 * Two GET calls on the system endpoints, both built and sent through the checked client: the ping
 * returns the HTTP response itself, while the info call returns an optional SystemInfo record.
 */
#include "connectors/emby/SystemServiceApi.h"
#include "connectors/emby/ServiceSupport.h"

namespace rz::emby {

using detail::Checked;
using detail::PutQuery;
using detail::Require;

core::HttpResponse SystemServiceApi::GetSystemPingAsync(const core::CancelToken& cancel) const {
    const ApiClient& client = Checked(_client);
    return client.SendAsync(client.CreateRequest("GET", "/System/Ping"), cancel);
}

std::optional<SystemInfo> SystemServiceApi::GetSystemInfoAsync(const core::CancelToken& cancel) const {
    const ApiClient& client = Checked(_client);
    return client.ExecuteAsync<SystemInfo>(client.CreateRequest("GET", "/System/Info"), cancel);
}

}  // namespace rz::emby
