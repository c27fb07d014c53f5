// Every operation against the fake server: method, path, query and body as the server receives them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "FakeJellyfinServer.h"
#include "clients/jellyfin/ItemRecords.h"
#include "clients/jellyfin/JellyfinClient.h"
#include "clients/jellyfin/MediaRecords.h"
#include "clients/jellyfin/SessionRecords.h"
#include "clients/jellyfin/UserRecords.h"

namespace rz::jellyfin {
namespace {

using test::FakeJellyfinServer;
using test::FakeReply;
using test::Fixture;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// These are parsed and dereferenced during static initialisation, before any test runs, so each
// literal has to be a valid hyphenated GUID.
const json::Guid kUser = *json::Guid::Parse("38a5a5bb-dc30-49a2-b175-1de0d1488c43");
const json::Guid kItem = *json::Guid::Parse("6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1");
const json::Guid kSeries = *json::Guid::Parse("9fb0d3a6-e2a2-4f0f-b7d1-c44e3e2a1b77");
const json::Guid kSeason = *json::Guid::Parse("bd2c3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f");
const json::Guid kLibrary = *json::Guid::Parse("f137a2dd-21bb-c1b9-9aa5-c0f6bf02a805");
const json::Guid kGenre = *json::Guid::Parse("f1e2d3c4-b5a6-9788-7766-554433221100");
const json::Guid kPerson = *json::Guid::Parse("11111111-2222-3333-4444-555566667777");
// Must stay the same GUID as kUser, in the form ToString gives: it is used both in route paths and
// as the expected userId, while the calls pass kUser.
const std::string U = "38a5a5bb-dc30-49a2-b175-1de0d1488c43";

// Gives each test its own fake server with a working answer for the routes it needs. GoogleTest
// builds a new fixture object per test, so recorded requests and overridden routes do not carry
// over from one test to the next.
class JellyfinRequestTest : public ::testing::Test {
protected:
    JellyfinRequestTest() {
        // Many routes share one page fixture because these tests look mainly at the request; the
        // answer just has to be readable as a page of items.
        for (const char* path : {"/UserViews", "/Items", "/UserItems/Resume", "/Shows/NextUp", "/Genres", "/Persons"})
            server.ReplyWithFixture("GET", path, "items-page.json");
        // The routes are built with ToString, so they match only if the client writes GUIDs into
        // its paths in the same lower-case hyphenated form. Any other form would get a 404.
        server.ReplyWithFixture("GET", "/Shows/" + kSeries.ToString() + "/Seasons", "items-page.json");
        server.ReplyWithFixture("GET", "/Shows/" + kSeries.ToString() + "/Episodes", "items-page.json");
        server.ReplyWithFixture("GET", "/Items/" + kItem.ToString() + "/Similar", "items-page.json");
        server.ReplyWithFixture("GET", "/Items/" + kItem.ToString(), "item-episode.json");
        server.ReplyWithFixture("GET", "/Items/Latest", "latest.json");
        server.ReplyWithFixture("GET", "/Items/Counts", "item-counts.json");
        server.ReplyWithFixture("GET", "/Users/" + U, "user.json");
        server.ReplyWithFixture("GET", "/System/Info", "system-info.json");
        server.ReplyWithFixture("POST", "/Users/AuthenticateByName", "auth-result.json");
        server.ReplyWithFixture("POST", "/Items/" + kItem.ToString() + "/PlaybackInfo", "playback-info.json");
        // Marking and unmarking share a path and differ only in the method, so each path is
        // registered twice.
        for (const char* method : {"POST", "DELETE"}) {
            server.ReplyWithFixture(method, "/UserPlayedItems/" + kItem.ToString(), "user-data.json");
            server.ReplyWithFixture(method, "/UserFavoriteItems/" + kItem.ToString(), "user-data.json");
        }
        // The session reports are answered with 204 and no body, so the client has to accept
        // success with nothing to parse.
        for (const char* path : {"/Sessions/Playing", "/Sessions/Playing/Progress", "/Sessions/Playing/Stopped"})
            server.Reply("POST", path, FakeReply{204, ""});
    }

