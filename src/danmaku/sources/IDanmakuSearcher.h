#pragma once

#include <optional>
#include <vector>

#include "core/CancelToken.h"
#include "danmaku/sources/DanmakuMedia.h"
#include "data-center/Records.h"

namespace rz::danmaku {

// A danmaku service: which media match a keyword, which children (episodes, parts) a medium has,
// and the comments of one chosen medium as a new cache record the caller stores. Calls block; they
// report failures by empty results and log lines, and honour the token.
class IDanmakuSearcher {
public:
    virtual ~IDanmakuSearcher() = default;
    virtual std::vector<DanmakuMedia> Search(const std::string& keyword, const core::CancelToken& token) = 0;
    virtual std::vector<DanmakuMedia> GetChildren(const DanmakuMedia& parent, const core::CancelToken& token) = 0;
    virtual std::optional<data::DanmakuCache> GetDanmaku(const DanmakuMedia& media, const core::CancelToken& token) = 0;
};

}  // namespace rz::danmaku
