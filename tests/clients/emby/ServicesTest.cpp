// The typed Emby operations: paths, methods, query keys in wire order, bodies and refusals.
#include <algorithm>
#include <functional>
#include <sstream>

#include <gtest/gtest.h>

#include "clients/emby/EmbyKnownTokenAuthenticator.h"
#include "clients/emby/EmbyPasswordAuthenticator.h"
#include "clients/emby/GenresServiceApi.h"
#include "clients/emby/ItemsServiceApi.h"
#include "clients/emby/LibraryServiceApi.h"
#include "clients/emby/MediaInfoServiceApi.h"
#include "clients/emby/PersonsServiceApi.h"
#include "clients/emby/PlaystateServiceApi.h"
#include "clients/emby/SystemServiceApi.h"
#include "clients/emby/TagServiceApi.h"
#include "clients/emby/TvShowsServiceApi.h"
#include "clients/emby/UserLibraryServiceApi.h"
#include "clients/emby/UserServiceApi.h"
#include "clients/emby/UserViewsServiceApi.h"
#include "FakeEmbyServer.h"

namespace {

using namespace rz::emby;
using rz::emby::test::FakeEmbyServer;

// The shared item-query keys in wire order.
const std::vector<std::string> kItemQueryKeys = {
    "ArtistType", "MaxOfficialRating", "HasThemeSong", "HasThemeVideo", "HasSubtitles", "HasSpecialFeature",
    "HasTrailer", "IsSpecialSeason", "AdjacentTo", "StartItemId", "MinIndexNumber", "MinStartDate",
    "MaxStartDate", "MinEndDate", "MaxEndDate", "MinPlayers", "MaxPlayers", "ParentIndexNumber",
    "HasParentalRating", "IsHD", "IsUnaired", "MinCommunityRating", "MinCriticRating", "AiredDuringSeason",
    "MinPremiereDate", "MinDateLastSaved", "MinDateLastSavedForUser", "MaxPremiereDate", "HasOverview",
    "HasImdbId", "HasTmdbId", "HasTvdbId", "ExcludeItemIds", "StartIndex", "Limit", "Recursive", "SearchTerm",
    "SortOrder", "ParentId", "Fields", "ExcludeItemTypes", "IncludeItemTypes", "AnyProviderIdEquals",
    "Filters", "IsFavorite", "IsMovie", "IsSeries", "IsFolder", "IsNews", "IsKids", "IsSports", "IsNew",
    "IsPremiere", "IsNewOrPremiere", "IsRepeat", "ProjectToMedia", "MediaTypes", "ImageTypes", "SortBy",
    "IsPlayed", "Genres", "OfficialRatings", "Tags", "ExcludeTags", "Years", "EnableImages", "EnableUserData",
    "ImageTypeLimit", "EnableImageTypes", "Person", "PersonIds", "PersonTypes", "Studios", "StudioIds",
    "Artists", "ArtistIds", "Albums", "Ids", "VideoTypes", "Containers", "AudioCodecs", "AudioLayouts",
    "VideoCodecs", "ExtendedVideoTypes", "SubtitleCodecs", "Path", "MinOfficialRating", "IsLocked",
    "IsPlaceHolder", "HasOfficialRating", "GroupItemsIntoCollections", "Is3D", "SeriesStatus",
    "NameStartsWithOrGreater", "ArtistStartsWithOrGreater", "AlbumArtistStartsWithOrGreater", "NameStartsWith",
    "NameLessThan"};

// One-item page that serves as the reply for most list operations. Tests that check only the
// request still need it, because the typed call parses the answer before it returns.
constexpr const char* kPage = R"({"Items":[{"Name":"A","Id":"1","Type":"Movie","UserData":{"Played":true}}],"TotalRecordCount":1})";
// Reply for the operations that return user data: played, unplayed, favourite, unfavourite and
// hide from resume.
constexpr const char* kUserData = R"({"Played":true,"IsFavorite":true,"Key":"k"})";

// Overload resolution on the member's type picks the value, so the macro in FullQuery need not
// look at its kind argument. A member of a type without an overload here stops the build instead
// of staying unset.
void Fill(rz::json::Text& v) { v = "v"; }
void Fill(std::optional<bool>& v) { v = true; }
void Fill(std::optional<std::int32_t>& v) { v = 1; }
// 0.5 is exact in binary and has a decimal point when written, which lets a test see that the
// point is not a locale's comma.
void Fill(std::optional<double>& v) { v = 0.5; }

// Every parameter set: texts "v", booleans true, integers 1, doubles 0.5, and the extra keys.
ItemQuery FullQuery() {
    // The key list macro expands to one Fill call per shared key. A key added to that macro is
    // therefore filled here without further work, and the key comparison then fails until
    // kItemQueryKeys has it too.
    ItemQuery q;
#define RZ_TEST_FILL(name, kind) Fill(q.name);
    RZ_EMBY_ITEM_QUERY_KEYS(RZ_TEST_FILL)
#undef RZ_TEST_FILL
    q.GenreIds = "g";
    // This member and its neighbours lie outside the shared key list and travel with some
    // operations only. All are set, so an operation that sends one it should not take is caught.
    q.UserId = "u";
    // False is a set value, not an absent one: the item types operation must still send this key.
    q.GroupProgramsBySeries = false;
    q.Season = 2;
    q.SeasonId = "s";
    return q;
}

// Returns the keys as sent, in order and with repeats. "/emby/Genres?Limit=2&Fields=" gives Limit
// and Fields, and a target without a question mark gives an empty list. Splitting at & works
// because an & inside a value is sent as %26.
std::vector<std::string> QueryKeys(const std::string& target) {
    std::vector<std::string> keys;
    std::size_t q = target.find('?');
    if (q == std::string::npos) return keys;
    std::stringstream in(target.substr(q + 1));
    for (std::string pair; std::getline(in, pair, '&');) keys.push_back(pair.substr(0, pair.find('=')));
    return keys;
}

// The keys with one more inserted: first (after ""), last (after "$") or after the named key.
std::vector<std::string> With(std::vector<std::string> keys, const std::string& after, const std::string& key) {
    // The list was taken by value, so kItemQueryKeys itself stays as it is. A named key must be
    // present: the insert position is one past the match, and without a match that would lie
    // beyond the end. Calls can be nested, the inner one inserting first.
    if (after.empty())
        keys.insert(keys.begin(), key);
    else if (after == "$")
        keys.push_back(key);
    else
        keys.insert(std::find(keys.begin(), keys.end(), after) + 1, key);
    return keys;
}

// Each test gets a new fixture, so its request log starts empty and no reply carries over from
// another test. Members are destroyed in reverse order, which drops the fixture's client and
// authenticator before the server they talk to.
struct Services : ::testing::Test {
    FakeEmbyServer server;
    std::shared_ptr<EmbyPasswordAuthenticator> auth =
        std::make_shared<EmbyPasswordAuthenticator>(EmbyAuthInfo("u1", "RarezoRurozo", "pc", "dev-1", "1.0"), "ann", "pw");
    std::shared_ptr<ApiClient> client;

