#pragma once

#include "core/CancelToken.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz::core {

// Common request methods; any other token (PROPFIND, MKCOL, ...) works as text too.
namespace HttpMethod {
inline constexpr const char* Get = "GET";
inline constexpr const char* Head = "HEAD";
inline constexpr const char* Post = "POST";
inline constexpr const char* Put = "PUT";
inline constexpr const char* Patch = "PATCH";
inline constexpr const char* Delete = "DELETE";
inline constexpr const char* Options = "OPTIONS";
inline constexpr const char* Propfind = "PROPFIND";
}  // namespace HttpMethod

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpResponse;

// A transport failure (connection, name resolution, TLS, time-out, bad redirect) or, from
// HttpResponse::EnsureSuccess, an unsuccessful status. Messages name the host, never the query.
class HttpException : public std::runtime_error {
public:
    explicit HttpException(const std::string& message, bool isTimeout = false,
                           std::optional<int> statusCode = std::nullopt, bool isTooLarge = false)
        : std::runtime_error(message), _isTimeout(isTimeout), _isTooLarge(isTooLarge), _statusCode(statusCode) {}

    bool IsTimeout() const noexcept { return _isTimeout; }
    // The reply was larger than the client's MaxBodySize.
    bool IsTooLarge() const noexcept { return _isTooLarge; }
    // Set when the failure is an unsuccessful HTTP status.
    std::optional<int> StatusCode() const noexcept { return _statusCode; }

private:
    bool _isTimeout;
    bool _isTooLarge;
    std::optional<int> _statusCode;
};

// Limits of the requests made to a server's API (not of media streams): the time of a whole
// request and the size of its reply. The API clients use these defaults unless told otherwise.
struct HttpApiLimits {
    static constexpr std::chrono::seconds DefaultTotalTimeout{100};
    static constexpr std::size_t DefaultMaxBodySize = 64 * 1024 * 1024;

    std::chrono::milliseconds TotalTimeout = DefaultTotalTimeout;
    std::size_t MaxBodySize = DefaultMaxBodySize;
};

struct HttpRequest {
    std::string Method = HttpMethod::Get;
    std::string Url;
    // Sent in this order; a name may repeat.
    HttpHeaders Headers;
    std::string Body;
    std::optional<std::string> ContentType;

    // Override the client's options for this request.
    std::optional<std::chrono::milliseconds> ConnectTimeout;
    std::optional<std::chrono::seconds> LowSpeedTime;
    std::optional<std::chrono::milliseconds> TotalTimeout;
    std::optional<bool> FollowRedirects;
    std::optional<std::size_t> MaxBodySize;

    // A followed redirect that leaves the original scheme, host and port takes along only the
    // header fields that say how to answer (Accept..., Range, If-..., User-Agent, Referer, ...),
    // never one that may say who asks: Authorization, Cookie and any field of a service's own.
    // The body holds credentials (a sign-in's password): a followed redirect that would send it
    // again (307, 308) to another origin fails instead; only the same host over https may have it.
    bool SensitiveBody = false;

    // When set, the final response body is handed over in chunks instead of being kept in
    // HttpResponse::Body. An exception thrown by the sink aborts the request and propagates.
    std::function<void(std::string_view)> BodySink;
    // When set with BodySink, asked once per response that has a body, after its status, reason
    // and headers and before any body byte, whether BodySink takes that body. A body it refuses
    // (an error page, a challenge) is kept in HttpResponse::Body as without a sink.
    std::function<bool(const HttpResponse& head)> BodySinkFor;

    static HttpRequest Get(std::string url) {
        HttpRequest r;
        r.Url = std::move(url);
        return r;
    }
    static HttpRequest Post(std::string url, std::string body, std::string contentType) {
        HttpRequest r;
        r.Method = HttpMethod::Post;
        r.Url = std::move(url);
        r.Body = std::move(body);
        r.ContentType = std::move(contentType);
        return r;
    }
    HttpRequest& AddHeader(std::string name, std::string value) {
        Headers.emplace_back(std::move(name), std::move(value));
        return *this;
    }
};

struct HttpResponse {
    int StatusCode = 0;
    std::string ReasonPhrase;
    // In arrival order; repeated headers are kept.
    HttpHeaders Headers;
    std::string Body;
    // The URL of the last request made (after followed redirects).
    std::string FinalUrl;

    bool IsSuccessStatusCode() const noexcept { return StatusCode >= 200 && StatusCode <= 299; }
    // First value of the header (name compared case-insensitively).
    std::optional<std::string> Header(std::string_view name) const;
    std::vector<std::string> HeaderValues(std::string_view name) const;
    // Throws HttpException carrying the status code unless the status is 2xx.
    const HttpResponse& EnsureSuccess() const;
};

struct HttpClientOptions {
    std::chrono::milliseconds ConnectTimeout{15000};
    // Abort when fewer than LowSpeedLimit bytes/s arrive for LowSpeedTime (0 s disables).
    long LowSpeedLimit = 1;
    std::chrono::seconds LowSpeedTime{30};
    // Whole request, redirects included; none by default.
    std::optional<std::chrono::milliseconds> TotalTimeout;
    // Largest response kept in HttpResponse::Body (and largest header block); a longer one fails
    // the request with an HttpException (IsTooLarge). Bodies handed to a BodySink are not limited.
    std::optional<std::size_t> MaxBodySize = HttpApiLimits::DefaultMaxBodySize;
    bool FollowRedirects = false;
    int MaxRedirects = 10;
    // No User-Agent header unless set.
    std::optional<std::string> UserAgent;
};

// A libcurl client shared by many threads: DNS results and TLS sessions are shared across requests,
// and a connection is reused by the requests that take its transfer from the client's pool. Proxies
// come from the environment (http_proxy, https_proxy, no_proxy). Responses of every status are
// returned; only transport failures throw. The client must outlive the requests running on it.
class HttpClient {
public:
    explicit HttpClient(HttpClientOptions options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // A new client: redirects not followed, gzip/deflate decoded, TLS verified against the system
    // trust store, no default headers, no total time-out.
    static std::shared_ptr<HttpClient> Create(HttpClientOptions options = {});

    const HttpClientOptions& Options() const noexcept;

    // Throws HttpException on transport failures, OperationCanceled when the token is cancelled,
    // std::invalid_argument for a malformed method or header.
    HttpResponse Send(HttpRequest request, const CancelToken& token = {}) const;
    HttpResponse Get(std::string url, const CancelToken& token = {}) const {
        return Send(HttpRequest::Get(std::move(url)), token);
    }

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

}  // namespace rz::core
