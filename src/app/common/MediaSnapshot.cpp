/*
 * Answers identity questions about a playback request from its Type and the record in Data. File
 * requests are settled first, from their own fields, and the other kinds read the server identity
 * or the 115 item. ItemKey builds on ItemId for everything that is not a file.
 */
#include "app/common/MediaSnapshot.h"

#include <stdexcept>

#include "core/EnumNames.h"
#include "core/Text.h"

namespace rz::app {

namespace {

[[noreturn]] void Unsupported(ConnectorType type) {
    throw std::runtime_error("不支持的类型: " + std::string(core::EnumName(type)) + ".");
}

}  // namespace

bool MediaSnapshot::IsServerRequest() const { return Type == ConnectorType::Emby || Type == ConnectorType::Jellyfin; }

bool MediaSnapshot::IsFileRequest() const {
    return Type == ConnectorType::Local || Type == ConnectorType::WebDav || Type == ConnectorType::Smb;
}

std::string MediaSnapshot::ItemId() const {
    if (IsFileRequest()) return Name;
    // Checked before the identity is read, so a record of the other server is refused and its id
    // is never used.
    if (Type == ConnectorType::Emby && !ItemAs<emby::BaseItemDto>(Data))
        throw std::logic_error("Snapshot data is not a BaseItemDto.");
    if (Type == ConnectorType::Jellyfin && !ItemAs<jellyfin::BaseItemDto>(Data))
        throw std::logic_error("Snapshot data is not a BaseItemDto.");
    if (auto identity = ServerIdentityOf(Data)) return identity->Id;
    if (Type == ConnectorType::OneOneFive) {
        if (const auto* item = ItemAs<cloud115::StorageItem>(Data)) return item->FileId.value_or("");
        // The data may also be a bare id text instead of a storage item.
        if (const auto* id = ItemAs<std::string>(Data)) return *id;
        throw std::logic_error("Snapshot data is not a StorageItem.");
    }
    Unsupported(Type);
}

std::string MediaSnapshot::ItemType() const {
    if (IsFileRequest() || Type == ConnectorType::OneOneFive) return "Video";
    if (Type == ConnectorType::Emby && !ItemAs<emby::BaseItemDto>(Data))
        throw std::logic_error("Snapshot data is not a BaseItemDto.");
    if (Type == ConnectorType::Jellyfin && !ItemAs<jellyfin::BaseItemDto>(Data))
        throw std::logic_error("Snapshot data is not a BaseItemDto.");
    if (auto identity = ServerIdentityOf(Data)) return identity->Type;
    Unsupported(Type);
}

std::string MediaSnapshot::ItemContainer(bool series) const {
    auto identity = ServerIdentityOf(Data);
    // Files have no server identity, so callers get an empty text here, not an exception.
    if (!identity) return {};
    return series ? identity->Series : identity->Season;
}

std::string MediaSnapshot::ItemKey() const {
    // Hashing the path keeps two files named "a.mkv" in different folders apart, though ItemId is
    // "a.mkv" for both. Without a path the name is hashed.
    if (IsFileRequest()) return Config.Id.value_or("") + "_" + core::HashPath(Path.value_or(Name));
    return ItemId();
}

}  // namespace rz::app
