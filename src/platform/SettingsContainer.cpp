/*
 * Keeps typed settings in memory and mirrors them to one JSON file per container, where each entry
 * is an object with a type name and a value. Open hands out one shared instance per file and loads
 * it before anyone else can see it. Lookups then read the map alone, while a change builds a new
 * map, saves it and only then makes it current, so a failed save leaves memory as it was. Each
 * container has its own mutex; the registry of open containers and the list of files set aside are
 * process-wide, each under a mutex of its own.
 */
#include "platform/SettingsContainer.h"

#include <fcntl.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <limits>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "core/Paths.h"
#include "platform/ErrnoText.h"

namespace rz::platform {
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// Indexed by SettingValue::index() and by SettingType, so the order must match both. The names are
// also written to the files: renaming one would make stored entries of that type unreadable.
constexpr std::string_view kTypeNames[] = {"string", "bool", "int32", "int64", "double"};

// The name becomes a file name, so the allowed characters leave out the slash, and a leading dot
// is refused, which also rules out "..". Up to 100 characters pass.
void CheckName(const std::string& name) {
    bool ok = !name.empty() && name.size() <= 100 && name.front() != '.';
    for (char c : name)
        ok = ok && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-');
    if (!ok) throw std::invalid_argument("Invalid settings container name '" + name + "'.");
}

fs::path SettingsFolder() {
    auto folder = core::LocalFolder() / "Settings";
    // Makes only the last level; the local folder itself must exist. EEXIST also covers a file of
    // that name, which the check below tells apart.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw fs::filesystem_error("Cannot create the settings folder", folder,
                                   std::error_code(errno, std::generic_category()));
    // A file in the folder's place is named, not the settings file it keeps from being opened.
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        throw fs::filesystem_error("The settings folder is not a folder", folder,
                                   std::make_error_code(std::errc::not_a_directory));
    return folder;
}

Json ToJson(const SettingValue& value) {
    Json entry;
    entry["type"] = kTypeNames[value.index()];
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, double>) {
                // JSON has no literal for NaN or the infinities, and the library would write null
                // for them, which FromJson refuses. They are stored as text under the type
                // "double" instead.
                if (std::isnan(v))
                    entry["value"] = "NaN";
                else if (std::isinf(v))
                    entry["value"] = v > 0 ? "Infinity" : "-Infinity";
                else
                    entry["value"] = v;
            } else {
                entry["value"] = v;
            }
        },
        value);
    return entry;
}

// The value of one stored entry; nullopt when the entry is not well formed.
std::optional<SettingValue> FromJson(const Json& entry) {
    // Exactly the two members are accepted, so an entry with an extra member counts as malformed
    // and, through Load, condemns the whole file.
    if (!entry.is_object() || entry.size() != 2 || !entry.contains("type") || !entry.contains("value")) return {};
    const Json& type = entry["type"];
    const Json& v = entry["value"];
    if (!type.is_string()) return {};
    const auto& name = type.get_ref<const std::string&>();
    if (name == "string" && v.is_string()) return SettingValue(v.get<std::string>());
    if (name == "bool" && v.is_boolean()) return SettingValue(v.get<bool>());
    if (name == "int32" && v.is_number_integer()) {
        // The parser holds non-negative integers as unsigned and negative ones as signed, so each
        // form is compared in its own type. 2147483648 is refused here rather than wrapped to a
        // negative number, while -2147483648 still fits.
        if (v.is_number_unsigned() ? v.get<std::uint64_t>() > std::numeric_limits<std::int32_t>::max()
                                   : (v.get<std::int64_t>() < std::numeric_limits<std::int32_t>::min() ||
                                      v.get<std::int64_t>() > std::numeric_limits<std::int32_t>::max()))
            return {};
        return SettingValue(static_cast<std::int32_t>(v.get<std::int64_t>()));
    }
    if (name == "int64" && v.is_number_integer()) {
        // Only the unsigned form can exceed the range: 9223372036854775808 is one too many. Still
        // larger numbers, beyond 64 bits, are parsed as floating point and never enter this
        // branch.
        if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(std::numeric_limits<std::int64_t>::max()))
            return {};
        return SettingValue(v.get<std::int64_t>());
    }
    if (name == "double") {
        // Any JSON number will do, so a 3 written without a fraction reads as 3.0.
        if (v.is_number()) return SettingValue(v.get<double>());
        if (v == "NaN") return SettingValue(std::numeric_limits<double>::quiet_NaN());
        if (v == "Infinity") return SettingValue(std::numeric_limits<double>::infinity());
        if (v == "-Infinity") return SettingValue(-std::numeric_limits<double>::infinity());
    }
    return {};
}

