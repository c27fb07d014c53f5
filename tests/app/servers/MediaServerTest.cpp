// The Emby and Jellyfin media servers against the fake servers: one table of calls, each answered by
// both servers with the same item records, read into the same MediaItem records.
#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "FakeEmbyServer.h"
#include "support/QueryPairs.h"
#include "FakeJellyfinServer.h"
#include "app/servers/EmbyMediaServer.h"
#include "app/servers/JellyfinMediaServer.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyAuthInfo.h"
#include "clients/emby/EmbyKnownTokenAuthenticator.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "core/json/JsonError.h"

namespace rz::app {

// GoogleTest finds this printer by argument-dependent lookup, which does not look into an unnamed
// namespace, so it stands in rz::app ahead of the one below. A failed image comparison then reads
// as the owner's id, a slash and the tag instead of raw bytes.
void PrintTo(const MediaImage& image, std::ostream* os) { *os << image.ItemId << " / " << image.Tag; }

namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// The ids are compared as plain text in paths, query pairs and items. This one must also parse as
// a GUID, because JellyfinPeer dereferences the parse result without a check.
const std::string U = "0123abcd-0000-4000-8000-00000000beef";  // user
const std::string V = "f137a2dd-21bb-c1b9-9aa5-c0f6bf02a805";  // library view
const std::string S = "11111111-2222-3333-4444-555566667777";  // series
const std::string SS = "22222222-3333-4444-5555-666677778888";  // season
// Stands for the episode in kEpisode and for the film in the single-item case, so a path or image
// owner with this id means the item itself and not its series.
const std::string I = "33333333-4444-5555-6666-777788889999";  // item
const std::string G = "f1e2d3c4-b5a6-9788-7766-554433221100";  // genre

// An episode that shows its series' backdrop, with the user's marks.
const std::string kEpisode = R"({"Name":"Ep 3","Id":")" + I + R"(","Type":"Episode","IndexNumber":3,"ParentIndexNumber":1,
    "SeriesId":")" + S + R"(","SeriesName":"Show","SeasonId":")" + SS + R"(","SeasonName":"Season 1",
    "RunTimeTicks":36000000000,"ImageTags":{"Primary":"ep"},"ParentBackdropItemId":")" + S + R"(",
    "ParentBackdropImageTags":["sb"],"ParentThumbItemId":")" + S + R"(","ParentThumbImageTag":"st",
    "UserData":{"Played":true,"IsFavorite":true,"PlaybackPositionTicks":100,"PlayedPercentage":12.5}})";
// One item under a total of 120: the two numbers differ on purpose, so a total taken from the
// length of the list instead of from the reply fails in ExpectEpisodePage.
const std::string kEpisodePage = R"({"Items":[)" + kEpisode + R"(],"TotalRecordCount":120})";
// The same reply answers setting and removing either mark. The cases therefore check members of
// this body, which shows that the returned marks come from the reply and not from the argument:
// SetPlayed(I, true) is checked through IsFavorite, since Played is false here.
const std::string kUserData = R"({"Played":false,"IsFavorite":true,"PlaybackPositionTicks":0})";

// Checks an item read from kEpisode, member by member. A change to that JSON needs the same change
// here.
void ExpectEpisode(const MediaItem& item) {
    EXPECT_EQ(item.Id, I);
    EXPECT_EQ(item.Name, "Ep 3");
    EXPECT_EQ(item.Kind, MediaItemKind::Episode);
    EXPECT_EQ(item.IndexNumber, 3);
    EXPECT_EQ(item.ParentIndexNumber, 1);
    EXPECT_EQ(item.SeriesId, S);
    EXPECT_EQ(item.SeriesName, "Show");
    EXPECT_EQ(item.SeasonId, SS);
    EXPECT_EQ(item.SeasonName, "Season 1");
    EXPECT_EQ(item.RunTimeTicks, 36000000000);
    EXPECT_EQ(item.Images.at(MediaImageKind::Primary), (MediaImage{I, "ep"}));
    EXPECT_EQ(item.Images.at(MediaImageKind::Backdrop), (MediaImage{S, "sb"}));
    EXPECT_EQ(item.Images.at(MediaImageKind::Thumb), (MediaImage{S, "st"}));
    // No logo is named in kEpisode, neither its own nor a parent's, so the map must have no entry
    // at all rather than one with an empty tag.
    EXPECT_FALSE(item.Images.count(MediaImageKind::Logo));
    EXPECT_TRUE(item.UserData.Played);
    EXPECT_TRUE(item.UserData.IsFavorite);
    EXPECT_EQ(item.UserData.PlaybackPositionTicks, 100);
    EXPECT_EQ(item.UserData.PlayedPercentage, 12.5);
}

// ASSERT_EQ leaves this helper when the size is wrong, which keeps items[0] from being read on an
// empty list. It does not stop the caller, which goes on with its next check.
void ExpectEpisodeList(const std::vector<MediaItem>& items) {
    ASSERT_EQ(items.size(), 1u);
    ExpectEpisode(items[0]);
}

// For replies made from kEpisodePage: the total is the server's 120 although the page holds one
// item.
void ExpectEpisodePage(const MediaItemPage& page) {
    EXPECT_EQ(page.TotalCount, 120);
    ExpectEpisodeList(page.Items);
}

// One request as one server sees it: method, path and the query pairs it must carry.
struct Route {
    // A Route is used in both directions: in the table it is what a server should be sent, and
    // from Peer::Last it is what was sent. Answer uses the method and path and leaves the query
    // aside, so a wrong query still gets its reply and shows up in the comparison afterwards.
    std::string Method;
    std::string Path;
    // Pairs and not a map, since a key may repeat: Jellyfin gets includeItemTypes once for Movie
    // and once for Series.
    Pairs Query;
};

// One call with the reply both servers give and the request each of them should receive. The reply
// is shared, so a difference between the two read results comes from the client side and not from
// the data.
struct ServerCase {
    const char* Name;
    // Returns nothing, which the ASSERT macros inside the lambdas require. The failure tests run
    // the same function and expect it to throw, which happens before its checks on the answer are
    // reached.
    std::function<void(IMediaServer&)> Call;  // calls and checks the answer
    std::string Reply;
    Route Emby;
    Route Jellyfin;
    // The query is exactly the route's: a server leaves out the members a request does not name.
    bool Exact = false;
};

