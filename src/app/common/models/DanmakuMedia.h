#pragma once

// One entry of a danmaku source's search result or child list; Source holds the service's own record.
#include "app/common/models/DanmakuCache.h"
#include "core/json/Json.h"

namespace rz::app {

struct DanmakuMedia {
    json::Text Id;
    DanmakuServiceType Service = DanmakuServiceType::BiliBili;
    DanmakuLinkTarget Target = DanmakuLinkTarget::Movie;
    json::Text Title;
    json::Text Subtitle;
    json::Any Source;
    std::int32_t Index = 0;

    // Two entries are the same when their ids are equal (ordinal); the hash follows the id.
    friend bool operator==(const DanmakuMedia& a, const DanmakuMedia& b) { return a.Id == b.Id; }
    std::int32_t Hash() const { return Id ? json::HashText(*Id) : 0; }
};

}  // namespace rz::app

RZ_RECORD(rz::app::DanmakuMedia,
          RZ_FIELD(Id),
          RZ_FIELD(Service),
          RZ_FIELD(Target),
          RZ_FIELD(Title),
          RZ_FIELD(Subtitle),
          RZ_FIELD(Source),
          RZ_FIELD(Index))
