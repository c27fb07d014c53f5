#include "danmaku/sources/BiliDanmakuSearcher.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <future>
#include <limits>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include "core/Text.h"
#include "core/json/Guid.h"

namespace rz::danmaku {
namespace {

using namespace bilibili;

constexpr int MaxSegmentRequests = 6;

// Thrown by a segment's reader when the bound leaves it no room: it ends that segment's transfer.
struct BoundReached {};

// A comment as the cache stores it: its start (milliseconds) and its ItemsJson element; nothing for a
// start out of range.
std::optional<std::pair<std::int32_t, std::string>> StoredOf(const DanmakuInformation& d) {
    const double ms = std::nearbyint(d.Position * 1000.0);  // halves to even
    if (!(ms >= std::numeric_limits<std::int32_t>::min() && ms <= std::numeric_limits<std::int32_t>::max()))
        return std::nullopt;
    data::DanmakuItem item;
    item.Id = d.Id;
    item.StartTime = static_cast<std::int32_t>(ms);
    item.Text = d.Content;
    item.Foreground = BiliDanmakuSearcher::ColorText(d.Color);
    item.Mode = d.Mode == 4   ? data::DanmakuPositionMode::Bottom
                : d.Mode == 5 ? data::DanmakuPositionMode::Top
                              : data::DanmakuPositionMode::Rolling;
    // As an element of the indented list: one level deeper than on its own.
    const std::string alone = json::Write(item, json::AppContract);
    std::string element;
    element.reserve(alone.size() + 32);
    for (std::size_t at = 0;;) {
        const auto end = alone.find("\r\n", at);
        if (end == std::string::npos) {
            element.append(alone, at);
            break;
        }
        element.append(alone, at, end - at).append("\r\n  ");
        at = end + 2;
    }
    return std::make_pair(item.StartTime, std::move(element));
}

// The indented list around its elements: "[", then each element on a line of its own after two spaces,
// "]" on the last line; an empty list is "[]".
constexpr std::string_view ListOpen = "[\r\n  ", ListSeparator = ",\r\n  ", ListClose = "\r\n]";

// The comments of one download as they arrive, segment by segment, in their stored form, under the
// download's bound: segments are kept in order, so a segment that grows pushes the later ones' last
// comments out, and one that has no room left (or follows one that has none) is full.
class DownloadLedger {
public:
    DownloadLedger(std::size_t segments, BiliDownloadLimits limits) : _segments(segments), _limits(limits) {}

    // False when the segments before it are full: it would keep nothing.
    bool Start(std::size_t index) {
        std::lock_guard lock(_mutex);
        for (std::size_t i = 0; i < index; ++i)
            if (_segments[i].Full) {
                _segments[index].Full = true;
                return false;
            }
        return !_segments[index].Full;
    }
    // The segment's call started over: what it brought is dropped.
    void Restart(std::size_t index) {
        std::lock_guard lock(_mutex);
        _segments[index].TrimTo(0);
    }
    void Fail(std::size_t index, std::exception_ptr failure) {
        std::lock_guard lock(_mutex);
        auto& segment = _segments[index];
        segment.TrimTo(0);
        segment.Failure = std::move(failure);
    }
    // Keeps the comment when it fits; false (the segment is full) when it does not.
    bool Add(std::size_t index, std::int32_t start, const std::string& json) {
        std::lock_guard lock(_mutex);
        auto& segment = _segments[index];
        if (segment.Full) return false;
        // The list's brackets, less the separator of one comment.
        std::size_t bytes = ListOpen.size() + ListClose.size() - ListSeparator.size();
        for (std::size_t i = 0; i <= index; ++i) bytes += _segments[i].Bytes();
        if (bytes + json.size() + ListSeparator.size() > _limits.Bytes) {
            FillFrom(index);
            return false;
        }
        if (!segment.Append(start, json)) return true;  // skipped, as one past MaxDanmakuBytes is
        bytes += json.size() + ListSeparator.size();
        // The later segments give way, their last comments first.
        for (std::size_t j = index + 1; j < _segments.size(); ++j) {
            auto& later = _segments[j];
            std::size_t keep = later.Count;
            std::size_t laterBytes = later.Bytes();
            while (keep > 0 && bytes + laterBytes > _limits.Bytes) {
                --keep;
                laterBytes -= later.At(keep).Length + ListSeparator.size();
            }
            if (keep < later.Count) {
                later.TrimTo(keep);
                FillFrom(j);
                break;
            }
            if (later.Full) break;  // none after it holds anything
            bytes += laterBytes;
        }
        return true;
    }