    void SetUp() override {
        // With a token already in place the calls can go out at once; the tests register no reply
        // for a sign-in.
        auth->SetAccessToken("tok");
        // Client and fixture share one authenticator, so a test can ask auth for the query string
        // that the client is expected to send.
        client = std::make_shared<ApiClient>(server.Url(), auth, "RarezoRurozo/1.0");
    }
};

TEST_F(Services, ItemQueryKeysTravelInWireOrderWhateverTheCallerSet) {
    server.OnJson("GET", "/emby/Users/u1/Items", kPage);
    // The members are set in the order IncludeItemTypes, Recursive, Limit, yet the target carries
    // Limit, Recursive, IncludeItemTypes: the order comes from the key list and not from the
    // caller.
    ItemQuery query;
    query.IncludeItemTypes = "Movie";
    query.Recursive = true;
    query.Limit = 20;
    auto page = ItemsServiceApi(client).GetUsersByUseridItemsAsync(query, std::string("u1"));
    ASSERT_TRUE(page);
    EXPECT_EQ((*page->Items)[0]->Name, "A");
    EXPECT_EQ(server.Last().Target, "/emby/Users/u1/Items?Limit=20&Recursive=True&IncludeItemTypes=Movie");

    server.OnJson("GET", "/emby/Genres", kPage);
    // A query with nothing set leaves the path bare, without a trailing question mark.
    GenresServiceApi(client).GetGenresAsync({});
    EXPECT_EQ(server.Last().Target, "/emby/Genres");

    ItemQuery search;
    search.SearchTerm = "Tom & Jerry/100%";
    // An empty text is still a set value and travels as "Fields=", whereas an unset member sends
    // no key at all.
    search.Fields = "";
    search.MinCommunityRating = 7.5;
    search.MinPremiereDate = "2020-01-01T00:00:00.0000000Z";
    GenresServiceApi(client).GetGenresAsync(search);
    // Values are percent-encoded: a space becomes %20, & becomes %26, / becomes %2F, % becomes %25
    // and the colons of the date become %3A. Without that, the & in the search term would start a
    // new key.
    EXPECT_EQ(server.Last().Target,
              "/emby/Genres?MinCommunityRating=7.5&MinPremiereDate=2020-01-01T00%3A00%3A00.0000000Z"
              "&SearchTerm=Tom%20%26%20Jerry%2F100%25&Fields=");
}

struct ServiceFormCase {
    const char* Name;
    // Runs one operation and drops its result, since the table is about the request alone.
    std::function<void(const std::shared_ptr<ApiClient>&, const ItemQuery&)> Call;
    const char* Path;
    // The complete list of keys in order. Comparing whole lists catches missing, surplus and
    // misplaced keys alike.
    std::vector<std::string> Keys;
};

TEST_F(Services, EveryItemQueryOperationSendsItsKeySet) {
    const auto& k = kItemQueryKeys;
    // One full query goes to all operations, so the differences between the rows are the
    // operations' own. Resume, for example, expects the plain shared list although GenreIds,
    // UserId and Season are set. For episodes the outermost With inserts Season last, which puts
    // it in front of SeasonId.
    const std::vector<ServiceFormCase> cases = {
        {"items", [](auto c, auto& q) { ItemsServiceApi(c).GetUsersByUseridItemsAsync(q, std::string("u1")); },
         "/emby/Users/u1/Items", With(k, "Genres", "GenreIds")},
        {"resume", [](auto c, auto& q) { ItemsServiceApi(c).GetUsersByUseridItemsResumeAsync(q, std::string("u1")); },
         "/emby/Users/u1/Items/Resume", k},
        {"latest",
         [](auto c, auto& q) { UserLibraryServiceApi(c).GetUsersByUseridItemsLatestAsync(std::string("u1"), q); },
         "/emby/Users/u1/Items/Latest", k},
        {"genres", [](auto c, auto& q) { GenresServiceApi(c).GetGenresAsync(q); }, "/emby/Genres",
         With(k, "Path", "UserId")},
        {"persons", [](auto c, auto& q) { PersonsServiceApi(c).GetPersonsAsync(q); }, "/emby/Persons",
         With(k, "Path", "UserId")},
        {"similar", [](auto c, auto& q) { LibraryServiceApi(c).GetItemsByIdSimilarAsync(std::string("i1"), q); },
         "/emby/Items/i1/Similar", With(k, "Path", "UserId")},
        {"seasons", [](auto c, auto& q) { TvShowsServiceApi(c).GetShowsByIdSeasonsAsync(std::string("s1"), q); },
         "/emby/Shows/s1/Seasons", With(k, "Path", "UserId")},
        {"item types", [](auto c, auto& q) { TagServiceApi(c).GetItemtypesAsync(q); }, "/emby/ItemTypes",
         With(With(k, "Path", "UserId"), "$", "GroupProgramsBySeries")},
        {"episodes", [](auto c, auto& q) { TvShowsServiceApi(c).GetShowsByIdEpisodesAsync(std::string("s1"), q); },
         "/emby/Shows/s1/Episodes", With(With(With(k, "Path", "UserId"), "", "SeasonId"), "", "Season")},
    };
    for (const char* path : {"/emby/Users/u1/Items", "/emby/Users/u1/Items/Resume", "/emby/Genres", "/emby/Persons",
                             "/emby/Items/i1/Similar", "/emby/Shows/s1/Seasons", "/emby/Shows/s1/Episodes"})
        server.OnJson("GET", path, kPage);
    // Item types are read from a reply of their own here, and the latest items below come as a
    // bare array instead of a page object.
    server.OnJson("GET", "/emby/ItemTypes", R"({"Items":[{"Name":"Movie","Id":"m"}],"TotalRecordCount":1})");
    server.OnJson("GET", "/emby/Users/u1/Items/Latest", "[]");
    const ItemQuery query = FullQuery();
    for (const auto& c : cases) {
        c.Call(client, query);
        auto sent = server.Last();
        // Path and keys are compared separately, so a failure shows at once whether the address or
        // the query is off.
        EXPECT_EQ(sent.Target.substr(0, sent.Target.find('?')), c.Path) << c.Name;
        EXPECT_EQ(QueryKeys(sent.Target), c.Keys) << c.Name;
    }
    // Values: booleans capitalised, numbers in the C locale.
    std::string target = server.Last().Target;
    // Looks at the last request of the loop, which is the episodes one. That row has to stay at
    // the end of the table, because no other sends Season and SeasonId in front.
    EXPECT_NE(target.find("Season=2&SeasonId=s&ArtistType=v&"), std::string::npos);
    EXPECT_NE(target.find("&HasThemeSong=True&"), std::string::npos);
    EXPECT_NE(target.find("&MinCommunityRating=0.5&MinCriticRating=0.5&"), std::string::npos);
    // Guards the expected list itself: an entry dropped from it by accident is noticed here.
    EXPECT_EQ(kItemQueryKeys.size(), 98u);
}

struct OperationCase {
    const char* Name;
    std::function<void(const std::shared_ptr<ApiClient>&)> Call;
    const char* Method;
    // Path and query as one literal string, so key order, encoding and the absence of further keys
    // are all checked in a single comparison.
    const char* Target;
};

TEST_F(Services, TypedOperationsUseTheirMethodPathAndQuery) {
    const std::vector<OperationCase> cases = {
        {"counts", [](auto c) { LibraryServiceApi(c).GetItemsCountsAsync(std::string("u1"), true); }, "GET",
         "/emby/Items/Counts?UserId=u1&IsFavorite=True"},
        {"next up",
         [](auto c) {
             // The std::nullopt argument leaves no trace in the query, while StartIndex 0 and
             // EnableUserData false are sent: being set decides, not being non-zero.
             TvShowsServiceApi(c).GetShowsNextupAsync(std::string("u1"), 0, 10, std::string("Overview,Path"),
                                                      std::string("s 1"), std::nullopt, true, 1,
                                                      std::string("Primary,Thumb"), false);
         },
         "GET",
         "/emby/Shows/NextUp?UserId=u1&StartIndex=0&Limit=10&Fields=Overview%2CPath&SeriesId=s%201&EnableImages=True"
         "&ImageTypeLimit=1&EnableImageTypes=Primary%2CThumb&EnableUserData=False"},
        {"item", [](auto c) { UserLibraryServiceApi(c).GetUsersByUseridItemsByIdAsync(std::string("u1"), std::string("i1")); },
         "GET", "/emby/Users/u1/Items/i1"},
        {"additional parts",
         [](auto c) {
             // Arguments follow the method's own order, with the item id third, although it ends
             // up in the path and the user id in the query.
             UserLibraryServiceApi(c).GetVideosByIdAdditionalpartsAsync(std::string("u1"), std::nullopt, std::string("i1"),
                                                                        std::nullopt, std::nullopt, std::nullopt, true);
         },
         "GET", "/emby/Videos/i1/AdditionalParts?UserId=u1&EnableUserData=True"},
        {"views", [](auto c) { UserViewsServiceApi(c).GetUsersByUseridViewsAsync(std::string("u1"), false); }, "GET",
         "/emby/Users/u1/Views?IncludeExternalContent=False"},
        {"played",
         [](auto c) {
             // The date is the middle argument but becomes the query key DatePlayed; the ids on
             // either side of it fill the path.
             PlaystateServiceApi(c).PostUsersByUseridPlayeditemsByIdAsync(std::string("u1"), std::string("20240506"),
                                                                         std::string("i1"));
         },
         "POST", "/emby/Users/u1/PlayedItems/i1?DatePlayed=20240506"},
        {"unplayed",
         [](auto c) { PlaystateServiceApi(c).DeleteUsersByUseridPlayeditemsByIdAsync(std::string("u1"), std::string("i1")); },
         "DELETE", "/emby/Users/u1/PlayedItems/i1"},
        {"favourite",
         [](auto c) { UserLibraryServiceApi(c).PostUsersByUseridFavoriteitemsByIdAsync(std::string("u1"), std::string("i1")); },
         "POST", "/emby/Users/u1/FavoriteItems/i1"},
        {"unfavourite",
         [](auto c) {
             // Removal here is a POST to a path ending in /Delete. The unplayed operation above
             // uses the DELETE method on the same path as its counterpart instead.
             UserLibraryServiceApi(c).PostUsersByUseridFavoriteitemsByIdDeleteAsync(std::string("u1"), std::string("i1"));
         },
         "POST", "/emby/Users/u1/FavoriteItems/i1/Delete"},
        {"hide from resume",
         [](auto c) {
             // Hide is a required argument, so false must appear in the query as Hide=False and
             // not be left out.
             UserLibraryServiceApi(c).PostUsersByUseridItemsByIdHidefromresumeAsync(std::string("u1"), std::string("i1"),
                                                                                     false);
         },
         "POST", "/emby/Users/u1/Items/i1/HideFromResume?Hide=False"},
        {"user", [](auto c) { UserServiceApi(c).GetUsersByIdAsync(std::string("u1")); }, "GET", "/emby/Users/u1"},
        {"system info", [](auto c) { SystemServiceApi(c).GetSystemInfoAsync(); }, "GET", "/emby/System/Info"},
        {"ping", [](auto c) { SystemServiceApi(c).GetSystemPingAsync(); }, "GET", "/emby/System/Ping"},
    };
    // Each reply has to fit the type its operation reads, or the call would throw although the
    // request was right.
    server.OnJson("GET", "/emby/Items/Counts", R"({"MovieCount":3,"SeriesCount":1})");
    server.OnJson("GET", "/emby/Shows/NextUp", kPage);
    server.OnJson("GET", "/emby/Users/u1/Items/i1", R"({"Name":"A","Id":"i1"})");
    server.OnJson("GET", "/emby/Videos/i1/AdditionalParts", kPage);
    server.OnJson("GET", "/emby/Users/u1/Views", kPage);
    for (const char* path : {"/emby/Users/u1/PlayedItems/i1", "/emby/Users/u1/FavoriteItems/i1",
                             "/emby/Users/u1/FavoriteItems/i1/Delete", "/emby/Users/u1/Items/i1/HideFromResume"})
        server.OnJson("POST", path, kUserData);
    // Replies are registered by method and path together, so this one stands beside the POST reply
    // for the same path.
    server.OnJson("DELETE", "/emby/Users/u1/PlayedItems/i1", kUserData);
    server.OnJson("GET", "/emby/Users/u1", R"({"Name":"ann","Id":"u1","PrimaryImageTag":"t"})");
    server.OnJson("GET", "/emby/System/Info", R"({"ServerName":"home"})");
    // Ping gets along with an empty 204 answer, unlike the operations that have to build a record
    // from the body.
    server.OnJson("GET", "/emby/System/Ping", "", 204);
    for (const auto& c : cases) {
        // If a call throws before it sends, Last still shows the request of the row before. The
        // name in each message tells which row is meant.
        EXPECT_NO_THROW(c.Call(client)) << c.Name;
        auto sent = server.Last();
        EXPECT_EQ(sent.Method, c.Method) << c.Name;
        EXPECT_EQ(sent.Target, c.Target) << c.Name;
        // rfind with start position 0 can match at the very beginning only, so a result of 0 means
        // that the header starts with this text.
        EXPECT_EQ(sent.Header("X-Emby-Authorization").rfind("MediaBrowser Token=\"tok\"", 0), 0u) << c.Name;
    }
}

TEST_F(Services, IdsFromTheServerStayInTheirPathSegment) {
    struct Case {
        std::string Id, Target;  // target empty: refused before sending
    };
    // A slash in an id becomes %2F and can't open a new path segment, and ? and # can't end the
    // path. A percent sign is encoded as well: "100%2e%2e" goes out as "100%252e%252e", which
    // decodes once to the id as given. The ids "." and ".." are refused because URL rules treat
    // them as path steps even when their dots are encoded; "..." has no such meaning and passes.
    const std::vector<Case> cases = {
        {"1f0c-4a2e-9b", "/emby/Users/u1/Items/1f0c-4a2e-9b"},
        {"../../Users/x?api_key=", "/emby/Users/u1/Items/..%2F..%2FUsers%2Fx%3Fapi_key%3D"},
        {"a/b", "/emby/Users/u1/Items/a%2Fb"},
        {"a?b#c", "/emby/Users/u1/Items/a%3Fb%23c"},
        {"100%2e%2e", "/emby/Users/u1/Items/100%252e%252e"},
        {"my film", "/emby/Users/u1/Items/my%20film"},
        {"电影", "/emby/Users/u1/Items/%E7%94%B5%E5%BD%B1"},
        {"...", "/emby/Users/u1/Items/..."},
        {".", ""},
        {"..", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Id);
        // Taken before the call so that both outcomes can be told from the log: a refused id adds
        // no request, an accepted one adds exactly one.
        const auto before = server.Requests().size();
        if (c.Target.empty()) {
            // The refusal is std::invalid_argument, a different type from the ApiException used
            // for an argument that is missing altogether.
            EXPECT_THROW(UserLibraryServiceApi(client).GetUsersByUseridItemsByIdAsync(std::string("u1"), c.Id),
                         std::invalid_argument);
            EXPECT_EQ(server.Requests().size(), before);
            continue;
        }
        // No reply is registered for these paths, so an ApiException is expected after the request
        // was recorded and is ignored. Any other exception leaves the test and fails it.
        try {
            UserLibraryServiceApi(client).GetUsersByUseridItemsByIdAsync(std::string("u1"), c.Id);
        } catch (const ApiException&) {  // the fake server knows none of them
        }
        // Must hold before Last is looked at; otherwise the target compared could be that of an
        // earlier id.
        ASSERT_EQ(server.Requests().size(), before + 1);
        EXPECT_EQ(server.Last().Target, c.Target);
    }
    // The user id from the sign-in answer is held to the same rule.
    EXPECT_THROW(UserViewsServiceApi(client).GetUsersByUseridViewsAsync(std::string(".."), false),
                 std::invalid_argument);
}

TEST_F(Services, TypedResultsAreRead) {
    server.OnJson("POST", "/emby/Users/u1/FavoriteItems/i1", kUserData);
    auto data = UserLibraryServiceApi(client).PostUsersByUseridFavoriteitemsByIdAsync(std::string("u1"), std::string("i1"));
    ASSERT_TRUE(data);
    // Comparing the optional with true fails for an unset value as well as for false.
    EXPECT_EQ(data->IsFavorite, true);
    server.OnJson("GET", "/emby/Items/Counts", R"({"MovieCount":3,"SeriesCount":1})");
    // Both arguments are optional for this operation. Leaving them out gives a target without a
    // query, as checked below.
    auto counts = LibraryServiceApi(client).GetItemsCountsAsync(std::nullopt, std::nullopt);
    EXPECT_EQ(counts->MovieCount, 3);
    EXPECT_EQ(server.Last().Target, "/emby/Items/Counts");
    // A 204 without a body cannot be read as user data.
    server.OnJson("POST", "/emby/Users/u1/PlayedItems/i1", "", 204);
    // Status 204 counts as success, so the failure comes from parsing the empty body and surfaces
    // as a JsonError, not as an ApiException.
    EXPECT_THROW(PlaystateServiceApi(client).PostUsersByUseridPlayeditemsByIdAsync(std::string("u1"), std::nullopt,
                                                                                   std::string("i1")),
                 rz::json::JsonError);
}

// Servers add enumeration members between versions: a name this client does not know reads as 0 (no
// member) and the rest of the reply is kept, in lists, in an item and in its media sources and streams.
TEST_F(Services, UnknownEnumerationNamesInRepliesReadAsUnknownValues) {
    // In this raw string \n is a JSON escape, so the second item's name reaches the reader with a
    // line break on either side and must still be recognised.
    server.OnJson("GET", "/emby/Users/u1/Items", R"({"Items":[
        {"Name":"A","Id":"1","Type":"Movie","Video3DFormat":"HalfSideBySide3DPlus"},
        {"Name":"B","Id":"2","Type":"Movie","Video3DFormat":"\nFullTopAndBottom\n"}],"TotalRecordCount":2})");
    ItemQuery query;
    auto page = ItemsServiceApi(client).GetUsersByUseridItemsAsync(query, std::string("u1"));
    ASSERT_TRUE(page && page->Items);
    ASSERT_EQ(page->Items->size(), 2u);
    EXPECT_EQ((*page->Items)[0]->Name, "A");
    // The name begins with the known HalfSideBySide but goes on, so it doesn't match and reads as
    // 0. A match on the beginning alone would give a wrong format here.
    EXPECT_EQ(static_cast<int>((*page->Items)[0]->Video3DFormat), 0);
    EXPECT_EQ((*page->Items)[1]->Video3DFormat, Video3DFormat::FullTopAndBottom);
    EXPECT_EQ(page->TotalRecordCount, 2);

    server.OnJson("GET", "/emby/Users/u1/Items/i1", R"({"Name":"C","Id":"i1","MediaSources":[{"Id":"s1",
        "MediaStreams":[{"Index":0,"Type":"Subtitle","SubtitleLocationType":"CloudSide","Codec":"srt"},
                        {"Index":1,"Type":"Lyrics","Codec":"lrc"}]}]})");
    auto item = UserLibraryServiceApi(client).GetUsersByUseridItemsByIdAsync(std::string("u1"), std::string("i1"));
    // Checks each optional and pointer on the way down, since the next line dereferences them all.
    ASSERT_TRUE(item && item->MediaSources && (*item->MediaSources)[0]);
    const auto& streams = *(*item->MediaSources)[0]->MediaStreams;
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0]->Type, MediaStreamType::Subtitle);
    EXPECT_EQ(static_cast<int>(streams[0]->SubtitleLocationType), 0);
    // Codec comes after the unknown SubtitleLocationType in the text, which shows that reading
    // went on within the same object.
    EXPECT_EQ(streams[0]->Codec, "srt");
    EXPECT_EQ(static_cast<int>(streams[1]->Type), 0);
    EXPECT_EQ(streams[1]->Index, 1);

    // Other faults still fail the reply.
    server.OnJson("GET", "/emby/Users/u1/Items/i2", R"({"Name":"D","Video3DFormat":true})");
    EXPECT_THROW(UserLibraryServiceApi(client).GetUsersByUseridItemsByIdAsync(std::string("u1"), std::string("i2")),
                 rz::json::JsonError);
}

