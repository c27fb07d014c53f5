/*
 * Answers the app's media library calls by translating them into Jellyfin queries for one fixed
 * user and mapping the replies back to the app's own types. Text ids and sort names are parsed
 * while the query is built, so a malformed one throws before any request is sent. Most list
 * replies pass through ToItems, or through ToPage when a total is wanted, while the playback
 * methods hand the server's records on as SnapshotItem. Features that Jellyfin lacks here either
 * throw or return an empty result without a request.
 */
#include "app/servers/JellyfinMediaServer.h"

#include <cctype>

#include "app/servers/MediaItemMapping.h"
#include "clients/emby/ApiClient.h"
#include "clients/jellyfin/ItemRecords.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "clients/jellyfin/UserRecords.h"

namespace rz::app {
namespace {

using jellyfin::ItemFields;

// The extra members the list pages show.
const std::vector<ItemFields> kJellyfinListFields = {ItemFields::Overview, ItemFields::ChildCount,
                                                     ItemFields::PrimaryImageAspectRatio};

// Works byte by byte on its own copy. The cast to unsigned char matters because std::tolower is
// undefined for negative values, which a plain char can hold for bytes outside ASCII.
std::string Lowered(std::string text) {
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Lower case is also what GetHomeViews relies on when it compares collection types with literals
// such as "livetv".
MediaItem ToItem(const jellyfin::BaseItemDto& dto) {
    // The server writes collection types in lower case ("tvshows").
    return mapping::ToMediaItem(dto, mapping::Text(dto.Type), Lowered(mapping::Text(dto.CollectionType)));
}

std::vector<MediaItem> ToItems(const std::optional<jellyfin::BaseItemDtoQueryResult>& result) {
    const auto convert = [](const jellyfin::BaseItemDto& dto) { return ToItem(dto); };
    const auto& reply = mapping::RequireReply(result);
    mapping::RequireItemList(reply);
    return mapping::ToMediaItems(reply.Items, convert);
}

// Without a total from the server, the number of items received stands in for it: 20 items and no
// count give a TotalCount of 20, even if the server holds more.
MediaItemPage ToPage(const std::optional<jellyfin::BaseItemDtoQueryResult>& result) {
    MediaItemPage page;
    page.Items = ToItems(result);
    page.TotalCount = result && result->TotalRecordCount ? *result->TotalRecordCount
                                                         : static_cast<std::int32_t>(page.Items.size());
    return page;
}

// Throws instead of returning an empty id, so a bad id cannot turn into a request for something
// else.
json::Guid IdOf(const std::string& id) {
    auto guid = json::Guid::Parse(id, true);
    if (!guid) throw std::invalid_argument("\"" + id + "\" is no Jellyfin item id.");
    return *guid;
}

// Only an empty string means "no id" and leaves the filter out of the query. Text that is present
// but malformed still throws through IdOf.
std::optional<json::Guid> OptionalIdOf(const std::string& id) {
    return id.empty() ? std::nullopt : std::optional(IdOf(id));
}

// Keeps order and duplicates. A single malformed id fails the whole list, so a query never runs
// with part of its filter missing.
std::vector<json::Guid> IdsOf(const std::vector<std::string>& ids) {
    std::vector<json::Guid> out;
    for (const auto& id : ids) out.push_back(IdOf(id));
    return out;
}

// An empty result tells GetItems to send neither a sort field nor a direction, which leaves the
// order to the server. The switch has no default label, so a compiler can warn about a newly added
// enumerator; the return after it covers values outside the enumeration.
std::optional<jellyfin::ItemSortBy> SortOf(MediaSortBy sort) {
    switch (sort) {
    case MediaSortBy::Default: return std::nullopt;
    case MediaSortBy::SortName: return jellyfin::ItemSortBy::SortName;
    case MediaSortBy::DateCreated: return jellyfin::ItemSortBy::DateCreated;
    case MediaSortBy::PremiereDate: return jellyfin::ItemSortBy::PremiereDate;
    case MediaSortBy::ProductionYear: return jellyfin::ItemSortBy::ProductionYear;
    case MediaSortBy::CommunityRating: return jellyfin::ItemSortBy::CommunityRating;
    case MediaSortBy::DatePlayed: return jellyfin::ItemSortBy::DatePlayed;
    case MediaSortBy::Runtime: return jellyfin::ItemSortBy::Runtime;
    case MediaSortBy::Random: return jellyfin::ItemSortBy::Random;
    }
    return std::nullopt;
}

// "ProductionYear,SortName" as the library's sort fields; a name it does not know fails the query.
std::vector<jellyfin::ItemSortBy> SortFieldsOf(const std::string& names) {
    std::vector<jellyfin::ItemSortBy> out;
    std::size_t start = 0;
    // For "ProductionYear,SortName" (23 characters) the first comma is at 14, so the first name is
    // characters 0 to 13 and start becomes 15. The second search finds no comma, end becomes 23,
    // and start becomes 24, which ends the loop. Because the test is <=, a trailing comma yields
    // one more, empty name for the parser. Names are not trimmed, so a space after a comma stays
    // part of the name.
    while (start <= names.size()) {
        auto end = names.find(',', start);
        if (end == std::string::npos) end = names.size();
        auto name = names.substr(start, end - start);
        auto field = jellyfin::ParseEnumIgnoreCase<jellyfin::ItemSortBy>(name);
        if (!field) throw std::invalid_argument("\"" + name + "\" is no Jellyfin sort field.");
        out.push_back(*field);
        start = end + 1;
    }
    return out;
}

}  // namespace

JellyfinMediaServer::JellyfinMediaServer(std::shared_ptr<jellyfin::JellyfinClient> client, json::Guid userId)
    : _client(std::move(client)), _userId(userId) {
    // Tests the member, since the parameter has already been moved from. The other methods use
    // _client without a check of their own and depend on this one.
    if (!_client) throw std::invalid_argument("The Jellyfin media server needs a client.");
}

std::vector<MediaItem> JellyfinMediaServer::GetViews(const core::CancelToken& cancel) {
    jellyfin::GetUserViewsQuery q;
    q.UserId = _userId;
    return ToItems(_client->GetUserViews(q, cancel));
}

// Copies the paging and filters into one Jellyfin query. The order of the steps matters for
// Filters: the favorites branch assigns the list, and the played state is appended afterwards.
MediaItemPage JellyfinMediaServer::GetItems(const MediaItemQuery& query, const core::CancelToken& cancel) {
    jellyfin::GetItemsQuery q;
    q.UserId = _userId;
    q.StartIndex = query.StartIndex;
    q.Limit = query.Limit;
    q.Recursive = query.Recursive;
    if (!query.SearchTerm.empty()) q.SearchTerm = query.SearchTerm;
    // Named sort fields take precedence over SortBy. One direction is sent however many fields
    // there are: "ProductionYear,SortName" with Descending gives two fields and a single
    // Descending.
    if (!query.SortFields.empty()) {
        q.SortBy = SortFieldsOf(query.SortFields);
        q.SortOrder = {query.SortOrder == MediaSortOrder::Descending ? jellyfin::SortOrder::Descending
                                                                     : jellyfin::SortOrder::Ascending};
    } else if (auto sort = SortOf(query.SortBy)) {
        q.SortBy = {*sort};
        q.SortOrder = {query.SortOrder == MediaSortOrder::Descending ? jellyfin::SortOrder::Descending
                                                                     : jellyfin::SortOrder::Ascending};
    }
    q.ParentId = OptionalIdOf(query.ParentId);
    // True only for a list holding exactly one entry, Episode. A list of Episode and Movie does
    // not match, so its favorites row still asks for the image aspect ratio.
    const bool episodesOnly = query.Types == std::vector{MediaItemKind::Episode};
    if (query.FavoritesRow) {
        if (!episodesOnly) q.Fields = {ItemFields::PrimaryImageAspectRatio};
        q.Filters = {jellyfin::ItemFilter::IsFavorite};
    } else if (query.Bare) {
        q.Fields = {ItemFields::PrimaryImageAspectRatio};
    } else {
        q.Fields = kJellyfinListFields;
    }
    // Kinds are matched by name, ignoring case. One without a Jellyfin counterpart is left out and
    // does not fail the query.
    for (auto kind : query.Types)
        if (auto wire = jellyfin::ParseEnumIgnoreCase<jellyfin::BaseItemKind>(MediaItemKindName(kind)))
            q.IncludeItemTypes.push_back(*wire);
    // Three states: unset adds no filter, true asks for played items, false for unplayed ones.
    // Appending keeps the IsFavorite filter of a favorites row, where an assignment would drop it.
    if (query.IsPlayed)
        q.Filters.push_back(*query.IsPlayed ? jellyfin::ItemFilter::IsPlayed : jellyfin::ItemFilter::IsUnplayed);
    q.IsFavorite = query.IsFavorite;
    q.GenreIds = IdsOf(query.GenreIds);
    // Throwing keeps the caller from getting an unfiltered list that looks like the result of a
    // tag search.
    if (!query.TagIds.empty()) throw std::invalid_argument("A Jellyfin server lists no items by tag id.");
    q.PersonIds = IdsOf(query.PersonIds);
    return ToPage(_client->GetItems(q, cancel));
}

// The media type keeps partly played audio out of the list, leaving only video to resume.
MediaItemPage JellyfinMediaServer::GetResume(std::int32_t limit, const core::CancelToken& cancel) {
    jellyfin::GetResumeItemsQuery q;
    q.UserId = _userId;
    q.Limit = limit;
    q.MediaTypes = {jellyfin::MediaType::Video};
    q.EnableImages = true;
    return ToPage(_client->GetResumeItems(q, cancel));
}

// Serves two uses, told apart by seriesId: with an id it looks up the next episode of that series,
// and with an empty one it fills a list across all series, which needs images.
MediaItemPage JellyfinMediaServer::GetNextUp(const std::string& seriesId, std::optional<std::int32_t> limit,
                                             const core::CancelToken& cancel) {
    jellyfin::GetNextUpQuery q;
    q.UserId = _userId;
    q.Limit = limit;
    q.SeriesId = OptionalIdOf(seriesId);
    if (q.SeriesId) {
        // A series' next episode is only chosen, never drawn.
        q.Fields = {ItemFields::MediaSourceCount};
    } else {
        q.EnableImages = true;
        q.EnableImageTypes = {jellyfin::ImageType::Primary, jellyfin::ImageType::Thumb, jellyfin::ImageType::Backdrop};
    }
    return ToPage(_client->GetNextUp(q, cancel));
}

// An absent item comes back as nullopt, whereas GetPlaybackItem throws for it. A malformed id
// throws in both.
std::optional<MediaItem> JellyfinMediaServer::GetItem(const std::string& id, const core::CancelToken& cancel) {
    auto dto = _client->GetItem(IdOf(id), _userId, cancel);
    return dto ? std::optional(ToItem(mapping::RequireItem(*dto))) : std::nullopt;
}

std::vector<MediaItem> JellyfinMediaServer::GetSeasons(const std::string& seriesId, const core::CancelToken& cancel) {
    jellyfin::GetSeasonsQuery q;
    q.UserId = _userId;
    return ToItems(_client->GetSeasons(IdOf(seriesId), q, cancel));
}

// With an empty seasonId the query names no season and so covers the whole series. The sort by
// index number is requested explicitly, so callers need not order the episodes themselves.
std::vector<MediaItem> JellyfinMediaServer::GetEpisodes(const std::string& seriesId, const std::string& seasonId,
                                                        const core::CancelToken& cancel) {
    jellyfin::GetEpisodesQuery q;
    q.UserId = _userId;
    q.Fields = {ItemFields::Overview};
    q.SeasonId = OptionalIdOf(seasonId);
    q.EnableImageTypes = {jellyfin::ImageType::Primary, jellyfin::ImageType::Backdrop, jellyfin::ImageType::Thumb};
    q.SortBy = jellyfin::ItemSortBy::IndexNumber;
    return ToItems(_client->GetEpisodes(IdOf(seriesId), q, cancel));
}

std::vector<MediaItem> JellyfinMediaServer::GetSimilar(const std::string& id, std::int32_t limit,
                                                       const core::CancelToken& cancel) {
    jellyfin::GetSimilarItemsQuery q;
    q.UserId = _userId;
    q.Limit = limit;
    q.Fields = {ItemFields::PrimaryImageAspectRatio};
    return ToItems(_client->GetSimilarItems(IdOf(id), q, cancel));
}

// Both request kinds return favorites only, but they ask for them differently: List sets the
// IsFavorite flag and adds the aspect ratio field, while the other uses the filter list and
// requests no extra fields.
MediaItemPage JellyfinMediaServer::GetPeople(FavoritePeople request, std::optional<std::int32_t> startIndex,
                                             std::optional<std::int32_t> limit, const std::string& sortFields,
                                             MediaSortOrder sortOrder, const core::CancelToken& cancel) {
    jellyfin::GetPersonsQuery q;
    q.Limit = limit;
    q.UserId = _userId;
    if (request == FavoritePeople::List) {
        q.IsFavorite = true;
        q.Fields = {ItemFields::PrimaryImageAspectRatio};
    } else {
        q.Filters = {jellyfin::ItemFilter::IsFavorite};
    }
    // The persons operation takes no paging or sort of its own: they go as added entries.
    q.ExtraStartIndex = startIndex;
    // The direction is sent only together with sort fields, so sortOrder has no effect when
    // sortFields is empty.
    if (!sortFields.empty()) {
        q.ExtraSortBy = SortFieldsOf(sortFields);
        q.ExtraSortOrder = sortOrder == MediaSortOrder::Descending ? jellyfin::SortOrder::Descending
                                                                   : jellyfin::SortOrder::Ascending;
    }
    return ToPage(_client->GetPersons(q, cancel));
}

namespace {

// The user's genres below a parent, by name.
jellyfin::GetGenresQuery GenresQuery(const json::Guid& userId, const std::string& parentId,
                                     std::optional<std::int32_t> startIndex, std::optional<std::int32_t> limit) {
    // Sets the sort field but no direction; the caller adds that, as GetGenresOf does.
    jellyfin::GetGenresQuery q;
    q.StartIndex = startIndex;
    q.Limit = limit;
    q.ParentId = OptionalIdOf(parentId);
    q.UserId = userId;
    q.SortBy = {jellyfin::ItemSortBy::SortName};
    return q;
}

}  // namespace

// Picks unplayed movies and series from the whole library in random order, so repeated calls can
// return different items.
std::vector<MediaItem> JellyfinMediaServer::GetRecommended(std::int32_t limit, const core::CancelToken& cancel) {
    using jellyfin::ImageType;
    jellyfin::GetItemsQuery q;
    q.UserId = _userId;
    q.Limit = limit;
    q.Recursive = true;
    q.StartIndex = 0;
    q.Fields = {ItemFields::PrimaryImageAspectRatio, ItemFields::CustomRating, ItemFields::Overview};
    q.EnableImageTypes = {ImageType::Primary, ImageType::Backdrop, ImageType::Thumb, ImageType::Logo};
    // ImageTypes restricts which items are returned, by the images they have. EnableImageTypes
    // above only chooses which images are described in the reply, so Thumb can be listed there
    // without excluding items that lack one.
    q.ImageTypes = {ImageType::Primary, ImageType::Backdrop, ImageType::Logo};
    q.SortBy = {jellyfin::ItemSortBy::Random};
    q.IncludeItemTypes = {jellyfin::BaseItemKind::Movie, jellyfin::BaseItemKind::Series};
    q.Filters = {jellyfin::ItemFilter::IsUnplayed};
    return ToItems(_client->GetItems(q, cancel));
}

// Leaves out the music, live TV and playlist views, which GetViews still returns.
std::vector<MediaItem> JellyfinMediaServer::GetHomeViews(const core::CancelToken& cancel) {
    jellyfin::GetUserViewsQuery q;
    q.UserId = _userId;
    q.IncludeHidden = false;
    std::vector<MediaItem> out;
    for (auto& view : ToItems(_client->GetUserViews(q, cancel))) {
        const auto& type = view.CollectionType;
        // The comparison depends on the lower-case collection types made by ToItem. A view with an
        // empty type matches none of the three and is kept. The type refers into the view, so it
        // has to be read before the view is moved.
        if (type != "music" && type != "livetv" && type != "playlists") out.push_back(std::move(view));
    }
    return out;
}

std::vector<MediaItem> JellyfinMediaServer::GetHomeLatest(const std::string& parentId, std::int32_t limit,
                                                          const core::CancelToken& cancel) {
    using jellyfin::ImageType;
    jellyfin::GetLatestMediaQuery q;
    q.UserId = _userId;
    q.ParentId = OptionalIdOf(parentId);
    q.Limit = limit;
    q.IncludeItemTypes = {jellyfin::BaseItemKind::Movie, jellyfin::BaseItemKind::Series};
    q.Fields = {ItemFields::SeasonUserData};
    q.EnableImages = true;
    q.EnableImageTypes = {ImageType::Primary, ImageType::Thumb, ImageType::Backdrop};
    const auto items = _client->GetLatestMedia(q, cancel);
    std::vector<MediaItem> out;
    // The latest-media reply is itself the list, with no Items member or total around it, so
    // ToItems does not fit and each record is converted here.
    for (const auto& dto : mapping::RequireReply(items)) out.push_back(ToItem(dto));
    return out;
}

// Two separate server operations set and clear the mark. The member pointer tells MarkAnswer which
// field of the returned user data belongs to this change; SetFavorite works the same way with
// IsFavorite.
MediaUserData JellyfinMediaServer::SetPlayed(const std::string& id, bool played, const core::CancelToken& cancel) {
    return mapping::MarkAnswer(played ? _client->MarkPlayedItem(IdOf(id), _userId, cancel)
                                      : _client->MarkUnplayedItem(IdOf(id), _userId, cancel),
                               &jellyfin::UserItemDataDto::Played);
}

MediaUserData JellyfinMediaServer::SetFavorite(const std::string& id, bool favorite, const core::CancelToken& cancel) {
    return mapping::MarkAnswer(favorite ? _client->MarkFavoriteItem(IdOf(id), _userId, cancel)
                                        : _client->UnmarkFavoriteItem(IdOf(id), _userId, cancel),
                               &jellyfin::UserItemDataDto::IsFavorite);
}

// CanHideFromResume returns false for this server, so callers that ask it first do not get here.
void JellyfinMediaServer::HideFromResume(const std::string&, const core::CancelToken&) {
    throw std::logic_error("A Jellyfin server keeps no resume list to hide items from.");
}

// A missing user does not fail the call: the name falls back to the placeholder and the picture
// address stays unset. The tag is URL-encoded because it ends up in a query string, where a tag
// such as "a&b" would otherwise be cut at the ampersand.
MediaUser JellyfinMediaServer::GetUser(const core::CancelToken& cancel) {
    auto user = _client->GetUserById(_userId, cancel);
    MediaUser out;
    // A user without a name shows as "--".
    out.Name = user && user->Name ? *user->Name : "--";
    // No picture without a tag: an empty tag builds no address either.
    if (user && user->PrimaryImageTag && !user->PrimaryImageTag->empty())
        out.AvatarUrl = _client->ServerUrl() + "/Users/" + _userId.ToString() +
                        "/Images/Primary?fillWidth=100&quality=90&tag=" + emby::ApiClient::UrlEncode(*user->PrimaryImageTag);
    return out;
}

MediaItemCounts JellyfinMediaServer::GetItemCounts(const core::CancelToken& cancel) {
    auto counts = _client->GetItemCounts(_userId, cancel);
    // A missing reply gives default counts, so the caller cannot tell it from a library for which
    // the server reported nothing.
    if (!counts) return {};
    return {counts->MovieCount, counts->SeriesCount, counts->EpisodeCount};
}

// Asks the server nothing and returns nullopt, which callers can tell apart from an empty list of
// types.
std::optional<std::vector<std::string>> JellyfinMediaServer::GetMatchingItemTypes(const std::string&,
                                                                                  const core::CancelToken&) {
    return std::nullopt;
}

std::string JellyfinMediaServer::ServerAddress() const { return _client->ServerUrl(); }

// "fillWidth" is the query parameter that carries the width, the same one GetUser uses for the
// avatar.
std::string JellyfinMediaServer::ImageUrl(const MediaImage& image, MediaImageKind kind, std::int32_t width) const {
    return mapping::ImageAddress(_client->ServerUrl(), image, kind, width, "fillWidth");
}

// Returns the server's record without the MediaItem mapping. Playback cannot go on without the
// item, so its absence is an error here.
SnapshotItem JellyfinMediaServer::GetPlaybackItem(const std::string& id, const core::CancelToken& cancel) {
    auto dto = _client->GetItem(IdOf(id), _userId, cancel);
    if (!dto) throw std::runtime_error("The Jellyfin server has no item " + id + ".");
    return *dto;
}

std::vector<SnapshotItem> JellyfinMediaServer::GetSeasonPlaylist(const std::string& seriesId,
                                                                 const std::string& seasonId,
                                                                 const core::CancelToken& cancel) {
    // Checked up front so that an episode without a series gets this message and not the one about
    // a malformed id from IdOf.
    if (seriesId.empty()) throw std::invalid_argument("An episode without a series has no season playlist.");
    jellyfin::GetEpisodesQuery q;
    q.UserId = _userId;
    q.SeasonId = OptionalIdOf(seasonId);
    q.Limit = kPlaylistLimit;
    auto result = _client->GetEpisodes(IdOf(seriesId), q, cancel);
    std::vector<SnapshotItem> out;
    // A missing reply or item list yields an empty playlist, unlike GetEpisodes, which passes its
    // reply through the checks in ToItems. At most kPlaylistLimit episodes are requested.
    if (result && result->Items)
        for (const auto& dto : *result->Items) out.emplace_back(dto);
    return out;
}

// Reports no further parts for any item, without a request.
std::vector<PlayableItem> JellyfinMediaServer::GetAdditionalParts(const std::string&, const core::CancelToken&) {
    return {};
}

MediaItemPage JellyfinMediaServer::GetGenresOf(const std::string& parentId, const std::vector<MediaItemKind>& kinds,
                                               std::optional<std::int32_t> startIndex,
                                               std::optional<std::int32_t> limit, const core::CancelToken& cancel) {
    auto q = GenresQuery(_userId, parentId, startIndex, limit);
    q.SortOrder = {jellyfin::SortOrder::Ascending};
    // The server is told not to count all genres, so callers should not take TotalCount as the
    // number of genres that exist when they page through them.
    q.EnableTotalRecordCount = false;
    q.Fields = {ItemFields::ChildCount};
    for (auto kind : kinds)
        if (auto wire = jellyfin::ParseEnumIgnoreCase<jellyfin::BaseItemKind>(MediaItemKindName(kind)))
            q.IncludeItemTypes.push_back(*wire);
    return ToPage(_client->GetGenres(q, cancel));
}

}  // namespace rz::app