    // Pass std::nullopt for a client without a token; leaving the argument out gives the token
    // "tok".
    JellyfinClient MakeClient(std::optional<std::string> token = "tok") {
        JellyfinClientOptions options;
        // The added slash checks that the client tidies its base address: a later test expects
        // ServerUrl() to equal the address without it, and the paths must not start with two
        // slashes.
        options.ServerUrl = server.Url() + "/";
        // The order is client, device, device id and version, as the expected Authorization header
        // further down shows.
        options.Identity = {"RarezoRurozo", "desk", "machine-1", "1.2.3.4"};
        options.AccessToken = std::move(token);
        return JellyfinClient(std::move(options));
    }

    // Tests change routes here before calling the client. The server is stopped and its thread
    // joined when the fixture is destroyed.
    FakeJellyfinServer server;
};

// One row of the operation table: the call to make, and the method, path and decoded query the
// server should then have seen. A call may also check the returned record, which shows that the
// answer was read.
struct RequestCase {
    const char* name;
    std::function<void(JellyfinClient&)> call;
    const char* method;
    std::string path;
    Pairs query;
};

// Takes its argument by value, so the caller's list keeps its order. Pairs sort by key and then by
// value, and repeats are kept, so a missing or doubled parameter still shows, while the order of
// parameters does not count.
Pairs Sorted(Pairs pairs) {
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

// Runs the table below through one client. To cover a new operation, add a row here and, if its
// path is new, a route in the fixture's constructor; otherwise the fake server answers 404.
TEST_F(JellyfinRequestTest, EachOperationSendsItsPathAndQuery) {
    const RequestCase cases[] = {
        {"home recommendations",
         [](JellyfinClient& c) {
             GetItemsQuery q;
             q.UserId = kUser;
             q.Limit = 8;
             q.Recursive = true;
             // Zero is a set value and is sent as startIndex=0. What leaves a parameter out is not
             // setting the member.
             q.StartIndex = 0;
             // A list becomes one parameter per element, in this case three separate fields
             // entries, not one entry joined with commas.
             q.Fields = {ItemFields::PrimaryImageAspectRatio, ItemFields::CustomRating, ItemFields::Overview};
             q.EnableImageTypes = {ImageType::Primary, ImageType::Backdrop, ImageType::Thumb, ImageType::Logo};
             q.ImageTypes = {ImageType::Primary, ImageType::Backdrop, ImageType::Logo};
             q.SortBy = {ItemSortBy::Random};
             q.IncludeItemTypes = {BaseItemKind::Movie, BaseItemKind::Series};
             q.Filters = {ItemFilter::IsUnplayed};
             EXPECT_EQ(c.GetItems(q)->Items->size(), 3u);
         },
         "GET", "/Items",
         {{"userId", U}, {"limit", "8"}, {"recursive", "true"}, {"startIndex", "0"},
          {"fields", "PrimaryImageAspectRatio"}, {"fields", "CustomRating"}, {"fields", "Overview"},
          {"enableImageTypes", "Primary"}, {"enableImageTypes", "Backdrop"}, {"enableImageTypes", "Thumb"},
          {"enableImageTypes", "Logo"}, {"imageTypes", "Primary"}, {"imageTypes", "Backdrop"}, {"imageTypes", "Logo"},
          {"sortBy", "Random"}, {"includeItemTypes", "Movie"}, {"includeItemTypes", "Series"},
          {"filters", "IsUnplayed"}}},
        {"library list page",
         [](JellyfinClient& c) {
             GetItemsQuery q;
             q.UserId = kUser;
             // Start 50 with limit 50 asks for the second page. The start counts items, not pages.
             q.StartIndex = 50;
             q.Limit = 50;
             q.SortBy = {ItemSortBy::ProductionYear, ItemSortBy::PremiereDate, ItemSortBy::SortName};
             q.SortOrder = {SortOrder::Descending};
             q.IncludeItemTypes = {BaseItemKind::Movie};
             q.Recursive = true;
             // An explicit false is sent as isFavorite=false, which is a different request from
             // leaving the member unset.
             q.IsFavorite = false;
             q.ParentId = kLibrary;
             q.GenreIds = {kGenre};
             q.PersonIds = {kPerson};
             q.Fields = {ItemFields::PrimaryImageAspectRatio};
             c.GetItems(q);
         },
         "GET", "/Items",
         {{"userId", U}, {"startIndex", "50"}, {"limit", "50"}, {"sortBy", "ProductionYear"},
          {"sortBy", "PremiereDate"}, {"sortBy", "SortName"}, {"sortOrder", "Descending"},
          {"includeItemTypes", "Movie"}, {"recursive", "true"}, {"isFavorite", "false"},
          {"parentId", "f137a2dd-21bb-c1b9-9aa5-c0f6bf02a805"}, {"genreIds", "f1e2d3c4-b5a6-9788-7766-554433221100"},
          {"personIds", "11111111-2222-3333-4444-555566667777"}, {"fields", "PrimaryImageAspectRatio"}}},
        {"played items",
         [](JellyfinClient& c) {
             // Just two members are set and exactly two parameters are expected, so this row also
             // shows that unset members and empty lists add nothing to the query.
             GetItemsQuery q;
             q.UserId = kUser;
             q.Filters = {ItemFilter::IsPlayed};
             c.GetItems(q);
         },
         "GET", "/Items", {{"userId", U}, {"filters", "IsPlayed"}}},
        {"search with a keyword that needs escaping",
         [](JellyfinClient& c) {
             GetItemsQuery q;
             q.StartIndex = 0;
             q.Limit = 30;
             q.Recursive = true;
             // Each of these characters would damage an unescaped query: & would split the term in
             // two, # would end the query, and + would decode to a space. The non-ASCII letters
             // have to travel as percent-encoded UTF-8. The fake server decodes the parts, so the
             // expected value is the original text.
             q.SearchTerm = "Holmes & Watson?#=+ 名探偵";
             q.SortBy = {ItemSortBy::SeriesSortName, ItemSortBy::SortName};
             q.SortOrder = {SortOrder::Ascending};
             q.IncludeItemTypes = {BaseItemKind::Episode};
             q.UserId = kUser;
             c.GetItems(q);
         },
         "GET", "/Items",
         {{"startIndex", "0"}, {"limit", "30"}, {"recursive", "true"}, {"searchTerm", "Holmes & Watson?#=+ 名探偵"},
          {"sortBy", "SeriesSortName"}, {"sortBy", "SortName"}, {"sortOrder", "Ascending"},
          {"includeItemTypes", "Episode"}, {"userId", U}}},
        {"one item", [](JellyfinClient& c) { EXPECT_TRUE(c.GetItem(kItem, kUser)->Id); }, "GET",
         "/Items/6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1", {{"userId", U}}},
        {"one item without user", [](JellyfinClient& c) { c.GetItem(kItem, std::nullopt); }, "GET",
         "/Items/6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1", {}},
        {"user views",
         [](JellyfinClient& c) { EXPECT_EQ(c.GetUserViews({kUser, false})->TotalRecordCount, 3); },
         "GET", "/UserViews", {{"userId", U}, {"includeHidden", "false"}}},
        {"latest of a library",
         [](JellyfinClient& c) {
             GetLatestMediaQuery q;
             q.UserId = kUser;
             q.ParentId = kLibrary;
             q.Limit = 16;
             q.IncludeItemTypes = {BaseItemKind::Movie, BaseItemKind::Series};
             q.Fields = {ItemFields::SeasonUserData};
             q.EnableImages = true;
             q.EnableImageTypes = {ImageType::Primary, ImageType::Thumb, ImageType::Backdrop};
             // This operation returns a plain list without a page around it, so the size is taken
             // directly and not through Items.
             EXPECT_EQ(c.GetLatestMedia(q)->size(), 2u);
         },
         "GET", "/Items/Latest",
         {{"userId", U}, {"parentId", "f137a2dd-21bb-c1b9-9aa5-c0f6bf02a805"}, {"limit", "16"},
          {"includeItemTypes", "Movie"}, {"includeItemTypes", "Series"}, {"fields", "SeasonUserData"},
          {"enableImages", "true"}, {"enableImageTypes", "Primary"}, {"enableImageTypes", "Thumb"},
          {"enableImageTypes", "Backdrop"}}},
        {"resume",
         [](JellyfinClient& c) { c.GetResumeItems({kUser, 12, {MediaType::Video}, true}); }, "GET",
         "/UserItems/Resume", {{"userId", U}, {"limit", "12"}, {"mediaTypes", "Video"}, {"enableImages", "true"}}},
        {"next up of the home page",
         [](JellyfinClient& c) {
             GetNextUpQuery q;
             q.UserId = kUser;
             q.Limit = 8;
             q.EnableImages = true;
             q.EnableImageTypes = {ImageType::Primary, ImageType::Thumb, ImageType::Backdrop};
             c.GetNextUp(q);
         },
         "GET", "/Shows/NextUp",
         {{"userId", U}, {"limit", "8"}, {"enableImages", "true"}, {"enableImageTypes", "Primary"},
          {"enableImageTypes", "Thumb"}, {"enableImageTypes", "Backdrop"}}},
        {"next up of a series",
         [](JellyfinClient& c) {
             // The same operation as the row before, narrowed to one series: the series goes into
             // the query here, while seasons and episodes carry it in the path.
             GetNextUpQuery q;
             q.UserId = kUser;
             q.SeriesId = kSeries;
             q.Fields = {ItemFields::MediaSourceCount};
             c.GetNextUp(q);
         },
         "GET", "/Shows/NextUp",
         {{"userId", U}, {"seriesId", "9fb0d3a6-e2a2-4f0f-b7d1-c44e3e2a1b77"}, {"fields", "MediaSourceCount"}}},
        {"seasons", [](JellyfinClient& c) { c.GetSeasons(kSeries, {kUser}); }, "GET",
         "/Shows/9fb0d3a6-e2a2-4f0f-b7d1-c44e3e2a1b77/Seasons", {{"userId", U}}},
        {"episodes of a season entry",
         [](JellyfinClient& c) {
             GetEpisodesQuery q;
             q.SeasonId = kSeason;
             q.UserId = kUser;
             q.Fields = {ItemFields::Overview};
             q.EnableImageTypes = {ImageType::Primary, ImageType::Backdrop, ImageType::Thumb};
             // Episodes take a single sort key, not a list as item queries do, so there is at most
             // one sortBy.
             q.SortBy = ItemSortBy::IndexNumber;
             c.GetEpisodes(kSeries, q);
         },
         "GET", "/Shows/9fb0d3a6-e2a2-4f0f-b7d1-c44e3e2a1b77/Episodes",
         {{"seasonId", "bd2c3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f"}, {"userId", U}, {"fields", "Overview"},
          {"enableImageTypes", "Primary"}, {"enableImageTypes", "Backdrop"}, {"enableImageTypes", "Thumb"},
          {"sortBy", "IndexNumber"}}},
        {"episodes as a playlist",
         [](JellyfinClient& c) {
             GetEpisodesQuery q;
             q.SeasonId = kSeason;
             q.UserId = kUser;
             // The limit is passed on as given; the client does not cap it or split the request
             // into pages, since the loop below expects exactly one request.
             q.Limit = 9999;
             c.GetEpisodes(kSeries, q);
         },
         "GET", "/Shows/9fb0d3a6-e2a2-4f0f-b7d1-c44e3e2a1b77/Episodes",
         {{"seasonId", "bd2c3e4f-5a6b-4c7d-8e9f-0a1b2c3d4e5f"}, {"userId", U}, {"limit", "9999"}}},
        {"similar items",
         [](JellyfinClient& c) { c.GetSimilarItems(kItem, {kUser, 12, {ItemFields::PrimaryImageAspectRatio}}); },
         "GET", "/Items/6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1/Similar",
         {{"userId", U}, {"limit", "12"}, {"fields", "PrimaryImageAspectRatio"}}},
        {"genres of a library",
         [](JellyfinClient& c) {
             GetGenresQuery q;
             q.UserId = kUser;
             q.StartIndex = 30;
             q.Limit = 30;
             q.ParentId = kLibrary;
             q.IncludeItemTypes = {BaseItemKind::Movie};
             q.SortBy = {ItemSortBy::SortName};
             q.SortOrder = {SortOrder::Ascending};
             // Another explicit false that has to reach the server, here to say that the total
             // count is not wanted.
             q.EnableTotalRecordCount = false;
             q.Fields = {ItemFields::ChildCount};
             c.GetGenres(q);
         },
         "GET", "/Genres",
         {{"userId", U}, {"startIndex", "30"}, {"limit", "30"}, {"parentId", "f137a2dd-21bb-c1b9-9aa5-c0f6bf02a805"},
          {"includeItemTypes", "Movie"}, {"sortBy", "SortName"}, {"sortOrder", "Ascending"},
          {"enableTotalRecordCount", "false"}, {"fields", "ChildCount"}}},
        {"favourite people of the overview",
         [](JellyfinClient& c) {
             GetPersonsQuery q;
             q.UserId = kUser;
             q.Limit = 30;
             q.Filters = {ItemFilter::IsFavorite};
             c.GetPersons(q);
         },
         "GET", "/Persons", {{"userId", U}, {"limit", "30"}, {"filters", "IsFavorite"}}},
        {"favourite people list with its added entries",
         [](JellyfinClient& c) {
             GetPersonsQuery q;
             q.UserId = kUser;
             q.Limit = 50;
             q.IsFavorite = true;
             q.Fields = {ItemFields::PrimaryImageAspectRatio};
             // The Extra members are sent differently from the others: their names start with a
             // capital, and the sort list is joined into one value,
             // SortBy=SortName,ProductionYear, where item queries repeat sortBy. The comparison is
             // case-sensitive, so StartIndex and startIndex are not interchangeable here.
             q.ExtraStartIndex = 50;
             q.ExtraSortBy = {ItemSortBy::SortName, ItemSortBy::ProductionYear};
             q.ExtraSortOrder = SortOrder::Descending;
             c.GetPersons(q);
         },
         "GET", "/Persons",
         {{"userId", U}, {"limit", "50"}, {"isFavorite", "true"}, {"fields", "PrimaryImageAspectRatio"},
          {"StartIndex", "50"}, {"SortBy", "SortName,ProductionYear"}, {"SortOrder", "Descending"}}},
        {"item counts", [](JellyfinClient& c) { EXPECT_EQ(c.GetItemCounts(kUser)->MovieCount, 412); }, "GET",
         "/Items/Counts", {{"userId", U}}},
        {"user", [](JellyfinClient& c) { EXPECT_EQ(c.GetUserById(kUser)->Name, "alice"); }, "GET",
         "/Users/38a5a5bb-dc30-49a2-b175-1de0d1488c43", {}},
        {"system information", [](JellyfinClient& c) { EXPECT_EQ(c.GetSystemInfo()->ServerName, "Living room"); },
         "GET", "/System/Info", {}},
        {"mark played", [](JellyfinClient& c) { EXPECT_EQ(c.MarkPlayedItem(kItem, kUser)->Played, true); }, "POST",
         "/UserPlayedItems/6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1", {{"userId", U}}},
        {"mark unplayed", [](JellyfinClient& c) { c.MarkUnplayedItem(kItem, kUser); }, "DELETE",
         "/UserPlayedItems/6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1", {{"userId", U}}},
        {"mark favourite", [](JellyfinClient& c) { EXPECT_EQ(c.MarkFavoriteItem(kItem, kUser)->IsFavorite, true); },
         "POST", "/UserFavoriteItems/6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1", {{"userId", U}}},
        {"unmark favourite", [](JellyfinClient& c) { c.UnmarkFavoriteItem(kItem, kUser); }, "DELETE",
         "/UserFavoriteItems/6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1", {{"userId", U}}},
        {"mark played without a user", [](JellyfinClient& c) { c.MarkPlayedItem(kItem, std::nullopt); }, "POST",
         "/UserPlayedItems/6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1", {}},
    };

    auto client = MakeClient();
    for (const auto& c : cases) {
        // Adds the row's name to any failure below, including those raised inside the call itself.
        SCOPED_TRACE(c.name);
        // Requests pile up over the whole loop, so the count is taken before each call. Afterwards
        // it must have grown by exactly one, which also catches a retry or a hidden extra request.
        std::size_t before = server.Requests().size();
        c.call(client);
        // The server records a request before it answers, so once the call has returned the entry
        // is already in this copy.
        auto requests = server.Requests();
        ASSERT_EQ(requests.size(), before + 1);
        const auto& seen = requests.back();
        EXPECT_EQ(seen.Method, c.method);
        EXPECT_EQ(seen.Path, c.path);
        EXPECT_EQ(Sorted(seen.Query), Sorted(c.query));
        // Holds for the POST rows too: marking an item sends everything in the path and query.
        EXPECT_EQ(seen.Body, "");
    }
}

// Checks that the limits set in the options end a request: one answer is too large, the other too
// late. Both routes replace those of the fixture, and both would otherwise come back with status
// 200.
TEST_F(JellyfinRequestTest, RequestsEndAtTheTimeAndSizeLimits) {
    // Two mebibytes against a limit of one, so the reply is over the limit by a clear margin.
    server.Reply("GET", "/System/Info", FakeReply{200, std::string(2 * 1024 * 1024, ' ')});
    // The handler sleeps three times as long as the 500 millisecond limit set below, which leaves
    // room for a slow test machine. The server runs it without holding its lock.
    server.Handle("GET", "/Users/" + U, [](const test::RecordedRequest&) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));  // a peer slower than the time limit
        return FakeReply{200, "{}"};
    });
    JellyfinClientOptions options;
    options.ServerUrl = server.Url();
    options.Identity = {"RarezoRurozo", "desk", "machine-1", "1.2.3.4"};
    options.AccessToken = "tok";
    options.Limits.TotalTimeout = std::chrono::milliseconds(500);
    options.Limits.MaxBodySize = 1024 * 1024;
    // Also over an HTTP client shared with others, which has limits of its own.
    for (auto http : {std::shared_ptr<core::HttpClient>(), core::HttpClient::Create()}) {
        JellyfinClient client(options, http);
        // ADD_FAILURE covers the case where nothing is thrown; an exception of another type leaves
        // the test and fails it too.
        try {
            client.GetSystemInfo();
            ADD_FAILURE() << "the oversized reply was read";
        } catch (const core::HttpException& e) {
            EXPECT_TRUE(e.IsTooLarge()) << e.what();
        }
        try {
            client.GetUserById(*json::Guid::Parse(U));
            ADD_FAILURE() << "the late reply was waited for";
        } catch (const core::HttpException& e) {
            // Both limits raise the same exception type, so callers tell them apart by IsTimeout
            // and IsTooLarge. The test checks the matching one each time.
            EXPECT_TRUE(e.IsTimeout()) << e.what();
        }
    }
}

