#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/common/StringNames.h"
#include "clients/bilibili/core/BiliAuth.h"
#include "clients/bilibili/core/BiliServices.h"
#include "danmaku/sources/BiliDanmakuSearcher.h"
#include "platform/SettingsContainer.h"
#include "ui-kit/Kernel.h"

namespace rz::data {
class CoreDataService;
}

namespace rz::app {

// One setting of the "Ombrel" container that stands in for a constant the service does not publish.
struct BiliSettingKey {
    const char* Name;
    StringNames Title;
    bool Secret = false;  // stored protected, shown as a password
    bool Number = false;  // a 32-bit integer
};

// The program's Bilibili client: settings, sign-in stores and services. The hosts, keys and device
// identity are read per request from the "Ombrel" settings container (SettingKeys); the token and
// cookies live there too, protected.
struct BiliAccount {
    std::shared_ptr<platform::SettingsContainer> Container;
    std::shared_ptr<bilibili::IBiliTokenResolver> Tokens;
    std::shared_ptr<bilibili::IBiliCookiesResolver> Cookies;
    std::shared_ptr<bilibili::BiliHttpClient> Client;
    std::shared_ptr<bilibili::IMyProfileService> Profile;
    std::shared_ptr<bilibili::TVAuthorizeClient> Authorize;
    std::shared_ptr<danmaku::IDanmakuSearcher> Danmaku;

    // A new account over the container of the current home.
    static std::shared_ptr<BiliAccount> Create();
    // The process's account, made on first use.
    static std::shared_ptr<BiliAccount> Shared();
    // The container's account when one is registered (tests), else the process's.
    static std::shared_ptr<BiliAccount> Of(kit::Kernel& kernel);
    // The sign-in service that shows its QR code through `renderer` and reports the scan to `progress`;
    // a code's lifetime is measured by `clock` (empty: the steady clock).
    std::shared_ptr<bilibili::TVAuthenticationService> SignIn(
        bilibili::QRCodeRenderer renderer, std::chrono::milliseconds pollInterval = std::chrono::seconds(2),
        bilibili::QrScanProgress progress = {}, bilibili::TVAuthenticationService::Clock clock = {}) const;

    static const std::vector<BiliSettingKey>& SettingKeys();
    // The stored text of a key of SettingKeys (a secret opened); empty when unset or unreadable.
    std::string ReadSetting(const std::string& key) const;
    // Stores the text (a secret protected, a number parsed); false, storing nothing, when a number
    // does not parse or the key is not one of SettingKeys.
    bool WriteSetting(const std::string& key, const std::string& value) const;
    // Whether the hosts and the application key and secret are set.
    bool IsConfigured() const;
    // Forgets the signed-in account.
    void SignOut() const;
    // Drops the token and cookies from every stored BiliBili configuration, which keeps only the
    // account's id and name (earlier sign-ins stored a copy there). Blocking.
    static void ForgetConfigCopies(data::CoreDataService& store);
};

}  // namespace rz::app
