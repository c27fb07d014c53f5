#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

#include "clients/cloud115/OneOneFiveRecords.h"
#include "clients/emby/Records.h"
#include "clients/jellyfin/ItemRecords.h"
#include "fileshare/webdav/WebDavStorageItem.h"

namespace rz::app {

// The source's own record of an item that a request plays or lists as its neighbour: nothing, a
// path as text (a local file or a share path "share\\folder\\file"), a local file, a WebDAV entry,
// an Emby or Jellyfin item, or a file of the 115 drive.
using SnapshotItem = std::variant<std::monostate, std::string, std::filesystem::path, webdav::WebDavStorageItem,
                                  emby::BaseItemDto, jellyfin::BaseItemDto, cloud115::StorageItem>;

// The record held by the item as T, or null when it holds something else.
template <class T>
const T* ItemAs(const SnapshotItem& item) {
    return std::get_if<T>(&item);
}

// What the player needs to know of a server record: its id, its type name and the containers that
// key the remembered choices (an episode's season and series; the item itself otherwise).
struct ServerItemIdentity {
    std::string Id;
    std::string Type;
    std::string Season;
    std::string Series;
};

// The identity of an Emby or Jellyfin record; none for other items.
std::optional<ServerItemIdentity> ServerIdentityOf(const SnapshotItem& item);

}  // namespace rz::app
