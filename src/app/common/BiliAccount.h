#pragma once

#include <memory>

#include "clients/bilibili/core/BiliAuth.h"
#include "clients/bilibili/core/BiliServices.h"
#include "danmaku/sources/BiliDanmakuSearcher.h"

namespace rz::app {

// The program's one Bilibili client: settings, sign-in stores and services, built on first use.
// The hosts, keys and device identity are read from the "Ombrel" settings container (keys
// BiliApiHost, BiliPassportHost, BiliGrpcHost, BiliAppKey, BiliAppSecret, BiliBuild, BiliBuvid,
// BiliMobiApp, BiliPlatform, BiliChannel, BiliBrand, BiliModel, BiliOsVersion); the token and
// cookies live there too, protected.
struct BiliAccount {
    std::shared_ptr<bilibili::IBiliTokenResolver> Tokens;
    std::shared_ptr<bilibili::IBiliCookiesResolver> Cookies;
    std::shared_ptr<bilibili::BiliHttpClient> Client;
    std::shared_ptr<bilibili::IMyProfileService> Profile;
    std::shared_ptr<bilibili::TVAuthorizeClient> Authorize;
    std::shared_ptr<danmaku::IDanmakuSearcher> Danmaku;

    static std::shared_ptr<BiliAccount> Shared();
    // The sign-in service with the callback that shows the QR code.
    std::shared_ptr<bilibili::TVAuthenticationService> SignIn(bilibili::QRCodeRenderer renderer) const;
};

}  // namespace rz::app
