#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "clients/bilibili/core/BiliSettings.h"
#include "clients/bilibili/core/BiliToken.h"
#include "clients/bilibili/core/BiliWireLibrary.h"
#include "clients/bilibili/rest/Envelopes.h"
#include "core/HttpClient.h"
#include "core/json/Json.h"

namespace rz::bilibili {

// The service answered with a failure: a REST envelope whose code is not 0, or a gRPC status that is
// not 0. Code is the service's code (or the gRPC status).
class BiliException : public std::runtime_error {
public:
    BiliException(const std::string& message, std::int32_t code) : std::runtime_error(message), _code(code) {}
    std::int32_t Code() const noexcept { return _code; }

private:
    std::int32_t _code;
};

// A gRPC reply that cannot be read: a bad HTTP status, an empty, short or compressed frame.
class BiliGrpcFormatError : public std::runtime_error {
public:
    explicit BiliGrpcFormatError(const std::string& message, std::optional<int> statusCode = std::nullopt)
        : std::runtime_error(message), _statusCode(statusCode) {}
    // Set when the reply's HTTP status was not a success.
    std::optional<int> StatusCode() const noexcept { return _statusCode; }

private:
    std::optional<int> _statusCode;
};

// The service refused the refresh of the signed-in account's token: only a new sign-in helps.
class BiliSignInEnded : public BiliException {
public:
    static constexpr std::int32_t NotSignedInCode = -101;
    explicit BiliSignInEnded(const std::string& message) : BiliException(message, NotSignedInCode) {}
};

using BiliQuery = std::vector<std::pair<std::string, std::string>>;

// Renews the signed-in account's token after the service refused the given access token: true when
// a valid token is stored now (renewed here or by another call), false when nothing can be renewed
// (no account). Throws BiliSignInEnded when the service refuses the renewal.
using BiliTokenRefresher = std::function<bool(const std::string& refusedAccessToken, const core::CancelToken&)>;

// Signed REST requests and gRPC calls over the ordinary HTTP client. Thread-safe.
class BiliHttpClient {
public:
    // The gRPC messages come from `wire` (the program's wire library when none is given), opened by the
    // first call that needs them.
    BiliHttpClient(std::shared_ptr<core::HttpClient> http, std::function<BiliClientSettings()> settings,
                   std::shared_ptr<IBiliTokenResolver> tokens = {}, std::shared_ptr<IBiliCookiesResolver> cookies = {},
                   std::function<std::int64_t()> nowSeconds = {}, std::shared_ptr<BiliWireLibrary> wire = {});

    BiliClientSettings Settings() const { return _settings(); }
    // Set once, before the first call.
    void SetRefresher(BiliTokenRefresher refresher) { _refresher = std::move(refresher); }
    // A refusal of the account: REST codes -101 (not signed in) and -2 (a refused access key), gRPC
    // status 16 (unauthenticated), HTTP 401.
    static bool IsAccountRefusal(const std::exception& error);

    // Runs a call that carries the account's token; when the service refuses the account, renews
    // the token once and runs the call again (building its request anew).
    template <class Call>
    auto WithAccount(Call&& call, const core::CancelToken& token) const -> decltype(call()) {
        const std::string used = AccessKey();
        try {
            return call();
        } catch (const std::exception& error) {
            if (!_refresher || used.empty() || !IsAccountRefusal(error) || !_refresher(used, token)) throw;
        }
        return call();
    }
    std::int64_t NowSeconds() const { return _now(); }
    const std::shared_ptr<IBiliTokenResolver>& Tokens() const { return _tokens; }

    // The query with appkey, ts (and access_key when withToken and signed in) added, sorted by key,
    // escaped, followed by "&sign=" and the MD5 of the text and the secret.
    std::string SignQuery(BiliQuery query, bool withToken) const;
    static std::string Sign(BiliQuery query, const std::string& appSecret);