// The members of a library's lists (Emby), the genre list's own prefix among them.
const std::string kEmbyGenreFields =
    "BasicSyncInfo,CommunityRating,ProviderIds,ProductionYear,EndDate,PrimaryImageAspectRatio,Container,ChildCount,"
    "UserData,Prefix,PrimaryImageAspectRatio";

// The table is built on first use and lives until the program ends, so tests may keep references
// into it. Order and names both matter: other tests take Cases()[1] as the plain item query, and
// look for "views", "similar", "item counts" and the prefix "one item". Insert new cases after the
// second one and keep those names.
const std::vector<ServerCase>& Cases() {
    static const std::vector<ServerCase> cases = {
        {"views",
         [](IMediaServer& s) {
             // GetViews returns a plain list with no total. The size is asserted first because the
             // checks below index the first view.
             auto views = s.GetViews();
             ASSERT_EQ(views.size(), 1u);
             EXPECT_EQ(views[0].Id, V);
             EXPECT_EQ(views[0].Kind, MediaItemKind::CollectionFolder);
             // The collection type stays the server's own text, unlike Kind, which is turned into
             // an enumeration.
             EXPECT_EQ(views[0].CollectionType, "tvshows");
             EXPECT_TRUE(views[0].IsFolder);
             EXPECT_EQ(views[0].Images.at(MediaImageKind::Primary), (MediaImage{V, "vp"}));
         },
         R"({"Items":[{"Name":"Shows","Id":")" + V +
             R"(","Type":"CollectionFolder","CollectionType":"tvshows","IsFolder":true,"ImageTags":{"Primary":"vp"}}],"TotalRecordCount":1})",
         {"GET", "/emby/Users/" + U + "/Views", {{"IncludeExternalContent", "False"}}},
         {"GET", "/UserViews", {{"userId", U}}}},
        {"items with paging, sorting and filters",
         [](IMediaServer& s) {
             // Sets nearly every member to show how each server spells it. Two types become one
             // Emby pair, "Movie,Series", but two Jellyfin pairs. IsPlayed = false becomes the
             // filter IsUnplayed, while IsFavorite is a pair of its own, written "True" for Emby
             // and "true" for Jellyfin. Recursive is expected although the query does not name it.
             MediaItemQuery q;
             q.ParentId = V;
             q.Types = {MediaItemKind::Movie, MediaItemKind::Series};
             q.StartIndex = 50;
             q.Limit = 25;
             q.SortBy = MediaSortBy::ProductionYear;
             q.SortOrder = MediaSortOrder::Descending;
             // False is not the same as unset: it asks for unplayed items, whereas a query that
             // leaves the member alone asks for both.
             q.IsPlayed = false;
             q.IsFavorite = true;
             q.SearchTerm = "a b";
             q.GenreIds = {G};
             ExpectEpisodePage(s.GetItems(q));
         },
         kEpisodePage,
         {"GET",
          "/emby/Users/" + U + "/Items",
          {{"ParentId", V}, {"IncludeItemTypes", "Movie,Series"}, {"StartIndex", "50"}, {"Limit", "25"},
           {"SortBy", "ProductionYear"}, {"SortOrder", "Descending"}, {"Filters", "IsUnplayed"}, {"IsFavorite", "True"},
           {"SearchTerm", "a b"}, {"GenreIds", G}, {"Recursive", "True"}}},
         {"GET",
          "/Items",
          {{"userId", U}, {"parentId", V}, {"includeItemTypes", "Movie"}, {"includeItemTypes", "Series"},
           {"startIndex", "50"}, {"limit", "25"}, {"sortBy", "ProductionYear"}, {"sortOrder", "Descending"},
           {"filters", "IsUnplayed"}, {"isFavorite", "true"}, {"searchTerm", "a b"}, {"genreIds", G},
           {"recursive", "true"}}}},
        {"played items, default order",
         [](IMediaServer& s) {
             // The counterpart of IsPlayed = false above: true gives the filter IsPlayed. This
             // case is not Exact, so the two listed pairs must be there and whatever else the
             // server adds goes unchecked.
             MediaItemQuery q;
             q.IsPlayed = true;
             q.PersonIds = {S};
             ExpectEpisodePage(s.GetItems(q));
         },
         kEpisodePage,
         {"GET", "/emby/Users/" + U + "/Items", {{"Filters", "IsPlayed"}, {"PersonIds", S}}},
         {"GET", "/Items", {{"filters", "IsPlayed"}, {"personIds", S}}}},
        {"items by the server's sort fields",
         [](IMediaServer& s) {
             // SortFields is one comma-separated text in the server's own field names. Emby gets
             // it unchanged as a single pair; for Jellyfin it is split at the commas, here into
             // three sortBy pairs, with a single sortOrder for them.
             MediaItemQuery q;
             q.SortFields = "ProductionYear,PremiereDate,SortName";
             q.SortOrder = MediaSortOrder::Descending;
             q.Fields = "ProductionYear,CriticRating";
             q.SortBy = MediaSortBy::Runtime;  // the fields win
             ExpectEpisodePage(s.GetItems(q));
         },
         kEpisodePage,
         {"GET",
          "/emby/Users/" + U + "/Items",
          {{"SortBy", "ProductionYear,PremiereDate,SortName"}, {"SortOrder", "Descending"},
           {"Fields", "ProductionYear,CriticRating"}}},
         {"GET",
          "/Items",
          {{"sortBy", "ProductionYear"}, {"sortBy", "PremiereDate"}, {"sortBy", "SortName"},
           {"sortOrder", "Descending"}}}},
        {"a bare page: the paging, sort, kind and filter members alone",
         [](IMediaServer& s) {
             // The case is Exact, so a pair too many fails it. Setting Fields and expecting no
             // "Overview" on either side proves that Bare overrides it. Jellyfin still sends its
             // fixed PrimaryImageAspectRatio, and the sort order, which is not set here, goes out
             // as Ascending.
             MediaItemQuery q;
             q.Types = {MediaItemKind::Episode};
             q.StartIndex = 50;
             q.Limit = 50;
             q.SortFields = "SeriesSortName,SortName";
             q.IsFavorite = true;
             q.Fields = "Overview";  // a bare page asks for no extra members
             q.Bare = true;
             ExpectEpisodePage(s.GetItems(q));
         },
         kEpisodePage,
         {"GET",
          "/emby/Users/" + U + "/Items",
          {{"IncludeItemTypes", "Episode"}, {"StartIndex", "50"}, {"Limit", "50"}, {"SortBy", "SeriesSortName,SortName"},
           {"SortOrder", "Ascending"}, {"IsFavorite", "True"}, {"Recursive", "True"}}},
         {"GET",
          "/Items",
          {{"userId", U}, {"startIndex", "50"}, {"limit", "50"}, {"recursive", "true"}, {"sortOrder", "Ascending"},
           {"fields", "PrimaryImageAspectRatio"}, {"includeItemTypes", "Episode"}, {"isFavorite", "true"},
           {"sortBy", "SeriesSortName"}, {"sortBy", "SortName"}}},
         true},
        {"resume",
         [](IMediaServer& s) { ExpectEpisodePage(s.GetResume(12)); },
         kEpisodePage,
         {"GET",
          "/emby/Users/" + U + "/Items/Resume",
          {{"Limit", "12"}, {"Recursive", "True"}, {"Fields", "ProductionYear,ParentId,PrimaryImageAspectRatio"},
           {"MediaTypes", "Video"}}},
         {"GET", "/UserItems/Resume", {{"userId", U}, {"limit", "12"}, {"mediaTypes", "Video"}, {"enableImages", "true"}}},
         true},
        {"next up of a series",
         [](IMediaServer& s) { ExpectEpisodePage(s.GetNextUp(S, std::nullopt)); },
         kEpisodePage,
         {"GET",
          "/emby/Shows/NextUp",
          {{"UserId", U}, {"SeriesId", S}, {"EnableImages", "False"}, {"ImageTypeLimit", "1"}, {"EnableUserData", "True"}}},
         {"GET", "/Shows/NextUp", {{"userId", U}, {"seriesId", S}, {"fields", "MediaSourceCount"}}},
         true},
        {"next up of every series",
         [](IMediaServer& s) { ExpectEpisodePage(s.GetNextUp("", 8)); },
         kEpisodePage,
         {"GET",
          "/emby/Shows/NextUp",
          {{"UserId", U}, {"Limit", "8"}, {"EnableImages", "False"}, {"ImageTypeLimit", "1"}, {"EnableUserData", "True"}}},
         {"GET",
          "/Shows/NextUp",
          {{"userId", U}, {"limit", "8"}, {"enableImages", "true"}, {"enableImageTypes", "Primary"},
           {"enableImageTypes", "Thumb"}, {"enableImageTypes", "Backdrop"}}},
         true},
        {"one item with people and genres",
         [](IMediaServer& s) {
             // The result may be empty, so it is asserted before the first dereference.
             auto item = s.GetItem(I);
             ASSERT_TRUE(item);
             EXPECT_EQ(item->Kind, MediaItemKind::Movie);
             EXPECT_EQ(item->Overview, "A film.");
             EXPECT_EQ(item->OfficialRating, "PG-13");
             EXPECT_EQ(item->ProductionYear, 1999);
             // 7.5 and 85 have exact float forms, which is why plain equality works here. A rating
             // such as 7.3 would need the float literal to match the parsed value bit for bit.
             EXPECT_EQ(item->CommunityRating, 7.5f);
             EXPECT_EQ(item->CriticRating, 85.0f);
             // The check is on presence alone; the date's value is not compared. The same goes for
             // PremiereDate below.
             ASSERT_TRUE(item->EndDate);
             EXPECT_EQ(item->ProductionLocations, (std::vector<std::string>{"Oslo, Norway"}));
             EXPECT_EQ(item->ExternalUrls, (std::vector<MediaLink>{{"IMDb", "https://example.org/t1"}}));
             ASSERT_TRUE(item->PremiereDate);
             // The genres arrive as GenreItems objects and are kept as their names, in the
             // server's order.
             EXPECT_EQ(item->Genres, (std::vector<std::string>{"Drama", "Crime"}));
             ASSERT_EQ(item->People.size(), 1u);
             EXPECT_EQ(item->People[0].Id, S);
             EXPECT_EQ(item->People[0].Name, "Ann");
             EXPECT_EQ(item->People[0].Role, "Herself");
             EXPECT_EQ(item->People[0].Type, "Actor");
             EXPECT_EQ(item->People[0].PrimaryImageTag, "pp");
             // Its own backdrop, thumb and logo win over the parent's.
             EXPECT_EQ(item->Images.at(MediaImageKind::Backdrop), (MediaImage{I, "b1"}));
             EXPECT_EQ(item->Images.at(MediaImageKind::Thumb), (MediaImage{I, "t1"}));
             EXPECT_EQ(item->Images.at(MediaImageKind::Logo), (MediaImage{I, "l1"}));
             // The reply has no UserData at all, which must read as unplayed and not as an error.
             EXPECT_FALSE(item->UserData.Played);
         },
         R"({"Name":"Film","Id":")" + I + R"(","Type":"Movie","Overview":"A film.","OfficialRating":"PG-13",
             "CriticRating":85,"EndDate":"2003-01-01T00:00:00.0000000Z","ProductionLocations":["Oslo, Norway"],
             "ExternalUrls":[{"Name":"IMDb","Url":"https://example.org/t1"}],
             "ProductionYear":1999,"CommunityRating":7.5,"PremiereDate":"1999-10-15T00:00:00.0000000Z",
             "GenreItems":[{"Name":"Drama"},{"Name":"Crime"}],
             "People":[{"Name":"Ann","Id":")" + S + R"(","Role":"Herself","Type":"Actor","PrimaryImageTag":"pp"}],
             "ImageTags":{"Thumb":"t1","Logo":"l1"},"BackdropImageTags":["b1","b2"],
             "ParentBackdropItemId":")" + S + R"(","ParentBackdropImageTags":["sb"],"ParentThumbItemId":")" + S +
             R"(","ParentThumbImageTag":"st"})",
         {"GET", "/emby/Users/" + U + "/Items/" + I, {}},
         {"GET", "/Items/" + I, {{"userId", U}}}},
        {"seasons",
         [](IMediaServer& s) { ExpectEpisodeList(s.GetSeasons(S)); },
         kEpisodePage,
         {"GET", "/emby/Shows/" + S + "/Seasons", {{"UserId", U}}},
         {"GET", "/Shows/" + S + "/Seasons", {{"userId", U}}},
         true},
        {"episodes of a season",
         [](IMediaServer& s) { ExpectEpisodeList(s.GetEpisodes(S, SS)); },
         kEpisodePage,
         {"GET",
          "/emby/Shows/" + S + "/Episodes",
          {{"SeasonId", SS}, {"UserId", U}, {"Fields", "Overview"}, {"EnableImageTypes", "Primary,Backdrop,Thumb"}}},
         {"GET",
          "/Shows/" + S + "/Episodes",
          {{"userId", U}, {"seasonId", SS}, {"fields", "Overview"}, {"enableImageTypes", "Primary"},
           {"enableImageTypes", "Backdrop"}, {"enableImageTypes", "Thumb"}, {"sortBy", "IndexNumber"}}},
         true},
        {"similar",
         [](IMediaServer& s) { ExpectEpisodeList(s.GetSimilar(I, 12)); },
         kEpisodePage,
         {"GET",
          "/emby/Items/" + I + "/Similar",
          {{"Limit", "12"}, {"UserId", U}, {"Fields", "ProductionYear,CommunityRating,PrimaryImageAspectRatio"}}},
         {"GET", "/Items/" + I + "/Similar", {{"userId", U}, {"limit", "12"}, {"fields", "PrimaryImageAspectRatio"}}},
         true},
        {"the favourites page's row of people",
         [](IMediaServer& s) {
             // The row passes no start and no sort text. Emby then gets no StartIndex and the
             // default SortName, while Jellyfin gets no sorting pairs. Favourites are asked for
             // through the Filters pair here, unlike in the full list below, which uses
             // IsFavorite.
             auto page = s.GetPeople(FavoritePeople::Row, std::nullopt, 30, {}, MediaSortOrder::Ascending);
             // The reply carries no TotalRecordCount, so the count of the items, 1, stands in for
             // it.
             EXPECT_EQ(page.TotalCount, 1);
             ASSERT_EQ(page.Items.size(), 1u);
             EXPECT_EQ(page.Items[0].Kind, MediaItemKind::Person);
             EXPECT_EQ(page.Items[0].Images.at(MediaImageKind::Primary), (MediaImage{S, "pp"}));
         },
         R"({"Items":[{"Name":"Ann","Id":")" + S + R"(","Type":"Person","ImageTags":{"Primary":"pp"}}]})",
         {"GET",
          "/emby/Persons",
          {{"Limit", "30"}, {"SortBy", "SortName"}, {"SortOrder", "Ascending"}, {"Fields", "PrimaryImageAspectRatio"},
           {"Filters", "IsFavorite"}, {"UserId", U}}},
         {"GET", "/Persons", {{"limit", "30"}, {"filters", "IsFavorite"}, {"userId", U}}},
         true},
        {"the full list of favourite people",
         [](IMediaServer& s) {
             // A start of 0 is sent as StartIndex=0; only an absent start leaves the pair out, as
             // in the row above. For Jellyfin, StartIndex, SortBy and SortOrder are expected with
             // a capital letter on this road, and the pairs are compared case by case, so the
             // spelling counts.
             EXPECT_EQ(s.GetPeople(FavoritePeople::List, 0, 50, "SortName", MediaSortOrder::Ascending).Items.size(), 1u);
         },
         R"({"Items":[{"Name":"Ann","Id":")" + S + R"(","Type":"Person"}]})",
         {"GET",
          "/emby/Persons",
          {{"StartIndex", "0"}, {"Limit", "50"}, {"Recursive", "True"}, {"SortBy", "SortName"}, {"SortOrder", "Ascending"},
           {"IsFavorite", "True"}, {"UserId", U}}},
         {"GET",
          "/Persons",
          {{"limit", "50"}, {"fields", "PrimaryImageAspectRatio"}, {"isFavorite", "true"}, {"userId", U}, {"StartIndex", "0"},
           {"SortBy", "SortName"}, {"SortOrder", "Ascending"}}},
         true},
        {"favourite people by year, newest first",
         [](IMediaServer& s) { EXPECT_EQ(s.GetPeople(FavoritePeople::List, 50, 50, "ProductionYear,SortName", MediaSortOrder::Descending).Items.size(), 1u); },
         R"({"Items":[{"Name":"Ann","Id":")" + S + R"(","Type":"Person"}]})",
         {"GET", "/emby/Persons", {{"StartIndex", "50"}, {"SortBy", "ProductionYear,SortName"}, {"SortOrder", "Descending"}}},
         {"GET", "/Persons", {{"StartIndex", "50"}, {"SortBy", "ProductionYear,SortName"}, {"SortOrder", "Descending"}}}},
        {"genres of a library's movies",
         [](IMediaServer& s) {
             // The kind asked for reaches Jellyfin as includeItemTypes=Movie but has no pair in
             // Emby's route. As the case is Exact, adding one there would fail it.
             auto page = s.GetGenresOf(V, {MediaItemKind::Movie}, 30, 30);
             ASSERT_EQ(page.Items.size(), 1u);
             EXPECT_EQ(page.Items[0].Kind, MediaItemKind::Genre);
         },
         R"({"Items":[{"Name":"Drama","Id":")" + G + R"(","Type":"Genre"}],"TotalRecordCount":2})",
         {"GET",
          "/emby/Genres",
          {{"StartIndex", "30"}, {"Limit", "30"}, {"Recursive", "True"}, {"SortOrder", "Ascending"}, {"ParentId", V},
           {"Fields", kEmbyGenreFields}, {"SortBy", "SortName"}, {"UserId", U}}},
         {"GET",
          "/Genres",
          {{"startIndex", "30"}, {"limit", "30"}, {"parentId", V}, {"fields", "ChildCount"}, {"includeItemTypes", "Movie"},
           {"userId", U}, {"sortBy", "SortName"}, {"sortOrder", "Ascending"}, {"enableTotalRecordCount", "false"}}},
         true},
        {"played mark",
         [](IMediaServer& s) { EXPECT_TRUE(s.SetPlayed(I, true).IsFavorite); },
         kUserData,
         {"POST", "/emby/Users/" + U + "/PlayedItems/" + I, {}},
         {"POST", "/UserPlayedItems/" + I, {{"userId", U}}}},
        {"played mark removed",
         [](IMediaServer& s) { EXPECT_FALSE(s.SetPlayed(I, false).Played); },
         kUserData,
         {"DELETE", "/emby/Users/" + U + "/PlayedItems/" + I, {}},
         {"DELETE", "/UserPlayedItems/" + I, {{"userId", U}}}},
        {"favourite mark",
         [](IMediaServer& s) { EXPECT_TRUE(s.SetFavorite(I, true).IsFavorite); },
         kUserData,
         {"POST", "/emby/Users/" + U + "/FavoriteItems/" + I, {}},
         {"POST", "/UserFavoriteItems/" + I, {{"userId", U}}}},
        {"favourite mark removed",
         [](IMediaServer& s) { EXPECT_EQ(s.SetFavorite(I, false).PlaybackPositionTicks, 0); },
         kUserData,
         {"POST", "/emby/Users/" + U + "/FavoriteItems/" + I + "/Delete", {}},
         {"DELETE", "/UserFavoriteItems/" + I, {{"userId", U}}}},
        {"item counts",
         [](IMediaServer& s) {
             // The count of episodes is missing from the reply and must stay unset, apart from the
             // two counts that are given.
             auto counts = s.GetItemCounts();
             EXPECT_EQ(counts.Movies, 3);
             EXPECT_EQ(counts.Series, 1500);
             EXPECT_FALSE(counts.Episodes);
         },
         R"({"MovieCount":3,"SeriesCount":1500})",
         {"GET", "/emby/Items/Counts", {{"UserId", U}}},
         {"GET", "/Items/Counts", {{"userId", U}}}},
    };
    return cases;
}

