#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/SettingsContainer.h"

namespace rz::kit {

// Settings read and written by string key in one settings container. A missing key is written with
// its default on first read; an enumeration is stored as its member name and a text that does not
// parse reads as the default without being written back; reading a key as another type than it
// was written with throws platform::InvalidSettingCast.
class ISettingsToolkit {
public:
    virtual ~ISettingsToolkit() = default;

    // The container the toolkit works on.
    virtual std::shared_ptr<platform::SettingsContainer> GetSettingContainer() = 0;

    template <class T>
    T ReadLocalSetting(const std::string& key, const T& defaultValue) {
        return platform::ReadSetting<T>(*GetSettingContainer(), key, defaultValue);
    }
    std::string ReadLocalSetting(const std::string& key, const char* defaultValue) {
        return platform::ReadSetting(*GetSettingContainer(), key, defaultValue);
    }
    template <class T>
    void WriteLocalSetting(const std::string& key, const T& value) {
        platform::WriteSetting(*GetSettingContainer(), key, value);
    }
    void WriteLocalSetting(const std::string& key, const char* value) {
        platform::WriteSetting(*GetSettingContainer(), key, value);
    }
    bool IsSettingKeyExist(const std::string& key) { return GetSettingContainer()->Contains(key); }
    // Removes the key when present; nothing happens otherwise.
    void DeleteLocalSetting(const std::string& key) { GetSettingContainer()->Remove(key); }

protected:
    // The named container, opened once and kept for the toolkit's life, so reads do not load the file
    // again.
    std::shared_ptr<platform::SettingsContainer> KeepOpen(const std::string& name) {
        std::lock_guard lock(_containerMutex);
        if (!_container) _container = platform::SettingsContainer::Open(name);
        return _container;
    }

private:
    std::mutex _containerMutex;
    std::shared_ptr<platform::SettingsContainer> _container;
};

// The kit's base toolkit: the root settings container.
class SharedSettingsToolkit : public ISettingsToolkit {
public:
    std::shared_ptr<platform::SettingsContainer> GetSettingContainer() override;
};

}  // namespace rz::kit
