#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "core/json/Json.h"

namespace rz::bilibili {

struct BiliCookieEntry {
    json::Text Name;
    json::Text Value;
};

struct BiliCookieInfo {
    json::List<BiliCookieEntry> Cookies;
};

// The signed-in account's token as the passport service gives it (and as a BiliBili configuration
// keeps a copy of it).
struct BiliToken {
    std::int64_t UserId = 0;  // "mid"
    json::Text AccessToken;
    json::Text RefreshToken;
    std::int64_t ExpiresIn = 0;  // seconds after the token was issued
    std::optional<BiliCookieInfo> CookieInfo;
};

using BiliCookies = std::map<std::string, std::string>;

// The cookies as one header value: "name=value" pairs joined with "; ", in name order.
std::string CookieHeader(const BiliCookies& cookies);

// Where the signed-in account lives.
class IBiliTokenResolver {
public:
    virtual ~IBiliTokenResolver() = default;
    virtual std::optional<BiliToken> GetToken() = 0;
    virtual void SaveToken(const BiliToken& token) = 0;
    virtual void RemoveToken() = 0;
};

class IBiliCookiesResolver {
public:
    virtual ~IBiliCookiesResolver() = default;
    virtual BiliCookies GetCookies() = 0;
    // "name=value" pairs joined with "; ".
    virtual std::string GetCookieString() = 0;
    virtual void SaveCookies(const BiliCookies& cookies) = 0;
    virtual void RemoveCookies() = 0;
};

}  // namespace rz::bilibili

RZ_RECORD(rz::bilibili::BiliCookieEntry, RZ_FIELD_AS(Name, "name"), RZ_FIELD_AS(Value, "value", rz::json::Secret))
RZ_RECORD(rz::bilibili::BiliCookieInfo, RZ_FIELD_AS(Cookies, "cookies"))
RZ_RECORD(rz::bilibili::BiliToken, RZ_FIELD_AS(UserId, "mid"), RZ_FIELD_AS(AccessToken, "access_token", rz::json::Secret),
          RZ_FIELD_AS(RefreshToken, "refresh_token", rz::json::Secret), RZ_FIELD_AS(ExpiresIn, "expires_in"),
          RZ_FIELD_AS(CookieInfo, "cookie_info"))