TEST_F(JellyfinRequestTest, EveryRequestCarriesIdentityAcceptAndUserAgent) {
    auto client = MakeClient("0f6a8c2e");
    client.GetSystemInfo();
    auto seen = server.LastRequest();
    // The header is compared as a whole, so the order of its fields, the quotes and the separators
    // all count. The token comes last and only when there is one.
    EXPECT_EQ(seen.Authorization,
              R"(MediaBrowser Client="RarezoRurozo", Device="desk", DeviceId="machine-1", Version="1.2.3.4", Token="0f6a8c2e")");
    EXPECT_EQ(seen.Accept, "application/json; q=1.0, */*; q=0.8");
    // Built from the first and last parts of the identity: client name, slash, version.
    EXPECT_EQ(seen.UserAgent, "RarezoRurozo/1.2.3.4");
    // MakeClient appended a slash to the address, and it is gone here.
    EXPECT_EQ(client.ServerUrl(), server.Url());
}

// Signing in must work while an old token is still stored, so the client is given one on purpose,
// and the request is expected to leave it out of the header.
TEST_F(JellyfinRequestTest, SignInSendsNameAndPasswordWithoutAToken) {
    auto client = MakeClient("stale");
    AuthenticateUserByName body;
    body.Username = "alice";
    // The password is p"w\1 as typed. In the JSON body the quote and the backslash each gain a
    // backslash, giving p\"w\\1 in the raw string below.
    body.Pw = "p\"w\\1";
    auto result = client.AuthenticateUserByName(body);
    auto seen = server.LastRequest();
    EXPECT_EQ(seen.Method, "POST");
    EXPECT_EQ(seen.Path, "/Users/AuthenticateByName");
    EXPECT_TRUE(seen.Query.empty());
    EXPECT_EQ(seen.Body, R"({"Username":"alice","Pw":"p\"w\\1"})");
    EXPECT_EQ(seen.ContentType, "application/json");
    EXPECT_EQ(seen.Authorization,
              R"(MediaBrowser Client="RarezoRurozo", Device="desk", DeviceId="machine-1", Version="1.2.3.4")");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->AccessToken, "0f44504948b245f870017964c077cd00");
    // The plain request does not take the token.
    EXPECT_EQ(client.AccessToken(), "stale");
}