// A lenient check: each expected pair must be among those sent, extra pairs pass, and a pair sent
// twice is not noticed. EXPECT rather than ASSERT lets one run name all the missing pairs.
void ExpectQueryHolds(const Pairs& sent, const Pairs& expected) {
    for (const auto& pair : expected)
        EXPECT_NE(std::find(sent.begin(), sent.end(), pair), sent.end()) << pair.first << "=" << pair.second;
}

// The same pairs, whatever their order.
void ExpectQueryIs(Pairs sent, Pairs expected) {
    // Both lists are the function's own copies, so sorting them leaves the table as it was.
    // Sorting drops the order but keeps duplicates: sortBy=SortName ahead of sortBy=SeriesSortName
    // passes, the same pair sent twice fails. Inside one comma-separated Emby value the order
    // still counts.
    std::sort(sent.begin(), sent.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sent, expected);
}

// The two servers, each over its client and a fake server, behind the same interface.
class Peer {
public:
    // The fixture deletes its peer through a pointer to this base, so the destructor has to be
    // virtual.
    virtual ~Peer() = default;
    virtual IMediaServer& Server() = 0;
    // Sets the reply for the route's method and path; call it before the request it is meant for.
    // The default status belongs to this declaration alone: the overrides do not repeat it, so a
    // call made directly on an EmbyPeer or JellyfinPeer has to name the status.
    virtual void Answer(const Route& route, const std::string& body, int status = 200) = 0;
    // The last request: method, path and query pairs.
    virtual Route Last() = 0;
    // Counts what reached the fake server, which lets a test show that a call was refused before
    // anything was sent.
    virtual std::size_t RequestCount() = 0;
    // Picks this server's half of a case. The reference points into the table behind Cases(), so
    // it outlives the peer.
    virtual const Route& RouteOf(const ServerCase& c) const = 0;
    // The part of an image address before "/Items/", without a slash at its end.
    virtual std::string ImageRoot() const = 0;
    // The two servers name the width of a scaled image differently, and the expected address is
    // put together with this key.
    virtual const char* WidthKey() const = 0;
};

