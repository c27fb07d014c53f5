/*
 * Holds the JSON bodies exchanged with Trakt and the limits put on the lifetimes it reports. The
 * device sign-in runs from TraktDeviceCodeRequest through TraktDeviceCodeResponse to
 * TraktDeviceTokenRequest, which ends in a TraktAuthResponse; a refresh ends in the same answer
 * type. Lookups and history share TraktSearchIdData for movies, shows, seasons and episodes. The
 * RZ_RECORD lists map the members to the service's lower-case names, and mark tokens, client
 * secrets and sign-in codes such as the device code with Secret.
 */
#pragma once

// Trakt request bodies and answers. Client ids and secrets are settings handed in by the caller.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "core/json/Json.h"

namespace rz::trakt {

// The longest lifetime taken from the service, for a device code or a token.
inline constexpr std::int64_t MaxLifetimeSeconds = 366LL * 24 * 3600;

// A lifetime the service gave, within 0 and a year: a hostile number is neither negative nor large
// enough to overflow the times computed from it.
constexpr std::int64_t LifetimeSeconds(std::int64_t seconds) {
    // For example -5 becomes 0, 3600 stays 3600, and 40000000 becomes 31622400, which is 366 days.
    return std::clamp<std::int64_t>(seconds, 0, MaxLifetimeSeconds);
}

// An item named by its ids; "ids" goes through the ids converter.
struct TraktSearchIdData {
    json::Text Title;
    std::optional<std::int32_t> Year;
    std::optional<std::int32_t> Season;
    // Id kind to id, with "slug" as one such key. A value can itself be null, so a reader checks
    // both that the key is there and that it has a value.
    std::optional<json::StringMap> Ids;
    json::Text WatchedAt;  // ISO 8601 text as the caller formats it
};

// Trades a one-time code for tokens; the code and the client secret are both marked Secret below.
struct TraktAuthRequest {
    json::Text Code;
    json::Text ClientId;
    json::Text ClientSecret;
    json::Text RedirectUri;
    json::Text GrantType;
};

// Trades a refresh token for a new pair. The answer's refresh token replaces the one sent, so both
// new tokens have to be saved together.
struct TraktRefreshTokenRequest {
    json::Text RefreshToken;
    json::Text ClientId;
    json::Text ClientSecret;
    json::Text RedirectUri;
    json::Text GrantType;
};

// TraktService::SignOut puts the access token here, not the refresh token.
struct TraktRevokeTokenRequest {
    json::Text Token;
    json::Text ClientId;
    json::Text ClientSecret;
};

// The tokens are nullable text, so an answer can be read and still hold none;
// TraktService::StoreTokens checks for that before saving. The plain numbers start at 0, which
// stands for a value that was not given.
struct TraktAuthResponse {
    json::Text AccessToken;
    json::Text TokenType;
    std::int64_t ExpiresIn = 0;  // seconds
    json::Text RefreshToken;
    json::Text Scope;
    // The JSON name is "created_at", not the member's spelling.
    std::int64_t CreateAt = 0;  // Unix seconds