// The body is compared as exact text, so the member order and the absence of unset members are
// part of what is tested. Adding a member to the profile or changing a default in it will fail
// here.
TEST_F(JellyfinRequestTest, PlaybackInformationBodyCarriesTheDeviceProfile) {
    auto client = MakeClient();
    PlaybackInfoDto body;
    body.UserId = kUser;
    body.EnableDirectPlay = true;
    body.EnableDirectStream = true;
    body.AudioStreamIndex = 1;
    body.DeviceProfile = DirectPlayDeviceProfile();
    auto info = client.GetPostedPlaybackInfo(kItem, body);
    auto seen = server.LastRequest();
    EXPECT_EQ(seen.Method, "POST");
    EXPECT_EQ(seen.Path, "/Items/6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1/PlaybackInfo");
    // The user id travels in the body for this operation, whereas the other item operations put it
    // in the query.
    EXPECT_TRUE(seen.Query.empty());
    EXPECT_EQ(seen.ContentType, "application/json");
    EXPECT_EQ(seen.Body,
              R"({"UserId":"38a5a5bb-dc30-49a2-b175-1de0d1488c43","EnableDirectPlay":true,"EnableDirectStream":true,)"
              R"("AudioStreamIndex":1,"DeviceProfile":{"MaxStaticMusicBitrate":200000000,"MaxStreamingBitrate":200000000,)"
              R"("MusicStreamingTranscodingBitrate":200000000,"DirectPlayProfiles":[{"Type":"Video"},{"Type":"Audio"}]}})");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->PlaySessionId, "b6f1c4f1b9ac4d4f8a6d0e1c2b3a4f5e");
}