TEST_F(Services, LatestItemsAreAPlainList) {
    // The reply is an array at its root, without the Items and TotalRecordCount wrapper of the
    // other lists.
    server.OnJson("GET", "/emby/Users/u1/Items/Latest", R"([{"Name":"New","Id":"n1","Type":"Movie"},{"Name":"Older","Id":"n2"}])");
    ItemQuery query;
    query.ParentId = "v1";
    query.Limit = 2;
    auto items = UserLibraryServiceApi(client).GetUsersByUseridItemsLatestAsync(std::string("u1"), query);
    ASSERT_TRUE(items);
    ASSERT_EQ(items->size(), 2u);
    // Entries are the records themselves here, reached with a dot, whereas the entries of a page
    // are reached through pointers.
    EXPECT_EQ((*items)[0].Id, "n1");
    EXPECT_EQ((*items)[1].Name, "Older");
    // ParentId was set first, but Limit comes first in the key list and so in the target.
    EXPECT_EQ(server.Last().Target, "/emby/Users/u1/Items/Latest?Limit=2&ParentId=v1");
    // The user id is part of the path, so the call can't be made without it and is refused.
    EXPECT_THROW(UserLibraryServiceApi(client).GetUsersByUseridItemsLatestAsync(std::nullopt, query), ApiException);
}