    // The token's expiry as Unix seconds.
    std::int64_t ExpiresAt() const {
        // The latest creation time to which the longest lifetime can still be added without
        // overflowing.
        constexpr auto latest = std::numeric_limits<std::int64_t>::max() - MaxLifetimeSeconds;
        // Both operands are limited before the addition: CreateAt 1000 with ExpiresIn 7200 gives
        // 8200, while a CreateAt near the int64 maximum is lowered to latest first.
        return std::min(CreateAt, latest) + LifetimeSeconds(ExpiresIn);
    }
};

struct TraktUserProfile {
    json::Text UserName;
    bool Private = false;
    json::Text Name;
    bool Vip = false;
    // UserSlugOf looks for "slug" in here and falls back to UserName.
    std::optional<json::StringMap> Ids;
};

struct TraktUserSettingsResponse {
    std::optional<TraktUserProfile> User;
};

struct TraktSeasonResponse {
    std::int32_t Number = 0;
    std::optional<json::StringMap> Ids;
};

// Number counts within Season, so the two together place an episode in its show.
struct TraktEpisode {
    std::int32_t Season = 0;
    std::int32_t Number = 0;
    json::Text Title;
    std::optional<json::StringMap> Ids;
};

// Type names the kind of item found. The item members are optional because a result carries just
// those that fit its kind; an episode can come with its show.
struct TraktIdLookupData {
    json::Text Type;
    double Score = 0;
    std::optional<TraktSearchIdData> Show;
    std::optional<TraktSearchIdData> Movie;
    std::optional<TraktSearchIdData> Season;
    std::optional<TraktSearchIdData> Episode;
};

struct TraktHistoryItem {
    std::int64_t Id = 0;
    // Parsed into a point in time, whereas TraktSearchIdData carries its WatchedAt as finished
    // text for sending.
    json::DateTimeOffset WatchedAt;
    json::Text Action;
    json::Text Type;
    std::optional<TraktSearchIdData> Movie;
    std::optional<TraktSearchIdData> Show;
    std::optional<TraktSearchIdData> Season;
    std::optional<TraktSearchIdData> Episode;
};

// The device-code sign-in: the code request, its answer, and the token request polled with it.
struct TraktDeviceCodeRequest {
    json::Text ClientId;
};

// DeviceCode is what the program polls with and is marked Secret; UserCode is meant for display
// and is not.
struct TraktDeviceCodeResponse {
    json::Text DeviceCode;
    json::Text UserCode;         // shown to the user
    json::Text VerificationUrl;  // where the user enters it
    // The number as the service gave it; LifetimeSeconds brings it into range.
    std::int64_t ExpiresIn = 0;  // seconds
    std::int64_t Interval = 0;   // seconds between polls
};

struct TraktDeviceTokenRequest {
    json::Text Code;
    json::Text ClientId;
    json::Text ClientSecret;
};

// Each list is nullable, and a null one is left out of the body because of OmitNull. An emplaced
// but empty list is not null. The entries are nullable too, as json::List also serves for reading
// arrays that contain null.
struct TraktAddHistoryRequest {
    json::List<TraktSearchIdData> Episodes;
    json::List<TraktSearchIdData> Seasons;
    json::List<TraktSearchIdData> Movies;
    json::List<TraktSearchIdData> Shows;
};

}  // namespace rz::trakt

// Title, Year, Season and WatchedAt are left out when empty, so an item can be sent with its ids
// alone. Ids has its own converter in place of OmitNull.
RZ_RECORD(rz::trakt::TraktSearchIdData,
          RZ_FIELD_AS(Title, "title", rz::json::OmitNull),
          RZ_FIELD_AS(Year, "year", rz::json::OmitNull),
          RZ_FIELD_AS(Season, "season", rz::json::OmitNull),
          RZ_FIELD_AS(Ids, "ids", rz::json::IdsDictionaryConverter),
          RZ_FIELD_AS(WatchedAt, "watched_at", rz::json::OmitNull))
RZ_RECORD(rz::trakt::TraktAuthRequest,
          RZ_FIELD_AS(Code, "code", rz::json::Secret),
          RZ_FIELD_AS(ClientId, "client_id"),
          RZ_FIELD_AS(ClientSecret, "client_secret", rz::json::Secret),
          RZ_FIELD_AS(RedirectUri, "redirect_uri"),
          RZ_FIELD_AS(GrantType, "grant_type"))
RZ_RECORD(rz::trakt::TraktRefreshTokenRequest,
          RZ_FIELD_AS(RefreshToken, "refresh_token", rz::json::Secret),
          RZ_FIELD_AS(ClientId, "client_id"),
          RZ_FIELD_AS(ClientSecret, "client_secret", rz::json::Secret),
          RZ_FIELD_AS(RedirectUri, "redirect_uri"),
          RZ_FIELD_AS(GrantType, "grant_type"))
