/*
 * Finds anime by keyword, lists their episodes and downloads an episode's comments through the
 * dandanplay client, turning the replies into media entries and a cache. Each entry carries the
 * service's own record in its Source, and the next step reads that record back: a search hit
 * supplies the id for the episode list, and an episode supplies the id for its comments. Nothing
 * is held between calls beyond the client and the logger. An empty result means the service had
 * nothing or the entry was not usable, while a failed request or a bad reply is logged and thrown
 * on.
 */
#include "danmaku/sources/DanDanPlaySearcher.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/Text.h"
#include "core/json/Guid.h"
#include "danmaku/engine/DanmakuParser.h"

namespace rz::danmaku {
namespace {

using namespace dandanplay;

// Maps a search hit to an entry. A type that is missing or is neither "movie" nor "tvseries" falls
// to Video, so new types from the service still list.
DanmakuMedia FromAnime(const DanDanSearchBasicResultItem& anime) {
    DanmakuMedia m;
    m.Id = std::to_string(anime.animeId);
    m.Service = data::DanmakuServiceType::DanDanPlay;
    const std::string type = anime.type.value_or("");
    m.Target = type == "movie"      ? data::DanmakuLinkTarget::Movie
               : type == "tvseries" ? data::DanmakuLinkTarget::Series
                                    : data::DanmakuLinkTarget::Video;
    m.Title = anime.animeTitle.value_or("");
    m.Subtitle = anime.typeDescription;
    // The whole record is kept because GetChildren needs its bangumiId, which no other field of
    // the entry holds.
    m.Source = json::Any::From(anime);
    return m;
}

std::string EpisodeLabel(const DanDanEpisodeItem& e) {
    return std::to_string(e.episodeId) + " (" + e.episodeTitle.value_or("") + ")";
}

}  // namespace

// The client must not be null, as it is used without a check; a null logger only turns logging
// off.
DanDanPlaySearcher::DanDanPlaySearcher(std::shared_ptr<DanDanPlayClient> client, std::shared_ptr<spdlog::logger> logger)
    : _client(std::move(client)), _logger(std::move(logger)) {}

void DanDanPlaySearcher::WarnUnsigned() {
    if (_client->IsUnsignedBuiltIn() && _logger)
        _logger->warn("[DanDan] No application id and secret are set: requests to the signed endpoint are not sent.");
}

std::vector<DanmakuMedia> DanDanPlaySearcher::Search(const std::string& keyword, const core::CancelToken& token) {
    try {
        WarnUnsigned();
        auto response = _client->SearchAnime(keyword, token);
        // Null entries in the list are skipped, so the number logged can exceed the number
        // returned.
        if (response && response->success && response->animes && !response->animes->empty()) {
            if (_logger)
                _logger->info("[DanDan] Search result for keyword '{}' contains {} items.", keyword, response->animes->size());
            std::vector<DanmakuMedia> out;
            for (const auto& anime : *response->animes)
                if (anime) out.push_back(FromAnime(*anime));
            return out;
        }
        // These throws land in the handler below, which logs them and passes them on. A successful
        // reply with no hits is not an error and ends in the empty list.
        if (!response) throw ReplyError("The search answer is null.");
        if (!response->success)
            throw ServiceError("The search failed: " + response->errorMessage.value_or(""), response->errorCode);
        if (_logger) _logger->info("[DanDan] No search result found for keyword: {}", keyword);
    } catch (const std::exception& ex) {
        if (_logger) _logger->error("[DanDan] Failed to get search result for keyword: {} ({})", keyword, ex.what());
        throw;
    }
    return {};
}

// Accepts either an anime or one of its episodes. The source is first read as an episode, whose
// parent is the anime to list; if that throws or yields no parent, it is read as an anime. A
// failed read here only means the source has another shape, so both exceptions are dropped.
std::vector<DanmakuMedia> DanDanPlaySearcher::GetChildren(const DanmakuMedia& parent, const core::CancelToken& token) {
    std::optional<DanDanSearchBasicResultItem> anime;
    try {
        if (auto episode = parent.Source.IsNull() ? std::nullopt : std::optional(parent.Source.As<DanDanEpisodeItem>());
            episode && episode->parent)
            anime = episode->parent;
    } catch (const std::exception&) {
    }
    if (!anime) {
        try {
            if (!parent.Source.IsNull()) anime = parent.Source.As<DanDanSearchBasicResultItem>();
        } catch (const std::exception&) {
        }
    }
    const std::string title = anime ? anime->animeTitle.value_or("") : "";
    if (!anime || !anime->bangumiId || anime->bangumiId->empty()) {
        // Nothing to ask the service about: no children, and no failure of the service's.
        if (_logger) _logger->warn("[DanDan] The parent is not a dandanplay anime or episode: {}", title);
        return {};
    }
    try {
        auto response = _client->GetBangumi(*anime->bangumiId, token);
        if (!response) throw ReplyError("The episode answer is null.");
        if (!response->success)
            throw ServiceError("The episode list failed: " + response->errorMessage.value_or(""), response->errorCode);
        if (response->bangumi) {
            // A bangumi without an episode list is a failure, whereas an empty list, or a reply
            // without a bangumi, gives no children.
            if (!response->bangumi->episodes) throw std::runtime_error("The answer lists no episodes.");
            auto& episodes = *response->bangumi->episodes;
            if (!episodes.empty()) {
                if (_logger) _logger->info("[DanDan] Found {} episodes for parent: {}", episodes.size(), title);
                std::vector<DanmakuMedia> out;
                for (auto item : episodes) {
                    if (!item) continue;
                    auto episode = std::move(*item);
                    // Storing the anime in each episode lets a later GetChildren call on that
                    // episode list its siblings. It has to happen before the episode is moved into
                    // Source.
                    episode.parent = *anime;
                    DanmakuMedia m;
                    m.Id = std::to_string(episode.episodeId);
                    m.Service = data::DanmakuServiceType::DanDanPlay;
                    m.Target = data::DanmakuLinkTarget::Episode;
                    m.Title = episode.episodeTitle.value_or("");
                    // An episode number that is missing or does not parse as an integer gives
                    // index 0.
                    m.Index = core::ParseInt32(core::Trim(episode.episodeNumber.value_or(""))).value_or(0);
                    m.Source = json::Any::From(std::move(episode));
                    out.push_back(std::move(m));
                }
                return out;
            }
        }
        if (_logger) _logger->info("[DanDan] No episodes found for parent: {}", title);
    } catch (const core::OperationCanceled&) {
        // A cancellation passes through without being logged as a failure.
        throw;
    } catch (const std::exception& ex) {
        if (_logger) _logger->error("[DanDan] Failed to get children for parent: {} ({})", title, ex.what());
        throw;
    }
    return {};
}

// Reads a comment's p field, a comma-separated list taken as time in seconds, mode and colour. For
// example "12.5,5,16711680" gives a start of 12500 ms, the Top mode and the colour 0xFF0000. Fewer
// than three pieces drops just this comment, but an unreadable time or colour throws, which ends
// the whole download in GetDanmaku.
std::optional<data::DanmakuItem> DanDanPlaySearcher::ToStored(const DanDanDanmakuItem& comment) {
    std::vector<std::string> pieces;
    // Empty pieces are removed before the positions are counted, so a blank field shifts the later
    // ones forward.
    for (auto& piece : core::Split(comment.p.value_or(""), ','))
        if (!piece.empty()) pieces.push_back(std::move(piece));
    if (pieces.size() < 3) return std::nullopt;
    auto seconds = core::ParseDouble(core::Trim(pieces[0]));
    auto colour = core::ParseInt32(core::Trim(pieces[2]));
    if (!seconds || !colour) throw std::invalid_argument("A comment's time or colour cannot be read.");
    // 0.0625 s is 62.5 ms and becomes 62, while 0.1875 s is 187.5 ms and becomes 188.
    const double ms = std::nearbyint(*seconds * 1000);  // halves to even
    // The range is checked before the cast below, since converting a double outside the range of
    // int32 is undefined.
    if (ms < std::numeric_limits<std::int32_t>::min() || ms > std::numeric_limits<std::int32_t>::max())
        throw std::out_of_range("A comment's time is out of range.");
    data::DanmakuItem item;
    item.Id = std::to_string(comment.cid);
    item.StartTime = static_cast<std::int32_t>(ms);
    item.Text = comment.m;
    item.Foreground = DanmakuParser::ColorText(Color::FromRgb(static_cast<std::uint32_t>(*colour)));
    item.Mode = pieces[1] == "4"   ? data::DanmakuPositionMode::Bottom
                : pieces[1] == "5" ? data::DanmakuPositionMode::Top
                                   : data::DanmakuPositionMode::Rolling;
    return item;
}

std::optional<data::DanmakuCache> DanDanPlaySearcher::GetDanmaku(const DanmakuMedia& media, const core::CancelToken& token) {
    std::optional<DanDanEpisodeItem> episode;
    try {
        if (!media.Source.IsNull()) episode = media.Source.As<DanDanEpisodeItem>();
    } catch (const std::exception&) {
    }
    // An id of 0 counts as no episode, so nothing is requested.
    if (!episode || episode->episodeId == 0) return std::nullopt;
    const std::string label = EpisodeLabel(*episode);
    try {
        WarnUnsigned();
        if (_logger) _logger->info("[DanDan] Fetching danmaku for episode: {}", label);
        auto response = _client->GetComments(episode->episodeId, token);
        if (!response) throw ReplyError("The comment answer is null.");
        if (!response->comments || response->comments->empty()) {
            if (_logger) _logger->warn("[DanDan] No danmaku found for episode: {}", label);
            return std::nullopt;
        }
        std::vector<data::DanmakuItem> items;
        for (const auto& comment : *response->comments)
            if (comment)
                if (auto item = ToStored(*comment)) items.push_back(std::move(*item));
        // Reached when the reply had entries but each was null or had too few pieces; no cache is
        // made for it.
        if (items.empty()) {
            if (_logger) _logger->warn("[DanDan] No valid danmaku found for episode: {}", label);
            return std::nullopt;
        }
        // A stable sort keeps comments with the same start in the order the service sent them.
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.StartTime < b.StartTime; });
        if (_logger) _logger->info("[DanDan] Found {} danmaku items for episode: {}", items.size(), label);
        data::DanmakuCache cache;
        cache.Id = json::Guid::NewGuid().ToHex();
        cache.Service = data::DanmakuServiceType::DanDanPlay;
        // The list type takes optional elements, so the items are moved into optionals; items
        // holds only moved-from values afterwards, which is why its size is logged earlier.
        std::vector<std::optional<data::DanmakuItem>> list(std::make_move_iterator(items.begin()),
                                                            std::make_move_iterator(items.end()));
        cache.ItemsJson = json::Write(json::List<data::DanmakuItem>{std::move(list)}, json::AppContract);
        cache.CacheTime = json::DateTimeOffset::Now();
        return cache;
    } catch (const std::exception& ex) {
        if (_logger) _logger->error("[DanDan] Failed to get danmaku for episode: {} ({})", episode->episodeId, ex.what());
        throw;
    }
}

}  // namespace rz::danmaku