class EmbyPeer : public Peer {
public:
    // The authenticator is given the user and the token "tok" up front, so the cases run without a
    // login step. The user id U goes to both the authentication data and the media server, where
    // it ends up in the paths and UserId pairs.
    EmbyPeer() {
        emby::EmbyAuthInfo info(U, "RarezoRurozo", "host", "dev-1", "1.2.3.4");
        auto authenticator = std::make_shared<emby::EmbyKnownTokenAuthenticator>(info, "tok");
        _server = std::make_unique<EmbyMediaServer>(
            std::make_shared<emby::ApiClient>(_fake.Url(), authenticator, "RarezoRurozo/1.2.3.4"), U);
    }
    IMediaServer& Server() override { return *_server; }
    void Answer(const Route& route, const std::string& body, int status) override {
        _fake.OnJson(route.Method, route.Path, body, status);
    }
    Route Last() override {
        auto last = _fake.Last();
        // The fake keeps the raw request target, so it is split here: "/emby/Shows/NextUp?Limit=8"
        // gives the path "/emby/Shows/NextUp" and the pair Limit=8. With no '?' the search returns
        // npos and substr keeps the whole target, as for the played marks.
        return {last.Method, last.Target.substr(0, last.Target.find('?')), rz::test::QueryPairs(last.Target)};
    }
    std::size_t RequestCount() override { return _fake.Requests().size(); }
    const Route& RouteOf(const ServerCase& c) const override { return c.Emby; }
    // The prefix is part of each Emby address, in the routes of the table as well as in image
    // addresses.
    std::string ImageRoot() const override { return _fake.Url() + "/emby"; }
    const char* WidthKey() const override { return "maxWidth"; }

private:
    // Declared before the media server, so it is destroyed after it: the client never outlives the
    // fake it talks to. Its address is also needed while the constructor sets up the client.
    emby::test::FakeEmbyServer _fake;
    std::unique_ptr<EmbyMediaServer> _server;
};

