#include "fileshare/webdav/WebDavDispatcher.h"

#include "core/Base64.h"
#include "core/Text.h"

#include <stdexcept>

namespace rz::webdav {

namespace {

// True when one of the WWW-Authenticate challenges is Basic.
bool OffersBasic(const core::HttpResponse& response) {
    for (const auto& value : response.HeaderValues("WWW-Authenticate")) {
        for (const auto& part : core::Split(value, ',')) {
            auto token = core::Trim(part);
            if (core::StartsWithIgnoreCaseAscii(token, "basic") && (token.size() == 5 || token[5] == ' '))
                return true;
        }
    }
    return false;
}

}  // namespace

WebDavDispatcher::WebDavDispatcher(WebDavClientParams params)
    : _preAuthenticate(params.PreAuthenticate), _defaultHeaders(std::move(params.DefaultRequestHeaders)) {
    if (params.BaseAddress) _base = WebDavUrl::Parse(*params.BaseAddress);
    if (params.Credentials) {
        if (!_base)
            throw std::invalid_argument("WebDAV credentials need a base address: they are only sent to that server.");
        const auto& c = *params.Credentials;
        const std::string user = c.Domain.empty() ? c.UserName : c.Domain + "\\" + c.UserName;
        _authorization = "Basic " + core::Base64Encode(user + ":" + c.Password);
    }
    core::HttpClientOptions options;
    options.FollowRedirects = true;
    options.TotalTimeout = params.Timeout.value_or(core::HttpApiLimits::DefaultTotalTimeout);
    options.MaxBodySize = params.MaxResponseSize;
    _http = core::HttpClient::Create(options);
}

std::string WebDavDispatcher::Resolve(std::string_view requestUrl) const {
    if (IsAbsoluteUrl(requestUrl)) return std::string(requestUrl);
    if (!_base) throw std::invalid_argument("The relative URL '" + std::string(requestUrl) + "' needs a base address.");
    const std::string origin = _base->Origin();
    if (!requestUrl.empty() && requestUrl[0] == '/') return origin + std::string(requestUrl);
    std::string_view basePath = _base->PathAndQuery;
    basePath = basePath.substr(0, basePath.find('?'));
    basePath = basePath.substr(0, basePath.rfind('/') + 1);
    return origin + std::string(basePath) + std::string(requestUrl);
}

bool WebDavDispatcher::IsCredentialOrigin(std::string_view url) const {
    if (_authorization.empty() || !_base) return false;
    auto parsed = WebDavUrl::TryParse(url);
    return parsed && parsed->SameOrigin(*_base);
}

core::HttpResponse WebDavDispatcher::Send(std::string_view requestUrl, std::string_view method,
                                          RequestParameters parameters, const core::CancelToken& token) const {
    core::HttpRequest request;
    request.Method = std::string(method);
    request.Url = Resolve(requestUrl);
    request.Headers = _defaultHeaders;
    request.Headers.insert(request.Headers.end(), parameters.Headers.begin(), parameters.Headers.end());
    if (parameters.Content) {
        request.Body = std::move(*parameters.Content);
        request.ContentType = std::move(parameters.ContentType);
    }
    request.BodySink = std::move(parameters.BodySink);
    request.BodySinkFor = std::move(parameters.BodySinkFor);

    // One token that fires for the caller's cancellation and for Dispose.
    core::CancelSource linked;
    auto onCaller = token.OnCancel([&linked] { linked.Cancel(); });
    auto onDispose = _life.Token().OnCancel([&linked] { linked.Cancel(); });

    const bool mayAuthenticate = IsCredentialOrigin(request.Url);
    bool sentCredentials = false;
    if (mayAuthenticate && _preAuthenticate && _authenticated.load()) {
        request.AddHeader("Authorization", _authorization);
        sentCredentials = true;
    }
    core::HttpResponse response = _http->Send(request, linked.Token());
    if (response.StatusCode == 401 && mayAuthenticate && !sentCredentials && IsCredentialOrigin(response.FinalUrl) &&
        OffersBasic(response)) {
        request.AddHeader("Authorization", _authorization);
        response = _http->Send(std::move(request), linked.Token());
        if (response.StatusCode != 401 && _preAuthenticate) _authenticated.store(true);
    }
    return response;
}

void WebDavDispatcher::Dispose() { _life.Cancel(); }

}  // namespace rz::webdav