    // A signed GET (or POST with a form body) to host + path.
    core::HttpRequest CreateRestRequest(const std::string& method, const std::string& host, const std::string& path,
                                        BiliQuery query, bool withToken, bool withCookie) const;

    // Sends the request and reads its envelope with the typed payload. When that read fails, the status
    // part alone is read, so that a failing reply reports the service's code and message whatever its
    // payload holds. Throws BiliException when the code is not 0, core::HttpException, json::JsonError or
    // core::OperationCanceled.
    template <class T>
    typename PayloadOf<T>::type SendRest(core::HttpRequest request, const core::CancelToken& token, bool resultEnvelope = false) const {
        const std::string body = SendText(std::move(request), token);
        if (resultEnvelope) return std::move(ReadEnvelope<BiliResultResponse<T>>(body).Result);
        return std::move(ReadEnvelope<BiliDataResponse<T>>(body).Data);
    }

    // The gRPC body of one message: flag 0, length in big-endian, the message.
    static std::string Frame(const std::string& message);
    // The message of a unary gRPC reply; throws BiliException for a grpc-status other than 0 and
    // BiliGrpcFormatError for a failed HTTP status, an empty or short body or a compressed frame.
    static std::string Unframe(const core::HttpResponse& response);
    // The six metadata headers of every call, in order. Throws BiliWireUnavailable when the wire
    // library cannot be opened.
    core::HttpHeaders GrpcHeaders() const;
    // The functions that write the requests and read the replies; throws BiliWireUnavailable when the
    // wire library cannot be opened.
    const wire::Api& Wire() const { return _wire->Api(); }

    // Calls "package.Service/Method" on the gRPC host with the request message (its bytes, from
    // `request`, asked anew when the call runs again) and reads the reply's message with `read`
    // (false: not a message of its type), renewing the token once when the service refuses the
    // account. Throws BiliWireUnavailable before any request when the wire library cannot be opened.
    void CallGrpc(const std::string& method, const std::function<std::string()>& request,
                  const std::function<bool(std::string_view)>& read, const core::CancelToken& token) const;

    // As CallGrpc, with the reply's message handed to `read` in pieces as they arrive, after `begin`
    // (called again when the call runs again). A failed HTTP status or grpc-status (in the headers or
    // the trailers), a compressed frame or one that is not as long as it says throws as Unframe does;
    // what `read` throws ends the call and propagates.
    void CallGrpcStream(const std::string& method, const std::function<std::string()>& request,
                        const std::function<void()>& begin, const std::function<void(std::string_view)>& read,
                        const core::CancelToken& token) const;

private:
    void CallGrpcOnce(const std::string& method, const std::function<std::string()>& request,
                      const std::function<bool(std::string_view)>& read, const core::CancelToken& token) const;
    std::string SendText(core::HttpRequest request, const core::CancelToken& token) const;
    static void CheckEnvelope(const BiliResponse* envelope);

    template <class Envelope>
    static Envelope ReadEnvelope(const std::string& body) {
        std::optional<Envelope> envelope;
        try {
            envelope = json::Read<std::optional<Envelope>>(body, json::BiliContract);
        } catch (const json::JsonError&) {
            const auto status = json::Read<std::optional<BiliResponse>>(body, json::BiliContract);
            CheckEnvelope(status ? &*status : nullptr);
            throw;
        }
        CheckEnvelope(envelope ? &*envelope : nullptr);
        return std::move(*envelope);
    }
    std::string AccessKey() const;

    std::shared_ptr<core::HttpClient> _http;
    std::function<BiliClientSettings()> _settings;
    std::shared_ptr<IBiliTokenResolver> _tokens;
    std::shared_ptr<IBiliCookiesResolver> _cookies;
    std::function<std::int64_t()> _now;
    BiliTokenRefresher _refresher;
    std::shared_ptr<BiliWireLibrary> _wire;
};

}  // namespace rz::bilibili
