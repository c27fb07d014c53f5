#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/common/models/ConnectorConfig.h"
#include "mpv/IMpvMediaSourceResolver.h"

namespace rz::app {

// One playback request. Plain data: the player keeps the one it plays (by shared pointer, so that a
// request can be told apart from an equal copy) and writes only PreferSourceId.
struct MediaSnapshot {
    std::optional<std::string> Path;  // local path, share path or file URL of file sources
    std::string Name;                 // display name, the first window title
    std::any Data;                    // the source's own record of the item (server or 115 item)
    std::shared_ptr<mpv::IMpvMediaSourceResolver> SourceResolver;  // reused instead of a new one
    std::optional<std::string> PreferSourceId;
    ConnectorConfig Config;
    std::vector<std::any> Playlist;  // neighbouring items offered as previous and next
    std::function<void(const std::string& itemId)> PlayCallback;
    ConnectorType Type = ConnectorType::Local;  // the connector type
    std::optional<std::int32_t> PreferSubtitleIndex;  // -1: subtitles off
    std::optional<std::int32_t> PreferAudioIndex;
    std::optional<double> StartPosition;  // seconds; absent: the stored progress decides
};

using MediaSnapshotPtr = std::shared_ptr<MediaSnapshot>;

}  // namespace rz::app
