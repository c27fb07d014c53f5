#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/IPlayerSourceResolver.h"
#include "app/common/SnapshotItem.h"
#include "app/common/models/ConnectorConfig.h"

namespace rz::app {

struct SourceKind;

// One playback request. Plain data: the player keeps the one it plays (by shared pointer, so that a
// request can be told apart from an equal copy) and writes only PreferSourceId.
struct MediaSnapshot {
    std::optional<std::string> Path;  // local path, share path or file URL of file sources
    std::string Name;                 // display name, the first window title
    SnapshotItem Data;                   // the source's own record of the item (a server item)
    // Data is the server's full record, read just now (IMediaServer::GetPlaybackItem): a source
    // resolver takes it as it is instead of reading the item again.
    bool IsDataFresh = false;
    std::shared_ptr<IPlayerSourceResolver> SourceResolver;  // reused instead of a new one
    std::optional<std::string> PreferSourceId;
    ConnectorConfig Config;
    std::vector<SnapshotItem> Playlist;  // neighbouring items offered as previous and next
    std::function<void(const std::string& itemId)> PlayCallback;
    ConnectorType Type = ConnectorType::Local;  // the connector type
    std::optional<std::int32_t> PreferSubtitleIndex;  // -1: subtitles off
    std::optional<std::int32_t> PreferAudioIndex;
    std::optional<double> StartPosition;  // seconds; absent: the stored progress decides

    // The registered kind of the request's type (SourceKinds::Shared), or null; it answers the
    // questions below.
    const SourceKind* Kind() const;
    // True for a request of a media server (Emby, Jellyfin), whose item is the server's record.
    bool IsServerRequest() const;
    // True for a request of a file source (local folder, SMB share, WebDAV server).
    bool IsFileRequest() const;
    // The item's id: the server record's id, or a file's name. Throws std::logic_error when a
    // server request holds no record of its server, std::runtime_error for kinds without items.
    std::string ItemId() const;
    // The item's type name: the server record's type, "Video" for files.
    std::string ItemType() const;
    // The key part of the item's season (series: true, its series) for remembered choices: an
    // episode's season or series id, else the item's own id; empty for items that are not server
    // records.
    std::string ItemContainer(bool series) const;
    // Key of per-item settings: for files the configuration id and a hash of the full path; the
    // item's id otherwise.
    std::string ItemKey() const;
};

using MediaSnapshotPtr = std::shared_ptr<MediaSnapshot>;

}  // namespace rz::app
