#pragma once

#include <memory>

#include <spdlog/logger.h>

#include "clients/dandanplay/DanDanPlayClient.h"
#include "danmaku/sources/IDanmakuSearcher.h"

namespace rz::danmaku {

// Anime, episodes and comments from dandanplay (or a server with the same API). A search or a
// download that fails logs and throws what went wrong (dandanplay::NotSignedError, an HTTP failure,
// an unreadable answer); one that finds nothing gives an empty result.
class DanDanPlaySearcher : public IDanmakuSearcher {
public:
    DanDanPlaySearcher(std::shared_ptr<dandanplay::DanDanPlayClient> client, std::shared_ptr<spdlog::logger> logger);

    std::vector<DanmakuMedia> Search(const std::string& keyword, const core::CancelToken& token) override;
    std::vector<DanmakuMedia> GetChildren(const DanmakuMedia& parent, const core::CancelToken& token) override;
    std::optional<data::DanmakuCache> GetDanmaku(const DanmakuMedia& media, const core::CancelToken& token) override;

    const dandanplay::DanDanPlayClient& Client() const { return *_client; }

    // One comment's p text ("time,mode,colour,...") and text as a stored comment; throws when the
    // time or colour cannot be read, none with fewer than three pieces.
    static std::optional<data::DanmakuItem> ToStored(const dandanplay::DanDanDanmakuItem& comment);

private:
    void WarnUnsigned();

    std::shared_ptr<dandanplay::DanDanPlayClient> _client;
    std::shared_ptr<spdlog::logger> _logger;
};

}  // namespace rz::danmaku