// Sends the three reports of a playback in their natural order: start, progress, stop. The
// variable seen is reused, so it has to be fetched again after every call, before its checks.
TEST_F(JellyfinRequestTest, SessionReportsAreWrittenByTheSerialiser) {
    auto client = MakeClient();

    PlaybackStartInfo start;
    start.ItemId = kItem;
    start.PlaySessionId = "b6f1c4f1";
    start.MediaSourceId = "";
    // The queue entry is filled by position: the item id first, then the playlist entry id.
    start.NowPlayingQueue = std::vector<QueueItem>{{kItem, "playlistItem0"}};
    start.PlayMethod = PlayMethod::DirectPlay;
    // 123000000 ticks are 12.3 seconds.
    start.PositionTicks = 123000000;
    // Far above 2^53, the limit up to which a double holds every integer. At this size doubles are
    // 128 apart, so a serialiser going through a double would change the last digits, and the
    // comparison below would show it.
    start.PlaybackStartTimeTicks = 639012345678901234;
    client.ReportPlaybackStart(start);
    auto seen = server.LastRequest();
    EXPECT_EQ(seen.Path, "/Sessions/Playing");
    EXPECT_EQ(seen.Body,
              R"({"ItemId":"6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1","PlaySessionId":"b6f1c4f1","MediaSourceId":"",)"
              R"("NowPlayingQueue":[{"Id":"6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1","PlaylistItemId":"playlistItem0"}],)"
              R"("PlayMethod":"DirectPlay","PositionTicks":123000000,"PlaybackStartTimeTicks":639012345678901234})");

    PlaybackProgressInfo progress;
    progress.PositionTicks = 123000000;
    progress.PlaySessionId = "b6f1c4f1";
    // The media source id is text and is sent as it stands, without hyphens, next to an ItemId
    // that is written hyphenated.
    progress.MediaSourceId = "6a1e1f1d2c3b4a59a8b7c6d5e4f3a2b1";
    progress.CanSeek = true;
    progress.ItemId = kItem;
    progress.EventName = "timeupdate";
    client.ReportPlaybackProgress(progress);
    seen = server.LastRequest();
    EXPECT_EQ(seen.Path, "/Sessions/Playing/Progress");
    EXPECT_EQ(seen.ContentType, "application/json");
    // The member order differs from that of the start report, although several members are the
    // same; each record has an order of its own.
    EXPECT_EQ(seen.Body,
              R"({"PositionTicks":123000000,"PlaySessionId":"b6f1c4f1","MediaSourceId":"6a1e1f1d2c3b4a59a8b7c6d5e4f3a2b1",)"
              R"("CanSeek":true,"ItemId":"6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1","EventName":"timeupdate"})");

    PlaybackStopInfo stop;
    stop.ItemId = kItem;
    stop.PlaySessionId = "b6f1c4f1";
    stop.MediaSourceId = "";
    // A stop at position zero must still be reported: the expected body contains
    // "PositionTicks":0, so zero is not treated as unset.
    stop.PositionTicks = 0;
    client.ReportPlaybackStopped(stop);
    seen = server.LastRequest();
    EXPECT_EQ(seen.Path, "/Sessions/Playing/Stopped");
    EXPECT_EQ(seen.Body,
              R"({"ItemId":"6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1","PlaySessionId":"b6f1c4f1","MediaSourceId":"",)"
              R"("PositionTicks":0})");
}

