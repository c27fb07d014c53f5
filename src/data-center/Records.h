#pragma once

// The records the data store keeps as table rows, and the danmaku items a cache holds as JSON.
#include "core/ConnectorType.h"
#include "core/json/Json.h"

namespace rz::data {

using core::ConnectorType;

// Equal (and hashed) by Id alone; likewise MediaHistory, DanmakuCache and DanmakuItem, and
// OnlineIconSource by Source.
struct ConnectorConfig {
    json::Text Id;
    ConnectorType Type = ConnectorType::Local;
    std::optional<json::DateTimeOffset> LastOpenTime;
    std::optional<json::DateTimeOffset> CreatedTime;
    std::optional<json::DateTimeOffset> LastUpdateTime;
    json::Text Icon;
    json::Text DetailJson;

    friend bool operator==(const ConnectorConfig& a, const ConnectorConfig& b) { return a.Id == b.Id; }
};

struct MediaHistory {
    json::Text Id;
    double Position = 0;  // seconds
    double Duration = 0;  // seconds
    json::DateTimeOffset LastUpdateTime;
    json::Text Link;
    json::Text Name;
    json::Text ConfigId;
    json::Text SourceJson;

    friend bool operator==(const MediaHistory& a, const MediaHistory& b) { return a.Id == b.Id; }
};

struct MediaMaterial {
    json::Text Id;
    json::Text ConfigId;
    json::Text MediaId;
    json::Text FileName;
    std::optional<bool> IsDirectory;
    json::DateTimeOffset AddedTime;
    json::Text SourceJson;
};

enum class DanmakuServiceType { BiliBili = 0, DanDanPlay = 1 };
enum class DanmakuPositionMode { Rolling = 0, Top = 1, Bottom = 2 };
enum class DanmakuLinkTarget { Movie = 0, Video = 1, Series = 2, Season = 3, Episode = 4 };

struct DanmakuItem {
    json::Text Id;
    std::int32_t StartTime = 0;  // milliseconds from the media start
    json::Text Text;
    DanmakuPositionMode Mode = DanmakuPositionMode::Rolling;
    json::Text Foreground;

    friend bool operator==(const DanmakuItem& a, const DanmakuItem& b) { return a.Id == b.Id; }
};

struct DanmakuCache {
    json::Text Id;
    DanmakuServiceType Service = DanmakuServiceType::BiliBili;
    json::Text ItemsJson;  // JSON list of DanmakuItem
    json::DateTimeOffset CacheTime;
    // Not stored: what the download that made the record left out. A source fetching in parts
    // (Bilibili's segments of a minute) counts the parts that failed and the started minutes of the
    // media they held; a download stopped at its bound is cut (a stored cut cache says so by its Id,
    // see danmaku::IsCutCacheId).
    std::int32_t FailedParts = 0;
    std::int32_t Parts = 0;
    std::int32_t MissingMinutes = 0;
    std::int32_t Minutes = 0;
    bool IsCut = false;

    friend bool operator==(const DanmakuCache& a, const DanmakuCache& b) { return a.Id == b.Id; }
};

struct DanmakuLink {
    json::Text Id;
    json::Text ConnectorDataId;
    ConnectorType Connector = ConnectorType::Local;
    DanmakuLinkTarget Target = DanmakuLinkTarget::Movie;
    DanmakuServiceType DanmakuService = DanmakuServiceType::BiliBili;
    json::Text DanmakuSourceJson;
    json::Text CacheId;
    std::int32_t SourceIndex = 0;
};

struct OnlineIconSource {
    json::Text Source;
    json::Text Name;
    json::Text Description;

    friend bool operator==(const OnlineIconSource& a, const OnlineIconSource& b) { return a.Source == b.Source; }
};

}  // namespace rz::data

RZ_RECORD(rz::data::ConnectorConfig, RZ_FIELD(Id), RZ_FIELD(Type), RZ_FIELD(LastOpenTime), RZ_FIELD(CreatedTime),
          RZ_FIELD(LastUpdateTime), RZ_FIELD(Icon), RZ_FIELD(DetailJson))
RZ_RECORD(rz::data::MediaHistory, RZ_FIELD(Id), RZ_FIELD(Position), RZ_FIELD(Duration), RZ_FIELD(LastUpdateTime),
          RZ_FIELD(Link), RZ_FIELD(Name), RZ_FIELD(ConfigId), RZ_FIELD(SourceJson))
RZ_RECORD(rz::data::MediaMaterial, RZ_FIELD(Id), RZ_FIELD(ConfigId), RZ_FIELD(MediaId), RZ_FIELD(FileName),
          RZ_FIELD(IsDirectory), RZ_FIELD(AddedTime), RZ_FIELD(SourceJson))
RZ_ENUM_NAMES(rz::data::DanmakuServiceType, BiliBili, DanDanPlay)
RZ_ENUM_NAMES(rz::data::DanmakuPositionMode, Rolling, Top, Bottom)
RZ_ENUM_NAMES(rz::data::DanmakuLinkTarget, Movie, Video, Series, Season, Episode)

RZ_RECORD(rz::data::DanmakuItem, RZ_FIELD(Id), RZ_FIELD(StartTime), RZ_FIELD(Text), RZ_FIELD(Mode),
          RZ_FIELD(Foreground))
RZ_RECORD(rz::data::DanmakuCache, RZ_FIELD(Id), RZ_FIELD(Service), RZ_FIELD(ItemsJson), RZ_FIELD(CacheTime))
RZ_RECORD(rz::data::DanmakuLink, RZ_FIELD(Id), RZ_FIELD(ConnectorDataId), RZ_FIELD(Connector), RZ_FIELD(Target),
          RZ_FIELD(DanmakuService), RZ_FIELD(DanmakuSourceJson), RZ_FIELD(CacheId), RZ_FIELD(SourceIndex))
RZ_RECORD(rz::data::OnlineIconSource, RZ_FIELD(Source), RZ_FIELD(Name), RZ_FIELD(Description))