RZ_RECORD(rz::trakt::TraktRevokeTokenRequest,
          RZ_FIELD_AS(Token, "token", rz::json::Secret),
          RZ_FIELD_AS(ClientId, "client_id"),
          RZ_FIELD_AS(ClientSecret, "client_secret", rz::json::Secret))
RZ_RECORD(rz::trakt::TraktAuthResponse,
          RZ_FIELD_AS(AccessToken, "access_token", rz::json::Secret),
          RZ_FIELD_AS(TokenType, "token_type"),
          RZ_FIELD_AS(ExpiresIn, "expires_in"),
          RZ_FIELD_AS(RefreshToken, "refresh_token", rz::json::Secret),
          RZ_FIELD_AS(Scope, "scope"),
          RZ_FIELD_AS(CreateAt, "created_at"))
RZ_RECORD(rz::trakt::TraktUserProfile,
          RZ_FIELD_AS(UserName, "username"),
          RZ_FIELD_AS(Private, "private"),
          RZ_FIELD_AS(Name, "name"),
          RZ_FIELD_AS(Vip, "vip"),
          RZ_FIELD_AS(Ids, "ids", rz::json::IdsDictionaryConverter))
RZ_RECORD(rz::trakt::TraktUserSettingsResponse, RZ_FIELD_AS(User, "user"))
RZ_RECORD(rz::trakt::TraktSeasonResponse,
          RZ_FIELD_AS(Number, "number"),
          RZ_FIELD_AS(Ids, "ids", rz::json::IdsDictionaryConverter))
RZ_RECORD(rz::trakt::TraktEpisode,
          RZ_FIELD_AS(Season, "season"),
          RZ_FIELD_AS(Number, "number"),
          RZ_FIELD_AS(Title, "title"),
          RZ_FIELD_AS(Ids, "ids", rz::json::IdsDictionaryConverter))
RZ_RECORD(rz::trakt::TraktIdLookupData,
          RZ_FIELD_AS(Type, "type"),
          RZ_FIELD_AS(Score, "score"),
          RZ_FIELD_AS(Show, "show"),
          RZ_FIELD_AS(Movie, "movie"),
          RZ_FIELD_AS(Season, "season"),
          RZ_FIELD_AS(Episode, "episode"))
RZ_RECORD(rz::trakt::TraktHistoryItem,
          RZ_FIELD_AS(Id, "id"),
          RZ_FIELD_AS(WatchedAt, "watched_at"),
          RZ_FIELD_AS(Action, "action"),
          RZ_FIELD_AS(Type, "type"),
          RZ_FIELD_AS(Movie, "movie"),
          RZ_FIELD_AS(Show, "show"),
          RZ_FIELD_AS(Season, "season"),
          RZ_FIELD_AS(Episode, "episode"))
RZ_RECORD(rz::trakt::TraktDeviceCodeRequest, RZ_FIELD_AS(ClientId, "client_id"))
RZ_RECORD(rz::trakt::TraktDeviceCodeResponse,
          RZ_FIELD_AS(DeviceCode, "device_code", rz::json::Secret),
          RZ_FIELD_AS(UserCode, "user_code"),
          RZ_FIELD_AS(VerificationUrl, "verification_url"),
          RZ_FIELD_AS(ExpiresIn, "expires_in"),
          RZ_FIELD_AS(Interval, "interval"))
RZ_RECORD(rz::trakt::TraktDeviceTokenRequest,
          RZ_FIELD_AS(Code, "code", rz::json::Secret),
          RZ_FIELD_AS(ClientId, "client_id"),
          RZ_FIELD_AS(ClientSecret, "client_secret", rz::json::Secret))
RZ_RECORD(rz::trakt::TraktAddHistoryRequest,
          RZ_FIELD_AS(Episodes, "episodes", rz::json::OmitNull),
          RZ_FIELD_AS(Seasons, "seasons", rz::json::OmitNull),
          RZ_FIELD_AS(Movies, "movies", rz::json::OmitNull),
          RZ_FIELD_AS(Shows, "shows", rz::json::OmitNull))
