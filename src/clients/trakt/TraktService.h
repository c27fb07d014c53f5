#pragma once

// The Trakt REST client: device-code sign-in, token refresh and revocation, the user's settings,
// look-ups by outside ids, seasons and their episodes, and the user's watch history. Calls block
// until the whole reply is read and may come from any thread. A reply status outside 200-299 throws
// core::HttpException; a reply that does not read throws json::JsonError; a reply of JSON null
// throws std::runtime_error "Failed to deserialize Trakt response.". Nothing is retried and nothing
// is logged.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "clients/trakt/TraktRecords.h"
#include "core/CancelToken.h"
#include "core/HttpClient.h"

namespace rz::trakt {

// What every request reads afresh.
struct TraktSettings {
    std::string BaseUrl;  // e.g. "https://api.trakt.tv"; trailing '/' are dropped
    std::string ClientId;
    std::string ClientSecret;
    std::string UserAgent;  // no User-Agent header when empty
    core::HttpApiLimits Limits;
};

// The tokens of a sign-in; ExpiresAt in Unix seconds.
struct TraktTokens {
    std::string AccessToken;
    std::string RefreshToken;
    std::int64_t ExpiresAt = 0;
};

// Where the tokens live between runs. Calls come from the service's callers' threads, one at a time.
class ITraktTokenStore {
public:
    virtual ~ITraktTokenStore() = default;
    virtual TraktTokens Load() = 0;
    virtual void Save(const TraktTokens& tokens) = 0;
    virtual void Clear() = 0;
};

// No usable sign-in: no access token, or one that expired or was refused and could not be refreshed
// (the stored tokens are then gone: the user is signed out).
class TraktNotAuthorized : public std::runtime_error {
public:
    explicit TraktNotAuthorized(bool refreshFailed = false)
        : std::runtime_error("Trakt token is not valid. Please authorize first."), _refreshFailed(refreshFailed) {}
    bool RefreshFailed() const noexcept { return _refreshFailed; }

private:
    bool _refreshFailed;
};

// The answer to one poll of the device-code sign-in.
enum class TraktDevicePoll {
    Approved,  // the tokens are stored
    Pending,   // the user has not answered yet
    SlowDown,  // polled too often: wait longer
    Expired,   // the code expired
    Denied,    // the user refused
    Invalid,   // the code is unknown or was used already
};

// The slug of the user's history requests: the "slug" id, else the user name in lower case.
std::string UserSlugOf(const TraktUserProfile& user);

// The watch time of an added history entry: UTC, seven fraction digits, "+00:00".
std::string WatchedAtText(const json::DateTimeOffset& time);

namespace detail {
template <class T>
T ReadReply(core::HttpResponse response) {
    response.EnsureSuccess();
    auto value = json::Read<std::optional<T>>(response.Body, json::AppContract);
    if (!value) throw std::runtime_error("Failed to deserialize Trakt response.");
    return std::move(*value);
}
}  // namespace detail

class TraktService {
public:
    // Seconds before the expiry at which a token is refreshed.
    static constexpr std::int64_t RefreshMargin = 300;
    // The redirect address of an application without a browser redirect (sent with a refresh).
    static constexpr const char* OutOfBandRedirect = "urn:ietf:wg:oauth:2.0:oob";
    // Entries asked per page of the history, and the most pages read.
    static constexpr int HistoryPageSize = 100;
    static constexpr int MaxHistoryPages = 50;

    TraktService(std::function<TraktSettings()> settings, std::shared_ptr<ITraktTokenStore> tokens,
                 std::shared_ptr<core::HttpClient> http = nullptr, std::function<std::int64_t()> nowSeconds = {});

    // Whether the base address, client id and secret are set.
    bool IsConfigured() const;
    // Whether an access token is stored (it may have expired).
    bool IsSignedIn() const;

    // Sends the request as built, adding the service's headers, and reads the body as T.
    template <class T>
    T SendRequest(core::HttpRequest request, const core::CancelToken& cancel) const;

