/*
 * Answers the program's library questions from an Emby server. A typical method fills an
 * ItemQuery, calls one of the generated-style service APIs over the shared client, and passes the
 * reply through ToItems or ToPage, which turn the server's records into MediaItem. The playback
 * methods instead hand on the server's own records, since a playback request carries those. Calls
 * block until the server answers, and the client and user id set in the constructor are not
 * changed afterwards. Query members left unset matter throughout: they leave the choice to the
 * server, which is why empty strings and lists are turned into unset values first.
 */
#include "app/servers/EmbyMediaServer.h"

#include "app/servers/MediaItemMapping.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/GenresServiceApi.h"
#include "clients/emby/ItemsServiceApi.h"
#include "clients/emby/LibraryServiceApi.h"
#include "clients/emby/PersonsServiceApi.h"
#include "clients/emby/PlaystateServiceApi.h"
#include "clients/emby/TagServiceApi.h"
#include "clients/emby/TvShowsServiceApi.h"
#include "clients/emby/UserLibraryServiceApi.h"
#include "clients/emby/UserServiceApi.h"
#include "clients/emby/UserViewsServiceApi.h"

namespace rz::app {
namespace {

// The extra members the list pages show. The server leaves out every member not asked for, so each
// request names what its cards read.
constexpr const char* kEmbyListFields = "Overview,ChildCount,PrimaryImageAspectRatio";
// Without Overview, unlike the list pages: a caller that starts showing the text of resumed videos
// has to add it here.
constexpr const char* kEmbyResumeFields = "ProductionYear,ParentId,PrimaryImageAspectRatio";
constexpr const char* kEmbySimilarFields = "ProductionYear,CommunityRating,PrimaryImageAspectRatio";
constexpr const char* kEmbyEpisodeFields = "Overview";
// Names the picture kinds wanted with each episode; a kind missing here is not to be expected in
// the mapped item.
constexpr const char* kEmbyEpisodeImageTypes = "Primary,Backdrop,Thumb";
// The genre list of a library asks for what the library's other lists ask for.
constexpr const char* kEmbyGenreFields =
    "BasicSyncInfo,CommunityRating,ProviderIds,ProductionYear,EndDate,PrimaryImageAspectRatio,Container,ChildCount,"
    "UserData,Prefix,PrimaryImageAspectRatio";

// Adds to the shared mapping what it is not given as an argument: the media type and the subviews.
// A missing type or collection type becomes an empty string, and subview entries for which Element
// gives null are skipped.
MediaItem ToItem(const emby::BaseItemDto& dto) {
    auto item = mapping::ToMediaItem(dto, dto.Type.value_or(""), dto.CollectionType.value_or(""));
    item.MediaType = dto.MediaType.value_or("");
    if (dto.Subviews)
        for (const auto& view : *dto.Subviews)
            if (auto* name = mapping::Element(view)) item.SubViews.push_back(*name);
    return item;
}

// The strict path for lists: the reply and its item list are both checked before anything is
// mapped, so a broken answer is not shown as an empty library. The playlist and additional parts
// methods below are more lenient and return an empty list.
std::vector<MediaItem> ToItems(const std::optional<emby::QueryResultBaseItemDto>& result) {
    const auto convert = [](const emby::BaseItemDto& dto) { return ToItem(dto); };
    const auto& reply = mapping::RequireReply(result);
    mapping::RequireItemList(reply);
    return mapping::ToMediaItems(reply.Items, convert);
}

MediaItemPage ToPage(const std::optional<emby::QueryResultBaseItemDto>& result) {
    MediaItemPage page;
    page.Items = ToItems(result);
    // The server's total covers all pages, while the items are one page of it: 20 items with a
    // TotalRecordCount of 143 give 143. Without a total the page's own size stands in, here 20,
    // and the list then looks complete.
    page.TotalCount = result && result->TotalRecordCount ? *result->TotalRecordCount
                                                         : static_cast<std::int32_t>(page.Items.size());
    return page;
}

// An empty list gives no value rather than an empty string, so the filter stays unset. Movie and
// Series become "Movie,Series"; the values are joined as they are, without escaping a comma inside
// one.
json::Text Joined(const std::vector<std::string>& values) {
    if (values.empty()) return std::nullopt;
    std::string out;
    for (const auto& v : values) out += (out.empty() ? "" : ",") + v;
    return out;
}

// Turns the program's "empty means not given" into an unset query member.
json::Text NonEmpty(const std::string& text) { return text.empty() ? json::Text() : json::Text(text); }

// Null means that no sort is sent. The switch has no default label, so a compiler can warn when a
// new MediaSortBy value is not handled; the return after it covers values outside the enumeration.
const char* SortName(MediaSortBy sort) {
    switch (sort) {
    case MediaSortBy::Default: return nullptr;
    case MediaSortBy::SortName: return "SortName";
    case MediaSortBy::DateCreated: return "DateCreated";
    case MediaSortBy::PremiereDate: return "PremiereDate";
    case MediaSortBy::ProductionYear: return "ProductionYear";
    case MediaSortBy::CommunityRating: return "CommunityRating";
    case MediaSortBy::DatePlayed: return "DatePlayed";
    case MediaSortBy::Runtime: return "Runtime";
    case MediaSortBy::Random: return "Random";
    }
    return nullptr;
}

}  // namespace

EmbyMediaServer::EmbyMediaServer(std::shared_ptr<const emby::ApiClient> client, std::string userId)
    : _client(std::move(client)), _userId(std::move(userId)) {
    // Tests the member, because the parameter has been moved from by now and is null in any case.
    if (!_client) throw std::invalid_argument("The Emby media server needs a client.");
}

std::vector<MediaItem> EmbyMediaServer::GetViews(const core::CancelToken& cancel) {
    return ToItems(emby::UserViewsServiceApi(_client).GetUsersByUseridViewsAsync(_userId, false, cancel));
}

MediaItemPage EmbyMediaServer::GetItems(const MediaItemQuery& query, const core::CancelToken& cancel) {
    emby::ItemQuery q;
    q.ParentId = NonEmpty(query.ParentId);
    std::vector<std::string> types;
    for (auto kind : query.Types) types.emplace_back(MediaItemKindName(kind));
    q.IncludeItemTypes = Joined(types);
    q.Recursive = query.Recursive;
    q.StartIndex = query.StartIndex;
    q.Limit = query.Limit;
    // Explicit sort fields win over the SortBy enumeration, and a direction is sent only along
    // with a key. With SortFields "DateCreated,SortName", SortBy is ignored; with no fields and
    // SortBy Default, both members stay unset and the server's order holds.
    if (!query.SortFields.empty()) {
        q.SortBy = query.SortFields;
        q.SortOrder = query.SortOrder == MediaSortOrder::Descending ? "Descending" : "Ascending";
    } else if (auto sort = SortName(query.SortBy)) {
        q.SortBy = sort;
        q.SortOrder = query.SortOrder == MediaSortOrder::Descending ? "Descending" : "Ascending";
    }
    // Separate from the favourites row below, which asks by a filter name instead; a query may set
    // either.
    q.IsFavorite = query.IsFavorite;
    std::vector<std::string> filters;
    if (query.FavoritesRow) filters.emplace_back("IsFavorite");
    // Three states: unset adds no filter, true asks for played and false for unplayed items. A
    // favourites row with IsPlayed false sends "IsFavorite,IsUnplayed".
    if (query.IsPlayed) filters.emplace_back(*query.IsPlayed ? "IsPlayed" : "IsUnplayed");
    q.Filters = Joined(filters);
    q.SearchTerm = NonEmpty(query.SearchTerm);
    q.GenreIds = Joined(query.GenreIds);
    q.TagIds = Joined(query.TagIds);
    q.PersonIds = Joined(query.PersonIds);
    // The caller's fields replace the default ones instead of adding to them, so they must name
    // everything the cards read. A bare query asks for no extra members at all.
    if (!query.Bare) q.Fields = query.Fields.empty() ? std::string(kEmbyListFields) : query.Fields;
    q.EnableImageTypes = NonEmpty(query.ImageTypes);
    // Switched on or left unset, but never sent as false: bare queries and the favourites row
    // leave the matter to the server.
    if (!query.Bare && !query.FavoritesRow) q.EnableUserData = true;
    return ToPage(emby::ItemsServiceApi(_client).GetUsersByUseridItemsAsync(q, _userId, cancel));
}

MediaItemPage EmbyMediaServer::GetResume(std::int32_t limit, const core::CancelToken& cancel) {
    emby::ItemQuery q;
    q.Limit = limit;
    q.Recursive = true;
    // Keeps started audio out of the list. No sort is set, so the order is the server's own.
    q.MediaTypes = "Video";
    q.Fields = kEmbyResumeFields;
    return ToPage(emby::ItemsServiceApi(_client).GetUsersByUseridItemsResumeAsync(q, _userId, cancel));
}

MediaItemPage EmbyMediaServer::GetNextUp(const std::string& seriesId, std::optional<std::int32_t> limit,
                                         const core::CancelToken& cancel) {
    // Only the episode and its user data are read: no pictures, no extra members.
    return ToPage(emby::TvShowsServiceApi(_client).GetShowsNextupAsync(_userId, std::nullopt, limit, std::nullopt,
                                                                       NonEmpty(seriesId), std::nullopt, false, 1,
                                                                       std::nullopt, true, cancel));
}

std::optional<MediaItem> EmbyMediaServer::GetItem(const std::string& id, const core::CancelToken& cancel) {
    auto dto = emby::UserLibraryServiceApi(_client).GetUsersByUseridItemsByIdAsync(_userId, id, cancel);
    // RequireItem checks the record before it is mapped, so a missing reply gives no item while an
    // unusable one is an error.
    return dto ? std::optional(ToItem(mapping::RequireItem(*dto))) : std::nullopt;
}

std::vector<MediaItem> EmbyMediaServer::GetSeasons(const std::string& seriesId, const core::CancelToken& cancel) {
    emby::ItemQuery q;
    q.UserId = _userId;
    return ToItems(emby::TvShowsServiceApi(_client).GetShowsByIdSeasonsAsync(seriesId, q, cancel));
}

std::vector<MediaItem> EmbyMediaServer::GetEpisodes(const std::string& seriesId, const std::string& seasonId,
                                                    const core::CancelToken& cancel) {
    emby::ItemQuery q;
    // An empty season id leaves the filter out, and the episodes of the whole series come back.
    q.SeasonId = NonEmpty(seasonId);
    q.UserId = _userId;
    q.Fields = kEmbyEpisodeFields;
    q.EnableImageTypes = kEmbyEpisodeImageTypes;
    return ToItems(emby::TvShowsServiceApi(_client).GetShowsByIdEpisodesAsync(seriesId, q, cancel));
}

std::vector<MediaItem> EmbyMediaServer::GetSimilar(const std::string& id, std::int32_t limit,
                                                   const core::CancelToken& cancel) {
    emby::ItemQuery q;
    q.Limit = limit;
    q.Fields = kEmbySimilarFields;
    q.UserId = _userId;
    return ToItems(emby::LibraryServiceApi(_client).GetItemsByIdSimilarAsync(id, q, cancel));
}

MediaItemPage EmbyMediaServer::GetPeople(FavoritePeople request, std::optional<std::int32_t> startIndex,
                                         std::optional<std::int32_t> limit, const std::string& sortFields,
                                         MediaSortOrder sortOrder, const core::CancelToken& cancel) {
    emby::ItemQuery q;
    q.StartIndex = startIndex;
    q.Limit = limit;
    // The caller's keys count for every request but the row, which overwrites them below.
    if (!sortFields.empty()) {
        q.SortBy = sortFields;
        q.SortOrder = sortOrder == MediaSortOrder::Descending ? "Descending" : "Ascending";
    }
    if (request == FavoritePeople::List) q.Recursive = true;
    // The two forms ask for favourites differently, the row through Filters and the others through
    // IsFavorite. Only the row names its fields, and only the list is recursive.
    if (request == FavoritePeople::Row) {
        // The row lists its people by name and draws their pictures at their own aspect ratio.
        q.SortBy = "SortName";
        q.SortOrder = "Ascending";
        q.Fields = "PrimaryImageAspectRatio";
        q.Filters = "IsFavorite";
    } else {
        q.IsFavorite = true;
    }
    q.UserId = _userId;
    return ToPage(emby::PersonsServiceApi(_client).GetPersonsAsync(q, cancel));
}

std::vector<MediaItem> EmbyMediaServer::GetRecommended(std::int32_t limit, const core::CancelToken& cancel) {
    emby::ItemQuery q;
    q.StartIndex = 0;
    q.Limit = limit;
    q.Recursive = true;
    q.Fields = "ProductionYear,PrimaryImageAspectRatio,CommunityRating,Overview";
    q.IncludeItemTypes = "Movie,Series";
    // Together with the random order this makes each call a fresh draw, so a second call does not
    // continue the first one.
    q.Filters = "IsUnplayed";
    // ImageTypes narrows which items are returned, while EnableImageTypes below names the pictures
    // reported for them; that is why Thumb appears only there.
    q.ImageTypes = "Primary,Backdrop,Logo";
    q.SortBy = "Random";
    q.EnableImageTypes = "Primary,Backdrop,Thumb,Logo";
    return ToItems(emby::ItemsServiceApi(_client).GetUsersByUseridItemsAsync(q, _userId, cancel));
}

std::vector<MediaItem> EmbyMediaServer::GetHomeViews(const core::CancelToken& cancel) {
    std::vector<MediaItem> out;
    for (auto& view : GetViews(cancel)) {
        const auto& type = view.CollectionType;
        // A view without a collection type passes, as the list names only what to drop. The type
        // is a reference into the view, so it must be read before the view is moved.
        if (type != "playlists" && type != "livetv" && type != "boxsets" && type != "music") out.push_back(std::move(view));
    }
    return out;
}

std::vector<MediaItem> EmbyMediaServer::GetHomeLatest(const std::string& parentId, std::int32_t limit,
                                                      const core::CancelToken& cancel) {
    emby::ItemQuery q;
    q.StartIndex = 0;
    q.Limit = limit;
    q.Recursive = true;
    q.SortOrder = "Descending";
    q.ParentId = NonEmpty(parentId);
    // ChildCount has to stay in this list: the loop below treats a missing count as 0 and would
    // drop every series.
    q.Fields = "BasicSyncInfo,CollectionType,PrimaryImageAspectRatio,UserData,CommunityRating,ProviderIds,"
               "ProductionYear,ChildCount,Container";
    q.IncludeItemTypes = "Series,Movie";
    q.SortBy = "DateLastContentAdded,DateCreated,SortName";
    std::vector<MediaItem> out;
    // Series without episodes are left out.
    for (auto& item : ToItems(emby::ItemsServiceApi(_client).GetUsersByUseridItemsAsync(q, _userId, cancel))) {
        // Guards against a server that sends more than was asked for. Dropped series are not
        // replaced, so the row can be short: with a limit of 16 and 3 empty series in the reply,
        // 13 items remain.
        if (static_cast<std::int32_t>(out.size()) >= limit) break;
        if (item.Kind == MediaItemKind::Movie || (item.Kind == MediaItemKind::Series && item.ChildCount.value_or(0) > 0))
            out.push_back(std::move(item));
    }
    return out;
}

MediaUserData EmbyMediaServer::SetPlayed(const std::string& id, bool played, const core::CancelToken& cancel) {
    emby::PlaystateServiceApi api(_client);
    // Both requests answer with the item's user data; the member pointer tells MarkAnswer which
    // mark was changed, Played here and IsFavorite in SetFavorite.
    return mapping::MarkAnswer(played ? api.PostUsersByUseridPlayeditemsByIdAsync(_userId, std::nullopt, id, cancel)
                                      : api.DeleteUsersByUseridPlayeditemsByIdAsync(_userId, id, cancel),
                               &emby::UserItemDataDto::Played);
}

MediaUserData EmbyMediaServer::SetFavorite(const std::string& id, bool favorite, const core::CancelToken& cancel) {
    emby::UserLibraryServiceApi api(_client);
    // Removing the mark is a POST to a route of its own, unlike the played mark, which is taken
    // back with a DELETE.
    return mapping::MarkAnswer(favorite ? api.PostUsersByUseridFavoriteitemsByIdAsync(_userId, id, cancel)
                                        : api.PostUsersByUseridFavoriteitemsByIdDeleteAsync(_userId, id, cancel),
                               &emby::UserItemDataDto::IsFavorite);
}

void EmbyMediaServer::HideFromResume(const std::string& id, const core::CancelToken& cancel) {
    // The true is the hide flag.
    emby::UserLibraryServiceApi(_client).PostUsersByUseridItemsByIdHidefromresumeAsync(_userId, id, true, cancel);
}

MediaUser EmbyMediaServer::GetUser(const core::CancelToken& cancel) {
    auto user = emby::UserServiceApi(_client).GetUsersByIdAsync(_userId, cancel);
    MediaUser out;
    out.Name = user ? user->Name.value_or("") : "";
    // Without a picture tag the address stays empty, so no request is made for a picture the user
    // does not have. User id "u1" and tag "t1" give the base path followed by
    // "/Users/u1/Images/Primary?maxWidth=100&quality=90&tag=t1".
    if (user && user->PrimaryImageTag && !user->PrimaryImageTag->empty())
        out.AvatarUrl = _client->BasePath() + "/Users/" + emby::ApiClient::UrlEncode(_userId) +
                        "/Images/Primary?maxWidth=100&quality=90&tag=" + emby::ApiClient::UrlEncode(*user->PrimaryImageTag);
    return out;
}

MediaItemCounts EmbyMediaServer::GetItemCounts(const core::CancelToken& cancel) {
    auto counts = emby::LibraryServiceApi(_client).GetItemsCountsAsync(_userId, std::nullopt, cancel);
    if (!counts) return {};
    // Filled by position, so the order here must follow the members of MediaItemCounts. Without a
    // reply the counts keep their defaults.
    return {counts->MovieCount, counts->SeriesCount, counts->EpisodeCount};
}

std::optional<std::vector<std::string>> EmbyMediaServer::GetMatchingItemTypes(const std::string& keyword,
                                                                              const core::CancelToken& cancel) {
    emby::ItemQuery q;
    q.SearchTerm = keyword;
    q.Recursive = true;
    q.Limit = 10;
    q.SortBy = "SortName";
    q.SortOrder = "Ascending";
    q.UserId = _userId;
    q.GroupProgramsBySeries = true;
    auto reply = emby::TagServiceApi(_client).GetItemtypesAsync(q, cancel);
    std::vector<std::string> types;
    if (reply && reply->Items)
        for (const auto& entry : *reply->Items)
            if (auto* tag = mapping::Element(entry); tag && tag->Name) types.push_back(*tag->Name);
    // Always a list, even when it is empty: that says nothing matches, whereas no value would mean
    // that the server cannot tell. Entries without a name are left out.
    return types;
}

std::string EmbyMediaServer::ServerAddress() const { return _client->BasePath(); }

std::string EmbyMediaServer::ImageUrl(const MediaImage& image, MediaImageKind kind, std::int32_t width) const {
    // The width is sent as "maxWidth", an upper bound, so a smaller picture need not be enlarged.
    return mapping::ImageAddress(_client->BasePath(), image, kind, width, "maxWidth");
}

// The same request as GetItem, but the server's record is returned unmapped, and a missing item is
// an error because playback cannot go on without it.
SnapshotItem EmbyMediaServer::GetPlaybackItem(const std::string& id, const core::CancelToken& cancel) {
    auto dto = emby::UserLibraryServiceApi(_client).GetUsersByUseridItemsByIdAsync(_userId, id, cancel);
    if (!dto) throw std::runtime_error("The Emby server has no item " + id + ".");
    return *dto;
}

std::vector<SnapshotItem> EmbyMediaServer::GetSeasonPlaylist(const std::string& seriesId, const std::string& seasonId,
                                                             const core::CancelToken& cancel) {
    // Checked before any request, since the series id is part of the address asked.
    if (seriesId.empty()) throw std::invalid_argument("An episode without a series has no season playlist.");
    emby::ItemQuery q;
    q.SeasonId = seasonId;
    q.UserId = _userId;
    q.Limit = kPlaylistLimit;
    auto result = emby::TvShowsServiceApi(_client).GetShowsByIdEpisodesAsync(seriesId, q, cancel);
    std::vector<SnapshotItem> out;
    // A missing reply or list gives an empty playlist rather than an error, and entries without a
    // record are skipped; the rest keep the server's order.
    if (result && result->Items)
        for (const auto& entry : *result->Items)
            if (auto* dto = mapping::Element(entry)) out.emplace_back(*dto);
    return out;
}

std::vector<PlayableItem> EmbyMediaServer::GetAdditionalParts(const std::string& id, const core::CancelToken& cancel) {
    auto result = emby::UserLibraryServiceApi(_client).GetVideosByIdAdditionalpartsAsync(
        _userId, std::nullopt, id, std::nullopt, std::nullopt, std::nullopt, true, cancel);
    std::vector<PlayableItem> out;
    if (result && result->Items)
        for (const auto& entry : *result->Items)
            if (auto* dto = mapping::Element(entry)) out.push_back({ToItem(*dto), *dto});
    return out;
}

// The kinds go unused, so the parent view alone narrows the list; an empty parent id removes that
// limit too.
MediaItemPage EmbyMediaServer::GetGenresOf(const std::string& parentId, const std::vector<MediaItemKind>&,
                                           std::optional<std::int32_t> startIndex, std::optional<std::int32_t> limit,
                                           const core::CancelToken& cancel) {
    emby::ItemQuery q;
    q.StartIndex = startIndex;
    q.Limit = limit;
    q.Recursive = true;
    q.SortBy = "SortName";
    q.SortOrder = "Ascending";
    q.ParentId = NonEmpty(parentId);
    q.Fields = kEmbyGenreFields;
    q.UserId = _userId;
    return ToPage(emby::GenresServiceApi(_client).GetGenresAsync(q, cancel));
}

}  // namespace rz::app
