#pragma once

// One entry of a danmaku source's search result or child list; Source holds the service's own record.
#include "data-center/Records.h"
#include "core/json/Json.h"

namespace rz::danmaku {

struct DanmakuMedia {
    json::Text Id;
    data::DanmakuServiceType Service = data::DanmakuServiceType::BiliBili;
    data::DanmakuLinkTarget Target = data::DanmakuLinkTarget::Movie;
    json::Text Title;
    json::Text Subtitle;
    json::Any Source;
    std::int32_t Index = 0;

    // Two entries are the same when their ids are equal (ordinal); the hash follows the id.
    friend bool operator==(const DanmakuMedia& a, const DanmakuMedia& b) { return a.Id == b.Id; }
    std::int32_t Hash() const { return Id ? json::HashText(*Id) : 0; }
};

}  // namespace rz::danmaku

RZ_RECORD(rz::danmaku::DanmakuMedia,
          RZ_FIELD(Id),
          RZ_FIELD(Service),
          RZ_FIELD(Target),
          RZ_FIELD(Title),
          RZ_FIELD(Subtitle),
          RZ_FIELD(Source),
          RZ_FIELD(Index))
