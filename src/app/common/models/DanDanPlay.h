#pragma once

// The dandanplay records, kept with their client.
#include "clients/dandanplay/DanDanRecords.h"

namespace rz::app {
using dandanplay::DanDanBangumiInformation;
using dandanplay::DanDanBangumiResponse;
using dandanplay::DanDanBasicSearchResponse;
using dandanplay::DanDanDanmakuItem;
using dandanplay::DanDanDanmakuResponse;
using dandanplay::DanDanEpisodeItem;
using dandanplay::DanDanEpisodeSearchResponse;
using dandanplay::DanDanEpisodeSearchResultItem;
using dandanplay::DanDanResponseBase;
using dandanplay::DanDanSearchBasicResultItem;
}  // namespace rz::app
