#pragma once

#include <memory>
#include <string>

#include <spdlog/logger.h>

#include "clients/bilibili/core/BiliServices.h"
#include "danmaku/sources/BiliRecords.h"
#include "danmaku/sources/IDanmakuSearcher.h"

namespace rz::danmaku {

// The localised subtitles of a season hit and of a video hit.
struct BiliSearcherTexts {
    std::string Episodes = "Episodes";
    std::string Video = "Video";
};

// The bound of one item's download: a busy two-hour film holds a few hundred thousand comments.
struct BiliDownloadLimits {
    std::size_t Comments = 1'500'000;
    std::size_t Bytes = std::size_t{256} << 20;  // the comments' text and ids with their stored records
};

// Series (anime and cinema partitions), videos by av/BV id, their episodes and parts (a single-part
// video has its one part), and the danmaku of one part fetched a segment per started minute, at most
// six at a time, up to the download's bound. A download that fetched nothing because its segments
// failed throws the first failure; one that kept comments says how many segments failed and whether
// it stopped at the bound.
class BiliDanmakuSearcher : public IDanmakuSearcher {
public:
    BiliDanmakuSearcher(std::shared_ptr<bilibili::ISearchService> search, std::shared_ptr<bilibili::IPlayerService> player,
                        std::shared_ptr<bilibili::IDanmakuService> danmaku, std::shared_ptr<spdlog::logger> logger,
                        BiliSearcherTexts texts = {});

    std::vector<DanmakuMedia> Search(const std::string& keyword, const core::CancelToken& token) override;
    std::vector<DanmakuMedia> GetChildren(const DanmakuMedia& parent, const core::CancelToken& token) override;
    std::optional<data::DanmakuCache> GetDanmaku(const DanmakuMedia& media, const core::CancelToken& token) override;

    // "#FF" and the low 24 bits as RRGGBB.
    static std::string ColorText(std::int32_t color);
    void SetLimits(BiliDownloadLimits limits) { _limits = limits; }

    const bilibili::SearchPartition AnimePartition{"Anime", 7};
    const bilibili::SearchPartition CinemaPartition{"Cinema", 8};

private:
    std::vector<DanmakuMedia> SeasonChildren(const bilibili::SeasonInformation& season, const core::CancelToken& token);
    std::vector<DanmakuMedia> VideoChildren(const bilibili::VideoInformation& video, const core::CancelToken& token);

    std::shared_ptr<bilibili::ISearchService> _search;
    std::shared_ptr<bilibili::IPlayerService> _player;
    std::shared_ptr<bilibili::IDanmakuService> _danmaku;
    std::shared_ptr<spdlog::logger> _logger;
    BiliSearcherTexts _texts;
    BiliDownloadLimits _limits;
};

}  // namespace rz::danmaku
