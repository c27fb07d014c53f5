#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

#include "clients/dandanplay/DanDanRecords.h"
#include "core/HttpClient.h"
#include "support/Gate.h"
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

// The same anime, whose downloads wait for the gate (when given) and fail with an HTTP 500 while
// failures are left.
class FlakyAnimeSearcher : public OneAnimeSearcher {
public:
    std::optional<data::DanmakuCache> GetDanmaku(const danmaku::DanmakuMedia& media, const core::CancelToken& token) override {
        if (Gate) Gate->Wait();
        if (Failures > 0) {
            --Failures;
            throw core::HttpException("Response status code does not indicate success: 500.", false, 500);
        }
        return OneAnimeSearcher::GetDanmaku(media, token);
    }
    std::atomic<int> Failures{1};
    // Shared: the player may hold the searcher, and call it, after the test's body has ended.
    std::shared_ptr<rz::test::Gate> Gate;
};

// The same anime, whose downloads keep only part: the given segments failed, or cut at the bound.
// A download waits for the gate (when given); with Hold it waits until the player calls it off.
class PartialAnimeSearcher : public OneAnimeSearcher {
public:
    std::optional<data::DanmakuCache> GetDanmaku(const danmaku::DanmakuMedia& media, const core::CancelToken& token) override {
        if (Gate) Gate->Wait();
        if (Hold) {
            Started = true;
            for (int i = 0; i < 1000 && !token.IsCancellationRequested(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            CalledOff = token.IsCancellationRequested();
            token.ThrowIfCancellationRequested();
        }
        auto cache = OneAnimeSearcher::GetDanmaku(media, token);
        cache->FailedParts = FailedParts;
        // Segments of a minute of a 15-minute video.
        cache->Parts = 15;
        cache->MissingMinutes = FailedParts;
        cache->Minutes = 15;
        cache->IsCut = IsCut;
        if (IsCut) cache->Id = danmaku::CutCacheId(cache->Id.value_or(""));
        return cache;
    }
    std::atomic<int> FailedParts{0};
    std::atomic<bool> IsCut{false}, Hold{false}, Started{false}, CalledOff{false};
    // Shared: the player may hold the searcher, and call it, after the test's body has ended.
    std::shared_ptr<rz::test::Gate> Gate;
};

// A stored link of the Emby movie 100 of configuration config-1 to the anime's episode, without a cache.
inline data::DanmakuLink MovieLinkOf100() {
    data::DanmakuLink link;
    link.Id = "config-1_100";
    link.ConnectorDataId = "100";
    link.Connector = core::ConnectorType::Local;
    link.Target = data::DanmakuLinkTarget::Movie;
    link.DanmakuService = data::DanmakuServiceType::DanDanPlay;
    link.DanmakuSourceJson = R"j({"episodeId":1001,"episodeTitle":"The Movie (full)"})j";
    link.SourceIndex = 1;
    return link;
}

}  // namespace rz::app::test
