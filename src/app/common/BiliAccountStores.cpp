#include "app/common/BiliAccountStores.h"

#include <spdlog/spdlog.h>

#include "app/common/SettingsToolkit.h"
#include "app/common/models/ConnectorConfig.h"

namespace rz::app {
namespace {

bool InStartup(const BiliAccountStoreContext& context) { return context.IsInStartup && context.IsInStartup(); }

// The BiliBili configuration opened last with its settings; none when there is no such record or
// its settings do not read.
std::optional<std::pair<ConnectorConfig, BiliConnectorConfig>> LastBiliConfig(const BiliAccountStoreContext& context) {
    const auto id = SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, std::string());
    if (id.empty()) return std::nullopt;
    auto config = context.Store->GetConnectorConfigByIdAsync(id);
    if (!config || config->Type != ConnectorType::BiliBili) return std::nullopt;
    try {
        auto settings = json::Read<BiliConnectorConfig>(config->DetailJson.value_or(""), json::AppContract);
        return std::make_pair(std::move(*config), std::move(settings));
    } catch (const json::JsonError&) {
        spdlog::warn("[Bili] The settings of the configuration opened last do not read.");
        return std::nullopt;
    }
}

void Store(const BiliAccountStoreContext& context, const std::function<void(BiliConnectorConfig&)>& change) {
    auto last = LastBiliConfig(context);
    if (!last) return;
    auto& [config, settings] = *last;
    change(settings);
    config.DetailJson = json::Write(settings, json::AppContract);
    config.LastUpdateTime = json::DateTimeOffset::Now();
    context.Store->AddOrUpdateConnectorConfigAsync(config);
}

}  // namespace

std::optional<bilibili::BiliToken> BiliTokenResolver::GetToken() {
    std::lock_guard lock(_mutex);
    if (!_cache && !InStartup(_context)) {
        auto last = LastBiliConfig(_context);
        if (last) _cache = last->second.Token;
    }
    return _cache;
}

void BiliTokenResolver::SaveToken(const bilibili::BiliToken& token) {
    std::lock_guard lock(_mutex);
    if (!InStartup(_context)) Store(_context, [&](BiliConnectorConfig& settings) { settings.Token = token; });
    _cache = token;
}

void BiliTokenResolver::RemoveToken() {
    std::lock_guard lock(_mutex);
    _cache.reset();
}

bilibili::BiliCookies BiliCookieResolver::GetCookies() {
    std::lock_guard lock(_mutex);
    if (!_cache && !InStartup(_context)) {
        auto last = LastBiliConfig(_context);
        if (last && last->second.Cookies) {
            bilibili::BiliCookies cookies;
            for (const auto& [name, value] : *last->second.Cookies) cookies[name] = value.value_or("");
            _cache = std::move(cookies);
        }
    }
    return _cache.value_or(bilibili::BiliCookies{});
}

std::string BiliCookieResolver::GetCookieString() { return bilibili::CookieHeader(GetCookies()); }

void BiliCookieResolver::SaveCookies(const bilibili::BiliCookies& cookies) {
    std::lock_guard lock(_mutex);
    if (!InStartup(_context))
        Store(_context, [&](BiliConnectorConfig& settings) {
            json::StringMap map;
            for (const auto& [name, value] : cookies) map.Set(name, value);
            settings.Cookies = std::move(map);
        });
    _cache = cookies;
}

void BiliCookieResolver::RemoveCookies() {
    std::lock_guard lock(_mutex);
    _cache.reset();
}

}  // namespace rz::app
