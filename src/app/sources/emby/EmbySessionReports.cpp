/*
 * Sends a playback report as the JSON body of a POST request that the given client creates and
 * sends.
 */
#include "app/sources/emby/EmbySessionReports.h"

namespace rz::app {

void PostPlaybackReport(const emby::ApiClient& client, const char* path, const EmbyPlaybackReport& report) {
    emby::ApiRequest request = client.CreateRequest("POST", path);
    emby::ApiClient::SetJsonBody(request, report);
    client.SendAsync(std::move(request));
}

}  // namespace rz::app
