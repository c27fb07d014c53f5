#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/CancelToken.h"
#include "danmaku/sources/DanmakuMedia.h"
#include "data-center/Records.h"

namespace rz::danmaku {

// An answer of a danmaku service that cannot be used (null, or not the record asked for).
class ReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The service answered that the request failed, with its own code.
class ServiceError : public ReplyError {
public:
    ServiceError(const std::string& message, std::int32_t code) : ReplyError(message), _code(code) {}
    std::int32_t Code() const noexcept { return _code; }

private:
    std::int32_t _code;
};

// A cache record cut at its download's bound is stored under an Id with this mark, so that it still
// says so when read back (the table keeps no more than the comments).
std::string CutCacheId(const std::string& id);
bool IsCutCacheId(const std::string& id);

// A danmaku service: which media match a keyword, which children (episodes, parts) a medium has,
// and the comments of one chosen medium as a new cache record the caller stores. Calls block and
// honour the token: Search and GetDanmaku end with core::OperationCanceled when it is cancelled.
// An empty result means the service found nothing; a source throws what went wrong instead. A
// cache that kept only part of the comments says so (DanmakuCache::FailedParts, IsCut).
class IDanmakuSearcher {
public:
    virtual ~IDanmakuSearcher() = default;
    virtual std::vector<DanmakuMedia> Search(const std::string& keyword, const core::CancelToken& token) = 0;
    virtual std::vector<DanmakuMedia> GetChildren(const DanmakuMedia& parent, const core::CancelToken& token) = 0;
    virtual std::optional<data::DanmakuCache> GetDanmaku(const DanmakuMedia& media, const core::CancelToken& token) = 0;
};

}  // namespace rz::danmaku
