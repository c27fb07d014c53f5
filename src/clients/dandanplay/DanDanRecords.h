#pragma once

// The dandanplay answers (anime search, anime details, episode comments) and the episode and anime
// records a danmaku link keeps as its source.
#include "core/json/Json.h"

namespace rz::dandanplay {

// The envelope shared by the search and detail answers; its members follow the derived ones.
struct DanDanResponseBase {
    std::int32_t errorCode = 0;
    bool success = false;
    json::Text errorMessage;
};

struct DanDanSearchBasicResultItem {
    std::int64_t animeId = 0;
    json::Text bangumiId;
    json::Text animeTitle;
    json::Text type;
    json::Text typeDescription;
    json::Text imageUrl;
    json::Text startDate;
    std::int32_t episodeCount = 0;
    float rating = 0;
    bool isFavorited = false;
};

struct DanDanEpisodeItem {
    std::int64_t episodeId = 0;
    json::Text episodeTitle;
    json::Text episodeNumber;
    std::optional<json::DateTimeOffset> airDate;
    std::optional<DanDanSearchBasicResultItem> parent;
};

struct DanDanBangumiInformation {
    json::Text type;
    json::Text typeDescription;
    json::List<DanDanEpisodeItem> episodes;
};

struct DanDanBasicSearchResponse : DanDanResponseBase {
    json::List<DanDanSearchBasicResultItem> animes;
};

struct DanDanBangumiResponse : DanDanResponseBase {
    std::optional<DanDanBangumiInformation> bangumi;
};

struct DanDanDanmakuItem {
    std::int64_t cid = 0;
    json::Text p;  // comma-separated parameters: start seconds, mode, colour, ...
    json::Text m;  // the comment text
};

struct DanDanDanmakuResponse {
    std::int64_t count = 0;
    json::List<DanDanDanmakuItem> comments;
};

struct DanDanEpisodeSearchResultItem {
    std::int64_t animeId = 0;
    json::Text animeTitle;
    json::Text type;
    json::Text typeDescription;
    json::List<DanDanEpisodeItem> episodes;
};

struct DanDanEpisodeSearchResponse : DanDanResponseBase {
    json::List<DanDanEpisodeSearchResultItem> animes;
};

}  // namespace rz::dandanplay

RZ_RECORD(rz::dandanplay::DanDanSearchBasicResultItem,
          RZ_FIELD(animeId),
          RZ_FIELD(bangumiId),
          RZ_FIELD(animeTitle),
          RZ_FIELD(type),
          RZ_FIELD(typeDescription),
          RZ_FIELD(imageUrl),
          RZ_FIELD(startDate),
          RZ_FIELD(episodeCount),
          RZ_FIELD(rating),
          RZ_FIELD(isFavorited))
RZ_RECORD(rz::dandanplay::DanDanEpisodeItem,
          RZ_FIELD(episodeId),
          RZ_FIELD(episodeTitle),
          RZ_FIELD(episodeNumber),
          RZ_FIELD(airDate),
          RZ_FIELD(parent))
RZ_RECORD(rz::dandanplay::DanDanBangumiInformation, RZ_FIELD(type), RZ_FIELD(typeDescription), RZ_FIELD(episodes))
RZ_RECORD(rz::dandanplay::DanDanBasicSearchResponse,
          RZ_FIELD(animes),
          RZ_FIELD(errorCode),
          RZ_FIELD(success),
          RZ_FIELD(errorMessage))
RZ_RECORD(rz::dandanplay::DanDanBangumiResponse,
          RZ_FIELD(bangumi),
          RZ_FIELD(errorCode),
          RZ_FIELD(success),
          RZ_FIELD(errorMessage))
RZ_RECORD(rz::dandanplay::DanDanDanmakuItem, RZ_FIELD(cid), RZ_FIELD(p), RZ_FIELD(m))
RZ_RECORD(rz::dandanplay::DanDanDanmakuResponse, RZ_FIELD(count), RZ_FIELD(comments))
RZ_RECORD(rz::dandanplay::DanDanEpisodeSearchResultItem,
          RZ_FIELD(animeId),
          RZ_FIELD(animeTitle),
          RZ_FIELD(type),
          RZ_FIELD(typeDescription),
          RZ_FIELD(episodes))
RZ_RECORD(rz::dandanplay::DanDanEpisodeSearchResponse,
          RZ_FIELD(animes),
          RZ_FIELD(errorCode),
          RZ_FIELD(success),
          RZ_FIELD(errorMessage))
