#pragma once

#include "core/CancelToken.h"
#include "core/HttpClient.h"
#include "fileshare/webdav/WebDavUrl.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace rz::webdav {

struct NetworkCredential {
    std::string UserName;
    std::string Password;
    std::string Domain;
};

// Settings of the HTTP side of a WebDAV client. Proxies come from the environment (http_proxy,
// https_proxy, no_proxy); responses compressed with gzip or deflate are decoded; server
// certificates are verified against the system trust store.
struct WebDavClientParams {
    // Base of relative request URLs, and the only origin (scheme, host, port) that receives the
    // credentials.
    std::optional<std::string> BaseAddress;
    // Basic credentials, sent when the BaseAddress origin asks for them. Requires BaseAddress.
    std::optional<NetworkCredential> Credentials;
    // Added to every request.
    core::HttpHeaders DefaultRequestHeaders;
    // After the server accepted the credentials once, send them with every later request to that
    // origin without waiting for a challenge.
    bool PreAuthenticate = true;
    // Time-out of a whole request, redirects included; 100 seconds when unset.
    std::optional<std::chrono::milliseconds> Timeout;
    // Largest reply; a larger one fails the request (core::HttpException, IsTooLarge).
    std::size_t MaxResponseSize = core::HttpApiLimits::DefaultMaxBodySize;
};

// What the dispatcher puts on one request.
struct RequestParameters {
    core::HttpHeaders Headers;
    std::optional<std::string> Content;
    std::optional<std::string> ContentType;
    // Passed on to every request of the exchange (see core::HttpRequest).
    std::function<void(std::string_view)> BodySink;
    std::function<bool(const core::HttpResponse& head)> BodySinkFor;
};

// Sends WebDAV requests over one HTTP client. Redirects are followed; the Authorization header is
// dropped when a redirect leaves the configured origin. Thread-safe.
class WebDavDispatcher {
public:
    // Throws std::invalid_argument for credentials without a base address or a base address that is
    // not an absolute URL.
    explicit WebDavDispatcher(WebDavClientParams params);
    WebDavDispatcher(const WebDavDispatcher&) = delete;
    WebDavDispatcher& operator=(const WebDavDispatcher&) = delete;

    // The request URL is absolute or relative to the base address. Returns the response of any
    // status; throws core::HttpException for transport failures and core::OperationCanceled when the
    // token is cancelled or the dispatcher is disposed.
    core::HttpResponse Send(std::string_view requestUrl, std::string_view method, RequestParameters parameters,
                            const core::CancelToken& token = {}) const;

    // The absolute URL of a request URL.
    std::string Resolve(std::string_view requestUrl) const;

    // Cancels requests in flight; later requests fail as cancelled. A second call does nothing.
    void Dispose();

private:
    bool IsCredentialOrigin(std::string_view url) const;

    std::shared_ptr<core::HttpClient> _http;
    std::optional<WebDavUrl> _base;
    std::string _authorization;  // "Basic ..." when credentials are set
    bool _preAuthenticate;
    mutable std::atomic<bool> _authenticated{false};
    core::HttpHeaders _defaultHeaders;
    core::CancelSource _life;
};

}  // namespace rz::webdav
