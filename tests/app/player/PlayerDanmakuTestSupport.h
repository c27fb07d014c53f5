#pragma once

#include "clients/dandanplay/DanDanRecords.h"
#include "danmaku/sources/IDanmakuSearcher.h"

namespace rz::app::test {

// One dandanplay anime with one episode whose comments are two.
class OneAnimeSearcher : public danmaku::IDanmakuSearcher {
public:
    std::vector<danmaku::DanmakuMedia> Search(const std::string&, const core::CancelToken&) override {
        danmaku::DanmakuMedia anime;
        anime.Id = "anime-1";
        anime.Service = data::DanmakuServiceType::DanDanPlay;
        anime.Title = "The Movie";
        return {anime};
    }
    std::vector<danmaku::DanmakuMedia> GetChildren(const danmaku::DanmakuMedia&, const core::CancelToken&) override {
        dandanplay::DanDanEpisodeItem e;
        e.episodeId = 1001;
        e.episodeTitle = "The Movie (full)";
        danmaku::DanmakuMedia m;
        m.Id = "1001";
        m.Service = data::DanmakuServiceType::DanDanPlay;
        m.Target = data::DanmakuLinkTarget::Episode;
        m.Title = e.episodeTitle;
        m.Index = 1;
        m.Source = json::Any::From(e);
        return {m};
    }
    std::optional<data::DanmakuCache> GetDanmaku(const danmaku::DanmakuMedia&, const core::CancelToken&) override {
        ++Downloads;
        data::DanmakuCache cache;
        cache.Id = "cache-1001";
        cache.Service = data::DanmakuServiceType::DanDanPlay;
        cache.ItemsJson = R"([{"Id":"a","StartTime":500,"Text":"one","Mode":0,"Foreground":"#FFFFFFFF"},)"
                          R"({"Id":"b","StartTime":900,"Text":"two","Mode":1,"Foreground":"#FFFF0000"}])";
        cache.CacheTime = json::DateTimeOffset::FromParts(2026, 1, 1);
        return cache;
    }
    int Downloads = 0;
};

}  // namespace rz::app::test