    struct Kept {
        std::string ItemsJson;
        std::size_t Comments = 0;
        std::vector<bool> Failed;
        std::exception_ptr FirstFailure;
        bool Cut = false;
    };
    // The kept comments in time order (equal starts in the order they came) as one ItemsJson. A block
    // goes as soon as its last comment is copied: comments come mostly in time order, so the list
    // grows while the blocks go, and the two seldom hold the bound together.
    Kept Finish() {
        std::lock_guard lock(_mutex);
        Kept kept;
        struct Ref {
            std::int32_t Start;
            std::uint32_t Segment;
            std::uint32_t Entry;
        };
        std::size_t count = 0, bytes = ListOpen.size() + ListClose.size();
        for (const auto& segment : _segments) {
            count += segment.Count;
            bytes += segment.Bytes();
        }
        std::vector<Ref> order;
        order.reserve(count);
        for (std::size_t i = 0; i < _segments.size(); ++i) {
            auto& segment = _segments[i];
            kept.Failed.push_back(segment.Failure != nullptr);
            if (segment.Failure && !kept.FirstFailure) kept.FirstFailure = segment.Failure;
            if (segment.Full && !segment.Failure) kept.Cut = true;
            for (std::size_t e = 0; e < segment.Count; ++e)
                order.push_back({segment.At(e).Start, static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(e)});
        }
        std::stable_sort(order.begin(), order.end(), [](const Ref& a, const Ref& b) { return a.Start < b.Start; });
        kept.ItemsJson.reserve(bytes);
        for (const auto& ref : order) {
            auto& segment = _segments[ref.Segment];
            const auto entry = segment.At(ref.Entry);
            kept.ItemsJson += kept.ItemsJson.empty() ? ListOpen : ListSeparator;
            segment.CopyOut(entry, kept.ItemsJson);
        }
        kept.ItemsJson += order.empty() ? std::string_view("[]") : ListClose;
        kept.Comments = order.size();
        for (auto& segment : _segments) segment.TrimTo(0);
        return kept;
    }

private:
    // A mebibyte mapped on its own: it goes back to the system the moment it is dropped, whichever
    // thread filled it. Finish drops each block once it has copied it out, while the list grows: freed
    // heap memory would stay until a trim, even in main's capped arenas (rz_danmaku_bili_download_bench:
    // a peak of 89 MB above the start with these, 138 MB with heap blocks).
    class Chunk {
    public:
        static constexpr std::size_t Size = std::size_t{1} << 20;
        Chunk() : _data(::mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {
            if (_data == MAP_FAILED) throw std::bad_alloc();
        }
        Chunk(Chunk&& other) noexcept : _data(std::exchange(other._data, nullptr)) {}
        Chunk& operator=(Chunk&& other) noexcept {
            std::swap(_data, other._data);
            return *this;
        }
        ~Chunk() {
            if (_data) ::munmap(_data, Size);
        }
        char* Data() const { return static_cast<char*>(_data); }

    private:
        void* _data;
    };

    // A segment's comments: their stored forms packed in chunks, and their places in chunks of
    // entries. What a segment holds is what it keeps, without the spare room of a buffer that doubles.
    struct Segment {
        struct Entry {
            std::int32_t Start;
            std::uint32_t Block;
            std::uint32_t Offset;
            std::uint32_t Length;
        };
        static constexpr std::size_t EntriesPerChunk = Chunk::Size / sizeof(Entry);

        struct Block {
            Chunk Bytes;
            std::size_t Used = 0;
            std::size_t Unread = 0;  // its comments Finish has not copied yet
        };
        std::vector<Block> Blocks;
        std::vector<Chunk> EntryChunks;
        std::size_t Count = 0;
        std::size_t JsonBytes = 0;
        bool Full = false;
        std::exception_ptr Failure;

        // The bytes the segment adds to ItemsJson, a separator for each comment.
        std::size_t Bytes() const { return JsonBytes + Count * ListSeparator.size(); }
        Entry& At(std::size_t e) const {
            return reinterpret_cast<Entry*>(EntryChunks[e / EntriesPerChunk].Data())[e % EntriesPerChunk];
        }
        // The comment's bytes onto the list; its block goes with its last one.
        void CopyOut(const Entry& entry, std::string& list) {
            auto& block = Blocks[entry.Block];
            list.append(block.Bytes.Data() + entry.Offset, entry.Length);
            if (--block.Unread == 0) block = Block{};
        }
        // False for a stored form larger than a block (no comment within MaxDanmakuBytes is).
        bool Append(std::int32_t start, const std::string& json) {
            if (json.size() > Chunk::Size) return false;
            if (Blocks.empty() || Blocks.back().Used + json.size() > Chunk::Size) Blocks.emplace_back();
            if (Count % EntriesPerChunk == 0 && Count / EntriesPerChunk == EntryChunks.size()) EntryChunks.emplace_back();
            auto& block = Blocks.back();
            std::memcpy(block.Bytes.Data() + block.Used, json.data(), json.size());
            At(Count) = {start, static_cast<std::uint32_t>(Blocks.size() - 1), static_cast<std::uint32_t>(block.Used),
                         static_cast<std::uint32_t>(json.size())};
            block.Used += json.size();
            ++block.Unread;
            ++Count;
            JsonBytes += json.size();
            return true;
        }
        void TrimTo(std::size_t entries) {
            if (entries == 0) {
                std::vector<Block>().swap(Blocks);
                std::vector<Chunk>().swap(EntryChunks);
                Count = JsonBytes = 0;
                return;
            }
            for (std::size_t e = entries; e < Count; ++e) {
                JsonBytes -= At(e).Length;
                --Blocks[At(e).Block].Unread;
            }
            const Entry last = At(entries - 1);
            Count = entries;
            EntryChunks.resize((entries + EntriesPerChunk - 1) / EntriesPerChunk);
            Blocks.resize(last.Block + 1);
            Blocks.back().Used = last.Offset + last.Length;
        }
    };
    // The segment and every later one are full; the later ones keep nothing.
    void FillFrom(std::size_t index) {
        _segments[index].Full = true;
        for (std::size_t j = index + 1; j < _segments.size(); ++j) {
            _segments[j].Full = true;
            _segments[j].TrimTo(0);
        }
    }

