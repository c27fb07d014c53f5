#pragma once

// The Bilibili sign-in token as the program keeps it inside the Bilibili connector settings.
#include "core/json/Json.h"

namespace rz::app {

struct BiliCookies {
    json::Text Name;
    json::Text Value;
};

struct BiliCookiesResponse {
    json::List<BiliCookies> Cookies;
};

struct BiliToken {
    std::int64_t UserId = 0;
    json::Text AccessToken;
    json::Text RefreshToken;
    std::int64_t ExpiresIn = 0;
    std::optional<BiliCookiesResponse> CookieInfo;
};

}  // namespace rz::app

RZ_RECORD(rz::app::BiliCookies, RZ_FIELD_AS(Name, "name"), RZ_FIELD_AS(Value, "value", rz::json::Secret))
RZ_RECORD(rz::app::BiliCookiesResponse, RZ_FIELD_AS(Cookies, "cookies"))
RZ_RECORD(rz::app::BiliToken,
          RZ_FIELD_AS(UserId, "mid"),
          RZ_FIELD_AS(AccessToken, "access_token", rz::json::Secret),
          RZ_FIELD_AS(RefreshToken, "refresh_token", rz::json::Secret),
          RZ_FIELD_AS(ExpiresIn, "expires_in"),
          RZ_FIELD_AS(CookieInfo, "cookie_info"))
