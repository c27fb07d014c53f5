#include "clients/emby/SystemServiceApi.h"
#include "clients/emby/ServiceSupport.h"

namespace rz::emby {

using detail::Checked;
using detail::PutQuery;
using detail::Require;

core::HttpResponse SystemServiceApi::GetSystemPingAsync(const core::CancelToken& cancel) const {
    const ApiClient& client = Checked(_client);
    return client.SendAsync(client.CreateRequest("GET", "/System/Ping"), cancel);
}

std::optional<SystemInfo> SystemServiceApi::GetSystemInfoAsync(const core::CancelToken& cancel,
                                                              std::optional<std::chrono::milliseconds> timeout) const {
    const ApiClient& client = Checked(_client);
    auto request = client.CreateRequest("GET", "/System/Info");
    request.TotalTimeout = timeout;
    return client.ExecuteAsync<SystemInfo>(std::move(request), cancel);
}

}  // namespace rz::emby
