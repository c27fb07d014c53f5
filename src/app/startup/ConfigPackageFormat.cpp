/*
 * Turns the source settings into JSON text and back, and replaces files on disk in steps that can
 * be undone. Settings leave the local settings through Collect and Write, and return through Read
 * and Apply. A PendingFile writes its bytes in the constructor, so Commit is left with a link and
 * a rename; after a Commit the caller ends with either Restore or Finish. The fields _temp,
 * _backup and _committed record how far that went, and the destructor goes by them.
 */
#include "app/startup/ConfigPackageFormat.h"

#include <fcntl.h>
#include <unistd.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>

#include <cerrno>
#include <system_error>

#include "app/common/SettingsToolkit.h"

namespace rz::app {
namespace fs = std::filesystem;

namespace {
std::optional<SettingNames> SourceSettingNamed(const QString& name) {
    for (auto key : ConfigPackageFormat::SourceSettings)
        if (QString::fromStdString(SettingsToolkit::KeyName(key)) == name) return key;
    return std::nullopt;
}
}  // namespace

PackageSettings PackageSettings::Collect() {
    PackageSettings settings;
    for (auto key : ConfigPackageFormat::SourceSettings) {
        auto value = SettingsToolkit::ReadLocalSetting<std::string>(key, std::string());
        // An empty text counts as unset and goes into neither list.
        if (value.empty()) continue;
        if (SettingsToolkit::IsProtectedKey(key))
            settings.Withheld.push_back(key);
        else
            settings.Values.emplace_back(key, std::move(value));
    }
    return settings;
}

std::string PackageSettings::Write() const {
    QJsonObject values;
    for (const auto& [key, value] : Values)
        values.insert(QString::fromStdString(SettingsToolkit::KeyName(key)), QString::fromStdString(value));
    QJsonArray withheld;
    for (auto key : Withheld) withheld.append(QString::fromStdString(SettingsToolkit::KeyName(key)));
    QJsonObject root{{QStringLiteral("Values"), values}, {QStringLiteral("Withheld"), withheld}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented).toStdString();
}

PackageSettings PackageSettings::Read(const std::string& text) {
    QJsonParseError error;
    auto document = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    // A valid JSON array such as [] parses without error, so the check for an object is needed as
    // well.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw std::invalid_argument("The package settings are not a JSON object.");
    PackageSettings settings;
    // A missing "Values", or one that is no object, reads as an empty object and gives no values.
    const auto values = document.object().value(QStringLiteral("Values")).toObject();
    for (auto it = values.begin(); it != values.end(); ++it) {
        auto key = SourceSettingNamed(it.key());
        if (!key || SettingsToolkit::IsProtectedKey(*key) || !it.value().isString()) {
            spdlog::warn("The package setting {} is not one it may carry; it is left out.", it.key().toStdString());
            continue;
        }
        settings.Values.emplace_back(*key, it.value().toString().toStdString());
    }
    // Protected source settings are kept once each; other names are dropped without a log line.
    for (const auto& name : document.object().value(QStringLiteral("Withheld")).toArray()) {
        auto key = SourceSettingNamed(name.toString());
        if (key && SettingsToolkit::IsProtectedKey(*key) &&
            std::find(settings.Withheld.begin(), settings.Withheld.end(), *key) == settings.Withheld.end())
            settings.Withheld.push_back(*key);
    }
    return settings;
}

void PackageSettings::Apply() const {
    for (const auto& [key, value] : Values) SettingsToolkit::WriteLocalSetting<std::string>(key, value);
}

void SyncFolder(const fs::path& folder) {
    if (int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

PendingFile::PendingFile(const fs::path& target, const std::string& text) : _target(target) {
    fs::create_directories(target.parent_path());
    _temp = Create(".XXXXXX");
    int fd = ::open(_temp.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot open " + _temp.string());
    // write() may take only part of the bytes: of 100 it may take 60, and the next round then asks
    // for the other 40.
    std::size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            // Saved first, because close() may change errno.
            int e = errno;
            ::close(fd);
            throw std::system_error(e, std::generic_category(), "Cannot write " + _temp.string());
        }
        done += static_cast<std::size_t>(n);
    }
    // Synced before Commit renames it, so that after a crash the target's name does not lead to
    // bytes that never reached the disk.
    if (::fsync(fd) != 0 || ::close(fd) != 0)
        throw std::system_error(errno, std::generic_category(), "Cannot write " + _temp.string());
}

PendingFile::~PendingFile() {
    std::error_code ignored;
    if (!_temp.empty()) fs::remove(_temp, ignored);
    // Between Commit and Finish the backup is the last copy of the old target, so it is then left
    // on disk.
    if (!_backup.empty() && !_committed) fs::remove(_backup, ignored);
}

void PendingFile::Commit() {
    if (::link(_target.c_str(), (_backup = Reserve(".old-XXXXXX")).c_str()) != 0) {
        int e = errno;
        std::error_code ignored;
        fs::remove(_backup, ignored);
        _backup.clear();
        // ENOENT means there is no old target; the empty _backup later tells Restore to delete the
        // new file instead.
        if (e != ENOENT)
            throw std::system_error(e, std::generic_category(), "Cannot keep a copy of " + _target.string());
    }
    if (::rename(_temp.c_str(), _target.c_str()) != 0) {
        int e = errno;
        std::error_code ignored;
        if (!_backup.empty()) fs::remove(_backup, ignored);
        _backup.clear();
        throw std::system_error(e, std::generic_category(), "Cannot replace " + _target.string());
    }
    _temp.clear();
    _committed = true;
}

void PendingFile::Restore() noexcept {
    // Lets a caller restore a whole group after a Commit failed halfway: files not yet replaced
    // are left alone.
    if (!_committed) return;
    if (!_backup.empty()) {
        if (::rename(_backup.c_str(), _target.c_str()) != 0)
            spdlog::error("Cannot put {} back from {}.", _target.string(), _backup.string());
    } else {
        ::unlink(_target.c_str());
    }
    // Cleared even if the rename failed, or the destructor would delete the copy the log line
    // names.
    _backup.clear();
    _committed = false;
}

void PendingFile::Finish() noexcept {
    if (!_backup.empty()) ::unlink(_backup.c_str());
    _backup.clear();
    _committed = false;
}

fs::path PendingFile::Create(const char* suffix) const {
    std::string name = ".";
    name += _target.filename().string();
    name += suffix;
    std::string pattern = (_target.parent_path() / name).string();
    // mkstemp() fills in the X's within pattern and creates the file with mode 0600; the same
    // folder keeps link() and rename() on one file system.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) throw std::system_error(errno, std::generic_category(), "Cannot create a file beside " + _target.string());
    ::close(fd);
    return pattern;
}

fs::path PendingFile::Reserve(const char* suffix) const {
    auto path = Create(suffix);
    ::unlink(path.c_str());
    return path;
}

}  // namespace rz::app
