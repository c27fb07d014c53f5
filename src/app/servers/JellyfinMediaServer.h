/*
 * Declares the Jellyfin implementation of the app's media server interface, so callers can work
 * with IMediaServer and need not know the server's own types. Each method that contacts the server
 * returns its result directly, so the caller waits for the reply and can pass a CancelToken to
 * give up early. The object holds just the client and the user id, both set in the constructor,
 * and its methods can be called in any order.
 */
#pragma once

#include <memory>
#include <string>

#include "app/servers/IMediaServer.h"
#include "core/json/Guid.h"

namespace rz::jellyfin {
// A forward declaration is enough for the shared_ptr member and keeps the client's headers out of
// every file that includes this one. Code that calls the client needs the full header.
class JellyfinClient;
}

namespace rz::app {

// The library of a Jellyfin server through its shared client, for one user.
class JellyfinMediaServer : public IMediaServer {
public:
    // Throws std::invalid_argument when client is null. The user id is fixed from here on, so
    // another user needs another object.
    JellyfinMediaServer(std::shared_ptr<jellyfin::JellyfinClient> client, json::Guid userId);

    std::vector<MediaItem> GetViews(const core::CancelToken& cancel) override;
    MediaItemPage GetItems(const MediaItemQuery& query, const core::CancelToken& cancel) override;
    const MediaServerDialect& Dialect() const override { return JellyfinDialect(); }
    MediaItemPage GetResume(std::int32_t limit, const core::CancelToken& cancel) override;
    // An empty seriesId asks across all series. Without a limit, the server decides how many items
    // to return.
    MediaItemPage GetNextUp(const std::string& seriesId, std::optional<std::int32_t> limit, const core::CancelToken& cancel) override;
    std::optional<MediaItem> GetItem(const std::string& id, const core::CancelToken& cancel) override;
    std::vector<MediaItem> GetSeasons(const std::string& seriesId, const core::CancelToken& cancel) override;
    std::vector<MediaItem> GetEpisodes(const std::string& seriesId, const std::string& seasonId,
                                       const core::CancelToken& cancel) override;
    std::vector<MediaItem> GetSimilar(const std::string& id, std::int32_t limit, const core::CancelToken& cancel) override;
    MediaItemPage GetPeople(FavoritePeople request, std::optional<std::int32_t> startIndex,
                            std::optional<std::int32_t> limit, const std::string& sortFields, MediaSortOrder sortOrder,
                            const core::CancelToken& cancel) override;
    std::vector<MediaItem> GetRecommended(std::int32_t limit, const core::CancelToken& cancel) override;
    std::vector<MediaItem> GetHomeViews(const core::CancelToken& cancel) override;
    std::vector<MediaItem> GetHomeLatest(const std::string& parentId, std::int32_t limit,
                                         const core::CancelToken& cancel) override;
    MediaUserData SetPlayed(const std::string& id, bool played, const core::CancelToken& cancel) override;
    MediaUserData SetFavorite(const std::string& id, bool favorite, const core::CancelToken& cancel) override;
    // Belongs with HideFromResume, which throws for this server; check this before offering or
    // calling it.
    bool CanHideFromResume() const override { return false; }
    void HideFromResume(const std::string& id, const core::CancelToken& cancel) override;
    MediaUser GetUser(const core::CancelToken& cancel) override;
    MediaItemCounts GetItemCounts(const core::CancelToken& cancel) override;
    // Ignores the keyword and returns nullopt.
    std::optional<std::vector<std::string>> GetMatchingItemTypes(const std::string& keyword,
                                                                  const core::CancelToken& cancel) override;
    // The list is empty for every id.
    std::vector<PlayableItem> GetAdditionalParts(const std::string& id, const core::CancelToken& cancel) override;
    MediaItemPage GetGenresOf(const std::string& parentId, const std::vector<MediaItemKind>& kinds,
                              std::optional<std::int32_t> startIndex, std::optional<std::int32_t> limit,
                              const core::CancelToken& cancel) override;
    core::ConnectorType Type() const override { return core::ConnectorType::Jellyfin; }
    // Tells callers that GetNextUp is backed by a real server query here.
    bool HasNextUp() const override { return true; }
    std::string ServerAddress() const override;
    std::string ImageUrl(const MediaImage& image, MediaImageKind kind, std::int32_t width) const override;
    SnapshotItem GetPlaybackItem(const std::string& id, const core::CancelToken& cancel) override;
    std::vector<SnapshotItem> GetSeasonPlaylist(const std::string& seriesId, const std::string& seasonId,
                                                const core::CancelToken& cancel) override;

private:
    // Never null after construction. Ownership is shared, so the client stays alive as long as
    // this object does, even if its other owners let go of it.
    std::shared_ptr<jellyfin::JellyfinClient> _client;
    // Sent with every request this class makes, so views, played marks and favorites are those of
    // this user.
    json::Guid _userId;
};

}  // namespace rz::app
