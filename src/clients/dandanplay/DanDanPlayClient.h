#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "clients/dandanplay/DanDanRecords.h"
#include "core/CancelToken.h"
#include "core/HttpClient.h"

namespace rz::dandanplay {

// What every request reads afresh.
struct DanDanPlaySettings {
    std::string CustomEndpoint;  // empty: the signed endpoint
    // The application credentials the service issues; requests to the signed endpoint are signed
    // with them and are not sent without them.
    std::string AppId;
    std::string AppSecret;
    bool WithRelated = true;
    int Language = 0;  // 0 none, 1 simplified, 2 traditional Chinese
    // The signed endpoint, the service's own; empty: DefaultApi.
    std::string ApiAddress;
};

// A request to the signed endpoint without the application credentials: the service refuses those,
// so none is sent.
class NotSignedError : public std::runtime_error {
public:
    NotSignedError() : std::runtime_error("No dandanplay application id and secret are set.") {}
};

// The dandanplay open API: anime search, episodes of an anime, comments of an episode. Requests to
// the signed endpoint (the service's own address, a setting) carry the application id and a
// signature; those to a custom endpoint only a timestamp. Thread-safe.
class DanDanPlayClient {
public:
    static constexpr const char* DefaultApi = "https://api.dandanplay.net/api/v2/";
    using Query = std::vector<std::pair<std::string, std::string>>;

    DanDanPlayClient(std::shared_ptr<core::HttpClient> http, std::function<DanDanPlaySettings()> settings,
                     std::function<std::int64_t()> nowSeconds = {});

    // The request for a path below the base address; throws std::invalid_argument when the base
    // address is not a URL.
    core::HttpRequest CreateRequest(const std::string& path, const Query& query = {}) const;
    // Base64 of SHA-256 over id + timestamp + path + secret.
    static std::string GenerateSignature(const std::string& appId, const std::string& appSecret,
                                         const std::string& path, std::int64_t timestamp);
    // True when requests go to the signed endpoint without credentials (and so are not sent).
    bool IsUnsignedBuiltIn() const;

    // Each throws NotSignedError, core::HttpException (an unsuccessful status among them),
    // core::OperationCanceled or json::JsonError; none for a null body.
    std::optional<DanDanBasicSearchResponse> SearchAnime(const std::string& keyword, const core::CancelToken& token) const;
    std::optional<DanDanBangumiResponse> GetBangumi(const std::string& bangumiId, const core::CancelToken& token) const;
    std::optional<DanDanDanmakuResponse> GetComments(std::int64_t episodeId, const core::CancelToken& token) const;

private:
    static std::string SignedAddress(const DanDanPlaySettings& settings);
    static std::string BaseAddress(const DanDanPlaySettings& settings);
    static bool IsUnsignedBuiltIn(const DanDanPlaySettings& settings);
    core::HttpRequest CreateRequest(const DanDanPlaySettings& settings, const std::string& path, const Query& query) const;
    // Sends with the settings read once for the whole request.
    template <class T>
    std::optional<T> Send(const DanDanPlaySettings& settings, const std::string& path, const Query& query,
                          const core::CancelToken& token) const;

    std::shared_ptr<core::HttpClient> _http;
    std::function<DanDanPlaySettings()> _settings;
    std::function<std::int64_t()> _now;
};

}  // namespace rz::dandanplay
