#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/EnumNames.h"

namespace rz::platform {

// The five kinds of stored value. The index order is also the order of SettingType.
using SettingValue = std::variant<std::string, bool, std::int32_t, std::int64_t, double>;

enum class SettingType { String, Bool, Int32, Int64, Double };

// Raised when a value is read as another type than it was stored with.
class InvalidSettingCast : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string_view SettingTypeName(SettingType type);

// A named set of typed values kept in "Settings/<name>.json" of the local folder.
//
// Each value keeps its type: an int32 stays distinct from an int64 or a double after a reload.
// Every change rewrites the file atomically (a temporary file in the same folder, then a rename)
// with mode 0600. A file that is not a valid container is renamed to "<name>.json.bad-<time>" (the
// move is logged and remembered for TakeSetAsideFiles) and the container starts empty; a file or
// folder that cannot be read is a std::filesystem::filesystem_error naming it, and stays as it is.
// All members are thread-safe.
class SettingsContainer {
public:
    // The process-wide instance of the named container in the current local folder. It stays shared
    // while anyone holds it; once released, the next Open loads the file again.
    static std::shared_ptr<SettingsContainer> Open(const std::string& name);

    SettingsContainer(const SettingsContainer&) = delete;
    SettingsContainer& operator=(const SettingsContainer&) = delete;

    const std::string& Name() const noexcept { return _name; }
    const std::filesystem::path& FilePath() const noexcept { return _file; }

    bool Contains(const std::string& key) const;
    std::optional<SettingValue> Find(const std::string& key) const;

    // The stored value as T (std::string, bool, std::int32_t, std::int64_t or double). Throws
    // std::out_of_range when the key is missing and InvalidSettingCast when the stored type differs.
    template <class T>
    T Get(const std::string& key) const;

    // Stores the value under the key, replacing any earlier value and type.
    void Set(const std::string& key, SettingValue value);

    // The stored value; when the key is missing, the value is stored first and returned.
    SettingValue GetOrAdd(const std::string& key, const SettingValue& value);

    // Removes the key; false when it was not stored.
    bool Remove(const std::string& key);

    // Where the damaged files moved aside since the last call were kept, oldest first; each is
    // returned once.
    static std::vector<std::filesystem::path> TakeSetAsideFiles();

private:
    SettingsContainer(std::string name, std::filesystem::path file);
    void Load();
    void Save(const std::map<std::string, SettingValue>& values) const;

    std::string _name;
    std::filesystem::path _file;
    mutable std::mutex _mutex;
    std::map<std::string, SettingValue> _values;
};

namespace detail {

template <class T>
struct SettingKind {
    static constexpr bool Supported = false;
};
template <>
struct SettingKind<std::string> {
    static constexpr bool Supported = true;
    using Stored = std::string;
};
template <>
struct SettingKind<bool> {
    static constexpr bool Supported = true;
    using Stored = bool;
};
template <class T>
requires(std::is_integral_v<T>&& std::is_signed_v<T> && !std::is_same_v<T, bool> &&
         (sizeof(T) == 4 || sizeof(T) == 8)) struct SettingKind<T> {
    static constexpr bool Supported = true;
    using Stored = std::conditional_t<sizeof(T) == 4, std::int32_t, std::int64_t>;
};
template <>
struct SettingKind<double> {
    static constexpr bool Supported = true;
    using Stored = double;
};

[[noreturn]] void ThrowInvalidCast(const std::string& container, const std::string& key, const SettingValue& stored,
                                   SettingType asked);
[[noreturn]] void ThrowMissing(const std::string& container, const std::string& key);

// The text form of a stored value for parsing as an enumeration: strings as they are, integers in
// decimal; other types have none.
std::optional<std::string> EnumTextOf(const SettingValue& value);

}  // namespace detail

template <class T>
T SettingsContainer::Get(const std::string& key) const {
    static_assert(detail::SettingKind<T>::Supported, "Settings hold std::string, bool, int32, int64 or double.");
    using Stored = typename detail::SettingKind<T>::Stored;
    auto value = Find(key);
    if (!value) detail::ThrowMissing(_name, key);
    if (auto* v = std::get_if<Stored>(&*value)) return static_cast<T>(*v);
    detail::ThrowInvalidCast(_name, key, *value, static_cast<SettingType>(SettingValue(Stored{}).index()));
}

// Reads a setting. A missing key is first stored with the default, which is returned. An
// enumeration with RZ_ENUM_NAMES is stored as its member name (EnumToText) and read back with
// EnumParseText (case-sensitive names, digits also parse); a text that does not parse gives the
// default and the stored text stays. Other types must be read as the type they were written with
// (InvalidSettingCast otherwise).
template <class T>
T ReadSetting(SettingsContainer& container, const std::string& key, const T& defaultValue) {
    if constexpr (std::is_enum_v<T>) {
        static_assert(core::HasEnumNames<T>, "Declare the enumeration's names with RZ_ENUM_NAMES.");
        auto stored = container.GetOrAdd(key, SettingValue(core::EnumToText(defaultValue)));
        auto text = detail::EnumTextOf(stored);
        if (!text) return defaultValue;
        return core::EnumParseText<T>(*text).value_or(defaultValue);
    } else {
        static_assert(detail::SettingKind<T>::Supported, "Settings hold std::string, bool, int32, int64 or double.");
        using Stored = typename detail::SettingKind<T>::Stored;
        auto stored = container.GetOrAdd(key, SettingValue(static_cast<Stored>(defaultValue)));
        if (auto* v = std::get_if<Stored>(&stored)) return static_cast<T>(*v);
        detail::ThrowInvalidCast(container.Name(), key, stored,
                                 static_cast<SettingType>(SettingValue(Stored{}).index()));
    }
}

inline std::string ReadSetting(SettingsContainer& container, const std::string& key, const char* defaultValue) {
    return ReadSetting<std::string>(container, key, std::string(defaultValue));
}

// Stores a setting (an enumeration as its member name, or its number when it has none).
template <class T>
void WriteSetting(SettingsContainer& container, const std::string& key, const T& value) {
    if constexpr (std::is_enum_v<T>) {
        static_assert(core::HasEnumNames<T>, "Declare the enumeration's names with RZ_ENUM_NAMES.");
        container.Set(key, SettingValue(core::EnumToText(value)));
    } else {
        static_assert(detail::SettingKind<T>::Supported, "Settings hold std::string, bool, int32, int64 or double.");
        using Stored = typename detail::SettingKind<T>::Stored;
        container.Set(key, SettingValue(static_cast<Stored>(value)));
    }
}

inline void WriteSetting(SettingsContainer& container, const std::string& key, const char* value) {
    container.Set(key, SettingValue(std::string(value)));
}

}  // namespace rz::platform
