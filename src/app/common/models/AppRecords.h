#pragma once

// Every record of the program's own JSON contract (read and written with rz::json::AppContract).
#include "app/common/models/BiliMediaInfo.h"
#include "app/common/models/BiliToken.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/common/models/DanDanPlay.h"
#include "app/common/models/DanmakuCache.h"
#include "app/common/models/DanmakuMedia.h"
#include "app/common/models/MediaHistory.h"
#include "app/common/models/OnlineIcon.h"
#include "app/common/models/PreferVideoKeyword.h"
#include "app/common/models/StorageItem.h"
#include "app/common/models/WebDavConfig.h"