class JellyfinPeer : public Peer {
public:
    // Fills the options completely before they are moved into the client, and leaves them alone
    // afterwards.
    JellyfinPeer() {
        jellyfin::JellyfinClientOptions options;
        // The slash at the end is deliberate. The routes and the expected image addresses have a
        // single slash after the host, so a client that merely joined the two texts would fail.
        options.ServerUrl = _fake.Url() + "/";
        options.Identity = {"RarezoRurozo", "host", "dev-1", "1.2.3.4"};
        options.AccessToken = "tok";
        _server = std::make_unique<JellyfinMediaServer>(std::make_shared<jellyfin::JellyfinClient>(std::move(options)),
                                                        *json::Guid::Parse(U));
    }
    IMediaServer& Server() override { return *_server; }
    void Answer(const Route& route, const std::string& body, int status) override {
        // The braces hold the status first and the body second, the reverse of the parameters
        // above.
        _fake.Reply(route.Method, route.Path, {status, body});
    }
    Route Last() override {
        auto last = _fake.LastRequest();
        // This fake already stores the path and the decoded pairs apart, so nothing has to be
        // split as in EmbyPeer.
        return {last.Method, last.Path, last.Query};
    }
    std::size_t RequestCount() override { return _fake.Requests().size(); }
    const Route& RouteOf(const ServerCase& c) const override { return c.Jellyfin; }
    std::string ImageRoot() const override { return _fake.Url(); }
    const char* WidthKey() const override { return "fillWidth"; }

private:
    // Comes before the media server for the same reason as in EmbyPeer: construction needs its
    // address, and destruction runs in reverse.
    jellyfin::test::FakeJellyfinServer _fake;
    std::unique_ptr<JellyfinMediaServer> _server;
};