TEST_F(JellyfinRequestTest, ProgressReportEscapesWhatItCarries) {
    // Ids come from the server; quotes, backslashes and control characters must not break the body.
    auto client = MakeClient();
    PlaybackProgressInfo progress;
    progress.PositionTicks = 5;
    // The value itself is a"b\c, with one quote and one backslash.
    progress.PlaySessionId = "a\"b\\c";
    // This holds a real line break, which JSON does not allow inside a string. It has to be
    // written as a backslash followed by n, which is what the raw string below contains.
    progress.MediaSourceId = "line\nbreak";
    progress.CanSeek = true;
    progress.ItemId = kItem;
    progress.EventName = "timeupdate";
    client.ReportPlaybackProgress(progress);
    const std::string body = server.LastRequest().Body;
    EXPECT_EQ(body, R"({"PositionTicks":5,"PlaySessionId":"a\"b\\c","MediaSourceId":"line\nbreak","CanSeek":true,)"
                    R"("ItemId":"6a1e1f1d-2c3b-4a59-a8b7-c6d5e4f3a2b1","EventName":"timeupdate"})");
    // Reading the body back shows that the escapes stand for the original values, so the text is
    // not merely valid JSON but carries the same ids.
    auto back = json::Read<PlaybackProgressInfo>(body, JellyfinContract);
    EXPECT_EQ(back.PlaySessionId, "a\"b\\c");
    EXPECT_EQ(back.MediaSourceId, "line\nbreak");
}

}  // namespace
}  // namespace rz::jellyfin
