#pragma once

// Typed requests of the Jellyfin server REST API, generation 10.9/10.10 (the routes /Items/{id}?userId=,
// /UserViews, /UserItems/Resume, /UserPlayedItems/{id}, /UserFavoriteItems/{id}). Operations are named
// after the server's operation ids, block until the reply is read, may be called from any thread and
// take an optional CancelToken. A reply with an error status throws core::HttpException carrying the
// status; a reply that does not read as the expected record throws json::JsonError; an empty reply
// body (or JSON null) gives no value.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "clients/jellyfin/JellyfinQueries.h"
#include "core/CancelToken.h"
#include "core/HttpClient.h"
#include "core/json/Guid.h"

namespace rz::jellyfin {

struct AuthenticateUserByName;
struct AuthenticationResult;
struct BaseItemDto;
struct BaseItemDtoQueryResult;
struct ItemCounts;
struct PlaybackInfoDto;
struct PlaybackInfoResponse;
struct PlaybackProgressInfo;
struct PlaybackStartInfo;
struct PlaybackStopInfo;
struct SystemInfo;
struct UserDto;
struct UserItemDataDto;

// Who is calling: sent in the Authorization header of every request.
struct ClientIdentity {
    std::string Client;    // program name
    std::string Device;    // computer name
    std::string DeviceId;  // stable machine id
    std::string Version;   // program version
};

// The value of the Authorization header: MediaBrowser Client="…", Device="…", DeviceId="…",
// Version="…" and, with a token, Token="…". Characters that would end a value or a header (quotes,
// commas, control characters), '%', '+' and non-ASCII bytes are percent-encoded; the server decodes them.
std::string AuthorizationHeaderValue(const ClientIdentity& identity, const std::optional<std::string>& token);

struct JellyfinClientOptions {
    // Base address of the server, e.g. "https://media.example:8920/jellyfin"; trailing '/' are dropped.
    std::string ServerUrl;
    ClientIdentity Identity;
    // Token of an earlier sign-in, reused as it is.
    std::optional<std::string> AccessToken;
    // When set, a request refused with 401 triggers one sign-in with these credentials and is sent
    // once more with the new token.
    std::optional<std::string> UserName;
    std::optional<std::string> Password;
    // Called after every sign-in made by SignIn (also the one after a 401) with its reply, so the owner
    // can store the new token. Runs on the calling thread, after the client took the token.
    std::function<void(const AuthenticationResult&)> SignedIn;
    // Time of a whole request and size of a reply; exceeding either fails the request.
    core::HttpApiLimits Limits;
};

class JellyfinClient {
public:
    // The HTTP client may be shared; without one the client makes its own.
    explicit JellyfinClient(JellyfinClientOptions options, std::shared_ptr<core::HttpClient> http = nullptr);
    ~JellyfinClient();
    JellyfinClient(const JellyfinClient&) = delete;
    JellyfinClient& operator=(const JellyfinClient&) = delete;

    const std::string& ServerUrl() const { return _serverUrl; }
    const ClientIdentity& Identity() const { return _options.Identity; }
    // "<Client>/<Version>", sent as User-Agent.
    std::string UserAgent() const;
    std::optional<std::string> AccessToken() const;
    void SetAccessToken(std::optional<std::string> token);

    // Signs in with the configured user name and password, takes the new token and reports it through
    // SignedIn. Throws when no credentials are configured, when the server refuses, and (runtime_error)
    // when the reply holds no access token.
    AuthenticationResult SignIn(const core::CancelToken& cancel = {});

    // ---- Sign-in and server ----
    // POST /Users/AuthenticateByName. Only sends the request: the token is not taken.
    std::optional<AuthenticationResult> AuthenticateUserByName(const jellyfin::AuthenticateUserByName& body,
                                                               const core::CancelToken& cancel = {});
    // GET /System/Info; a time-out limits this request alone.
    std::optional<SystemInfo> GetSystemInfo(const core::CancelToken& cancel = {},
                                            std::optional<std::chrono::milliseconds> timeout = std::nullopt);
    // GET /Users/{userId}
    std::optional<UserDto> GetUserById(const json::Guid& userId, const core::CancelToken& cancel = {});