// Runs each test once per server name. GoogleTest makes a new fixture for each test, so answers
// and recorded requests do not carry over from one test to the next.
class MediaServerTest : public ::testing::TestWithParam<const char*> {
protected:
    // The parameter is a C string; turning it into std::string compares the letters and not the
    // pointers. A name other than "Emby" gives Jellyfin, so a third server needs a branch here.
    // Both arms are spelled as unique_ptr<Peer> because the conditional operator needs a common
    // type.
    std::unique_ptr<Peer> peer = std::string(GetParam()) == "Emby" ? std::unique_ptr<Peer>(new EmbyPeer())
                                                                     : std::unique_ptr<Peer>(new JellyfinPeer());
};

TEST_P(MediaServerTest, EachCallSendsItsRequestAndReadsTheAnswer) {
    for (const auto& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const auto& route = peer->RouteOf(c);
        // The answer has to be in place before the call, and the request is read after it. Last()
        // returns the newest request, so a call that sent a second one would be judged by that
        // one.
        peer->Answer(route, c.Reply);
        c.Call(peer->Server());
        auto sent = peer->Last();
        EXPECT_EQ(sent.Method, route.Method);
        EXPECT_EQ(sent.Path, route.Path);
        // Runs for exact cases too: it names the missing pair, while the comparison below prints
        // both lists and also catches pairs that should not be there.
        ExpectQueryHolds(sent.Query, route.Query);
        if (c.Exact) ExpectQueryIs(sent.Query, route.Query);
    }
}

// A short check on one road that an error status and an unreadable body both surface as
// exceptions; the next test takes the same idea through the other cases.
TEST_P(MediaServerTest, AFailedAnswerFailsTheCall) {
    struct Failure {
        const char* Name;
        int Status;
        std::string Body;
    };
    // The third entry has status 200, so its failure can come only from reading the body.
    const Failure failures[] = {{"server error", 500, "{}"}, {"no such item", 404, ""}, {"not JSON", 200, "<html>"}};
    const auto& c = Cases()[1];  // the item query
    for (const auto& f : failures) {
        SCOPED_TRACE(f.Name);
        peer->Answer(peer->RouteOf(c), f.Body, f.Status);
        // The type is left open, since a refused status and a body that does not parse may throw
        // different exceptions.
        EXPECT_THROW(c.Call(peer->Server()), std::exception);
    }
}