    std::mutex _mutex;
    std::vector<Segment> _segments;
    BiliDownloadLimits _limits;
};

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
    const std::string aid = info->Aid.value_or(""), cid = info->Cid.value_or("");
    // A request rebuilt from a stored link has no id of its own: the part's is its video's and its own.
    const std::string id = media.Id && !media.Id->empty() ? *media.Id : aid + "_" + cid;
    const std::string title = info->Title.value_or("");
    double duration = info->Duration > 0 ? info->Duration : 0;
    if (duration > double(MaxSegments) * SegmentSeconds) {
        if (_logger) _logger->warn("[Bili] {} is said to last {} s; its danmaku are read for the first day only.", id, duration);
        duration = double(MaxSegments) * SegmentSeconds;
    }
    const int count = static_cast<int>(std::ceil(duration / SegmentSeconds));

    DownloadLedger ledger(static_cast<std::size_t>(count), _limits);
    std::atomic<int> next{1};
    auto worker = [&] {
        for (int segment = next++; segment <= count && !token.IsCancellationRequested(); segment = next++) {
            const auto index = static_cast<std::size_t>(segment - 1);
            if (!ledger.Start(index)) continue;  // those before it reached the bound
            try {
                token.ThrowIfCancellationRequested();
                _danmaku->ReadSegmentDanmakus(
                    aid, cid, segment, [&] { ledger.Restart(index); },
                    [&](DanmakuInformation&& d) {
                        if (auto stored = StoredOf(d); stored && !ledger.Add(index, stored->first, stored->second))
                            throw BoundReached{};
                    },
                    token);
            } catch (const BoundReached&) {
            } catch (const core::OperationCanceled&) {
            } catch (const std::exception& ex) {
                if (_logger) _logger->error("[Bili] Failed to get danmaku for {} at minute {} ({})", id, segment, ex.what());
                ledger.Fail(index, std::current_exception());
            }
        }
    };
    std::vector<std::thread> workers;
    for (int i = 0; i < std::min(count, MaxSegmentRequests); ++i) workers.emplace_back(worker);
    for (auto& w : workers) w.join();
    // The segments' failures are their own; a cancellation ends the whole download.
    token.ThrowIfCancellationRequested();

    auto kept = ledger.Finish();
    if (kept.Comments == 0 && kept.FirstFailure) std::rethrow_exception(kept.FirstFailure);  // what failed says why
    if (kept.Comments == 0) {
        if (_logger) _logger->warn("[Bili] No danmaku found for {} ({})", id, title);
        return std::nullopt;
    }
    if (kept.Cut && _logger)
        _logger->warn("[Bili] The danmaku of {} ({}) reached the bound of one download: {} comments kept", id, title,
                      kept.Comments);
    if (_logger) _logger->info("[Bili] Found {} danmaku for {} ({})", kept.Comments, id, title);
    // Each segment is a minute of the media: a failed one misses that minute.
    const auto failed = static_cast<std::int32_t>(std::count(kept.Failed.begin(), kept.Failed.end(), true));
    data::DanmakuCache cache;
    const std::string cacheId = json::Guid::NewGuid().ToHex();
    cache.Id = kept.Cut ? CutCacheId(cacheId) : cacheId;
    cache.Service = data::DanmakuServiceType::BiliBili;
    cache.ItemsJson = std::move(kept.ItemsJson);
    cache.CacheTime = json::DateTimeOffset::Now();
    cache.FailedParts = failed;
    cache.Parts = count;
    cache.MissingMinutes = failed;
    cache.Minutes = count;
    cache.IsCut = kept.Cut;
    return cache;
}

}  // namespace rz::danmaku
