/*
 * Builds the records that tie a library movie, season or episode to an entry of a danmaku source,
 * stores them through _store, and reads them back when comments are wanted. The Match methods turn
 * a user's choice into links through MakeLink. FillMissingEpisodeLinks and TrackEpisode derive
 * further links from a linked neighbour, asking that neighbour's source for its children and
 * picking one with ChildAfter. LoadCache goes from a link to its comments, first by the cache id
 * the link holds, then by a request rebuilt from its JSON payload. Ids carry the configuration id
 * as a prefix, so look-ups by id have to build them the same way.
 */
#include "danmaku/sources/DanmakuLinker.h"

#include <algorithm>
#include <map>

#include "clients/dandanplay/DanDanRecords.h"
#include "core/EnumNames.h"
#include "core/Text.h"
#include "danmaku/sources/BiliDanmakuSearcher.h"
#include "danmaku/sources/BiliRecords.h"

namespace rz::danmaku {
namespace {

using data::DanmakuLink;
using data::DanmakuLinkTarget;
using data::DanmakuServiceType;

// A missing id never matches. The length test comes first because size() - suffix.size() would
// wrap around for an id shorter than the suffix.
bool EndsWith(const json::Text& id, const std::string& suffix) {
    return id && id->size() >= suffix.size() && id->compare(id->size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Which children list a link's payload belongs to: its service and the anime, season or video behind it.
std::string ChildrenKey(const DanmakuLink& link) {
    // An absent or empty payload is read as an empty JSON object below, so it yields a key from
    // default values instead of a parse failure.
    const std::string json = link.DanmakuSourceJson.value_or("");
    std::string parent;
    try {
        if (link.DanmakuService == DanmakuServiceType::DanDanPlay) {
            auto episode = json::Read<dandanplay::DanDanEpisodeItem>(json.empty() ? "{}" : json, json::AppContract);
            // Episodes of one anime share the anime's id as key, so one child list serves them
            // all. Without a parent record only the episode's own id is left; the "episode:"
            // prefix keeps it apart from an anime id with the same digits.
            parent = episode.parent ? std::to_string(episode.parent->animeId) : "episode:" + std::to_string(episode.episodeId);
        } else {
            auto media = json::Read<BiliMediaInfo>(json.empty() ? "{}" : json, json::AppContract);
            parent = media.Parent ? "season:" + media.Parent->Id.value_or("") : "video:" + media.Aid.value_or("");
        }
    } catch (const std::exception&) {
        // An unreadable payload must not end the whole fill run here. Its raw text becomes the
        // key, so links with the same text still share an entry.
        parent = "raw:" + json;
    }
    // The service number leads the key, since ids of two services may coincide.
    return std::to_string(static_cast<int>(link.DanmakuService)) + "/" + parent;
}

// The child that the episode numbered index takes from its neighbour's source: the one whose index is
// the neighbour link's source index plus the distance between the two episodes; null when none is.
const DanmakuMedia* ChildAfter(const std::vector<DanmakuMedia>& children, const DanmakuLink& neighbourLink,
                               std::int32_t neighbourIndex, std::int32_t index) {
    // Example: episode 3 linked to source index 15 gives offset 12, so episode 4 looks for child
    // 16. A source index of 0 or less says nothing about a shift, so the offset is 0 and episode 4
    // looks for child 4.
    const std::int32_t offset = neighbourLink.SourceIndex > 0 ? neighbourLink.SourceIndex - neighbourIndex : 0;
    const std::int32_t target = offset + index;
    // The pointer returned points into children, so the list must outlive its use and stay
    // unchanged meanwhile.
    auto child = std::find_if(children.begin(), children.end(), [target](const auto& c) { return c.Index == target; });
    return child == children.end() ? nullptr : &*child;
}

}  // namespace

DanmakuLinker::DanmakuLinker(std::shared_ptr<data::CoreDataService> store, SearcherOf searchers, std::string configId,
                             core::ConnectorType connector, std::shared_ptr<spdlog::logger> logger)
    : _store(std::move(store)), _searchers(std::move(searchers)), _configId(std::move(configId)), _connector(connector),
      _logger(std::move(logger)) {}

// Tries each known record type in turn and writes the one Source holds. The contract is the same
// one RequestOf and ChildrenKey read with; changing it on one side only would break reading stored
// links.
json::Text DanmakuLinker::SourceJson(const DanmakuMedia& media) {
    if (auto p = media.Source.Get<BiliMediaInfo>()) return json::Write(*p, json::AppContract);
    if (auto p = media.Source.Get<BiliSeasonInfo>()) return json::Write(*p, json::AppContract);
    if (auto p = media.Source.Get<dandanplay::DanDanEpisodeItem>()) return json::Write(*p, json::AppContract);
    if (auto p = media.Source.Get<dandanplay::DanDanSearchBasicResultItem>()) return json::Write(*p, json::AppContract);
    return std::nullopt;
}

// The reverse of SourceJson for payloads that can be asked for again: the service decides which
// record type is read. Nothing is caught, so a failed read reaches the caller.
DanmakuMedia DanmakuLinker::RequestOf(const DanmakuLink& link) {
    DanmakuMedia request;
    request.Service = link.DanmakuService;
    const std::string json = link.DanmakuSourceJson.value_or("");
    // A link without a payload still gives a request that names the service, with an empty Source.
    if (json.empty()) return request;
    if (link.DanmakuService == DanmakuServiceType::BiliBili)
        request.Source = json::Any::From(json::Read<BiliMediaInfo>(json, json::AppContract));
    else
        request.Source = json::Any::From(json::Read<dandanplay::DanDanEpisodeItem>(json, json::AppContract));
    return request;
}

// Puts the configuration id before the given id, so "s_4" under configuration "c" becomes "c_s_4".
// HasLinks builds the same form for its look-up. CacheId is left unset: a new link has no comments
// until LoadCache fetches them.
DanmakuLink DanmakuLinker::MakeLink(std::string id, const std::string& dataId, DanmakuLinkTarget target,
                                    const DanmakuMedia& media, std::int32_t sourceIndex) const {
    DanmakuLink link;
    link.Id = _configId + "_" + id;
    link.ConnectorDataId = dataId;
    link.Connector = _connector;
    link.Target = target;
    link.DanmakuService = media.Service;
    link.DanmakuSourceJson = SourceJson(media);
    link.SourceIndex = sourceIndex;
    return link;
}

DanmakuLink DanmakuLinker::MovieLink(const std::string& itemId, const DanmakuMedia& chosen) const {
    return MakeLink(itemId, itemId, DanmakuLinkTarget::Movie, chosen, chosen.Index);
}

// The source index is 0 because a season stands for no single child.
DanmakuLink DanmakuLinker::SeasonLink(const std::string& seasonId, const DanmakuMedia& parent) const {
    return MakeLink(seasonId, seasonId, DanmakuLinkTarget::Season, parent, 0);
}

// The id uses the library's episode number while SourceIndex keeps the child's own number. The
// difference between the two is the shift ChildAfter later applies to the neighbouring episodes.
// ConnectorDataId is the season, not the episode's item id, because episode look-ups go by season
// and number.
DanmakuLink DanmakuLinker::EpisodeLink(const std::string& seasonId, std::int32_t index, const DanmakuMedia& child) const {
    return MakeLink(seasonId + "_" + std::to_string(index), seasonId, child.Target, child, child.Index);
}

MatchOutcome DanmakuLinker::MatchMovie(const std::string& itemId, const std::vector<DanmakuMedia>& chosen) {
    if (chosen.empty()) {
        if (_logger) _logger->warn("Received danmaku fetch result with mismatched source ID or target type.");
        return MatchOutcome::Mismatch;
    }
    _store->SaveDanmakuLinkAsync(MovieLink(itemId, chosen.front()));
    return MatchOutcome::MovieLinked;
}

// Stores the season link first, then the episode links in one call. The season link is kept even
// when none of the chosen children has a usable index.
MatchOutcome DanmakuLinker::MatchSeason(const std::string& seasonId, const std::vector<LibraryEpisode>& episodes,
                                        const DanmakuMedia& parent, const std::vector<DanmakuMedia>& chosen,
                                        std::int32_t offset) {
    if (chosen.empty()) {
        if (_logger) _logger->warn("Received danmaku fetch result with mismatched source ID or target type.");
        return MatchOutcome::Mismatch;
    }
    _store->SaveDanmakuLinkAsync(SeasonLink(seasonId, parent));
    std::vector<DanmakuLink> links;
    for (const auto& child : chosen) {
        if (child.Index <= 0) continue;
        // Example: child 13 with offset -12 becomes episode 1.
        const std::int32_t n = child.Index + offset;
        // The library episode is needed only for its season id. A number the library does not have
        // yet is linked all the same, under the given season.
        auto it = std::find_if(episodes.begin(), episodes.end(), [n](const auto& e) { return e.Index == n; });
        links.push_back(EpisodeLink(it == episodes.end() ? seasonId : SeasonOf(*it, seasonId), n, child));
    }
    _store->SaveDanmakuLinksAsync(links);
    return MatchOutcome::SeasonLinked;
}

// All checks run before the first change to the store, so an outcome other than EpisodeLinked
// leaves the links and caches as they were.
MatchOutcome DanmakuLinker::MatchEpisode(const std::string& episodeId, const std::string& currentSeasonId,
                                         const std::vector<LibraryEpisode>& episodes,
                                         const std::vector<DanmakuMedia>& chosen, std::int32_t offset) {
    if (chosen.empty()) {
        if (_logger) _logger->warn("Received danmaku fetch result with mismatched source ID or target type.");
        return MatchOutcome::Mismatch;
    }
    auto episode = std::find_if(episodes.begin(), episodes.end(), [&](const auto& e) { return e.Id == episodeId; });
    if (episode == episodes.end()) {
        if (_logger) _logger->warn("The matched episode {} is not among the season's episodes.", episodeId);
        return MatchOutcome::NoSuchEpisode;
    }
    // Example: child 14 with offset -12 gives 2, while child 12 with the same offset gives 0 and
    // is refused below.
    const std::int32_t n = chosen.front().Index + offset;
    if (n <= 0) {
        if (_logger) _logger->warn("分集索引异常，Id: {}，剧集: {}", episodeId, episodeId);
        return MatchOutcome::BadEpisodeIndex;
    }
    const std::string seasonId = SeasonOf(*episode, currentSeasonId);
    // Must run before the save: the new link carries no CacheId, so afterwards the id of the old
    // cache could no longer be read from it.
    if (auto old = _store->GetEpisodeDanmakuAsync(_configId, seasonId, n, _connector); old && old->CacheId && !old->CacheId->empty())
        _store->DeleteDanmakuCacheAsync(*old->CacheId);
    _store->SaveDanmakuLinkAsync(EpisodeLink(seasonId, n, chosen.front()));
    return MatchOutcome::EpisodeLinked;
}

// Looks up the id itself first and then the seasons, stopping at the first hit. With no season ids
// only the first look-up counts.
bool DanmakuLinker::HasLinks(const std::string& id, const std::vector<std::string>& seasonIds) {
    if (_store->GetDanmakuLinkByIdAsync(_configId + "_" + id, _connector)) return true;
    for (const auto& s : seasonIds)
        if (_store->IsAnyEpisodeDanmakuLinkedAsync(_configId, s, _connector)) return true;
    return false;
}

void DanmakuLinker::ClearMovie(const std::string& itemId) { _store->DeleteDanmakuLinkAsync(_configId, itemId, _connector, true); }

void DanmakuLinker::ClearSeasons(const std::vector<std::string>& seasonIds) {
    for (const auto& s : seasonIds) _store->DeleteAllEpisodeDanmakuCacheAsync(_configId, s, _connector);
}

// A service without a searcher gives an empty list, just like a source without children. What
// GetChildren throws passes through to the caller.
std::vector<DanmakuMedia> DanmakuLinker::ChildrenOf(const DanmakuLink& link, const core::CancelToken& token) {
    auto searcher = _searchers ? _searchers(link.DanmakuService) : nullptr;
    if (!searcher) return {};
    std::vector<DanmakuMedia> children;
    // Children numbered 0 are kept here; negative numbers are dropped, so ChildAfter cannot pick
    // them.
    for (auto& c : searcher->GetChildren(RequestOf(link), token))
        if (c.Index >= 0) children.push_back(std::move(c));
    return children;
}

// Walks the episodes in list order, so a link made for one can serve the next. With episodes 1 to
// 4 and only 1 linked, to source index 13, episode 2 gets 14, then 3 gets 15 from the link just
// made for 2, and 4 gets 16. The list must therefore be in episode order. Links are gathered in
// memory and stored together at the end.
std::vector<DanmakuLink> DanmakuLinker::FillMissingEpisodeLinks(const std::string& currentSeasonId,
                                                                const std::string& seasonName,
                                                                const std::vector<LibraryEpisode>& episodes,
                                                                const core::CancelToken& token) {
    std::vector<bool> unmatched(episodes.size());
    std::size_t count = 0;
    for (std::size_t i = 0; i < episodes.size(); ++i) {
        const auto& e = episodes[i];
        unmatched[i] = !_store->GetEpisodeDanmakuAsync(_configId, SeasonOf(e, currentSeasonId), e.Index, _connector);
        count += unmatched[i];
    }
    // Nothing to fill: returns before any source is asked.
    if (count == 0) return {};
    if (_logger)
        _logger->info("[AutoUpdate] Found {} unmatched episodes for {}. Attempting to fetch missing danmaku links.", count,
                      seasonName);
    // Holds child lists for this run only, under the keys from ChildrenKey.
    std::map<std::string, std::vector<DanmakuMedia>> childrenBySource;
    std::vector<DanmakuLink> made;
    auto madeFor = [&](std::int32_t index) -> const DanmakuLink* {
        // The underscore belongs to the suffix so that "_2" does not match an id ending in "_12".
        const std::string suffix = std::string("_") + std::to_string(index);
        for (const auto& l : made)
            if (EndsWith(l.Id, suffix)) return &l;
        return nullptr;
    };
    for (std::size_t p = 0; p < episodes.size(); ++p) {
        // The first episode has no predecessor to take a source from, so it stays unlinked.
        if (!unmatched[p] || p == 0) continue;
        token.ThrowIfCancellationRequested();
        const auto& e = episodes[p];
        const auto& sibling = episodes[p - 1];
        const std::string seasonId = SeasonOf(e, currentSeasonId);
        std::optional<DanmakuLink> siblingLink;
        // Links made in this run are looked for first, as the store does not have them yet. The
        // link is copied because the pointer goes into made, which may reallocate on the push_back
        // below.
        if (auto l = madeFor(sibling.Index)) siblingLink = *l;
        else if (!unmatched[p - 1])
            siblingLink = _store->GetEpisodeDanmakuAsync(_configId, SeasonOf(sibling, seasonId), sibling.Index, _connector);
        // The neighbour was unlinked and got no link in this run either, so there is no source to
        // continue from. A later episode can still be filled if its own predecessor is linked.
        if (!siblingLink) continue;
        // Children are cached per source, never per season: a neighbour linked elsewhere asks its own source.
        const std::string key = ChildrenKey(*siblingLink);
        auto found = childrenBySource.find(key);
        // An empty list is stored too, so a source without children is asked once per run, not for
        // each episode.
        if (found == childrenBySource.end()) found = childrenBySource.emplace(key, ChildrenOf(*siblingLink, token)).first;
        const auto* child = ChildAfter(found->second, *siblingLink, sibling.Index, e.Index);
        // EpisodeLink takes the service from the child, so a child naming another service would
        // switch the episode away from its neighbour's source.
        if (!child || child->Service != siblingLink->DanmakuService) continue;
        made.push_back(EpisodeLink(seasonId, e.Index, *child));
    }
    if (made.empty()) return {};
    // A run called off while its children came in stores nothing.
    token.ThrowIfCancellationRequested();
    if (_logger) _logger->info("[AutoUpdate] Saving {} new danmaku links for {}.", made.size(), seasonName);
    _store->SaveDanmakuLinksAsync(made);
    return made;
}

// Does for one episode what FillMissingEpisodeLinks does for a list, but takes the neighbour's
// link from the store only, so an unlinked predecessor ends the search.
std::optional<DanmakuLink> DanmakuLinker::TrackEpisode(const std::string& episodeId, const std::string& currentSeasonId,
                                                       const std::vector<LibraryEpisode>& playlist,
                                                       const core::CancelToken& token, DanmakuServiceType* service) {
    auto current = std::find_if(playlist.begin(), playlist.end(), [&](const auto& e) { return e.Id == episodeId; });
    if (current == playlist.end()) {
        if (_logger) _logger->warn("Current item not found in playlist: {}", episodeId);
        return std::nullopt;
    }
    const std::string seasonId = SeasonOf(*current, currentSeasonId);
    // An existing link is left alone, so a user's own match is not overwritten.
    if (FindEpisodeLink(seasonId, current->Index)) {
        if (_logger) _logger->info("Danmaku link already exists for current item: {}", episodeId);
        return std::nullopt;
    }
    if (current == playlist.begin()) return std::nullopt;
    const auto& previous = *std::prev(current);
    // A neighbour without a season id of its own is looked up in the current episode's season.
    const auto previousLink = FindEpisodeLink(SeasonOf(previous, seasonId), previous.Index);
    if (!previousLink) return std::nullopt;
    if (service) *service = previousLink->DanmakuService;
    const auto children = ChildrenOf(*previousLink, token);
    if (_logger) _logger->info("Found {} children episodes for danmaku tracking.", children.size());
    const auto* match = ChildAfter(children, *previousLink, previous.Index, current->Index);
    if (!match) return std::nullopt;
    // The fetch may have taken a while; a cancellation during it must keep the link from being
    // stored.
    token.ThrowIfCancellationRequested();
    auto link = EpisodeLink(seasonId, current->Index, *match);
    _store->SaveDanmakuLinkAsync(link);
    return link;
}

std::optional<DanmakuLink> DanmakuLinker::FindMovieLink(const std::string& itemId) {
    return _store->GetDanmakuLinkAsync(_configId, itemId, _connector);
}

// The index is the library's episode number, not the source index.
std::optional<DanmakuLink> DanmakuLinker::FindEpisodeLink(const std::string& seasonId, std::int32_t index) {
    return _store->GetEpisodeDanmakuAsync(_configId, seasonId, index, _connector);
}

// Works in three steps: use the stored cache, otherwise download, then store the download and
// point the link at it. The link is changed in place, so the caller's copy has the new CacheId
// afterwards.
std::optional<data::DanmakuCache> DanmakuLinker::LoadCache(DanmakuLink& link, double durationSeconds,
                                                           const core::CancelToken& token) {
    if (link.CacheId && !link.CacheId->empty()) {
        if (_logger) _logger->info("[Danmaku] Using cached danmaku: {}", *link.CacheId);
        auto cache = _store->GetDanmakuCacheAsync(*link.CacheId);
        // A Bilibili cache stored before downloads were bounded can be larger than one download keeps
        // now: it is dropped and fetched again within the bound.
        if (cache && link.DanmakuService == DanmakuServiceType::BiliBili &&
            cache->ItemsJson.value_or("").size() > BiliDownloadLimits{}.Bytes) {
            if (_logger) _logger->warn("[Danmaku] The cached danmaku {} are larger than one download keeps; fetching them again.", *link.CacheId);
            _store->DeleteDanmakuCacheAsync(*link.CacheId);
            // The link is saved without the id so that it does not keep pointing at the deleted
            // cache if the download below fails. Resetting cache then sends control on to that
            // download.
            link.CacheId.reset();
            _store->SaveDanmakuLinkAsync(link);
            cache.reset();
        }
        // A CacheId whose cache is no longer in the store falls through to a download as well.
        if (cache) {
            cache->IsCut = IsCutCacheId(cache->Id.value_or(""));
            return cache;
        }
    }
    auto searcher = _searchers ? _searchers(link.DanmakuService) : nullptr;
    if (_logger)
        _logger->info("[Danmaku] No cached danmaku found, fetching from service: {}", core::EnumName(link.DanmakuService));
    if (!searcher) return std::nullopt;
    auto request = RequestOf(link);
    // A duration of 0 or less counts as unknown and leaves the payload's own value in place.
    if (durationSeconds > 0)
        if (auto bili = request.Source.Get<BiliMediaInfo>()) {
            // Only the request gets the playing length. The link's stored JSON stays as it was.
            auto copy = *bili;
            copy.Duration = durationSeconds;
            request.Source = json::Any::From(std::move(copy));
        }
    // The request is rebuilt from the link's payload, without an id of its own: the lines name the link.
    const std::string requestId = request.Id && !request.Id->empty() ? *request.Id : link.Id.value_or("");
    auto cache = searcher->GetDanmaku(request, token);
    if (!cache) {
        if (_logger) _logger->warn("[Danmaku] No danmaku found for media: {}", requestId);
        return std::nullopt;
    }
    const std::string cacheId = cache->Id.value_or("");
    if (_logger) _logger->info("[Danmaku] Fetched danmaku: {} for media: {}", cacheId, requestId);
    // Returning before the saves leaves CacheId unset or unchanged, which is what makes the next
    // load download again.
    if (cache->FailedParts > 0) {
        // Not complete: the next load downloads again, the failed parts among the rest.
        if (_logger)
            _logger->warn("[Danmaku] {} of {} parts failed; the danmaku of {} are not cached.", cache->FailedParts,
                          cache->Parts, requestId);
        return cache;
    }
    // The cache is stored before the link that names it, so a failure in between cannot leave a
    // link pointing at a cache that was never saved.
    _store->SaveDanmakuCacheAsync(*cache);
    if (_logger) _logger->info("[Danmaku] Saved danmaku cache: {}", cacheId);
    link.CacheId = cache->Id;
    _store->SaveDanmakuLinkAsync(link);
    if (_logger) _logger->info("[Danmaku] Saved danmaku link: {}", link.Id.value_or(""));
    return cache;
}

}  // namespace rz::danmaku