// Every road a page shows fails on an answer that is none: a refusal or an error status, a 200 whose
// body is no record of the road's kind (no body, null, an error object, a body cut off, a list for an
// object), never an empty list, a blank item or a mark taken away that the page would show as such.
TEST_P(MediaServerTest, EveryRoadFailsOnAnAnswerThatIsNone) {
    struct Failure {
        const char* Name;
        int Status;
        std::string Body;
    };
    // The first five are error statuses, some with well-formed JSON, so the status alone must fail
    // the call. The rest are 200s that must fail on the body. "cut off" ends inside the key
    // "Type", after an item whose name and id were already complete, so a partly read item must
    // not be returned.
    const Failure failures[] = {
        {"token revoked", 401, R"({"error":"Access token is invalid or expired."})"},
        {"forbidden", 403, ""},
        {"gone", 404, "Not found"},
        {"server error", 500, "{}"},
        {"busy", 503, "<html>busy</html>"},
        {"not JSON", 200, "<html>"},
        {"cut off", 200, R"({"Items":[{"Name":"Ep 3","Id":")" + I + R"(","Ty)"},
        {"no body", 200, ""},
        {"null", 200, "null"},
        {"an error object", 200, R"({"error":"Database is locked"})"},
        {"a list for an object", 200, "[]"},
        {"a text for an object", 200, R"("ok")"},
    };
    for (const auto& c : Cases()) {
        // The statistics of the libraries are no page's: they show nothing either way.
        if (std::string_view(c.Name) == "item counts") continue;
        // The same route is answered anew in each round, so the loop relies on the latest answer
        // taking the place of the one before.
        for (const auto& f : failures) {
            SCOPED_TRACE(std::string(c.Name) + ": " + f.Name);
            // One item's road may answer none for no record: the page says it is not found.
            if (std::string_view(c.Name).starts_with("one item") && (f.Body.empty() || f.Body == "null") &&
                f.Status == 200) {
                peer->Answer(peer->RouteOf(c), f.Body, f.Status);
                // Starts as true so that a JsonError, which skips the assignment, counts as no
                // item. An exception of another kind is not caught here and fails the test.
                bool none = true;
                try {
                    none = !peer->Server().GetItem(I);
                } catch (const json::JsonError&) {
                }
                EXPECT_TRUE(none);
                continue;
            }
            peer->Answer(peer->RouteOf(c), f.Body, f.Status);
            EXPECT_THROW(c.Call(peer->Server()), std::exception);
        }
    }
    // The home rows' own roads read the same way.
    const Route latest = GetParam() == std::string("Emby") ? Route{"GET", "/emby/Users/" + U + "/Items", {}}
                                                            : Route{"GET", "/Items/Latest", {}};
    // On Emby this is the same method and path as the route for the newest items above; on
    // Jellyfin the two differ. The body is therefore set again before GetRecommended, which reads
    // from the item query's road on both servers.
    const Route items = peer->RouteOf(Cases()[1]);
    for (const auto& f : failures) {
        SCOPED_TRACE(std::string("home rows: ") + f.Name);
        peer->Answer(latest, f.Body, f.Status);
        // Jellyfin's newest items are a bare list: [] is an empty one.
        if (f.Body == "[]" && GetParam() != std::string("Emby"))
            EXPECT_TRUE(peer->Server().GetHomeLatest(V, 12).empty());
        else
            EXPECT_THROW(peer->Server().GetHomeLatest(V, 12), std::exception);
        peer->Answer(items, f.Body, f.Status);
        EXPECT_THROW(peer->Server().GetRecommended(12), std::exception);
    }
}

// A 200 to a list query: an error object (no list, no count) is an unreadable reply, on every list
// road; a well-formed empty reply is an empty list.
TEST_P(MediaServerTest, AnErrorObjectInA200IsNoEmptyList) {
    // Left at its defaults, as the subject here is the reply and not the request.
    MediaItemQuery q;
    const auto& items = peer->RouteOf(Cases()[1]);
    // The flag tells whether the body must be refused. What separates the two groups is the
    // presence of Items or TotalRecordCount: either one makes the reply a list, even an empty one,
    // and {} has neither.
    const std::pair<const char*, bool> replies[] = {
        {R"({"error":"Database is locked"})", true},
        {R"({"Message":"Internal error","StatusCode":500})", true},
        {R"({})", true},
        {R"({"Items":[]})", false},
        {R"({"Items":[],"TotalRecordCount":0})", false},
        {R"({"TotalRecordCount":0})", false},
    };
    for (const auto& [body, fails] : replies) {
        SCOPED_TRACE(body);
        peer->Answer(items, body);
        if (fails) {
            // Narrower than std::exception in the tests above: with status 200 the failure must be
            // about the JSON, so a transport error would not pass for it.
            EXPECT_THROW(peer->Server().GetItems(q), json::JsonError);
        } else {
            EXPECT_TRUE(peer->Server().GetItems(q).Items.empty());
        }
    }
    // The other roads to a list read the same way: the views and similar items, for two.
    const auto routeOf = [&](std::string_view name) -> const Route& {
        // The name is a string_view, so == compares text although c.Name is a C string. The result
        // refers to the lasting table and stays valid after the loop.
        for (const auto& c : Cases())
            if (name == c.Name) return peer->RouteOf(c);
        // A renamed case ends the test with this exception instead of quietly answering the wrong
        // road.
        throw std::logic_error("no such case");
    };
    auto& server = peer->Server();
    peer->Answer(routeOf("views"), R"({"error":"Database is locked"})");
    EXPECT_THROW(server.GetViews(), json::JsonError);
    peer->Answer(routeOf("views"), R"({"Items":[]})");
    EXPECT_TRUE(server.GetViews().empty());
    peer->Answer(routeOf("similar"), R"({"error":"Database is locked"})");
    EXPECT_THROW(server.GetSimilar(I, 12), json::JsonError);
    peer->Answer(routeOf("similar"), R"({"Items":[]})");
    EXPECT_TRUE(server.GetSimilar(I, 12).empty());
}

// Addresses are put together from the owner, tag, kind and width; no answer is set on the fake for
// them.
TEST_P(MediaServerTest, ImageAddressesNeedAnOwnerAndATag) {
    auto& server = peer->Server();
    // The space in the tag must be percent-encoded: "t 1" becomes "t%201". For Emby the query
    // reads maxWidth=300&quality=90&tag=t%201, for Jellyfin it begins with fillWidth=300. The
    // order of the pairs matters, since the address is compared as one text.
    EXPECT_EQ(server.ImageUrl({I, "t 1"}, MediaImageKind::Backdrop, 300),
              peer->ImageRoot() + "/Items/" + I + "/Images/Backdrop?" + peer->WidthKey() + "=300&quality=90&tag=t%201");
    // With either half missing the result is an empty text, which a caller can test for, and not
    // an address without a tag or an owner.
    EXPECT_EQ(server.ImageUrl({I, ""}, MediaImageKind::Primary, 300), "");
    EXPECT_EQ(server.ImageUrl({"", "t"}, MediaImageKind::Primary, 300), "");
}

