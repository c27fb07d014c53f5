/*
 * Gives static access to the settings through the registered toolkit, adding protection for
 * secrets and checked limits for API requests. ReadProtected and WriteProtected must be used as a
 * pair, since both trim the same keys and convert between plain and protected text.
 */
#include "app/common/SettingsToolkit.h"

#include <stdexcept>

#include "platform/DataProtection.h"
#include "ui-kit/ShareDependencies.h"

namespace rz::app {

std::shared_ptr<platform::SettingsContainer> SettingsToolkit::GetSettingContainer() {
    return KeepOpen("v1");
}

std::shared_ptr<kit::ISettingsToolkit> SettingsToolkit::Current() {
    if (auto kernel = kit::ShareDependencies::GetKernel(); kernel && kernel->IsRegistered<kit::ISettingsToolkit>())
        return kernel->GetRequiredService<kit::ISettingsToolkit>();
    // Before the container is built or the service registered, a toolkit made for this call serves
    // instead.
    return std::make_shared<SettingsToolkit>();
}

std::string SettingsToolkit::ReadProtected(SettingNames key, const std::string& defaultValue) {
    auto toolkit = Current();
    auto name = KeyName(key);
    if (!toolkit->IsSettingKeyExist(name)) {
        // A missing key is stored with its default, in protected form, on first read.
        WriteProtected(key, defaultValue);
        return defaultValue;
    }
    // A value stored before protection reads as it is; the next write protects it.
    auto stored = toolkit->ReadLocalSetting<std::string>(name, std::string());
    auto value = platform::DataProtection::ForCurrentUser()->Unprotect(stored);
    return IsTrimmedKey(key) ? std::string(core::Trim(value)) : value;
}

void SettingsToolkit::WriteProtected(SettingNames key, const std::string& value) {
    const auto text = IsTrimmedKey(key) ? std::string(core::Trim(value)) : value;
    Current()->WriteLocalSetting<std::string>(KeyName(key), platform::DataProtection::ForCurrentUser()->Protect(text));
}

void SettingsToolkit::WrongDefaultType(SettingNames key) {
    throw std::logic_error("The setting " + KeyName(key) + " has no default of the asked type.");
}

core::HttpApiLimits SettingsToolkit::ApiLimits() {
    auto read = [](SettingNames key) {
        const auto value = ReadLocalSetting<std::int32_t>(key);
        // Zero or a negative number would make no usable limit, so the key's default replaces it.
        return value >= 1 ? value : DefaultOf<std::int32_t>(key);
    };
    core::HttpApiLimits limits;
    limits.TotalTimeout = std::chrono::seconds(read(SettingNames::ApiRequestTimeoutSeconds));
    // Widened before multiplying, as 2048 megabytes would already overflow 32-bit int; 64 gives
    // 67108864 bytes.
    limits.MaxBodySize = static_cast<std::size_t>(read(SettingNames::ApiMaxReplyMegabytes)) * 1024 * 1024;
    return limits;
}

}  // namespace rz::app
