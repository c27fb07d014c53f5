#pragma once

// The Bilibili records a danmaku link keeps as its source: one video part or a season.
#include "core/json/Json.h"

namespace rz::danmaku {

struct BiliSeasonInfo {
    json::Text Id;
    json::Text Title;
};

struct BiliMediaInfo {
    json::Text Aid;
    json::Text Cid;
    json::Text Title;
    double Duration = 0;  // seconds
    std::optional<BiliSeasonInfo> Parent;
};

}  // namespace rz::danmaku

RZ_RECORD(rz::danmaku::BiliSeasonInfo, RZ_FIELD(Id), RZ_FIELD(Title))
RZ_RECORD(rz::danmaku::BiliMediaInfo, RZ_FIELD(Aid), RZ_FIELD(Cid), RZ_FIELD(Title), RZ_FIELD(Duration), RZ_FIELD(Parent))
