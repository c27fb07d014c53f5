#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "app/common/SettingNames.h"
#include "core/EnumNames.h"
#include "core/HttpClient.h"
#include "core/Text.h"
#include "ui-kit/SharedSettingsToolkit.h"

namespace rz::app {

// The application's settings: the container "v1". The static helpers take a SettingNames key and
// use the registered ISettingsToolkit when the container of services is built, else a fresh
// SettingsToolkit, so settings work from the first line of the launch. The Trakt token keys and client
// secret and the dandanplay secret are kept protected at rest and read back as plain text.
class SettingsToolkit : public kit::ISettingsToolkit {
public:
    std::shared_ptr<platform::SettingsContainer> GetSettingContainer() override;

    template <class T>
    static T ReadLocalSetting(SettingNames key, const T& defaultValue) {
        if constexpr (std::is_convertible_v<T, std::string>) {
            if (IsProtectedKey(key)) return ReadProtected(key, defaultValue);
            // One stored with blanks around it (by an older version) is used without them.
            if (IsTrimmedKey(key))
                return std::string(core::Trim(Current()->ReadLocalSetting<std::string>(KeyName(key), defaultValue)));
        }
        return Current()->ReadLocalSetting<T>(KeyName(key), defaultValue);
    }
    static std::string ReadLocalSetting(SettingNames key, const char* defaultValue) {
        return ReadLocalSetting<std::string>(key, std::string(defaultValue));
    }
    // Reads with the key's own default.
    template <class T>
    static T ReadLocalSetting(SettingNames key) {
        return ReadLocalSetting<T>(key, DefaultOf<T>(key));
    }

    template <class T>
    static void WriteLocalSetting(SettingNames key, const T& value) {
        if constexpr (std::is_convertible_v<T, std::string>) {
            if (IsProtectedKey(key)) return WriteProtected(key, std::string(value));
            if (IsTrimmedKey(key)) return Current()->WriteLocalSetting<std::string>(KeyName(key), std::string(core::Trim(value)));
        }
        Current()->WriteLocalSetting<T>(KeyName(key), value);
    }
    static void WriteLocalSetting(SettingNames key, const char* value) {
        WriteLocalSetting<std::string>(key, std::string(value));
    }

    static void DeleteLocalSetting(SettingNames key) { Current()->DeleteLocalSetting(KeyName(key)); }
    static bool IsSettingKeyExist(SettingNames key) { return Current()->IsSettingKeyExist(KeyName(key)); }
    // The toolkit in use, for the keys built from ids and names.
    static std::shared_ptr<kit::ISettingsToolkit> Shared() { return Current(); }

    // The default of a fixed key as T; throws std::logic_error when T does not fit the key's kind.
    template <class T>
    static T DefaultOf(SettingNames key);

    static std::string KeyName(SettingNames key) { return std::string(core::EnumName(key)); }
    // The limits of API requests from ApiRequestTimeoutSeconds and ApiMaxReplyMegabytes; a value
    // below 1 gives the key's default.
    static core::HttpApiLimits ApiLimits();

    // The services' addresses.
    static bool IsAddressKey(SettingNames key) {
        return key == SettingNames::OneOneFive_ApiAddress || key == SettingNames::TraktApiAddress ||
               key == SettingNames::DanDanApiAddress || key == SettingNames::DanDanCustomEndpoint;
    }
    // What a user types or pastes for a service, its addresses, client ids and keys: stored and read
    // without surrounding blanks, wherever they come from (a box, a package, a value stored before).
    // A server refuses a padded id, while the box looks right.
    static bool IsTrimmedKey(SettingNames key) {
        return IsAddressKey(key) || key == SettingNames::OneOneFive_ClientId || key == SettingNames::TraktClientId ||
               key == SettingNames::TraktClientSecret || key == SettingNames::DanDanAppId ||
               key == SettingNames::DanDanAppSecret;
    }
    static bool IsProtectedKey(SettingNames key) {
        return key == SettingNames::TraktAccessToken || key == SettingNames::TraktRefreshToken ||
               key == SettingNames::DanDanAppSecret || key == SettingNames::TraktClientSecret;
    }

private:
    static std::shared_ptr<kit::ISettingsToolkit> Current();
    static std::string ReadProtected(SettingNames key, const std::string& defaultValue);
    static void WriteProtected(SettingNames key, const std::string& value);
    [[noreturn]] static void WrongDefaultType(SettingNames key);
};

template <class T>
T SettingsToolkit::DefaultOf(SettingNames key) {
    const auto& spec = SettingSpecOf(key);
    if constexpr (std::is_enum_v<T>) {
        if (spec.Kind == SettingKind::Enum)
            if (auto v = core::EnumParseText<T>(spec.Default)) return *v;
    } else if constexpr (std::is_same_v<T, bool>) {
        if (spec.Kind == SettingKind::Bool) return spec.Default == "true";
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (spec.Kind == SettingKind::String) return std::string(spec.Default);
    } else if constexpr (std::is_same_v<T, double>) {
        if (spec.Kind == SettingKind::Double) return core::ParseDouble(spec.Default).value();
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 4) {
        if (spec.Kind == SettingKind::Int32) return core::ParseInt32(spec.Default).value();
    } else if constexpr (std::is_integral_v<T> && sizeof(T) == 8) {
        if (spec.Kind == SettingKind::Int64) return core::ParseInt64(spec.Default).value();
    }
    WrongDefaultType(key);
}

}  // namespace rz::app