// Covers what a reply may leave out or name differently without being an error, in contrast to the
// error objects above.
TEST_P(MediaServerTest, UnknownKindsReadAsOtherAndMissingListsAsEmpty) {
    MediaItemQuery q;
    // "Audio" and "SomethingNew" both have no MediaItemKind of their own here and must end as
    // Other, with the items still in the page. Neither item has images or user data, and the page
    // has no total.
    peer->Answer(peer->RouteOf(Cases()[1]),
                 R"({"Items":[{"Name":"Song","Id":")" + I + R"(","Type":"Audio"},{"Name":"New","Id":")" + S +
                     R"(","Type":"SomethingNew"}]})");
    auto page = peer->Server().GetItems(q);
    ASSERT_EQ(page.Items.size(), 2u);
    EXPECT_EQ(page.Items[0].Kind, MediaItemKind::Other);
    EXPECT_EQ(page.Items[1].Kind, MediaItemKind::Other);
    EXPECT_EQ(page.TotalCount, 2);  // no total given: the items' count
    EXPECT_TRUE(page.Items[0].Images.empty());
    EXPECT_FALSE(page.Items[0].UserData.Played);

    // A total without Items is a valid empty page and must not throw.
    peer->Answer(peer->RouteOf(Cases()[1]), R"({"TotalRecordCount":0})");
    EXPECT_TRUE(peer->Server().GetItems(q).Items.empty());
}

// A value of an enumeration this build does not know, in any member of an item, loses neither the
// item nor the rest of the page.
TEST_P(MediaServerTest, AnUnknownEnumerationValueKeepsTheItemAndThePage) {
    // Each entry is a piece of JSON placed inside the first item, so it has no comma at either
    // end. Several entries carry more than one unknown value, and the trace gives the entry's name
    // but not which of its values was at fault.
    const std::pair<const char*, std::string> members[] = {
        {"a new media type", R"("MediaType":"Hologram")"},
        {"a new image type", R"("ImageTags":{"Primary":"p1","Hologram":"h1"},"ImageBlurHashes":{"Hologram":{"h1":"x"}})"},
        {"a new collection type", R"("CollectionType":"holograms")"},
        {"a new location type", R"("LocationType":"Orbit")"},
        {"a new person type", R"("People":[{"Name":"Ann","Id":")" + S + R"(","Type":"Hologrammer"}])"},
        {"a new stream type", R"("MediaStreams":[{"Type":"Hologram","Index":0}],"MediaSources":[{"Id":"m","MediaStreams":[{"Type":"Hologram","Index":0}],"Protocol":"Quantum","Type":"Beamed"}])"},
        {"a new video type", R"("VideoType":"Holo","Video3DFormat":"Holo3D","ExtraType":"Hologram")"},
        {"a new play access", R"("PlayAccess":"Beamed","LockedFields":["Hologram"])"},
        {"a new status", R"("Status":"Hibernating","DayOfWeek":"Someday","AirDays":["Someday"])"},
    };
    for (const auto& [name, member] : members) {
        SCOPED_TRACE(name);
        // The first item takes the odd member after its Type, the second is ordinary. Finding both
        // shows that reading went on past the unknown value.
        peer->Answer(peer->RouteOf(Cases()[1]), R"({"Items":[{"Name":"New","Id":")" + I + R"(","Type":"Movie",)" + member +
                                                    R"(},{"Name":"Old","Id":")" + S + R"(","Type":"Series"}],"TotalRecordCount":2})");
        auto page = peer->Server().GetItems({});
        ASSERT_EQ(page.Items.size(), 2u);
        EXPECT_EQ(page.Items[0].Name, "New");
        // The known type next to the unknown member must survive; an item that fell back to Other
        // would fail here.
        EXPECT_EQ(page.Items[0].Kind, MediaItemKind::Movie);
        EXPECT_EQ(page.Items[1].Kind, MediaItemKind::Series);
    }
}

// The strings are also what the fixture compares to choose its peer. The lambda uses them as test
// name suffixes, giving names that end in /Emby and /Jellyfin; GoogleTest accepts letters, digits
// and underscores there.
INSTANTIATE_TEST_SUITE_P(Servers, MediaServerTest, ::testing::Values("Emby", "Jellyfin"),
                         [](const auto& info) { return std::string(info.param); });

// For Jellyfin alone, whose ids must be GUIDs and whose sort fields must be known ones. No answer
// is set up, because no request should get that far.
TEST(JellyfinMediaServerTest, AnIdThatIsNoGuidIsRefusedBeforeSending) {
    JellyfinPeer peer;
    EXPECT_THROW(peer.Server().GetItem("not-an-id"), std::invalid_argument);
    MediaItemQuery q;
    q.GenreIds = {"drama"};
    EXPECT_THROW(peer.Server().GetItems(q), std::invalid_argument);
    // A fresh query, since q already holds a bad genre id and would be refused for that, whatever
    // its sort fields.
    MediaItemQuery unknownSort;
    unknownSort.SortFields = "Filename,SortName";  // Emby's field, unknown to Jellyfin
    EXPECT_THROW(peer.Server().GetItems(unknownSort), std::invalid_argument);
    // Checked last, so it covers all three refusals: the exceptions came from checking the
    // arguments and not from a failed request.
    EXPECT_EQ(peer.RequestCount(), 0u);
}

// Turns each listed kind into its name and back, so a name missing or misspelt in one direction
// fails. The list is written by hand: a new kind is covered only once it is added here.
TEST(MediaItemKindTest, NamesReadBack) {
    for (auto kind : {MediaItemKind::Movie, MediaItemKind::Series, MediaItemKind::Season, MediaItemKind::Episode,
                      MediaItemKind::Video, MediaItemKind::Folder, MediaItemKind::CollectionFolder,
                      MediaItemKind::UserView, MediaItemKind::BoxSet, MediaItemKind::Playlist, MediaItemKind::Person,
                      MediaItemKind::Genre, MediaItemKind::MusicVideo, MediaItemKind::Trailer, MediaItemKind::Tag})
        EXPECT_EQ(MediaItemKindOf(MediaItemKindName(kind)), kind) << MediaItemKindName(kind);
    // The match is case-sensitive: "Movie" is a kind, "movie" is not, and falls to Other without
    // an error.
    EXPECT_EQ(MediaItemKindOf("movie"), MediaItemKind::Other);  // the servers' names are exact
    // Other has no name of its own, which is why it is left out of the loop above and checked by
    // itself.
    EXPECT_EQ(MediaItemKindName(MediaItemKind::Other), "");
}

}  // namespace
}  // namespace rz::app
