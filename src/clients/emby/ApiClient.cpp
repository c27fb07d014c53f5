#include "clients/emby/ApiClient.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <stdexcept>

#include "clients/emby/EmbyPasswordAuthenticator.h"
#include "clients/emby/EmbyServerAddress.h"
#include "core/Text.h"
#include "core/Url.h"

namespace rz::emby {
namespace {

bool IsTokenChar(char c) {
    if (c >= 'a' && c <= 'z') return true;
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

// Product tokens ("name/version") and comments in parentheses, separated by blanks.
bool IsUserAgentText(std::string_view text) {
    if (text.empty()) return false;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ') {
            ++i;
        } else if (text[i] == '(') {
            int depth = 0;
            for (; i < text.size(); ++i) {
                char c = text[i];
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
                if (c == '(') ++depth;
                if (c == ')' && --depth == 0) break;
            }
            if (depth != 0) return false;
            ++i;
        } else {
            std::size_t start = i;
            while (i < text.size() && IsTokenChar(text[i])) ++i;
            if (i == start) return false;
            if (i < text.size() && text[i] == '/') {
                std::size_t versionStart = ++i;
                while (i < text.size() && IsTokenChar(text[i])) ++i;
                if (i == versionStart) return false;
            }
            if (i < text.size() && text[i] != ' ') return false;
        }
    }
    return true;
}

bool IsAbsoluteUri(std::string_view p) {
    return core::UrlSchemePrefixLength(p) != 0;
}

}  // namespace

ApiClient::ApiClient(std::string baseUrl, std::shared_ptr<IEmbyAuthenticator> authenticator, std::string userAgent,
                     core::HttpApiLimits limits)
    : _authenticator(std::move(authenticator)) {
    if (!_authenticator) throw std::invalid_argument("Value cannot be null. (Parameter 'authenticator')");
    if (!IsUserAgentText(userAgent)) throw std::invalid_argument("The format of value '" + userAgent + "' is invalid.");
    _basePath = EmbyBasePath(baseUrl);
    core::HttpClientOptions options;
    options.FollowRedirects = true;
    options.UserAgent = std::move(userAgent);
    options.TotalTimeout = limits.TotalTimeout;
    options.MaxBodySize = limits.MaxBodySize;
    _http = core::HttpClient::Create(options);
}

ApiRequest ApiClient::CreateRequest(std::string_view method, std::string_view path,
                                    const QueryParameters* query) const {
    if (method.empty()) throw std::invalid_argument("Value cannot be null. (Parameter 'method')");
    if (path.empty()) throw std::invalid_argument("Value cannot be null. (Parameter 'path')");
    while (!path.empty() && path.front() == '/') path.remove_prefix(1);
    ApiRequest request;
    request.Method = std::string(method);
    if (IsAbsoluteUri(path)) {
        request.Url = std::string(path);
        return request;
    }
    request.Url = _basePath + "/" + std::string(path);
    if (query && !query->empty()) {
        request.Url += '?';
        bool first = true;
        for (const auto& [key, value] : *query) {
            if (!first) request.Url += '&';
            first = false;
            request.Url += key;
            request.Url += '=';
            request.Url += UrlEncode(value);
        }
    }
    return request;
}

core::HttpResponse ApiClient::SendUnauthenticated(ApiRequest request, const core::CancelToken& cancel) const {
    core::HttpRequest http;
    http.Method = std::move(request.Method);
    http.Url = std::move(request.Url);
    http.Headers.emplace_back("No-Cache", "true");
    for (auto& header : request.Headers) http.Headers.push_back(std::move(header));
    http.Body = std::move(request.Body);
    http.ContentType = std::move(request.ContentType);
    http.TotalTimeout = request.TotalTimeout;
    http.SensitiveBody = request.SensitiveBody;
    std::string logUrl = RedactUrlForLog(http.Url);
    std::string method = http.Method;
    core::HttpResponse response = _http->Send(std::move(http), cancel);
    spdlog::debug("Emby {} {} -> {}", method, logUrl, response.StatusCode);
    return response;
}

core::HttpResponse ApiClient::SendAsync(ApiRequest request, const core::CancelToken& cancel) const {
    for (int attempt = 0;; ++attempt) {
        ApiRequest copy = request;
        std::string usedToken = _authenticator->Authenticate(*this, copy);
        core::HttpResponse response = SendUnauthenticated(std::move(copy), cancel);
        if (response.IsSuccessStatusCode()) return response;
        if (response.StatusCode == 401 && attempt == 0) {
            if (auto* password = dynamic_cast<EmbyPasswordAuthenticator*>(_authenticator.get())) {
                spdlog::info("Emby server refused the access token; signing in again");
                password->ClearAccessToken(usedToken);
                continue;
            }
        }
        throw ApiException(response.StatusCode, response.ReasonPhrase, response.Body);
    }
}

std::string ApiClient::TryAttachAuthQueryString(std::string url) const {
    auto* password = dynamic_cast<EmbyPasswordAuthenticator*>(_authenticator.get());
    if (!password) return url;
    std::string credentials = password->GetAuthQueryString();
    if (credentials.empty()) return url;
    url += url.find('?') == std::string::npos ? '?' : '&';
    url += credentials;
    return url;
}

std::string ApiClient::UrlEncode(std::string_view text) {
    return core::EscapeDataString(text);
}

std::string ApiClient::PathSegment(std::string_view text) {
    return core::EscapeUrlSegment(text);
}

std::string ApiClient::ParameterToString(double value) {
    return core::FormatNumber(value);
}

std::string ApiClient::ParameterToString(const json::DateTimeOffset& value) {
    // ToIso drops trailing fraction zeros; the round-trip form keeps all seven digits.
    std::string iso = value.ToIso();
    std::size_t offsetAt = iso.size() - 6;
    std::string clock = iso.substr(0, offsetAt);
    std::size_t dot = clock.find('.');
    std::string fraction = dot == std::string::npos ? std::string() : clock.substr(dot + 1);
    if (dot != std::string::npos) clock.resize(dot);
    fraction.resize(7, '0');
    return clock + "." + fraction + iso.substr(offsetAt);
}

std::string ApiClient::ParameterToString(const std::vector<std::optional<std::string>>& values) {
    std::string out;
    for (const auto& value : values) {
        if (!out.empty()) out += ',';
        if (value) out += *value;
    }
    return out;
}

}  // namespace rz::emby
