#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/common/SnapshotItem.h"
#include "app/servers/MediaServerDialect.h"
#include "app/servers/MediaServerRecords.h"
#include "core/CancelToken.h"
#include "core/ConnectorType.h"

namespace rz::app {

// An item in the program's record and the server's own, which a playback request carries.
struct PlayableItem {
    MediaItem Item;
    SnapshotItem Record;
};

// The library of the open Emby or Jellyfin server for the signed-in user, in the program's own
// records. Calls block (run them in the background), may be called from any thread and fail with
// the client's error; ids are the server's own.
class IMediaServer {
public:
    virtual ~IMediaServer() = default;

    // The user's library views.
    virtual std::vector<MediaItem> GetViews(const core::CancelToken& cancel = {}) = 0;
    virtual MediaItemPage GetItems(const MediaItemQuery& query, const core::CancelToken& cancel = {}) = 0;
    // Started videos, most recent first.
    virtual MediaItemPage GetResume(std::int32_t limit, const core::CancelToken& cancel = {}) = 0;
    // The next episodes to watch, of one series when seriesId is not empty; no limit: as many as
    // the server sends.
    virtual MediaItemPage GetNextUp(const std::string& seriesId, std::optional<std::int32_t> limit,
                                    const core::CancelToken& cancel = {}) = 0;
    // One item with its people and genres; none when the server has no such item.
    virtual std::optional<MediaItem> GetItem(const std::string& id, const core::CancelToken& cancel = {}) = 0;
    virtual std::vector<MediaItem> GetSeasons(const std::string& seriesId, const core::CancelToken& cancel = {}) = 0;
    // The episodes of a series, of one season when seasonId is not empty.
    virtual std::vector<MediaItem> GetEpisodes(const std::string& seriesId, const std::string& seasonId,
                                               const core::CancelToken& cancel = {}) = 0;
    virtual std::vector<MediaItem> GetSimilar(const std::string& id, std::int32_t limit,
                                              const core::CancelToken& cancel = {}) = 0;
    // The user's favourite people as items (Kind Person), sorted by the sort keys (names joined
    // with ","; empty: the server's order).
    virtual MediaItemPage GetPeople(FavoritePeople request, std::optional<std::int32_t> startIndex,
                                    std::optional<std::int32_t> limit, const std::string& sortFields,
                                    MediaSortOrder sortOrder, const core::CancelToken& cancel = {}) = 0;
    // Unplayed movies and series in random order, with their pictures: the home page's suggestions.
    virtual std::vector<MediaItem> GetRecommended(std::int32_t limit, const core::CancelToken& cancel = {}) = 0;
    // The views the home page lists: the user's views without the kinds the server keeps elsewhere.
    virtual std::vector<MediaItem> GetHomeViews(const core::CancelToken& cancel = {}) = 0;
    // The newest movies and series of a view as its home row shows them, at most `limit`.
    virtual std::vector<MediaItem> GetHomeLatest(const std::string& parentId, std::int32_t limit,
                                                 const core::CancelToken& cancel = {}) = 0;

    // The marks; the answer is the item's new user data.
    virtual MediaUserData SetPlayed(const std::string& id, bool played, const core::CancelToken& cancel = {}) = 0;
    virtual MediaUserData SetFavorite(const std::string& id, bool favorite, const core::CancelToken& cancel = {}) = 0;
    // Whether a started item can be taken off the resume list (HideFromResume).
    virtual bool CanHideFromResume() const = 0;
    // Takes a started item off the resume list; fails where CanHideFromResume is false.
    virtual void HideFromResume(const std::string& id, const core::CancelToken& cancel = {}) = 0;

    // The signed-in user and the item counts of the libraries.
    virtual MediaUser GetUser(const core::CancelToken& cancel = {}) = 0;
    virtual MediaItemCounts GetItemCounts(const core::CancelToken& cancel = {}) = 0;

    // The item types that match a search, or none when the server cannot tell before the search.
    virtual std::optional<std::vector<std::string>> GetMatchingItemTypes(const std::string& keyword,
                                                                          const core::CancelToken& cancel = {}) = 0;

    // Emby or Jellyfin.
    virtual core::ConnectorType Type() const = 0;
    // Whether the home page shows the next episodes to watch (GetNextUp).
    virtual bool HasNextUp() const = 0;
    // The server's base address without a trailing slash: the root of image addresses.
    virtual std::string ServerAddress() const = 0;
    // The address of an image scaled to the width; empty for an image without item or tag.
    virtual std::string ImageUrl(const MediaImage& image, MediaImageKind kind, std::int32_t width) const = 0;

    // The server's own records, as a playback request carries them (MediaSnapshot::Data, Playlist).
    // The item's record; fails when the server has no such item.
    virtual SnapshotItem GetPlaybackItem(const std::string& id, const core::CancelToken& cancel = {}) = 0;
    // The episodes of a season in the server's order, at most kPlaylistLimit; fails without a series.
    virtual std::vector<SnapshotItem> GetSeasonPlaylist(const std::string& seriesId, const std::string& seasonId,
                                                        const core::CancelToken& cancel = {}) = 0;
    static constexpr std::int32_t kPlaylistLimit = 9999;
    // The further files of a video with the user's data, in the server's order; none on a server
    // that has no such parts (Jellyfin).
    virtual std::vector<PlayableItem> GetAdditionalParts(const std::string& id, const core::CancelToken& cancel = {}) = 0;
    // The genres of a view's items of these kinds (none: any kind), sorted by name. Emby lists every
    // genre of the view.
    virtual MediaItemPage GetGenresOf(const std::string& parentId, const std::vector<MediaItemKind>& kinds,
                                      std::optional<std::int32_t> startIndex, std::optional<std::int32_t> limit,
                                      const core::CancelToken& cancel = {}) = 0;
    // How this server's library differs from the other's.
    virtual const MediaServerDialect& Dialect() const = 0;
};

}  // namespace rz::app
