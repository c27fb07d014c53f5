#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "clients/emby/ApiException.h"
#include "clients/emby/ApiRequest.h"
#include "clients/emby/IEmbyAuthenticator.h"
#include "clients/emby/QueryParameters.h"
#include "clients/emby/ReplyContract.h"
#include "core/CancelToken.h"
#include "core/EnumNames.h"
#include "core/HttpClient.h"
#include "core/json/Contract.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Record.h"

namespace rz::emby {

// The one road to one Emby server: builds requests under the server's "/emby" address, has them
// authenticated, sends them, signs in once more after a 401 with a password authenticator, and reads
// JSON answers into records. Every unsuccessful answer becomes an ApiException. Shared by any number
// of threads; calls block.
class ApiClient {
public:
    // userAgent: "RarezoRurozo/<version>"; fails (std::invalid_argument) when it is no product-token text
    // or the authenticator is missing. A request that takes longer than the limits' time or whose reply
    // is larger than their size fails with core::HttpException.
    ApiClient(std::string baseUrl, std::shared_ptr<IEmbyAuthenticator> authenticator, std::string userAgent,
              core::HttpApiLimits limits = {});

    // The server's REST root without a trailing '/', e.g. "http://host:8096/emby".
    const std::string& BasePath() const { return _basePath; }
    const std::shared_ptr<IEmbyAuthenticator>& Authenticator() const { return _authenticator; }

    // A request for the path (placeholders filled, not encoded) with the query's values encoded.
    // An absolute URL as path is used as it is, without the query.
    ApiRequest CreateRequest(std::string_view method, std::string_view path,
                             const QueryParameters* query = nullptr) const;

    // Sends and returns the successful answer (its body is not examined).
    core::HttpResponse SendAsync(ApiRequest request, const core::CancelToken& cancel = {}) const;

    // Sends and reads the successful answer's JSON into a T; the JSON null gives no value. An enumeration
    // name this build does not know reads as 0 (EmbyReplyContract).
    template <class T>
    std::optional<T> ExecuteAsync(ApiRequest request, const core::CancelToken& cancel = {}) const {
        core::HttpResponse response = SendAsync(std::move(request), cancel);
        return json::Read<std::optional<T>>(response.Body, EmbyReplyContract);
    }

    // Sends with the client's default headers only: no authentication, no second try.
    core::HttpResponse SendUnauthenticated(ApiRequest request, const core::CancelToken& cancel = {}) const;

    // The URL with the password authenticator's query-string credentials appended, when it has any.
    std::string TryAttachAuthQueryString(std::string url) const;

    // Sets the request's body to the value's JSON under the Emby wire options.
    template <class T>
    static void SetJsonBody(ApiRequest& request, const T& value) {
        request.Body = json::Write(value, json::EmbyContract);
        request.ContentType = "application/json; charset=utf-8";
    }

    // Percent-encoding of a data component (RFC 3986 unreserved characters kept, upper-case hex).
    static std::string UrlEncode(std::string_view text);
    // A path parameter as one segment: encoded as UrlEncode does; std::invalid_argument for "." and
    // "..", which would reach another endpoint.
    static std::string PathSegment(std::string_view text);

    // Text of a query value or path parameter, independent of the user's locale.
    static std::string ParameterToString(std::string_view value) { return std::string(value); }
    static std::string ParameterToString(const char* value) { return value; }
    static std::string ParameterToString(bool value) { return value ? "True" : "False"; }
    static std::string ParameterToString(std::int32_t value) { return std::to_string(value); }
    static std::string ParameterToString(std::int64_t value) { return std::to_string(value); }
    static std::string ParameterToString(double value);
    // Round-trip form: yyyy-MM-ddTHH:mm:ss.fffffff±hh:mm
    static std::string ParameterToString(const json::DateTimeOffset& value);
    // Elements joined by ','; an absent element adds nothing but its separator.
    static std::string ParameterToString(const std::vector<std::optional<std::string>>& values);
    template <core::HasEnumNames E>
    static std::string ParameterToString(E value) {
        return core::EnumToText(value);
    }

private:
    std::string _basePath;
    std::shared_ptr<IEmbyAuthenticator> _authenticator;
    std::shared_ptr<core::HttpClient> _http;
};

}  // namespace rz::emby
