/*
 * Connects the Trakt client to the application's settings. The token store maps the two tokens and
 * their expiry to one setting each, and the client's configuration is assembled from settings on
 * each call of ReadTraktSettings. The registered service receives both, so it keeps no separate
 * storage for them.
 */
#include "app/common/TraktAccount.h"

#include "app/common/SettingsToolkit.h"
#include "ui-kit/SharedAppToolkit.h"

namespace rz::app {

using Settings = SettingsToolkit;

trakt::TraktTokens SettingsTraktTokenStore::Load() {
    trakt::TraktTokens tokens;
    tokens.AccessToken = Settings::ReadLocalSetting<std::string>(SettingNames::TraktAccessToken);
    tokens.RefreshToken = Settings::ReadLocalSetting<std::string>(SettingNames::TraktRefreshToken);
    // The type must match the key's kind: DefaultOf throws std::logic_error for a type that does
    // not fit.
    tokens.ExpiresAt = Settings::ReadLocalSetting<std::int64_t>(SettingNames::TraktExpiresTimestamp);
    return tokens;
}

void SettingsTraktTokenStore::Save(const trakt::TraktTokens& tokens) {
    Settings::WriteLocalSetting(SettingNames::TraktAccessToken, tokens.AccessToken);
    Settings::WriteLocalSetting(SettingNames::TraktRefreshToken, tokens.RefreshToken);
    Settings::WriteLocalSetting(SettingNames::TraktExpiresTimestamp, tokens.ExpiresAt);
}

void SettingsTraktTokenStore::Clear() {
    // Signing out stores empty values and keeps the keys; the empty tokens still take the
    // protected write path.
    Settings::WriteLocalSetting(SettingNames::TraktAccessToken, std::string());
    Settings::WriteLocalSetting(SettingNames::TraktRefreshToken, std::string());
    // The explicit 64-bit zero writes the same type that Load reads; a plain 0 would be written as
    // int.
    Settings::WriteLocalSetting(SettingNames::TraktExpiresTimestamp, std::int64_t{0});
    Settings::WriteLocalSetting(SettingNames::TraktUserSlug, std::string());
}

trakt::TraktSettings ReadTraktSettings() {
    trakt::TraktSettings settings;
    settings.BaseUrl = Settings::ReadLocalSetting<std::string>(SettingNames::TraktApiAddress);
    settings.ClientId = Settings::ReadLocalSetting<std::string>(SettingNames::TraktClientId);
    settings.ClientSecret = Settings::ReadLocalSetting<std::string>(SettingNames::TraktClientSecret);
    auto shared = Settings::Shared();
    settings.UserAgent = "RarezoRurozo/" + kit::SharedAppToolkit(shared, kit::ApplicationTheme::Dark).GetPackageVersion();
    settings.Limits = Settings::ApiLimits();
    return settings;
}

void AddTraktService(kit::KernelBuilder& builder) {
    // The function itself is passed, not its result, so the service can pick up settings changed
    // after it was created.
    builder.AddSingleton<trakt::TraktService>([](kit::Kernel&) {
        return std::make_shared<trakt::TraktService>(&ReadTraktSettings, std::make_shared<SettingsTraktTokenStore>());
    });
}

}  // namespace rz::app
