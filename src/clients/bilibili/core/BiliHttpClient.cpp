#include "clients/bilibili/core/BiliHttpClient.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>

#include <openssl/evp.h>

#include "core/Base64.h"
#include "core/Text.h"
#include "core/Url.h"

namespace rz::bilibili {
namespace {

constexpr std::chrono::seconds RequestTimeout{30};

std::string Md5Hex(std::string_view bytes) {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr) != 1)
        throw std::runtime_error("MD5 digest failed");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int k = 0; k < length; ++k) {
        out += kHex[digest[k] >> 4];
        out += kHex[digest[k] & 0x0F];
    }
    return out;
}

std::string JoinQuery(const BiliQuery& query) {
    std::string text;
    for (const auto& [key, value] : query) {
        if (!text.empty()) text += '&';
        text += core::EscapeDataString(key) + "=" + core::EscapeDataString(value);
    }
    return text;
}

std::string HeaderValue(const std::string& message) {
    std::string text = core::Base64Encode(message);
    while (!text.empty() && text.back() == '=') text.pop_back();
    return text;
}

// grpc-message is percent-encoded.
std::string PercentDecode(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(text[i + 2]))) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::string TrimEndSlash(std::string text) {
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

BiliHttpClient::BiliHttpClient(std::shared_ptr<core::HttpClient> http, std::function<BiliClientSettings()> settings,
                               std::shared_ptr<IBiliTokenResolver> tokens, std::shared_ptr<IBiliCookiesResolver> cookies,
                               std::function<std::int64_t()> nowSeconds, std::shared_ptr<BiliWireLibrary> wire)
    : _http(std::move(http)),
      _settings(std::move(settings)),
      _tokens(std::move(tokens)),
      _cookies(std::move(cookies)),
      _now(std::move(nowSeconds)),
      _wire(wire ? std::move(wire) : BiliWireLibrary::Default()) {
    if (!_now)
        _now = [] {
            using namespace std::chrono;
            return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
        };
}

std::string BiliHttpClient::AccessKey() const {
    if (!_tokens) return {};
    const auto token = _tokens->GetToken();
    return token && token->AccessToken ? *token->AccessToken : std::string();
}

std::string BiliHttpClient::Sign(BiliQuery query, const std::string& appSecret) {
    std::stable_sort(query.begin(), query.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const std::string text = JoinQuery(query);
    return text + "&sign=" + Md5Hex(text + appSecret);
}

std::string BiliHttpClient::SignQuery(BiliQuery query, bool withToken) const {
    const auto settings = _settings();
    query.emplace_back("appkey", settings.AppKey);
    query.emplace_back("ts", std::to_string(_now()));
    if (withToken) {
        const std::string key = AccessKey();
        if (!key.empty()) query.emplace_back("access_key", key);
    }
    return Sign(std::move(query), settings.AppSecret);
}

core::HttpRequest BiliHttpClient::CreateRestRequest(const std::string& method, const std::string& host,
                                                    const std::string& path, BiliQuery query, bool withToken,
                                                    bool withCookie) const {
    const std::string signedQuery = SignQuery(std::move(query), withToken);
    const std::string url = TrimEndSlash(host) + path;
    if (!core::ParseAbsoluteUrl(url)) throw std::invalid_argument("The Bilibili address is not a valid URL.");
    core::HttpRequest request;
    request.Method = method;
    if (method == core::HttpMethod::Post) {
        request.Url = url;
        request.Body = signedQuery;
        request.ContentType = "application/x-www-form-urlencoded";
    } else {
        request.Url = url + "?" + signedQuery;
    }
    request.TotalTimeout = RequestTimeout;
    if (withCookie && _cookies) {
        const std::string cookie = _cookies->GetCookieString();
        if (!cookie.empty()) request.AddHeader("Cookie", cookie);
    }
    return request;
}

std::string BiliHttpClient::SendText(core::HttpRequest request, const core::CancelToken& token) const {
    auto response = _http->Send(std::move(request), token);
    response.EnsureSuccess();
    return std::move(response.Body);
}

void BiliHttpClient::CheckEnvelope(const BiliResponse* envelope) {
    if (!envelope) throw BiliException("The Bilibili reply holds no envelope.", -1);
    if (envelope->Code != 0) throw BiliException(envelope->Message.value_or("Bilibili request failed."), envelope->Code);
}

std::string BiliHttpClient::Frame(const std::string& message) {
    std::string body;
    body.reserve(message.size() + 5);
    const auto length = static_cast<std::uint32_t>(message.size());
    body += '\0';
    for (int shift = 24; shift >= 0; shift -= 8) body += static_cast<char>((length >> shift) & 0xFF);
    body += message;
    return body;
}

namespace {
void CheckGrpcStatus(const core::HttpResponse& response) {
    if (!response.IsSuccessStatusCode())
        throw BiliGrpcFormatError("The gRPC call failed with HTTP status " + std::to_string(response.StatusCode) + ".",
                                  response.StatusCode);
    if (auto status = response.Header("grpc-status"); status && core::Trim(*status) != "0") {
        std::int32_t code = -1;
        try {
            code = std::stoi(*status);
        } catch (const std::exception&) {
        }
        const auto message = response.Header("grpc-message");
        throw BiliException(message ? PercentDecode(*message) : "gRPC status " + *status, code);
    }
}

std::uint32_t FrameLength(std::string_view header) {
    if (static_cast<unsigned char>(header[0]) != 0)
        throw BiliGrpcFormatError("The gRPC reply is compressed or has an unknown frame flag.");
    std::uint32_t length = 0;
    for (int i = 1; i < 5; ++i) length = (length << 8) | static_cast<unsigned char>(header[i]);
    return length;
}
}  // namespace

std::string BiliHttpClient::Unframe(const core::HttpResponse& response) {
    CheckGrpcStatus(response);
    const std::string& body = response.Body;
    if (body.size() < 5) throw BiliGrpcFormatError("The gRPC reply is empty or shorter than its frame header.");
    const auto length = FrameLength(body);
    if (body.size() - 5 != length) throw BiliGrpcFormatError("The gRPC frame length does not match the reply body.");
    return body.substr(5);
}

core::HttpHeaders BiliHttpClient::GrpcHeaders() const {
    core::HttpHeaders headers;
    for (auto& [name, message] : Wire().MetadataMessages(_settings(), AccessKey()))
        headers.emplace_back(std::move(name), HeaderValue(message));
    return headers;
}

bool BiliHttpClient::IsAccountRefusal(const std::exception& error) {
    if (dynamic_cast<const BiliSignInEnded*>(&error)) return false;  // a renewal refused already
    if (const auto* bili = dynamic_cast<const BiliException*>(&error))
        return bili->Code() == -101 || bili->Code() == -2 || bili->Code() == 16;
    if (const auto* http = dynamic_cast<const core::HttpException*>(&error)) return http->StatusCode() == 401;
    if (const auto* grpc = dynamic_cast<const BiliGrpcFormatError*>(&error)) return grpc->StatusCode() == 401;
    return false;
}

void BiliHttpClient::CallGrpc(const std::string& method, const std::function<std::string()>& request,
                              const std::function<bool(std::string_view)>& read, const core::CancelToken& token) const {
    WithAccount([&] { CallGrpcOnce(method, request, read, token); }, token);
}

void BiliHttpClient::CallGrpcOnce(const std::string& method, const std::function<std::string()>& request,
                                  const std::function<bool(std::string_view)>& read,
                                  const core::CancelToken& token) const {
    const std::string url = TrimEndSlash(_settings().GrpcHost) + "/" + method;
    if (!core::ParseAbsoluteUrl(url)) throw std::invalid_argument("The Bilibili gRPC address is not a valid URL.");
    auto http = core::HttpRequest::Post(url, Frame(request()), "application/grpc");
    http.TotalTimeout = RequestTimeout;
    for (auto& [name, value] : GrpcHeaders()) http.AddHeader(name, value);
    const auto response = _http->Send(std::move(http), token);
    if (!read(Unframe(response))) throw BiliGrpcFormatError("The gRPC reply of " + method + " cannot be parsed.");
}

void BiliHttpClient::CallGrpcStream(const std::string& method, const std::function<std::string()>& request,
                                    const std::function<void()>& begin,
                                    const std::function<void(std::string_view)>& read,
                                    const core::CancelToken& token) const {
    WithAccount(
        [&] {
            const std::string url = TrimEndSlash(_settings().GrpcHost) + "/" + method;
            if (!core::ParseAbsoluteUrl(url)) throw std::invalid_argument("The Bilibili gRPC address is not a valid URL.");
            auto http = core::HttpRequest::Post(url, Frame(request()), "application/grpc");
            http.TotalTimeout = RequestTimeout;
            for (auto& [name, value] : GrpcHeaders()) http.AddHeader(name, value);
            begin();
            // A failed reply's body is kept and read as Unframe reads it; a good one streams.
            bool streamed = false;
            std::string header;
            std::uint64_t expected = 0, received = 0;
            http.BodySinkFor = [&](const core::HttpResponse& head) {
                const auto status = head.Header("grpc-status");
                streamed = head.IsSuccessStatusCode() && (!status || core::Trim(*status) == "0");
                return streamed;
            };
            http.BodySink = [&](std::string_view chunk) {
                if (header.size() < 5) {
                    const auto take = std::min(chunk.size(), 5 - header.size());
                    header.append(chunk.substr(0, take));
                    chunk.remove_prefix(take);
                    if (header.size() < 5) return;
                    expected = FrameLength(header);
                }
                if (chunk.empty()) return;
                if (received + chunk.size() > expected)
                    throw BiliGrpcFormatError("The gRPC frame length does not match the reply body.");
                received += chunk.size();
                read(chunk);
            };
            const auto response = _http->Send(std::move(http), token);
            if (!streamed) {
                read(Unframe(response));
                return;
            }
            CheckGrpcStatus(response);
            if (header.size() < 5) throw BiliGrpcFormatError("The gRPC reply is empty or shorter than its frame header.");
            if (received != expected) throw BiliGrpcFormatError("The gRPC frame length does not match the reply body.");
        },
        token);
}

}  // namespace rz::bilibili
