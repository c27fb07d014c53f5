#pragma once

// The records the Bilibili services hand to their callers: video and season pages, their parts and
// episodes, one segment's danmaku, search partitions and hits.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/json/Json.h"

namespace rz::bilibili {

struct MediaIdentifier {
    json::Text Id;
    json::Text Title;
    json::Text Cover;
};

// Named values a record carries beside its fields ("Aid", "Cid", "SeasonType", ...), as text.
using Extensions = std::map<std::string, std::string>;

struct VideoInformation {
    MediaIdentifier Identifier;  // Id: the av number in decimal
    json::Text BvId;
    std::int64_t Duration = 0;  // seconds
};

struct SeasonInformation {
    MediaIdentifier Identifier;  // Id: the season id
};

struct EpisodeInformation {
    MediaIdentifier Identifier;  // Id: the episode id
    std::int64_t Duration = 0;   // whole seconds
    std::int32_t Index = 0;
    Extensions Extension;

    // The extension's value, or none when it is missing.
    std::optional<std::string> GetExtensionIfNotNull(const std::string& name) const {
        auto it = Extension.find(name);
        if (it == Extension.end()) return std::nullopt;
        return it->second;
    }
};

struct VideoPart {
    MediaIdentifier Identifier;  // Id: the part's cid
    std::int32_t Index = 0;
    std::int32_t Duration = 0;  // whole seconds
};

struct VideoPlayerView {
    VideoInformation Information;
    std::vector<VideoPart> Parts;
};

struct PgcPlayerView {
    SeasonInformation Information;
    std::vector<EpisodeInformation> Episodes;
};

struct DanmakuInformation {
    std::string Id;  // decimal
    std::string Content;
    double Position = 0;  // seconds
    std::int32_t Mode = 0;
    std::int32_t Color = 0;  // RGB in the low 24 bits
    std::int32_t FontSize = 0;
};

struct SearchPartition {
    std::string Title;
    std::int32_t Id = 0;
    friend bool operator==(const SearchPartition& a, const SearchPartition& b) { return a.Id == b.Id; }
};

struct SearchResultItem {
    std::optional<VideoInformation> Video;
    std::optional<SeasonInformation> Season;
};

}  // namespace rz::bilibili

RZ_RECORD(rz::bilibili::MediaIdentifier, RZ_FIELD(Id), RZ_FIELD(Title), RZ_FIELD(Cover))
RZ_RECORD(rz::bilibili::VideoInformation, RZ_FIELD(Identifier), RZ_FIELD(BvId), RZ_FIELD(Duration))
RZ_RECORD(rz::bilibili::SeasonInformation, RZ_FIELD(Identifier))