struct RefusalCase {
    // Calls one operation with a required argument missing.
    std::function<void(const std::shared_ptr<ApiClient>&)> Call;
    // The full message expected. It names the parameter and the service method, the latter without
    // the Async ending.
    const char* Text;
};

TEST_F(Services, MissingRequiredArgumentsAreRefusedBeforeSending) {
    // Where two required arguments are missing, as in the DELETE row, the message names the user
    // id. The web variant of playback information reports the plain operation's name, without
    // ByWeb.
    const std::vector<RefusalCase> cases = {
        {[](auto c) { ItemsServiceApi(c).GetUsersByUseridItemsAsync({}, std::nullopt); },
         "Missing required parameter 'userId' when calling ItemsServiceApi->GetUsersByUseridItems"},
        {[](auto c) {
             // The user and item ids are given, so the check gets past them and must name 'hide'.
             // An unset flag is refused, while false is a valid value.
             UserLibraryServiceApi(c).PostUsersByUseridItemsByIdHidefromresumeAsync(std::string("u"), std::string("i"),
                                                                                     std::nullopt);
         },
         "Missing required parameter 'hide' when calling UserLibraryServiceApi->PostUsersByUseridItemsByIdHidefromresume"},
        {[](auto c) { UserViewsServiceApi(c).GetUsersByUseridViewsAsync(std::string("u"), std::nullopt); },
         "Missing required parameter 'includeExternalContent' when calling UserViewsServiceApi->GetUsersByUseridViews"},
        {[](auto c) { PlaystateServiceApi(c).DeleteUsersByUseridPlayeditemsByIdAsync(std::nullopt, std::nullopt); },
         "Missing required parameter 'userId' when calling PlaystateServiceApi->DeleteUsersByUseridPlayeditemsById"},
        {[](auto c) { MediaInfoServiceApi(c).PostItemsByIdPlaybackinfoByWebAsync({}, std::nullopt); },
         "Missing required parameter 'id' when calling MediaInfoServiceApi->PostItemsByIdPlaybackinfo"},
        {[](auto c) { TvShowsServiceApi(c).GetShowsByIdEpisodesAsync(std::nullopt, {}); },
         "Missing required parameter 'id' when calling TvShowsServiceApi->GetShowsByIdEpisodes"},
    };
    for (const auto& c : cases) {
        try {
            c.Call(client);
            ADD_FAILURE() << "not refused: " << c.Text;
        } catch (const ApiException& e) {
            // Nothing was sent, so there is no HTTP status and no reply body: the code is 0 and
            // the content is empty.
            EXPECT_EQ(e.ErrorCode(), 0);
            EXPECT_EQ(e.ErrorMessage(), c.Text);
            EXPECT_FALSE(e.ErrorContent());
        }
    }
    // Holds for the whole table at once, because this test registers no replies and the fixture's
    // log began empty.
    EXPECT_TRUE(server.Requests().empty());
}

