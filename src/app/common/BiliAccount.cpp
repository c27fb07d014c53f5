#include "app/common/BiliAccount.h"

#include <mutex>

#include <spdlog/spdlog.h>

#include "app/common/ResourceToolkit.h"
#include "platform/DataProtection.h"
#include "platform/SettingsContainer.h"

namespace rz::app {
namespace {

class OmbrelContainer : public bilibili::IBiliSettingsContainer {
public:
    OmbrelContainer() : _container(platform::SettingsContainer::Open(bilibili::BiliContainerName)) {}
    std::optional<std::string> Read(const std::string& key) override {
        if (!_container->Contains(key)) return std::nullopt;
        return _container->Get<std::string>(key);
    }
    void Write(const std::string& key, const std::string& value) override { _container->Set(key, value); }
    void Remove(const std::string& key) override { _container->Remove(key); }

    template <class T>
    T Value(const std::string& key, T fallback) const {
        try {
            return _container->Contains(key) ? _container->Get<T>(key) : fallback;
        } catch (const std::exception&) {
            return fallback;
        }
    }

private:
    std::shared_ptr<platform::SettingsContainer> _container;
};

bilibili::BiliClientSettings ReadSettings(const OmbrelContainer& c) {
    bilibili::BiliClientSettings s;
    s.ApiHost = c.Value<std::string>("BiliApiHost", s.ApiHost);
    s.PassportHost = c.Value<std::string>("BiliPassportHost", s.PassportHost);
    s.GrpcHost = c.Value<std::string>("BiliGrpcHost", s.GrpcHost);
    s.AppKey = c.Value<std::string>("BiliAppKey", s.AppKey);
    s.AppSecret = c.Value<std::string>("BiliAppSecret", s.AppSecret);
    s.Build = c.Value<std::int32_t>("BiliBuild", s.Build);
    s.Buvid = c.Value<std::string>("BiliBuvid", s.Buvid);
    s.MobiApp = c.Value<std::string>("BiliMobiApp", s.MobiApp);
    s.Platform = c.Value<std::string>("BiliPlatform", s.Platform);
    s.Channel = c.Value<std::string>("BiliChannel", s.Channel);
    s.Brand = c.Value<std::string>("BiliBrand", s.Brand);
    s.Model = c.Value<std::string>("BiliModel", s.Model);
    s.OsVersion = c.Value<std::string>("BiliOsVersion", s.OsVersion);
    return s;
}

}  // namespace

std::shared_ptr<BiliAccount> BiliAccount::Shared() {
    static std::mutex mutex;
    static std::shared_ptr<BiliAccount> shared;
    std::lock_guard lock(mutex);
    if (shared) return shared;
    auto container = std::make_shared<OmbrelContainer>();
    auto protection = platform::DataProtection::ForCurrentUser();
    bilibili::BiliProtector protector{[protection](const std::string& s) { return protection->Protect(s); },
                                      [protection](const std::string& s) { return protection->Unprotect(s); }};
    auto account = std::make_shared<BiliAccount>();
    account->Tokens = std::make_shared<bilibili::LocalBiliTokenResolver>(container, protector);
    account->Cookies = std::make_shared<bilibili::LocalBiliCookiesResolver>(container, protector);
    account->Client = std::make_shared<bilibili::BiliHttpClient>(
        core::HttpClient::Create(), [container] { return ReadSettings(*container); }, account->Tokens, account->Cookies);
    account->Profile = std::make_shared<bilibili::MyProfileService>(account->Client);
    account->Authorize = std::make_shared<bilibili::TVAuthorizeClient>(account->Client, account->Tokens, account->Cookies);
    danmaku::BiliSearcherTexts texts{ResourceToolkit::GetLocalizedString(StringNames::Episodes),
                                     ResourceToolkit::GetLocalizedString(StringNames::Video)};
    account->Danmaku = std::make_shared<danmaku::BiliDanmakuSearcher>(
        std::make_shared<bilibili::SearchService>(account->Client), std::make_shared<bilibili::PlayerService>(account->Client),
        std::make_shared<bilibili::DanmakuService>(account->Client), spdlog::default_logger(), texts);
    shared = account;
    return shared;
}

std::shared_ptr<bilibili::TVAuthenticationService> BiliAccount::SignIn(bilibili::QRCodeRenderer renderer) const {
    return std::make_shared<bilibili::TVAuthenticationService>(Client, Tokens, Cookies, std::move(renderer));
}

}  // namespace rz::app
