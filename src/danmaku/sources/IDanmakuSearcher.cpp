/*
 * Marks a cache id with the suffix "-cut" at most once, and recognises an id that carries it after
 * at least one other character.
 */
#include "danmaku/sources/IDanmakuSearcher.h"

#include <string_view>

namespace rz::danmaku {
namespace {
constexpr std::string_view CutMark = "-cut";
}

std::string CutCacheId(const std::string& id) { return IsCutCacheId(id) ? id : id + std::string(CutMark); }

bool IsCutCacheId(const std::string& id) {
    return id.size() > CutMark.size() && id.compare(id.size() - CutMark.size(), CutMark.size(), CutMark) == 0;
}

}  // namespace rz::danmaku