    // ---- Library ----
    // GET /UserViews
    std::optional<BaseItemDtoQueryResult> GetUserViews(const GetUserViewsQuery& query,
                                                       const core::CancelToken& cancel = {});
    // GET /Items
    std::optional<BaseItemDtoQueryResult> GetItems(const GetItemsQuery& query, const core::CancelToken& cancel = {});
    // GET /Items/{itemId}?userId=
    std::optional<BaseItemDto> GetItem(const json::Guid& itemId, const std::optional<json::Guid>& userId,
                                       const core::CancelToken& cancel = {});
    // GET /Items/Latest (a plain list)
    std::optional<std::vector<BaseItemDto>> GetLatestMedia(const GetLatestMediaQuery& query,
                                                           const core::CancelToken& cancel = {});
    // GET /UserItems/Resume
    std::optional<BaseItemDtoQueryResult> GetResumeItems(const GetResumeItemsQuery& query,
                                                         const core::CancelToken& cancel = {});
    // GET /Shows/NextUp
    std::optional<BaseItemDtoQueryResult> GetNextUp(const GetNextUpQuery& query, const core::CancelToken& cancel = {});
    // GET /Shows/{seriesId}/Seasons
    std::optional<BaseItemDtoQueryResult> GetSeasons(const json::Guid& seriesId, const GetSeasonsQuery& query,
                                                     const core::CancelToken& cancel = {});
    // GET /Shows/{seriesId}/Episodes
    std::optional<BaseItemDtoQueryResult> GetEpisodes(const json::Guid& seriesId, const GetEpisodesQuery& query,
                                                      const core::CancelToken& cancel = {});
    // GET /Items/{itemId}/Similar
    std::optional<BaseItemDtoQueryResult> GetSimilarItems(const json::Guid& itemId, const GetSimilarItemsQuery& query,
                                                          const core::CancelToken& cancel = {});
    // GET /Genres
    std::optional<BaseItemDtoQueryResult> GetGenres(const GetGenresQuery& query, const core::CancelToken& cancel = {});
    // GET /Persons
    std::optional<BaseItemDtoQueryResult> GetPersons(const GetPersonsQuery& query,
                                                     const core::CancelToken& cancel = {});
    // GET /Items/Counts?userId=
    std::optional<ItemCounts> GetItemCounts(const std::optional<json::Guid>& userId,
                                            const core::CancelToken& cancel = {});

    // ---- Marks (the reply is the item's new user data) ----
    // POST /UserPlayedItems/{itemId}?userId=
    std::optional<UserItemDataDto> MarkPlayedItem(const json::Guid& itemId, const std::optional<json::Guid>& userId,
                                                  const core::CancelToken& cancel = {});
    // DELETE /UserPlayedItems/{itemId}?userId=
    std::optional<UserItemDataDto> MarkUnplayedItem(const json::Guid& itemId, const std::optional<json::Guid>& userId,
                                                    const core::CancelToken& cancel = {});
    // POST /UserFavoriteItems/{itemId}?userId=
    std::optional<UserItemDataDto> MarkFavoriteItem(const json::Guid& itemId, const std::optional<json::Guid>& userId,
                                                    const core::CancelToken& cancel = {});
    // DELETE /UserFavoriteItems/{itemId}?userId=
    std::optional<UserItemDataDto> UnmarkFavoriteItem(const json::Guid& itemId,
                                                      const std::optional<json::Guid>& userId,
                                                      const core::CancelToken& cancel = {});

    // ---- Playback ----
    // POST /Items/{itemId}/PlaybackInfo
    std::optional<PlaybackInfoResponse> GetPostedPlaybackInfo(const json::Guid& itemId, const PlaybackInfoDto& body,
                                                              const core::CancelToken& cancel = {});
    // POST /Sessions/Playing
    void ReportPlaybackStart(const PlaybackStartInfo& body, const core::CancelToken& cancel = {});
    // POST /Sessions/Playing/Progress
    void ReportPlaybackProgress(const PlaybackProgressInfo& body, const core::CancelToken& cancel = {});
    // POST /Sessions/Playing/Stopped
    void ReportPlaybackStopped(const PlaybackStopInfo& body, const core::CancelToken& cancel = {});

private:
    struct Call;
    core::HttpResponse Send(const Call& call, const core::CancelToken& cancel);
    core::HttpResponse SendOnce(const Call& call, const std::optional<std::string>& token,
                                const core::CancelToken& cancel);
    void RenewToken(const std::optional<std::string>& refused, const core::CancelToken& cancel);

    JellyfinClientOptions _options;
    std::string _serverUrl;
    std::shared_ptr<core::HttpClient> _http;
    mutable std::mutex _tokenMutex;
    std::optional<std::string> _token;
    std::mutex _signInMutex;
};

}  // namespace rz::jellyfin