// UTC to the second, 16 characters long. Two calls within one second give the same text, which
// MoveAside has to allow for.
std::string Timestamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    ::gmtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
    return buf;
}

std::mutex g_setAsideMutex;
std::vector<fs::path> g_setAside;

// Renames a damaged file aside without replacing an earlier one, and remembers where it went.
void MoveAside(const fs::path& file) {
    auto base = file.string() + ".bad-" + Timestamp();
    auto target = base;
    // When the name is taken, tries "-1", "-2" and so on, since rename would silently replace an
    // existing file.
    for (int i = 1; fs::exists(target); ++i) target = base + "-" + std::to_string(i);
    // Failing here makes Open fail too. Otherwise the container would start empty and its first
    // save would overwrite the damaged file.
    if (::rename(file.c_str(), target.c_str()) != 0)
        throw std::runtime_error("Cannot move the damaged settings file " + file.string() +
                                 " aside: " + ErrnoText(errno));
    spdlog::warn("The settings file {} is damaged; it was moved to {} and the settings start empty.", file.string(),
                 target);
    std::lock_guard lock(g_setAsideMutex);
    g_setAside.emplace_back(target);
}

void WriteAll(int fd, const std::string& text, const fs::path& file) {
    const char* p = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        // write may take only part of the text: if 4096 of 10000 bytes go out, the next round
        // continues with the remaining 5904. An interrupted call is simply repeated.
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("Cannot write " + file.string() + ": " + ErrnoText(errno));
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
}

std::mutex g_openMutex;
// Weak pointers, so the registry does not keep a container alive.
std::map<fs::path, std::weak_ptr<SettingsContainer>> g_open;

}  // namespace

std::string_view SettingTypeName(SettingType type) {
    return kTypeNames[static_cast<int>(type)];
}

namespace detail {

void ThrowInvalidCast(const std::string& container, const std::string& key, const SettingValue& stored,
                      SettingType asked) {
    throw InvalidSettingCast("Invalid cast: setting '" + key + "' of container '" + container + "' is stored as " +
                             std::string(kTypeNames[stored.index()]) + ", not " + std::string(SettingTypeName(asked)) +
                             ".");
}

void ThrowMissing(const std::string& container, const std::string& key) {
    throw std::out_of_range("Setting '" + key + "' is not stored in container '" + container + "'.");
}

// Integers count as text so that an enumeration stored by number can still be parsed: 2 gives "2".
// For a bool or a double, ReadSetting falls back to its default.
std::optional<std::string> EnumTextOf(const SettingValue& value) {
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    if (auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (auto* l = std::get_if<std::int64_t>(&value)) return std::to_string(*l);
    return std::nullopt;
}

}  // namespace detail

std::shared_ptr<SettingsContainer> SettingsContainer::Open(const std::string& name) {
    CheckName(name);
    auto file = SettingsFolder() / (name + ".json");
    // Held through loading as well. Two threads opening the same name would otherwise get separate
    // instances, and each save would drop the other's changes.
    std::lock_guard lock(g_openMutex);
    for (auto it = g_open.begin(); it != g_open.end();) it = it->second.expired() ? g_open.erase(it) : std::next(it);
    if (auto it = g_open.find(file); it != g_open.end())
        if (auto existing = it->second.lock()) return existing;
    std::shared_ptr<SettingsContainer> container(new SettingsContainer(name, file));
    // If this throws, nothing has been registered, and the next Open starts afresh.
    container->Load();
    g_open[file] = container;
    return container;
}

SettingsContainer::SettingsContainer(std::string name, fs::path file)
    : _name(std::move(name)), _file(std::move(file)) {}

// Takes no lock on the values: Open calls it before the container is shared.
void SettingsContainer::Load() {
    int fd = ::open(_file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No file yet is the normal first start; the first save creates it.
        if (errno == ENOENT) return;
        throw fs::filesystem_error("Cannot open the settings file", _file,
                                   std::error_code(errno, std::generic_category()));
    }
    std::string content;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // close may change errno, so the read's error is kept first.
            int error = errno;
            ::close(fd);
            throw fs::filesystem_error("Cannot read the settings file", _file,
                                       std::error_code(error, std::generic_category()));
        }
        if (n == 0) break;
        content.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    // An empty file counts as an empty container and is not set aside.
    if (content.empty()) return;

