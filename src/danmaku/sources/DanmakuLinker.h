#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/logger.h>

#include "core/ConnectorType.h"
#include "danmaku/sources/IDanmakuSearcher.h"
#include "data-center/CoreDataService.h"

namespace rz::danmaku {

// One library episode as the linking sees it: its item id, its season and its number in the season.
struct LibraryEpisode {
    std::string Id;
    std::string SeasonId;  // may be empty: the caller's current season then
    std::int32_t Index = 0;
};

// How a match result was stored.
enum class MatchOutcome {
    MovieLinked,
    SeasonLinked,
    EpisodeLinked,
    Mismatch,         // nothing usable was chosen for the item
    BadEpisodeIndex,  // the chosen child plus the offset is not a positive episode number
    NoSuchEpisode,    // the item is not among the season's episodes
};

// Ties library items of one server configuration to danmaku sources and keeps their comments:
// stores the links a match makes, tells whether links exist, clears them with their caches, fills
// in the links of unlinked episodes from a linked neighbour, and loads (or downloads and stores) the
// comments of a link. Every look-up and delete stays within the configuration. Calls block; run them
// off the UI thread.
class DanmakuLinker {
public:
    using SearcherOf = std::function<std::shared_ptr<IDanmakuSearcher>(data::DanmakuServiceType)>;

    DanmakuLinker(std::shared_ptr<data::CoreDataService> store, SearcherOf searchers, std::string configId,
                  core::ConnectorType connector, std::shared_ptr<spdlog::logger> logger = nullptr);

    // The payload a link keeps for a chosen medium: its source record as JSON, none for other payloads.
    static json::Text SourceJson(const DanmakuMedia& media);
    // A request for the source of a link, carrying only its service and payload.
    static DanmakuMedia RequestOf(const data::DanmakuLink& link);

    data::DanmakuLink MovieLink(const std::string& itemId, const DanmakuMedia& chosen) const;
    data::DanmakuLink SeasonLink(const std::string& seasonId, const DanmakuMedia& parent) const;
    data::DanmakuLink EpisodeLink(const std::string& seasonId, std::int32_t index, const DanmakuMedia& child) const;

    // A movie: linked to the first chosen child.
    MatchOutcome MatchMovie(const std::string& itemId, const std::vector<DanmakuMedia>& chosen);
    // A whole season: the season to the parent, and each chosen child with an index above 0 to the
    // episode numbered index + offset.
    MatchOutcome MatchSeason(const std::string& seasonId, const std::vector<LibraryEpisode>& episodes,
                             const DanmakuMedia& parent, const std::vector<DanmakuMedia>& chosen, std::int32_t offset);
    // One episode of the season: linked to the first chosen child; a cache of the link it replaces goes.
    MatchOutcome MatchEpisode(const std::string& episodeId, const std::string& currentSeasonId,
                              const std::vector<LibraryEpisode>& episodes, const std::vector<DanmakuMedia>& chosen,
                              std::int32_t offset);

    // A link exists for the movie or season id, or any episode of the given seasons is linked.
    bool HasLinks(const std::string& id, const std::vector<std::string>& seasonIds);
    // Deletes the movie's link and cache, or every link of the seasons and their episodes' caches.
    void ClearMovie(const std::string& itemId);
    void ClearSeasons(const std::vector<std::string>& seasonIds);

    // Links unlinked episodes from the previous linked episode's source: the child whose index is the
    // neighbour's source index plus the distance. Children come only from the neighbour's own source.
    // Returns the new links, already stored; a run whose token was cancelled stores none.
    std::vector<data::DanmakuLink> FillMissingEpisodeLinks(const std::string& currentSeasonId, const std::string& seasonName,
                                                           const std::vector<LibraryEpisode>& episodes,
                                                           const core::CancelToken& token);

    // Links the playing episode from the one before it in the playlist: the child of the previous
    // episode's source whose index is that link's source index plus the distance. Gives the stored
    // link, or none when the episode is not in the list, is linked already, is the first, or its
    // neighbour is unlinked or has no such child. Throws what the source or the store throws; service
    // (when given) is set to the neighbour's service before its source is asked.
    std::optional<data::DanmakuLink> TrackEpisode(const std::string& episodeId, const std::string& currentSeasonId,
                                                  const std::vector<LibraryEpisode>& playlist,
                                                  const core::CancelToken& token,
                                                  data::DanmakuServiceType* service = nullptr);

    std::optional<data::DanmakuLink> FindMovieLink(const std::string& itemId);
    std::optional<data::DanmakuLink> FindEpisodeLink(const std::string& seasonId, std::int32_t index);
    // The comments of a link: its cache, or a download from its source (stored, and the link pointed
    // at it); a download with failed parts is given but not stored. durationSeconds goes to sources
    // that fetch by length.
    std::optional<data::DanmakuCache> LoadCache(data::DanmakuLink& link, double durationSeconds,
                                                const core::CancelToken& token);

private:
    std::string SeasonOf(const LibraryEpisode& e, const std::string& currentSeasonId) const {
        return e.SeasonId.empty() ? currentSeasonId : e.SeasonId;
    }
    std::vector<DanmakuMedia> ChildrenOf(const data::DanmakuLink& link, const core::CancelToken& token);
    data::DanmakuLink MakeLink(std::string id, const std::string& dataId, data::DanmakuLinkTarget target,
                               const DanmakuMedia& media, std::int32_t sourceIndex) const;

    std::shared_ptr<data::CoreDataService> _store;
    SearcherOf _searchers;
    std::string _configId;
    core::ConnectorType _connector;
    std::shared_ptr<spdlog::logger> _logger;
};

}  // namespace rz::danmaku