    // ---- Sign-in
    // POST /oauth/device/code
    TraktDeviceCodeResponse RequestDeviceCode(const core::CancelToken& cancel = {});
    // POST /oauth/device/token; on approval the new tokens are stored. Another status throws.
    TraktDevicePoll PollDeviceToken(const std::string& deviceCode, const core::CancelToken& cancel = {});
    // POST /oauth/token with the stored refresh token. The new tokens are stored; when the service
    // refuses (a 4xx status) or answers without usable tokens, the stored tokens are removed and
    // TraktNotAuthorized(true) is thrown. A transport failure or a server error keeps them.
    void RefreshToken(const core::CancelToken& cancel = {});
    // POST /oauth/revoke for the stored token when there is one, then forgets the tokens, also
    // when the revocation fails (which is rethrown).
    void SignOut(const core::CancelToken& cancel = {});

    // Called after the service forgot a sign-in that Trakt refused, on the thread of the call that
    // found out, with the token lock held: a handler only hands the news on, it never calls the service.
    void AddSignedOutHandler(std::function<void()> handler);

    // ---- Reading operations: each checks the stored token first (refreshing one that expires).
    // A reply of 401 refreshes the sign-in once and sends the request again; when the refresh is
    // refused, or the new token is refused too, the tokens are forgotten and TraktNotAuthorized(true)
    // is thrown.
    // GET /users/settings
    TraktUserSettingsResponse GetUserProfile(const core::CancelToken& cancel = {});
    // GET /search/{idType}/{id}?type={mediaType}
    std::vector<TraktIdLookupData> IdLookUp(const std::string& id, const std::string& idType,
                                            const std::string& mediaType, const core::CancelToken& cancel = {});
    // GET /shows/{showId}/seasons/{season}/info
    TraktSeasonResponse GetSeason(const std::string& showId, int season, const core::CancelToken& cancel = {});
    // GET /shows/{showId}/seasons/{season}
    std::vector<TraktEpisode> GetSeasonEpisodes(const std::string& showId, int season,
                                                const core::CancelToken& cancel = {});
    // GET /users/{slug}/history/{mediaType}s/{traktId}?page=&limit=, every page the reply's
    // X-Pagination-Page-Count announces (at most MaxHistoryPages).
    std::vector<TraktHistoryItem> GetWatchedHistory(const std::string& slug, const std::string& mediaType,
                                                    const std::string& traktId, const core::CancelToken& cancel = {});
    // POST /sync/history with the entries in the list of the media type ("movie", "episode",
    // "season" or "show"; another throws std::invalid_argument).
    void AddWatchedHistory(std::vector<TraktSearchIdData> entries, const std::string& mediaType,
                           const core::CancelToken& cancel = {});

private:
    TraktSettings CurrentSettings() const;
    core::HttpRequest NewRequest(const TraktSettings& settings, const char* method, const std::string& path) const;
    core::HttpRequest JsonRequest(const TraktSettings& settings, const std::string& path, std::string body) const;
    core::HttpResponse Send(core::HttpRequest request, const core::CancelToken& cancel) const;
    // Sends the request `build` makes for a bearer token, as the reading operations say.
    core::HttpResponse SendAuthorized(const std::function<core::HttpRequest(const std::string& token)>& build,
                                      const core::CancelToken& cancel);
    // A GET of the path (and query) through SendAuthorized; with T, its body read as T.
    core::HttpResponse GetAuthorized(const std::string& target, const core::CancelToken& cancel);
    template <class T>
    T GetAuthorized(const std::string& target, const core::CancelToken& cancel) {
        return detail::ReadReply<T>(GetAuthorized(target, cancel));
    }
    // Forgets the tokens and tells the handlers (token lock held).
    void SignedOutLocked();
    std::string ValidAccessToken(const core::CancelToken& cancel);
    // Stores the tokens of an answer; false, storing nothing, when the answer lacks them.
    bool StoreTokens(const TraktAuthResponse& answer);
    void RefreshLocked(const TraktTokens& tokens, const core::CancelToken& cancel);

    std::function<TraktSettings()> _settings;
    std::shared_ptr<ITraktTokenStore> _tokens;
    std::shared_ptr<core::HttpClient> _http;
    std::function<std::int64_t()> _now;
    // One refresh at a time: a refresh token works once.
    std::mutex _tokenMutex;
    std::vector<std::function<void()>> _signedOutHandlers;  // guarded by _tokenMutex
};

template <class T>
T TraktService::SendRequest(core::HttpRequest request, const core::CancelToken& cancel) const {
    return detail::ReadReply<T>(Send(std::move(request), cancel));
}


}  // namespace rz::trakt
