/*
 * Talks to the Trakt web API: signs a user in by device code, keeps the tokens fresh, and reads or
 * adds watched history. Reads and history additions go through SendAuthorized, which takes a token
 * from ValidAccessToken and tries once more after a 401. The tokens live in the store, and
 * _tokenMutex guards the sequence of loading, renewing and saving them; StoreTokens and the
 * methods ending in Locked expect the caller to hold it. Settings are fetched anew through
 * CurrentSettings, so a change takes effect without a new service object.
 */
#include "clients/trakt/TraktService.h"

#include <chrono>
#include <cstdio>
#include <limits>
#include <utility>

#include "core/Text.h"
#include "core/Url.h"

namespace rz::trakt {
namespace {

constexpr const char* kJson = "application/json";

// A path segment from outside input: escaped so it can never name another path.
std::string Segment(const std::string& text) {
    return core::EscapeUrlSegment(text);
}

// Drops the null entries of a JSON array and moves the others out in their order. Reading into
// optionals first lets one null entry pass without failing the whole list.
template <class T>
std::vector<T> Present(std::vector<std::optional<T>> list) {
    std::vector<T> out;
    out.reserve(list.size());
    for (auto& item : list)
        if (item) out.push_back(std::move(*item));
    return out;
}

std::int64_t SystemNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// The slug names the user in request paths. Three things can be missing: the key, its value, or
// any text in it; each leads to the lower-cased user name, and without that to an empty string.
std::string UserSlugOf(const TraktUserProfile& user) {
    if (user.Ids)
        if (const auto* slug = user.Ids->Find("slug"); slug && *slug && !(*slug)->empty()) return **slug;
    return core::ToLowerAscii(user.UserName.value_or(""));
}

// Formats a time in UTC with exactly seven fraction digits: 20:15:30.5 at +02:00 ends in
// T18:15:30.5000000+00:00.
std::string WatchedAtText(const json::DateTimeOffset& time) {
    const auto utc = time.ToOffset(0);
    // The first 19 characters stop before any fraction or offset, which are added again below in a
    // fixed form.
    const auto seconds = utc.ToIso().substr(0, 19);  // yyyy-MM-ddTHH:mm:ss
    char fraction[16];
    // The zero padding matters: without it 500 ticks would read as .500, half a second, instead of
    // .0000500.
    std::snprintf(fraction, sizeof(fraction), ".%07lld",
                  static_cast<long long>(utc.Ticks % json::DateTimeOffset::TicksPerSecond));
    return seconds + fraction + "+00:00";
}

// A null http or an empty nowSeconds gets a default, the latter the system clock. settings and
// tokens have no default and are used unchecked, so both must be given.
TraktService::TraktService(std::function<TraktSettings()> settings, std::shared_ptr<ITraktTokenStore> tokens,
                           std::shared_ptr<core::HttpClient> http, std::function<std::int64_t()> nowSeconds)
    : _settings(std::move(settings)),
      _tokens(std::move(tokens)),
      _http(http ? std::move(http) : core::HttpClient::Create()),
      _now(nowSeconds ? std::move(nowSeconds) : std::function<std::int64_t()>(&SystemNow)) {}

TraktSettings TraktService::CurrentSettings() const {
    auto settings = _settings();
    // Request paths begin with a slash, so trailing ones are removed here: an address ending in
    // "/api//" ends in "/api" and joins "/users/settings" with a single slash. Blank text becomes
    // empty and counts as not set.
    settings.BaseUrl = std::string(core::Trim(settings.BaseUrl));
    while (!settings.BaseUrl.empty() && settings.BaseUrl.back() == '/') settings.BaseUrl.pop_back();
    return settings;
}

bool TraktService::IsConfigured() const {
    auto settings = CurrentSettings();
    return !settings.BaseUrl.empty() && !settings.ClientId.empty() && !settings.ClientSecret.empty();
}

// Looks only at whether a token is stored. An expired one still counts, since it is renewed at the
// next authorized request.
bool TraktService::IsSignedIn() const {
    return !_tokens->Load().AccessToken.empty();
}

core::HttpRequest TraktService::NewRequest(const TraktSettings& settings, const char* method,
                                           const std::string& path) const {
    if (settings.BaseUrl.empty()) throw std::runtime_error("The Trakt API address is not set.");
    core::HttpRequest request;
    request.Method = method;
    request.Url = settings.BaseUrl + path;
    request.TotalTimeout = settings.Limits.TotalTimeout;
    request.MaxBodySize = settings.Limits.MaxBodySize;
    // A redirect is not followed, so the tokens and the client secret in a request are not carried
    // on to another address.
    request.FollowRedirects = false;
    return request;
}

core::HttpRequest TraktService::JsonRequest(const TraktSettings& settings, const std::string& path,
                                            std::string body) const {
    auto request = NewRequest(settings, core::HttpMethod::Post, path);
    request.Body = std::move(body);
    request.ContentType = kJson;
    return request;
}

// Adds the headers common to all requests and returns the response whatever its status; judging it
// is left to the caller. The Authorization header is added beforehand by those who need it.
core::HttpResponse TraktService::Send(core::HttpRequest request, const core::CancelToken& cancel) const {
    auto settings = CurrentSettings();
    request.AddHeader("trakt-api-version", "2");
    request.AddHeader("trakt-api-key", settings.ClientId);
    request.AddHeader("Accept", kJson);
    if (!settings.UserAgent.empty()) request.AddHeader("User-Agent", settings.UserAgent);
    return _http->Send(std::move(request), cancel);
}

// ---- Sign-in

TraktDeviceCodeResponse TraktService::RequestDeviceCode(const core::CancelToken& cancel) {
    auto settings = CurrentSettings();
    TraktDeviceCodeRequest body;
    body.ClientId = settings.ClientId;
    return SendRequest<TraktDeviceCodeResponse>(
        JsonRequest(settings, "/oauth/device/code", json::Write(body, json::AppContract)), cancel);
}

// Asks once; the caller repeats the call at the interval given with the device code. The expected
// refusals come back as results, so the caller can tell whether to go on, slow down or stop, while
// other failures throw.
TraktDevicePoll TraktService::PollDeviceToken(const std::string& deviceCode, const core::CancelToken& cancel) {
    auto settings = CurrentSettings();
    TraktDeviceTokenRequest body;
    body.Code = deviceCode;
    body.ClientId = settings.ClientId;
    body.ClientSecret = settings.ClientSecret;
    auto response = Send(JsonRequest(settings, "/oauth/device/token", json::Write(body, json::AppContract)), cancel);
    switch (response.StatusCode) {
        case 400:
            return TraktDevicePoll::Pending;
        case 404:
        case 409:
            return TraktDevicePoll::Invalid;
        case 410:
            return TraktDevicePoll::Expired;
        case 418:
            return TraktDevicePoll::Denied;
        case 429:
            return TraktDevicePoll::SlowDown;
        default:
            break;
    }
    response.EnsureSuccess();
    auto answer = json::Read<std::optional<TraktAuthResponse>>(response.Body, json::AppContract);
    if (!answer) throw std::runtime_error("Failed to deserialize Trakt response.");
    // Taken only after the answer is in, so waiting for the network does not hold up other users
    // of the tokens.
    std::lock_guard lock(_tokenMutex);
    if (!StoreTokens(*answer)) throw std::runtime_error("The Trakt token answer holds no tokens.");
    return TraktDevicePoll::Approved;
}

// Saves the pair only if both tokens are present; otherwise returns false and leaves the store as
// it was. The caller holds _tokenMutex.
bool TraktService::StoreTokens(const TraktAuthResponse& answer) {
    if (!answer.AccessToken || answer.AccessToken->empty() || !answer.RefreshToken || answer.RefreshToken->empty())
        return false;
    TraktTokens tokens;
    tokens.AccessToken = *answer.AccessToken;
    tokens.RefreshToken = *answer.RefreshToken;
    const auto now = _now();
    const auto lifetime = LifetimeSeconds(answer.ExpiresIn);
    // A creation time so late that its expiry would overflow is not believed: the token is renewed
    // at its next use.
    constexpr auto latest = std::numeric_limits<std::int64_t>::max() - MaxLifetimeSeconds;
    // With a lifetime of 7200, a CreateAt of 1000 gives 8200; a CreateAt of 0 at local time 5000
    // gives 12200, counted from now.
    tokens.ExpiresAt = answer.CreateAt <= 0       ? now + lifetime
                       : answer.CreateAt > latest ? now
                                                  : answer.CreateAt + lifetime;
    _tokens->Save(tokens);
    return true;
}

// Renews at once, however long the current token would still last.
void TraktService::RefreshToken(const core::CancelToken& cancel) {
    std::lock_guard lock(_tokenMutex);
    RefreshLocked(_tokens->Load(), cancel);
}

// Runs with _tokenMutex held through the request, so parallel callers wait and then find the new
// tokens. It returns only after a new pair is saved; a refusal or an unusable answer signs the
// user out and throws.
void TraktService::RefreshLocked(const TraktTokens& tokens, const core::CancelToken& cancel) {
    if (tokens.RefreshToken.empty()) {
        SignedOutLocked();
        throw TraktNotAuthorized(true);
    }
    auto settings = CurrentSettings();
    TraktRefreshTokenRequest body;
    body.RefreshToken = tokens.RefreshToken;
    body.ClientId = settings.ClientId;
    body.ClientSecret = settings.ClientSecret;
    body.RedirectUri = OutOfBandRedirect;
    body.GrantType = "refresh_token";
    // A transport failure, a cancellation or a server error keeps the tokens for a later try.
    auto response = Send(JsonRequest(settings, "/oauth/token", json::Write(body, json::AppContract)), cancel);
    std::optional<TraktAuthResponse> answer;
    // A status from 400 to 499 leaves answer empty and so ends in the sign-out below. With a 503,
    // EnsureSuccess throws first and the stored tokens stay.
    if (response.StatusCode < 400 || response.StatusCode > 499) {
        response.EnsureSuccess();
        try {
            answer = json::Read<std::optional<TraktAuthResponse>>(response.Body, json::AppContract);
        } catch (const json::JsonError&) {
            // An unreadable body counts as no answer: the new tokens are lost and the old refresh
            // token may already be spent.
            answer.reset();
        }
    }
    if (!answer || !StoreTokens(*answer)) {
        SignedOutLocked();
        throw TraktNotAuthorized(true);
    }
}

// The handlers run after the store is cleared and with _tokenMutex still held, so a handler must
// not call a method that takes this mutex.
void TraktService::SignedOutLocked() {
    _tokens->Clear();
    for (const auto& handler : _signedOutHandlers) handler();
}

void TraktService::AddSignedOutHandler(std::function<void()> handler) {
    // The same lock covers the walk through the list in SignedOutLocked, so the list cannot grow
    // during it.
    std::lock_guard lock(_tokenMutex);
    _signedOutHandlers.push_back(std::move(handler));
}

// Signs out locally first, then asks the service to revoke the token. The signed-out handlers are
// not called here.
void TraktService::SignOut(const core::CancelToken& cancel) {
    auto settings = CurrentSettings();
    std::lock_guard lock(_tokenMutex);
    auto tokens = _tokens->Load();
    // Cleared before the request, so the user is signed out here even if the revocation fails and
    // throws.
    _tokens->Clear();
    if (tokens.AccessToken.empty() || settings.BaseUrl.empty()) return;
    TraktRevokeTokenRequest body;
    body.Token = tokens.AccessToken;
    body.ClientId = settings.ClientId;
    body.ClientSecret = settings.ClientSecret;
    Send(JsonRequest(settings, "/oauth/revoke", json::Write(body, json::AppContract)), cancel).EnsureSuccess();
}

// ---- Reading operations

std::string TraktService::ValidAccessToken(const core::CancelToken& cancel) {
    // Check and renewal share one lock, so of several callers with an expiring token one renews it
    // and the others find the result.
    std::lock_guard lock(_tokenMutex);
    auto tokens = _tokens->Load();
    if (tokens.AccessToken.empty()) throw TraktNotAuthorized();
    // Renews early, so that the token does not run out on its way. At now 1000 with an expiry of
    // exactly 1000 + RefreshMargin the test is already false.
    if (_now() + RefreshMargin < tokens.ExpiresAt) return tokens.AccessToken;
    RefreshLocked(tokens, cancel);
    // RefreshLocked throws when it fails, so here the store holds the new token.
    return _tokens->Load().AccessToken;
}

// Only a 401 leads to a second try; other statuses go back to the caller. build can run twice and
// must produce a complete request each time, without using up what it captures.
core::HttpResponse TraktService::SendAuthorized(const std::function<core::HttpRequest(const std::string& token)>& build,
                                                const core::CancelToken& cancel) {
    auto token = ValidAccessToken(cancel);
    auto response = Send(build(token), cancel);
    if (response.StatusCode != 401) return response;
    {
        // The block releases the lock before the second request is sent.
        std::lock_guard lock(_tokenMutex);
        auto tokens = _tokens->Load();
        // The user was signed out while the first request was under way.
        if (tokens.AccessToken.empty()) throw TraktNotAuthorized(true);
        // A call that met the same refusal may have renewed it meanwhile: a refresh token works once.
        if (tokens.AccessToken == token) RefreshLocked(tokens, cancel);
        token = _tokens->Load().AccessToken;
    }
    response = Send(build(token), cancel);
    if (response.StatusCode != 401) return response;
    std::lock_guard lock(_tokenMutex);
    // Signs out only if the refused token is still the stored one; a newer one, from a sign-in or
    // renewal on another thread, is kept.
    if (_tokens->Load().AccessToken == token) SignedOutLocked();
    throw TraktNotAuthorized(true);
}

core::HttpResponse TraktService::GetAuthorized(const std::string& target, const core::CancelToken& cancel) {
    // Capturing target by reference is fine because SendAuthorized calls build only before it
    // returns.
    auto build = [this, &target](const std::string& token) {
        auto request = NewRequest(CurrentSettings(), core::HttpMethod::Get, target);
        request.AddHeader("Authorization", "Bearer " + token);
        return request;
    };
    return SendAuthorized(build, cancel);
}

TraktUserSettingsResponse TraktService::GetUserProfile(const core::CancelToken& cancel) {
    return GetAuthorized<TraktUserSettingsResponse>("/users/settings", cancel);
}

std::vector<TraktIdLookupData> TraktService::IdLookUp(const std::string& id, const std::string& idType,
                                                      const std::string& mediaType, const core::CancelToken& cancel) {
    // For idType "trakt", id "42" and mediaType "show" this gives "/search/trakt/42?type=show".
    // The media type is a query value and gets the escaping for data, not for a segment.
    auto path = "/search/" + Segment(idType) + "/" + Segment(id) + "?type=" + core::EscapeDataString(mediaType);
    return Present(GetAuthorized<std::vector<std::optional<TraktIdLookupData>>>(path, cancel));
}

TraktSeasonResponse TraktService::GetSeason(const std::string& showId, int season, const core::CancelToken& cancel) {
    // The "/info" ending asks for the season itself; the same path without it, as in
    // GetSeasonEpisodes, lists the episodes.
    auto path = "/shows/" + Segment(showId) + "/seasons/" + std::to_string(season) + "/info";
    return GetAuthorized<TraktSeasonResponse>(path, cancel);
}

std::vector<TraktEpisode> TraktService::GetSeasonEpisodes(const std::string& showId, int season,
                                                          const core::CancelToken& cancel) {
    auto path = "/shows/" + Segment(showId) + "/seasons/" + std::to_string(season);
    return Present(GetAuthorized<std::vector<std::optional<TraktEpisode>>>(path, cancel));
}

std::vector<TraktHistoryItem> TraktService::GetWatchedHistory(const std::string& slug, const std::string& mediaType,
                                                              const std::string& traktId,
                                                              const core::CancelToken& cancel) {
    // mediaType is given in the singular and the "s" is added here: "movie" becomes "movies".
    const auto path = "/users/" + Segment(slug) + "/history/" + Segment(mediaType) + "s/" + Segment(traktId);
    std::vector<TraktHistoryItem> out;
    // Starts with one page and learns the real count from the responses. With a count of 3 it
    // reads pages 1, 2 and 3; MaxHistoryPages bounds the loop whatever count is reported. A
    // failure on a later page throws, so no partial history is returned.
    for (int page = 1, pages = 1; page <= pages && page <= MaxHistoryPages; ++page) {
        const auto target = path + "?page=" + std::to_string(page) + "&limit=" + std::to_string(HistoryPageSize);
        auto response = GetAuthorized(target, cancel);
        response.EnsureSuccess();
        auto list = json::Read<json::List<TraktHistoryItem>>(response.Body, json::AppContract);
        if (!list) throw std::runtime_error("Failed to deserialize Trakt response.");
        for (auto& item : Present(std::move(*list))) out.push_back(std::move(item));
        // Without the header the last known count stays; one that is not a number sets it to 1,
        // which ends the loop after this page.
        if (auto count = response.Header("X-Pagination-Page-Count")) pages = core::ParseInt32(*count).value_or(1);
    }
    return out;
}

void TraktService::AddWatchedHistory(std::vector<TraktSearchIdData> entries, const std::string& mediaType,
                                     const core::CancelToken& cancel) {
    TraktAddHistoryRequest body;
    // Picks the one list to fill; the other three stay null and are left out of the body. An
    // unknown type throws before anything is sent.
    json::List<TraktSearchIdData>* list = mediaType == "movie"     ? &body.Movies
                                          : mediaType == "episode" ? &body.Episodes
                                          : mediaType == "season"  ? &body.Seasons
                                          : mediaType == "show"    ? &body.Shows
                                                                   : nullptr;
    if (!list) throw std::invalid_argument("Unknown Trakt media type.");
    // The list is null until emplaced, and adding entries needs it to exist.
    list->emplace();
    for (auto& entry : entries) (*list)->emplace_back(std::move(entry));
    // Written once, outside build, so a second try after a 401 sends the same body.
    const auto text = json::Write(body, json::AppContract);
    auto build = [this, &text](const std::string& token) {
        auto request = JsonRequest(CurrentSettings(), "/sync/history", text);
        request.AddHeader("Authorization", "Bearer " + token);
        return request;
    };
    SendAuthorized(build, cancel).EnsureSuccess();
}

}  // namespace rz::trakt
