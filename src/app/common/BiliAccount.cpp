#include "app/common/BiliAccount.h"

#include <algorithm>
#include <mutex>

#include <spdlog/spdlog.h>

#include "app/common/ResourceToolkit.h"
#include "app/common/models/ConnectorConfig.h"
#include "core/Text.h"
#include "data-center/CoreDataService.h"
#include "platform/DataProtection.h"

namespace rz::app {
namespace {

class OmbrelContainer : public bilibili::IBiliSettingsContainer {
public:
    explicit OmbrelContainer(std::shared_ptr<platform::SettingsContainer> container) : _container(std::move(container)) {}
    std::optional<std::string> Read(const std::string& key) override {
        if (!_container->Contains(key)) return std::nullopt;
        return _container->Get<std::string>(key);
    }
    void Write(const std::string& key, const std::string& value) override { _container->Set(key, value); }
    void Remove(const std::string& key) override { _container->Remove(key); }

private:
    std::shared_ptr<platform::SettingsContainer> _container;
};

const BiliSettingKey* FindKey(const std::string& key) {
    const auto& keys = BiliAccount::SettingKeys();
    auto it = std::find_if(keys.begin(), keys.end(), [&](const BiliSettingKey& k) { return key == k.Name; });
    return it == keys.end() ? nullptr : &*it;
}

bilibili::BiliClientSettings ReadSettings(const BiliAccount& a) {
    bilibili::BiliClientSettings s;
    s.ApiHost = a.ReadSetting("BiliApiHost");
    s.PassportHost = a.ReadSetting("BiliPassportHost");
    s.GrpcHost = a.ReadSetting("BiliGrpcHost");
    s.AppKey = a.ReadSetting("BiliAppKey");
    s.AppSecret = a.ReadSetting("BiliAppSecret");
    s.Build = core::ParseInt32(a.ReadSetting("BiliBuild")).value_or(s.Build);
    s.Buvid = a.ReadSetting("BiliBuvid");
    s.MobiApp = a.ReadSetting("BiliMobiApp");
    s.Platform = a.ReadSetting("BiliPlatform");
    s.Channel = a.ReadSetting("BiliChannel");
    s.Brand = a.ReadSetting("BiliBrand");
    s.Model = a.ReadSetting("BiliModel");
    s.OsVersion = a.ReadSetting("BiliOsVersion");
    return s;
}

}  // namespace

const std::vector<BiliSettingKey>& BiliAccount::SettingKeys() {
    using S = StringNames;
    static const std::vector<BiliSettingKey> keys = {
        {"BiliApiHost", S::BiliSettingApiHost},
        {"BiliPassportHost", S::BiliSettingPassportHost},
        {"BiliGrpcHost", S::BiliSettingGrpcHost},
        {"BiliAppKey", S::BiliSettingAppKey},
        {"BiliAppSecret", S::BiliSettingAppSecret, true},
        {"BiliBuild", S::BiliSettingBuild, false, true},
        {"BiliBuvid", S::BiliSettingBuvid},
        {"BiliMobiApp", S::BiliSettingMobiApp},
        {"BiliPlatform", S::BiliSettingPlatform},
        {"BiliChannel", S::BiliSettingChannel},
        {"BiliBrand", S::BiliSettingBrand},
        {"BiliModel", S::BiliSettingModel},
        {"BiliOsVersion", S::BiliSettingOsVersion},
    };
    return keys;
}

std::string BiliAccount::ReadSetting(const std::string& key) const {
    const auto* spec = FindKey(key);
    if (!spec || !Container->Contains(key)) return {};
    try {
        if (spec->Number) return std::to_string(Container->Get<std::int32_t>(key));
        auto text = Container->Get<std::string>(key);
        if (spec->Secret && !text.empty()) return platform::DataProtection::ForCurrentUser()->Unprotect(text);
        // Stored as written before (the hosts with blanks around them): used as WriteSetting stores.
        return std::string(core::Trim(text));
    } catch (const std::exception&) {
        spdlog::warn("[Bili] The setting {} cannot be read.", key);
        return {};
    }
}

bool BiliAccount::WriteSetting(const std::string& key, const std::string& value) const {
    const auto* spec = FindKey(key);
    if (!spec) return false;
    const auto text = std::string(core::Trim(value));
    if (spec->Number) {
        auto number = text.empty() ? std::optional<std::int32_t>(0) : core::ParseInt32(text);
        if (!number) return false;
        Container->Set(key, *number);
    } else if (spec->Secret && !text.empty()) {
        Container->Set(key, platform::DataProtection::ForCurrentUser()->Protect(text));
    } else {
        Container->Set(key, text);
    }
    return true;
}

bool BiliAccount::IsConfigured() const {
    for (const char* key : {"BiliApiHost", "BiliPassportHost", "BiliGrpcHost", "BiliAppKey", "BiliAppSecret"})
        if (ReadSetting(key).empty()) return false;
    return true;
}

void BiliAccount::SignOut() const {
    Tokens->RemoveToken();
    Cookies->RemoveCookies();
}

void BiliAccount::ForgetConfigCopies(data::CoreDataService& store) {
    for (auto config : store.GetConnectorConfigsAsync()) {
        if (config.Type != ConnectorType::BiliBili) continue;
        BiliConnectorConfig settings;
        try {
            settings = json::Read<BiliConnectorConfig>(config.DetailJson.value_or(""), json::AppContract);
        } catch (const json::JsonError&) {
            spdlog::warn("[Bili] The settings of a BiliBili configuration do not read; they are left as they are.");
            continue;
        }
        const bool held = settings.Cookies ||
                          (settings.Token &&
                           (settings.Token->AccessToken || settings.Token->RefreshToken || settings.Token->CookieInfo));
        if (!held) continue;
        if (settings.Token) {
            bilibili::BiliToken user;
            user.UserId = settings.Token->UserId;
            settings.Token = user;
        }
        settings.Cookies.reset();
        config.DetailJson = json::Write(settings, json::AppContract);
        store.AddOrUpdateConnectorConfigAsync(config);
    }
}

std::shared_ptr<BiliAccount> BiliAccount::Create() {
    auto account = std::make_shared<BiliAccount>();
    account->Container = platform::SettingsContainer::Open(bilibili::BiliContainerName);
    auto container = std::make_shared<OmbrelContainer>(account->Container);
    auto protection = platform::DataProtection::ForCurrentUser();
    bilibili::BiliProtector protector{[protection](const std::string& s) { return protection->Protect(s); },
                                      [protection](const std::string& s) { return protection->Unprotect(s); }};
    account->Tokens = std::make_shared<bilibili::LocalBiliTokenResolver>(container, protector);
    account->Cookies = std::make_shared<bilibili::LocalBiliCookiesResolver>(container, protector);
    std::weak_ptr<BiliAccount> weak = account;
    account->Client = std::make_shared<bilibili::BiliHttpClient>(
        core::HttpClient::Create(),
        [weak] {
            auto self = weak.lock();
            return self ? ReadSettings(*self) : bilibili::BiliClientSettings{};
        },
        account->Tokens, account->Cookies);
    account->Profile = std::make_shared<bilibili::MyProfileService>(account->Client);
    account->Authorize = std::make_shared<bilibili::TVAuthorizeClient>(account->Client, account->Tokens, account->Cookies);
    // A call the service refuses renews the token once and runs again.
    account->Client->SetRefresher([weak](const std::string& refused, const core::CancelToken& token) {
        auto self = weak.lock();
        return self && self->Authorize->RenewAfterRefusal(refused, token);
    });
    danmaku::BiliSearcherTexts texts{ResourceToolkit::GetLocalizedString(StringNames::Episodes),
                                     ResourceToolkit::GetLocalizedString(StringNames::Video)};
    account->Danmaku = std::make_shared<danmaku::BiliDanmakuSearcher>(
        std::make_shared<bilibili::SearchService>(account->Client), std::make_shared<bilibili::PlayerService>(account->Client),
        std::make_shared<bilibili::DanmakuService>(account->Client), spdlog::default_logger(), texts);
    return account;
}

std::shared_ptr<BiliAccount> BiliAccount::Shared() {
    static std::mutex mutex;
    static std::shared_ptr<BiliAccount> shared;
    std::lock_guard lock(mutex);
    if (!shared) shared = Create();
    return shared;
}

std::shared_ptr<BiliAccount> BiliAccount::Of(kit::Kernel& kernel) {
    return kernel.IsRegistered<BiliAccount>() ? kernel.GetRequiredService<BiliAccount>() : Shared();
}

std::shared_ptr<bilibili::TVAuthenticationService> BiliAccount::SignIn(bilibili::QRCodeRenderer renderer,
                                                                       std::chrono::milliseconds pollInterval,
                                                                       bilibili::QrScanProgress progress,
                                                                       bilibili::TVAuthenticationService::Clock clock) const {
    auto service = std::make_shared<bilibili::TVAuthenticationService>(Client, Tokens, Cookies, std::move(renderer),
                                                                       pollInterval);
    service->SetProgress(std::move(progress));
    service->SetClock(std::move(clock));
    return service;
}

}  // namespace rz::app
