/*
 * Describes the library's list pages: which item types to request, which sort choices to offer,
 * the default sort and the extra fields to ask for. Spec fills in what the pages share, and the
 * page functions then override what differs; the two person pages start from the movie and series
 * descriptions. Filters, default sort and fields are stored as functions, so they are worked out
 * for the connector type or sort id at the time of the call, and no state is kept here.
 */
#include "app/library/lists/ListPageSpecs.h"

#include "core/Text.h"

namespace rz::app {
namespace {

using core::ConnectorType;

using namespace sort_filters;

// Its first string is also the Emby default sort in PlaylistEntriesPageSpec, so the two have to
// change together.
const FilterSpec kPlaylistOrder{"ListItemOrder", "PlaylistOrder", true};
// The sort runs over several fields, so entries of one album stay together and follow their parent
// index and index numbers.
const FilterSpec kAlbum{"Album,ParentIndexNumber,IndexNumber", "Album", true};
const FilterSpec kArtist{"Artist,Album,ParentIndexNumber,IndexNumber", "Artist", true};
const FilterSpec kPlaylistPublishDate{"ProductionYear,SortName", "PublishDate", false};

bool IsEmby(ConnectorType type) { return type == ConnectorType::Emby; }

std::string SortName(ConnectorType) { return "SortName"; }

// "CriticRating" when the sort is by critic rating, else "CommunityRating".
std::string RatingField(const std::string& sortId) {
    // The name may stand anywhere in the id, so a compound sort such as "CriticRating,SortName"
    // also selects the critic rating.
    return core::ContainsIgnoreCaseAscii(sortId, "CriticRating") ? "CriticRating" : "CommunityRating";
}

// Identifier, SubjectKind and SinglePage keep the defaults of ListPageSpec unless the caller sets
// them afterwards.
ListPageSpec Spec(std::string includeTypes, std::function<std::vector<FilterSpec>(ConnectorType)> filters,
                  std::function<std::string(const std::string&)> fields) {
    ListPageSpec spec;
    spec.IncludeTypes = std::move(includeTypes);
    spec.Filters = std::move(filters);
    spec.DefaultSortBy = SortName;
    spec.EmbyFields = std::move(fields);
    return spec;
}

// The rating requested follows the sort: "CriticRating" gives
// "ProductionYear,CriticRating,PrimaryImageAspectRatio".
std::string MovieFields(const std::string& sortId) {
    return "ProductionYear," + RatingField(sortId) + ",PrimaryImageAspectRatio";
}
std::string SeriesFields(const std::string& sortId) {
    return "ChildCount,ProductionYear," + RatingField(sortId) + ",PrimaryImageAspectRatio";
}

}  // namespace

// The order of insertion is the order of the result. Emby gets ten choices, starting with the file
// name and with two ratings; other servers get eight, with the community rating alone.
std::vector<FilterSpec> MovieFilterSpecs(ConnectorType type) {
    std::vector<FilterSpec> out;
    if (IsEmby(type)) out.push_back(kFileName);
    out.insert(out.end(), {kTitle, kPublishDate, kYear, kDateCreated});
    if (IsEmby(type))
        out.insert(out.end(), {kCriticRating, kImdbRating});
    else
        out.push_back(kCommunityRating);
    out.insert(out.end(), {kDatePlayed, kRuntime, kPlayCount});
    return out;
}

std::vector<FilterSpec> SeriesFilterSpecs(ConnectorType type) {
    std::vector<FilterSpec> out{kTitle, kPublishDate, kYear, kDateCreated, kContentAdded};
    if (IsEmby(type))
        out.insert(out.end(), {kCriticRating, kImdbRating});
    else
        out.push_back(kCommunityRating);
    out.insert(out.end(), {kDatePlayed, kRuntime});
    return out;
}

ListPageSpec MoviesPageSpec() { return Spec("Movie", MovieFilterSpecs, MovieFields); }
ListPageSpec SeriesPageSpec() { return Spec("Series", SeriesFilterSpecs, SeriesFields); }

ListPageSpec BoxSetsPageSpec() {
    auto spec = Spec(
        "BoxSet",
        [](ConnectorType) {
            return std::vector<FilterSpec>{kTitle, kPublishDate, kYear, kDateCreated, kDatePlayed, kRuntime, kPlayCount};
        },
        [](const std::string&) { return std::string("ChildCount,PrimaryImageAspectRatio"); });
    // The key keeps the servers' own spelling of the type.
    spec.Identifier = "Boxset";
    return spec;
}

ListPageSpec PlaylistsPageSpec() {
    // An empty list, so this page offers no sort choices.
    auto spec = Spec(
        "Playlist", [](ConnectorType) { return std::vector<FilterSpec>(); },
        [](const std::string&) { return std::string("PrimaryImageAspectRatio"); });
    spec.SinglePage = true;
    return spec;
}

ListPageSpec GenrePageSpec() {
    // Three item types share the page, but the movie choices serve them all.
    auto spec = Spec("Series,Movie,Video", MovieFilterSpecs,
                     [](const std::string&) { return std::string("ProductionYear,EndDate,PrimaryImageAspectRatio"); });
    spec.Identifier = "GenreDetail";
    spec.SubjectKind = ListPageSpec::Subject::Genre;
    return spec;
}

ListPageSpec PersonMoviesPageSpec() {
    auto spec = MoviesPageSpec();
    spec.SubjectKind = ListPageSpec::Subject::Person;
    return spec;
}

ListPageSpec PersonSeriesPageSpec() {
    auto spec = SeriesPageSpec();
    spec.SubjectKind = ListPageSpec::Subject::Person;
    return spec;
}

ListPageSpec PlaylistEntriesPageSpec() {
    auto spec = Spec(
        "",
        [](ConnectorType type) {
            std::vector<FilterSpec> out;
            if (IsEmby(type)) out.push_back(kPlaylistOrder);
            out.insert(out.end(), {kAlbum, kArtist, kTitle, kRuntime, kPlaylistPublishDate});
            return out;
        },
        [](const std::string&) { return std::string("ChildCount,ProductionYear,PrimaryImageAspectRatio"); });
    spec.Identifier = "PlaylistDetail";
    spec.SubjectKind = ListPageSpec::Subject::Playlist;
    // Replaces the SortName default, since playlist order is offered to Emby alone.
    spec.DefaultSortBy = [](ConnectorType type) { return std::string(IsEmby(type) ? "ListItemOrder" : "SortName"); };
    return spec;
}

}  // namespace rz::app
