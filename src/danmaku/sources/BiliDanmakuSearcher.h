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

// The bound of one item's download and of its cache, in stored bytes (the cache's ItemsJson): a busy
// two-hour film holds a few hundred thousand comments, some 30 MB as stored. The shortest stored
// comment takes over a hundred bytes, so the bound also holds the count under 600,000.
struct BiliDownloadLimits {
    std::size_t Bytes = std::size_t{64} << 20;
};

// Series (anime and cinema partitions), videos by av/BV id, their episodes and parts (a single-part
// video has its one part), and the danmaku of one part fetched a segment of a minute at a time, at
// most six at once. Each comment counts against the download's bound as it arrives, in its stored
// form: the earliest segments' comments are kept, a later segment gives way to an earlier one, and no
// segment starts once those before it reach the bound, so that what is held is what is kept. A
// download that fetched nothing because its segments failed throws the first failure; one that kept
// comments says which parts failed, the minutes they held, and whether it stopped at the bound.
class BiliDanmakuSearcher : public IDanmakuSearcher {
public:
    BiliDanmakuSearcher(std::shared_ptr<bilibili::ISearchService> search, std::shared_ptr<bilibili::IPlayerService> player,
                        std::shared_ptr<bilibili::IDanmakuService> danmaku, std::shared_ptr<spdlog::logger> logger,
                        BiliSearcherTexts texts = {});

    std::vector<DanmakuMedia> Search(const std::string& keyword, const core::CancelToken& token) override;
    std::vector<DanmakuMedia> GetChildren(const DanmakuMedia& parent, const core::CancelToken& token) override;
    std::optional<data::DanmakuCache> GetDanmaku(const DanmakuMedia& media, const core::CancelToken& token) override;

    // One segment per started minute of the media, numbered from 1.
    static constexpr int SegmentSeconds = 60;
    // The segments asked for at most (a day): a length the service gives beyond it asks no more.
    static constexpr int MaxSegments = 24 * 60;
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
