#include "danmaku/sources/BiliDanmakuSearcher.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <future>
#include <limits>
#include <mutex>
#include <thread>

#include "core/Text.h"
#include "core/json/Guid.h"

namespace rz::danmaku {
namespace {

using namespace bilibili;

constexpr int MaxSegmentRequests = 6;

// What one comment weighs against the byte bound: its text and id and the stored record around them.
std::size_t CostOf(const DanmakuInformation& d) { return d.Content.size() + d.Id.size() + 80; }

DanmakuMedia FromHit(const SearchResultItem& hit, const BiliSearcherTexts& texts) {
    DanmakuMedia m;
    m.Service = data::DanmakuServiceType::BiliBili;
    m.Target = data::DanmakuLinkTarget::Movie;
    if (hit.Video) {
        m.Id = hit.Video->Identifier.Id;
        m.Title = hit.Video->Identifier.Title.value_or("");
        m.Source = json::Any::From(*hit.Video);
    } else {
        m.Id = hit.Season->Identifier.Id;
        m.Title = hit.Season->Identifier.Title.value_or("");
        m.Source = json::Any::From(*hit.Season);
    }
    m.Subtitle = hit.Season ? texts.Episodes : texts.Video;
    return m;
}

SeasonInformation SeasonOf(const BiliSeasonInfo& info) {
    SeasonInformation season;
    season.Identifier.Id = info.Id;
    season.Identifier.Title = info.Title;
    return season;
}

// The season or video a stored or found item stands for; none for a part of a plain video.
struct ParentRecord {
    std::optional<SeasonInformation> Season;
    std::optional<VideoInformation> Video;
};

ParentRecord ParentOf(const json::Any& source) {
    if (source.IsNull()) return {};
    if (auto* s = source.Get<SeasonInformation>()) return {*s, {}};
    if (auto* v = source.Get<VideoInformation>()) return {{}, *v};
    if (auto* s = source.Get<BiliSeasonInfo>()) return {SeasonOf(*s), {}};
    if (auto* m = source.Get<BiliMediaInfo>()) return m->Parent ? ParentRecord{SeasonOf(*m->Parent), {}} : ParentRecord{};
    if (!source.IsJson()) return {};
    // A stored link: a part or episode (with Aid), else a season.
    const auto media = source.As<BiliMediaInfo>();
    if (media.Parent) return {SeasonOf(*media.Parent), {}};
    if (media.Aid) return {};
    const auto season = source.As<BiliSeasonInfo>();
    if (season.Id) return {SeasonOf(season), {}};
    return {};
}

}  // namespace

BiliDanmakuSearcher::BiliDanmakuSearcher(std::shared_ptr<ISearchService> search, std::shared_ptr<IPlayerService> player,
                                         std::shared_ptr<IDanmakuService> danmaku, std::shared_ptr<spdlog::logger> logger,
                                         BiliSearcherTexts texts)
    : _search(std::move(search)),
      _player(std::move(player)),
      _danmaku(std::move(danmaku)),
      _logger(std::move(logger)),
      _texts(std::move(texts)) {}

std::string BiliDanmakuSearcher::ColorText(std::int32_t color) {
    char text[10];
    std::snprintf(text, sizeof text, "#FF%06X", static_cast<unsigned>(color) & 0xFFFFFFu);
    return text;
}

std::vector<DanmakuMedia> BiliDanmakuSearcher::Search(const std::string& keyword, const core::CancelToken& token) {
    std::mutex mutex;
    std::vector<SearchResultItem> results;
    std::exception_ptr failure;
    std::vector<std::future<void>> lookups;
    const bool byId = keyword.size() > 1 &&
                      (core::StartsWithIgnoreCaseAscii(keyword, "av") || core::StartsWithIgnoreCaseAscii(keyword, "bv"));
    if (byId) {
        lookups.push_back(std::async(std::launch::async, [&] {
            const std::string id = core::StartsWithIgnoreCaseAscii(keyword, "av") ? keyword.substr(2) : keyword;
            try {
                MediaIdentifier identifier;
                identifier.Id = id;
                auto page = _player->GetVideoPageDetail(identifier, token);
                std::lock_guard lock(mutex);
                results.push_back({page.Information, std::nullopt});
            } catch (const std::exception& ex) {
                if (_logger) _logger->error("[Bili] Failed to get {} information ({})", id, ex.what());
                std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
            }
        }));
    } else {
        for (const auto* partition : {&AnimePartition, &CinemaPartition})
            lookups.push_back(std::async(std::launch::async, [&, partition] {
                try {
                    if (!_search) throw std::runtime_error("no search service");
                    auto [items, next] = _search->GetPartitionSearchResult(keyword, *partition, std::nullopt, token);
                    std::lock_guard lock(mutex);
                    results.insert(results.end(), items.begin(), items.end());
                } catch (const std::exception& ex) {
                    if (_logger)
                        _logger->error("[Bili] Failed to search {} partition for keyword: {} ({})", partition->Title,
                                       keyword, ex.what());
                    std::lock_guard lock(mutex);
                    if (!failure) failure = std::current_exception();
                }
            }));
    }
    for (auto& lookup : lookups) lookup.get();
    // A cancelled search ends as such, not as one that found nothing.
    token.ThrowIfCancellationRequested();
    // Nothing found because a look-up failed is that failure; what one partition found still lists.
    if (results.empty() && failure) std::rethrow_exception(failure);
    if (results.empty()) {
        if (_logger) _logger->info("[Bili] No search results found for keyword: {}", keyword);
        return {};
    }
    std::vector<DanmakuMedia> media;
    for (const auto& hit : results)
        if (hit.Video || hit.Season) media.push_back(FromHit(hit, _texts));
    return media;
}

std::vector<DanmakuMedia> BiliDanmakuSearcher::SeasonChildren(const SeasonInformation& season,
                                                              const core::CancelToken& token) {
    const auto detail = _player->GetPgcPageDetail(season.Identifier.Id, std::nullopt, token);
    if (detail.Episodes.empty()) return {};
    const std::string seasonTitle = season.Identifier.Title.value_or("");
    if (_logger)
        _logger->info("[Bili] Found {} episodes for season: {} ({})", detail.Episodes.size(), seasonTitle,
                      season.Identifier.Id.value_or(""));
    std::vector<DanmakuMedia> children;
    for (const auto& episode : detail.Episodes) {
        DanmakuMedia m;
        m.Id = episode.Identifier.Id;
        m.Service = data::DanmakuServiceType::BiliBili;
        m.Target = episode.GetExtensionIfNotNull("SeasonType") == "2" ? data::DanmakuLinkTarget::Movie
                                                                       : data::DanmakuLinkTarget::Episode;
        m.Title = episode.Identifier.Title;
        BiliMediaInfo info;
        info.Aid = episode.GetExtensionIfNotNull("Aid");
        info.Cid = episode.GetExtensionIfNotNull("Cid");
        info.Title = episode.Identifier.Title;
        info.Duration = static_cast<double>(episode.Duration);
        info.Parent = BiliSeasonInfo{season.Identifier.Id, season.Identifier.Title};
        m.Source = json::Any::From(std::move(info));
        m.Index = episode.Index;
        children.push_back(std::move(m));
    }
    return children;
}

std::vector<DanmakuMedia> BiliDanmakuSearcher::VideoChildren(const VideoInformation& video, const core::CancelToken& token) {
    MediaIdentifier identifier;
    identifier.Id = video.Identifier.Id;
    const auto detail = _player->GetVideoPageDetail(identifier, token);
    if (detail.Parts.empty()) return {};
    const std::string videoId = video.Identifier.Id.value_or("");
    if (_logger)
        _logger->info("[Bili] Found {} parts for video: {} ({})", detail.Parts.size(),
                      video.Identifier.Title.value_or(""), videoId);
    std::vector<DanmakuMedia> children;
    for (const auto& part : detail.Parts) {
        const std::string cid = part.Identifier.Id.value_or("");
        const std::string title = part.Identifier.Title && !part.Identifier.Title->empty() ? *part.Identifier.Title : "--";
        DanmakuMedia m;
        m.Id = videoId + "_" + cid;
        m.Service = data::DanmakuServiceType::BiliBili;
        m.Target = data::DanmakuLinkTarget::Video;
        m.Title = title;
        m.Source = json::Any::From(BiliMediaInfo{videoId, cid, title, static_cast<double>(part.Duration), std::nullopt});
        // A single-part video is matched to its one part, numbered 1 when the page gives no number.
        m.Index = part.Index > 0 || detail.Parts.size() > 1 ? part.Index : 1;
        children.push_back(std::move(m));
    }
    return children;
}

std::vector<DanmakuMedia> BiliDanmakuSearcher::GetChildren(const DanmakuMedia& parent, const core::CancelToken& token) {
    try {
        const auto record = ParentOf(parent.Source);
        if (record.Season) return SeasonChildren(*record.Season, token);
        if (record.Video) return VideoChildren(*record.Video, token);
    } catch (const core::OperationCanceled&) {
        throw;
    } catch (const std::exception& ex) {
        if (_logger) _logger->error("[Bili] Failed to get children for parent: {} ({})", parent.Id.value_or(""), ex.what());
        throw;
    }
    return {};
}

std::optional<data::DanmakuCache> BiliDanmakuSearcher::GetDanmaku(const DanmakuMedia& media, const core::CancelToken& token) {
    std::optional<BiliMediaInfo> info;
    try {
        if (auto* held = media.Source.Get<BiliMediaInfo>())
            info = *held;
        else if (media.Source.IsJson())
            info = media.Source.As<BiliMediaInfo>();
    } catch (const std::exception&) {
    }
    if (!info) return std::nullopt;
    const std::string id = media.Id.value_or("");
    const std::string title = info->Title.value_or("");
    const int minutes = info->Duration > 0 ? static_cast<int>(std::ceil(info->Duration / 60.0)) : 0;

    // One list per segment, joined in segment order, so that equal positions keep a stable order. No
    // segment starts once the fetched ones reach the download's bound; the join keeps the comments
    // up to it, in time order.
    struct Segment {
        std::vector<DanmakuInformation> Items;
        bool Fetched = false;
        std::exception_ptr Failure;
    };
    std::vector<Segment> segments(static_cast<std::size_t>(minutes));
    std::atomic<int> next{1};
    std::atomic<std::size_t> fetchedCount{0}, fetchedBytes{0};
    std::atomic<bool> full{false};
    const auto limits = _limits;
    auto worker = [&] {
        for (int segment = next++; segment <= minutes && !token.IsCancellationRequested() && !full; segment = next++) {
            auto& slot = segments[static_cast<std::size_t>(segment - 1)];
            try {
                token.ThrowIfCancellationRequested();
                slot.Items = _danmaku->GetSegmentDanmakus(info->Aid.value_or(""), info->Cid.value_or(""), segment, token);
                slot.Fetched = true;
                std::size_t bytes = 0;
                for (const auto& d : slot.Items) bytes += CostOf(d);
                const auto count = fetchedCount += slot.Items.size();
                if (count >= limits.Comments || (fetchedBytes += bytes) >= limits.Bytes) full = true;
            } catch (const core::OperationCanceled&) {
            } catch (const std::exception& ex) {
                if (_logger) _logger->error("[Bili] Failed to get danmaku for {} at minute {} ({})", id, segment, ex.what());
                slot.Failure = std::current_exception();
            }
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < std::min(minutes, MaxSegmentRequests); ++i) workers.emplace_back(worker);
    for (auto& w : workers) w.join();
    // The segments' failures are their own; a cancellation ends the whole download.
    token.ThrowIfCancellationRequested();

    std::vector<DanmakuInformation> all;
    std::size_t bytes = 0;
    std::int32_t failed = 0;
    std::exception_ptr firstFailure;
    bool cut = false;
    for (auto& segment : segments) {
        if (segment.Failure) {
            ++failed;
            if (!firstFailure) firstFailure = segment.Failure;
            continue;
        }
        if (!segment.Fetched) {  // never started: the bound was reached before it
            cut = true;
            break;
        }
        for (auto& d : segment.Items) {
            const auto cost = CostOf(d);
            if (all.size() >= limits.Comments || bytes + cost > limits.Bytes) {
                cut = true;
                break;
            }
            bytes += cost;
            all.push_back(std::move(d));
        }
        std::vector<DanmakuInformation>().swap(segment.Items);
        if (cut) break;
    }
    if (all.empty() && firstFailure) std::rethrow_exception(firstFailure);  // nothing came: what failed says why
    if (all.empty()) {
        if (_logger) _logger->warn("[Bili] No danmaku found for {} ({})", id, title);
        return std::nullopt;
    }
    if (cut && _logger)
        _logger->warn("[Bili] The danmaku of {} ({}) reached the bound of one download: {} comments kept", id, title,
                      all.size());
    std::stable_sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.Position < b.Position; });
    std::vector<std::optional<data::DanmakuItem>> items;
    items.reserve(all.size());
    for (const auto& d : all) {
        const double ms = std::nearbyint(d.Position * 1000.0);  // halves to even
        if (!(ms >= std::numeric_limits<std::int32_t>::min() && ms <= std::numeric_limits<std::int32_t>::max())) {
            if (_logger) _logger->error("[Bili] Failed to parse danmaku for {} ({}): start time out of range", id, title);
            break;
        }
        data::DanmakuItem item;
        item.Id = d.Id;
        item.StartTime = static_cast<std::int32_t>(ms);
        item.Text = d.Content;
        item.Foreground = ColorText(d.Color);
        item.Mode = d.Mode == 4   ? data::DanmakuPositionMode::Bottom
                    : d.Mode == 5 ? data::DanmakuPositionMode::Top
                                  : data::DanmakuPositionMode::Rolling;
        items.push_back(std::move(item));
    }
    if (_logger) _logger->info("[Bili] Found {} danmaku for {} ({})", items.size(), id, title);
    data::DanmakuCache cache;
    cache.Id = json::Guid::NewGuid().ToHex();
    cache.Service = data::DanmakuServiceType::BiliBili;
    cache.ItemsJson = json::Write(json::List<data::DanmakuItem>{std::move(items)}, json::AppContract);
    cache.CacheTime = json::DateTimeOffset::Now();
    cache.FailedParts = failed;
    cache.Parts = minutes;
    cache.IsCut = cut;
    return cache;
}

}  // namespace rz::danmaku
