#pragma once

// One entry of the preferred video keywords side file ("PreferVideoKeywords.json").
#include "core/json/Json.h"

namespace rz::app {

struct PreferVideoKeyword {
    json::Text Keyword;
    std::int32_t Index = 0;
};

}  // namespace rz::app

RZ_RECORD(rz::app::PreferVideoKeyword, RZ_FIELD(Keyword), RZ_FIELD(Index))