PlaybackInfoRequest ServicePlaybackRequest() {
    // Built anew on each call, so a test can send one copy and work out the expected body from
    // another with equal contents.
    PlaybackInfoRequest request;
    request.Id = "i1";
    request.UserId = "u1";
    // The profile is absent until it is created here; setting the bitrate before this would access
    // a value that doesn't exist.
    request.DeviceProfile.emplace();
    request.DeviceProfile->MaxStreamingBitrate = 200000000;
    return request;
}

TEST_F(Services, PlaybackInformationInBothForms) {
    // Registered by path without a query, so this one reply answers both forms, including the
    // second one with its long query.
    server.OnJson("POST", "/emby/Items/i1/PlaybackInfo",
                  R"({"MediaSources":[{"Id":"ms1","Protocol":"Http","MediaStreams":[{"Type":"Audio","Index":1}]}],)"
                  R"("PlaySessionId":"ps1"})");
    MediaInfoServiceApi api(client);
    auto plain = api.PostItemsByIdPlaybackinfoAsync(ServicePlaybackRequest(), std::string("i1"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->PlaySessionId, "ps1");
    EXPECT_EQ((*plain->MediaSources)[0]->Protocol, MediaProtocol::Http);
    auto sent = server.Last();
    EXPECT_EQ(sent.Target, "/emby/Items/i1/PlaybackInfo");
    // The body must be exactly what the wire contract writes for an equal request, down to spacing
    // and member order.
    EXPECT_EQ(sent.Body, rz::json::Write(ServicePlaybackRequest(), rz::json::EmbyContract));
    EXPECT_EQ(sent.Header("Content-Type"), "application/json; charset=utf-8");

    // Same path and same request as before; this variant differs by the query it adds.
    auto web = api.PostItemsByIdPlaybackinfoByWebAsync(ServicePlaybackRequest(), std::string("i1"));
    ASSERT_TRUE(web);
    sent = server.Last();
    // The value here is a lowercase false, unlike the capitalised booleans of the typed queries.
    // The sign-in details follow as query keys, taken from the authenticator the client shares.
    EXPECT_EQ(sent.Target, "/emby/Items/i1/PlaybackInfo?IsPlayback=false&" + auth->GetAuthQueryString());
    EXPECT_NE(sent.Target.find("&X-Emby-Token=tok"), std::string::npos);
    // The token travels in the header as well, so the query string is an addition and not a
    // replacement.
    EXPECT_EQ(sent.Header("X-Emby-Authorization").rfind("MediaBrowser Token=\"tok\"", 0), 0u);
}

TEST_F(Services, SessionReportsPostTheirBodiesAndIgnoreTheAnswer) {
    // Empty 204 answers are enough here, because the reports return the response itself and read
    // no record from its body.
    for (const char* path : {"/emby/Sessions/Playing", "/emby/Sessions/Playing/Progress", "/emby/Sessions/Playing/Stopped"})
        server.OnJson("POST", path, "", 204);
    PlaystateServiceApi api(client);
    PlaybackStartInfo start;
    start.ItemId = "i1";
    start.PlayMethod = PlayMethod::DirectStream;
    // The caller sees the plain response, so it can check the status even though there is nothing
    // to parse.
    EXPECT_EQ(api.PostSessionsPlayingAsync(start).StatusCode, 204);
    EXPECT_EQ(server.Last().Target, "/emby/Sessions/Playing");
    EXPECT_EQ(server.Last().Body, rz::json::Write(start, rz::json::EmbyContract));

    PlaybackProgressInfo progress;
    progress.EventName = ProgressEvent::TimeUpdate;
    progress.PositionTicks = 50000000;
    api.PostSessionsPlayingProgressAsync(progress);
    EXPECT_EQ(server.Last().Target, "/emby/Sessions/Playing/Progress");
    // The wire contract writes enumerations by name, which is what sets this body apart from the
    // program's own form with its numbers.
    EXPECT_NE(server.Last().Body.find("\"EventName\": \"TimeUpdate\""), std::string::npos);

    PlaybackStopInfo stop;
    stop.PositionTicks = 60000000;
    api.PostSessionsPlayingStoppedAsync(stop);
    EXPECT_EQ(server.Last().Target, "/emby/Sessions/Playing/Stopped");
    // One member was set and one is written: the wire contract leaves out unset members instead of
    // writing them as null.
    EXPECT_EQ(server.Last().Body, "{\r\n  \"PositionTicks\": 60000000\r\n}");
}

TEST_F(Services, CancelledCallsStop) {
    // A valid reply is registered, so a missing answer can't be the reason why the call fails.
    server.OnJson("GET", "/emby/System/Info", R"({"ServerName":"home"})");
    rz::core::CancelSource source;
    // Cancelled before the call starts, so the token is already set when it is handed over. The
    // call must then throw OperationCanceled and not return the registered answer.
    source.Cancel();
    EXPECT_THROW(SystemServiceApi(client).GetSystemInfoAsync(source.Token()), rz::core::OperationCanceled);
}

}  // namespace