    std::map<std::string, SettingValue> values;
    bool valid = false;
    try {
        auto doc = Json::parse(content);
        valid = doc.is_object();
        if (valid) {
            for (const auto& [key, entry] : doc.items()) {
                auto value = FromJson(entry);
                if (!value) {
                    // One bad entry rejects the whole file. Skipping it would lose the entry for
                    // good at the next save, whereas the file set aside still has it.
                    valid = false;
                    break;
                }
                values.emplace(key, std::move(*value));
            }
        }
    } catch (const Json::exception&) {
        valid = false;
    }
    if (!valid) {
        MoveAside(_file);
        return;
    }
    _values = std::move(values);
}

// Works on the map it is given, not on _values, and the callers hold _mutex, so saves of one
// container do not overlap.
void SettingsContainer::Save(const std::map<std::string, SettingValue>& values) const {
    Json doc = Json::object();
    for (const auto& [key, value] : values) doc[key] = ToJson(value);
    std::string text;
    try {
        // dump throws on text that is not valid UTF-8. This comes before the temporary file is
        // made, so the disk is untouched.
        text = doc.dump(2);
    } catch (const Json::type_error&) {
        throw std::invalid_argument("A setting key or text value of container '" + _name + "' is not valid UTF-8.");
    }
    text += '\n';

    auto folder = _file.parent_path();
    std::string temp = (folder / (_file.filename().string() + ".tmp-XXXXXX")).string();
    // Replaces the six X's in the string itself, so temp then holds the real name used by the
    // rename and the cleanup.
    int fd = ::mkstemp(temp.data());  // mode 0600
    if (fd < 0) throw std::runtime_error("Cannot create a file in " + folder.string() + ": " + ErrnoText(errno));
    try {
        WriteAll(fd, text, _file);
        // The contents must reach the disk before the rename does, or a power cut could leave the
        // settings name on an incomplete file.
        if (::fsync(fd) != 0) throw std::runtime_error("Cannot flush " + temp + ": " + ErrnoText(errno));
        if (::close(fd) != 0) {
            // The descriptor must not be closed again after a failed close: its number may already
            // belong to a file another thread opened.
            fd = -1;
            throw std::runtime_error("Cannot close " + temp + ": " + ErrnoText(errno));
        }
        fd = -1;
        if (::rename(temp.c_str(), _file.c_str()) != 0)
            throw std::runtime_error("Cannot replace " + _file.string() + ": " + ErrnoText(errno));
    } catch (...) {
        if (fd >= 0) ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    // Flushes the folder so that the rename itself survives a power cut. The new file is already
    // in place, so failures here are not reported.
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

std::vector<fs::path> SettingsContainer::TakeSetAsideFiles() {
    std::lock_guard lock(g_setAsideMutex);
    return std::exchange(g_setAside, {});
}

bool SettingsContainer::Contains(const std::string& key) const {
    std::lock_guard lock(_mutex);
    return _values.contains(key);
}

// Returns a copy, as a reference into the map could change once the lock is released.
std::optional<SettingValue> SettingsContainer::Find(const std::string& key) const {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    if (it == _values.end()) return std::nullopt;
    return it->second;
}

void SettingsContainer::Set(const std::string& key, SettingValue value) {
    std::lock_guard lock(_mutex);
    auto it = _values.find(key);
    // Equality covers the type too: an int32 5 over an int64 5 is a change and is saved. An
    // unchanged value costs no disk write.
    if (it != _values.end() && it->second == value) return;
    auto next = _values;
    next[key] = std::move(value);
    Save(next);
    _values = std::move(next);
}

// Lookup and insertion share one lock, so of two threads bringing different defaults, both get the
// one stored first. The value returned may have another type than the default.
SettingValue SettingsContainer::GetOrAdd(const std::string& key, const SettingValue& value) {
    std::lock_guard lock(_mutex);
    if (auto it = _values.find(key); it != _values.end()) return it->second;
    auto next = _values;
    next.emplace(key, value);
    Save(next);
    _values = std::move(next);
    return value;
}

bool SettingsContainer::Remove(const std::string& key) {
    std::lock_guard lock(_mutex);
    // A missing key returns before any file is written.
    if (!_values.contains(key)) return false;
    auto next = _values;
    next.erase(key);
    Save(next);
    _values = std::move(next);
    return true;
}

}  // namespace rz::platform
