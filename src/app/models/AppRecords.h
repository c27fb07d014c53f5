#pragma once

// Every record of the program's own JSON contract (read and written with rz::json::AppContract).
#include "app/models/BiliMediaInfo.h"
#include "app/models/BiliToken.h"
#include "app/models/ConnectorConfig.h"
#include "app/models/DanDanPlay.h"
#include "app/models/DanmakuCache.h"
#include "app/models/DanmakuMedia.h"
#include "app/models/MediaHistory.h"
#include "app/models/OnlineIcon.h"
#include "app/models/PreferVideoKeyword.h"
#include "app/models/StorageItem.h"
#include "app/models/Trakt.h"
#include "app/models/WebDavConfig.h"
