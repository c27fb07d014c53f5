#include "app/startup/ConfigPackageExporter.h"

#include <sys/stat.h>
#include <zip.h>

#include <QDateTime>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/startup/ConfigPackageFormat.h"
#include "core/json/Json.h"

namespace rz::app {
namespace fs = std::filesystem;

namespace {
using Format = ConfigPackageFormat;

std::optional<std::string> ReadSideFile(const fs::path& file) {
    std::error_code error;
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("Cannot read " + file.string());
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("Cannot read " + file.string());
    return bytes;
}

[[noreturn]] void Fail(const std::string& what, zip_error_t* error) {
    throw std::runtime_error(what + ": " + zip_error_strerror(error));
}

// Adds an entry whose bytes the archive copies at once.
void AddEntry(zip_t* archive, const char* name, const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    // A copy that the source owns and frees: the archive is written after this call returns.
    void* copy = std::malloc(bytes.empty() ? 1 : bytes.size());
    if (!copy) throw std::bad_alloc();
    std::memcpy(copy, bytes.data(), bytes.size());
    zip_source_t* source = zip_source_buffer_create(copy, bytes.size(), 1, &error);
    if (!source) {
        std::free(copy);
        Fail(std::string("Cannot pack ") + name, &error);
    }
    const zip_int64_t index = zip_file_add(archive, name, source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        throw std::runtime_error(std::string("Cannot pack ") + name + ": " + zip_strerror(archive));
    }
    // The entries hold sign-ins: unpacked, they are the user's alone.
    constexpr zip_uint32_t OwnerOnlyFile = (S_IFREG | S_IRUSR | S_IWUSR) << 16;
    if (zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0, ZIP_OPSYS_UNIX, OwnerOnlyFile) != 0)
        throw std::runtime_error(std::string("Cannot pack ") + name + ": " + zip_strerror(archive));
}

template <class R>
void AddList(zip_t* archive, const char* name, const std::vector<R>& records) {
    AddEntry(archive, name, json::Write(records, json::AppContract));
}

}  // namespace

ConfigPackageContent ConfigPackageExporter::Collect(data::CoreDataService& store, const fs::path& localFolder) {
    ConfigPackageContent content;
    content.Data = store.GetAllDataAsync();
    content.MpvConfig = ReadSideFile(localFolder / Format::MpvConfigEntry);
    content.PreferVideoKeywords = ReadSideFile(localFolder / Format::PreferVideoKeywordsEntry);
    content.Settings = PackageSettings::Collect();
    return content;
}

std::string ConfigPackageExporter::Pack(const ConfigPackageContent& content) {
    zip_error_t error;
    zip_error_init(&error);
    ZipSourcePtr buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) Fail("Cannot start the package", &error);
    // The archive takes a reference; ours keeps the buffer for reading once the archive is closed.
    zip_source_keep(buffer.get());
    ZipPtr archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        zip_source_free(buffer.get());  // the reference the archive did not take
        Fail("Cannot start the package", &error);
    }

    const auto& data = content.Data;
    AddList(archive.get(), Format::ConfigEntry, data.Configs);
    AddList(archive.get(), Format::DanmakuCacheEntry, data.DanmakuCaches);
    AddList(archive.get(), Format::DanmakuLinkEntry, data.DanmakuLinks);
    AddList(archive.get(), Format::HistoryEntry, data.Histories);
    AddList(archive.get(), Format::IconSourceEntry, data.IconSources);
    AddList(archive.get(), Format::MaterialEntry, data.Materials);
    AddEntry(archive.get(), Format::SettingsEntry, content.Settings.Write());
    if (content.PreferVideoKeywords) AddEntry(archive.get(), Format::PreferVideoKeywordsEntry, *content.PreferVideoKeywords);
    if (content.MpvConfig) AddEntry(archive.get(), Format::MpvConfigEntry, *content.MpvConfig);

    if (zip_close(archive.get()) != 0) throw std::runtime_error(std::string("Cannot pack: ") + zip_strerror(archive.get()));
    (void)archive.release();  // closed

    zip_source_t* source = buffer.get();
    if (zip_source_open(source) != 0) Fail("Cannot read the package", zip_source_error(source));
    std::string bytes;
    if (zip_source_seek(source, 0, SEEK_END) == 0) {
        zip_int64_t size = zip_source_tell(source);
        if (size >= 0 && zip_source_seek(source, 0, SEEK_SET) == 0) {
            bytes.resize(static_cast<std::size_t>(size));
            zip_int64_t read = bytes.empty() ? 0 : zip_source_read(source, bytes.data(), bytes.size());
            if (read != size) bytes.clear();
        }
    }
    zip_error_t* sourceError = zip_source_error(source);
    bool failed = bytes.empty();
    zip_source_close(source);
    if (failed) Fail("Cannot read the package", sourceError);
    return bytes;
}

void ConfigPackageExporter::Write(const ConfigPackageContent& content, const fs::path& target) {
    if (target.empty() || !target.has_filename()) throw std::invalid_argument("No package file was named.");
    auto bytes = Pack(content);
    PendingFile file(target, bytes);
    file.Commit();
    SyncFolder(target.parent_path());
    file.Finish();
}

std::string ConfigPackageExporter::SuggestedFileName() {
    return "RarezoRurozo_" + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss")).toStdString() +
           Format::Extension;
}

}  // namespace rz::app
