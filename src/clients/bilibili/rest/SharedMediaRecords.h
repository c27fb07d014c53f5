#pragma once

// Media records that several video records embed: uploader, statistics and picture size.
// Members in contract order (a derived record's own, then its base's); descriptors in SharedMediaRecords.cpp.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json/Record.h"
#include "core/json/RecordCodec.h"

namespace rz::bilibili::media {

struct PublisherInfo {
    std::int64_t UserId = 0;
    json::Text Publisher;
    json::Text PublisherAvatar;
};

struct VideoStatusInfo {
    std::int64_t Aid = 0;
    std::int64_t PlayCount = 0;
    std::int64_t DanmakuCount = 0;
    std::int64_t ReplyCount = 0;
    std::optional<std::int64_t> FavoriteCount;
    std::optional<std::int64_t> CoinCount;
    std::optional<std::int64_t> ShareCount;
    std::optional<std::int32_t> CurrentRanking;
    std::optional<std::int32_t> HistoryRanking;
    std::optional<std::int64_t> LikeCount;
    std::optional<std::int64_t> DislikeCount;
};

struct Dimension {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t rotate = 0;
};

}  // namespace rz::bilibili::media

RZ_JSON_DECLARE_RECORD(rz::bilibili::media::PublisherInfo)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::VideoStatusInfo)
RZ_JSON_DECLARE_RECORD(rz::bilibili::media::Dimension)
