#include "clients/dandanplay/DanDanPlayClient.h"

#include <chrono>
#include <stdexcept>

#include "core/Base64.h"
#include "core/Text.h"
#include "core/Url.h"

namespace rz::dandanplay {
namespace {

constexpr std::chrono::seconds RequestTimeout{30};

std::string TrimEnd(std::string text, char c) {
    while (!text.empty() && text.back() == c) text.pop_back();
    return text;
}

std::string HexToBytes(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

}  // namespace

DanDanPlayClient::DanDanPlayClient(std::shared_ptr<core::HttpClient> http, std::function<DanDanPlaySettings()> settings,
                                   std::function<std::int64_t()> nowSeconds)
    : _http(std::move(http)), _settings(std::move(settings)), _now(std::move(nowSeconds)) {
    if (!_now)
        _now = [] {
            using namespace std::chrono;
            return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
        };
}

std::string DanDanPlayClient::SignedAddress(const DanDanPlaySettings& settings) {
    return settings.ApiAddress.empty() ? DefaultApi : settings.ApiAddress;
}

std::string DanDanPlayClient::BaseAddress(const DanDanPlaySettings& settings) {
    std::string base = settings.CustomEndpoint.empty() ? SignedAddress(settings) : settings.CustomEndpoint;
    if (base.size() < 4 || !core::StartsWithIgnoreCaseAscii(base, "http")) base = "http://" + base;
    return base;
}

bool DanDanPlayClient::IsUnsignedBuiltIn() const { return IsUnsignedBuiltIn(_settings()); }

bool DanDanPlayClient::IsUnsignedBuiltIn(const DanDanPlaySettings& settings) {
    return TrimEnd(BaseAddress(settings), '/') == TrimEnd(SignedAddress(settings), '/') &&
           (settings.AppId.empty() || settings.AppSecret.empty());
}

std::string DanDanPlayClient::GenerateSignature(const std::string& appId, const std::string& appSecret,
                                                const std::string& path, std::int64_t timestamp) {
    return core::Base64Encode(HexToBytes(core::Sha256Hex(appId + std::to_string(timestamp) + path + appSecret)));
}

core::HttpRequest DanDanPlayClient::CreateRequest(const std::string& path, const Query& query) const {
    return CreateRequest(_settings(), path, query);
}

core::HttpRequest DanDanPlayClient::CreateRequest(const DanDanPlaySettings& settings, const std::string& path,
                                                  const Query& query) const {
    std::string queryText;
    for (const auto& [key, value] : query) queryText += (queryText.empty() ? "?" : "&") + key + "=" + core::EscapeDataString(value);
    const std::string base = BaseAddress(settings);
    std::string relative = path;
    relative.erase(0, relative.find_first_not_of('/') == std::string::npos ? relative.size() : relative.find_first_not_of('/'));
    const std::string url = TrimEnd(base, '/') + "/" + relative;
    const auto parts = core::ParseAbsoluteUrl(url);
    if (!parts || parts->Host.empty() || url.find_first_of(" \t\r\n") != std::string::npos)
        throw std::invalid_argument("The dandanplay address is not a valid URL.");

    auto request = core::HttpRequest::Get(url + queryText);
    request.TotalTimeout = RequestTimeout;
    const std::int64_t timestamp = _now();
    request.AddHeader("X-Timestamp", std::to_string(timestamp));
    if (TrimEnd(base, '/') != TrimEnd(SignedAddress(settings), '/')) return request;
    if (settings.AppId.empty() || settings.AppSecret.empty()) return request;  // nothing to sign with
    request.AddHeader("X-AppId", settings.AppId);
    request.AddHeader("X-Signature", GenerateSignature(settings.AppId, settings.AppSecret,
                                                       core::EscapeUrlPath(parts->Path.empty() ? "/" : parts->Path), timestamp));
    return request;
}

template <class T>
std::optional<T> DanDanPlayClient::Send(const DanDanPlaySettings& settings, const std::string& path, const Query& query,
                                        const core::CancelToken& token) const {
    if (IsUnsignedBuiltIn(settings)) throw NotSignedError();
    auto response = _http->Send(CreateRequest(settings, path, query), token);
    response.EnsureSuccess();
    auto value = json::Read<std::optional<T>>(response.Body, json::AppContract);
    if (!value) return std::nullopt;
    return std::move(*value);
}

std::optional<DanDanBasicSearchResponse> DanDanPlayClient::SearchAnime(const std::string& keyword,
                                                                       const core::CancelToken& token) const {
    return Send<DanDanBasicSearchResponse>(_settings(), "/search/anime", {{"keyword", keyword}}, token);
}

std::optional<DanDanBangumiResponse> DanDanPlayClient::GetBangumi(const std::string& bangumiId,
                                                                  const core::CancelToken& token) const {
    return Send<DanDanBangumiResponse>(_settings(), "/bangumi/" + core::EscapeUrlSegment(bangumiId), {}, token);
}

std::optional<DanDanDanmakuResponse> DanDanPlayClient::GetComments(std::int64_t episodeId,
                                                                   const core::CancelToken& token) const {
    const auto settings = _settings();
    return Send<DanDanDanmakuResponse>(settings, "/comment/" + std::to_string(episodeId),
                                       {{"from", "0"},
                                        {"withRelated", settings.WithRelated ? "true" : "false"},
                                        {"chConvert", std::to_string(settings.Language)}},
                                       token);
}

}  // namespace rz::dandanplay
