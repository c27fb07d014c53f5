// The detail page's Trakt sync against a fake Trakt server on 127.0.0.1.
#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

#include "FakeTraktServer.h"
#include "app/common/SettingsToolkit.h"
#include "app/library/detail/trakt/DetailTraktSync.h"
#include "support/TempHome.h"

namespace rz::app::test {
namespace {

using trakt::test::FakeTraktServer;
using trakt::test::MemoryTokenStore;
using Item = DetailTraktSync::Item;

// Runs the sync against canned HTTP replies and judges it by what it sends: which requests, in
// what order, and the exact body of the history post. A test fills `item`, registers replies on
// the fake server, drives `InitializeAsync` to its end with `QCoro::waitFor`, then reads the
// recorded requests. The sync fetches its item through a callback, so assigning `item` has to come
// before the run that should see it. Replies must be registered before that run too, and recorded
// requests add up over a whole test.
const auto kPlayed = json::DateTimeOffset::FromParts(2024, 3, 9, 21, 30, 0, 0, 60);  // 20:30 UTC
// Compared with the raw request text, so it spells out the wire form: UTC, seven fractional
// digits, and the plus sign as a JSON escape. The doubled backslash keeps that escape as six
// literal characters.
const char* kPlayedText = "2024-03-09T20:30:00.0000000\\u002B00:00";
// The fixed clock of the fixture in the same wire form, expected for a played episode that has no
// last-played date.
const char* kNowText = "2030-01-01T00:00:00.0000000\\u002B00:00";

class DetailTraktSyncTest : public ::testing::Test {
protected:
    DetailTraktSyncTest() {
        // The slug ends up in the history paths, which is why the replies are registered under
        // /users/sean-k.
        SettingsToolkit::WriteLocalSetting(SettingNames::TraktUserSlug, "sean-k");
        tokens->Save({"access-1", "refresh-1", 4'000'000'000});
        // Must be the same access token as the one saved above, or the server would not see the
        // token it requires.
        server.RequireToken("access-1");
        service = std::make_shared<trakt::TraktService>(
            [this] { return trakt::TraktSettings{server.Url(), "cid", "csecret", "", {}}; }, tokens);
        // Returns a copy of `item` as it is at the time of the call, so a test can swap the item
        // without building a new sync.
        sync = std::make_unique<DetailTraktSync>(service, [this] { return item; });
        // Without a fixed clock the body for the undated episode would differ from run to run.
        sync->Now = [] { return json::DateTimeOffset::FromParts(2030, 1, 1); };
    }
    static Item Movie(std::vector<std::pair<std::string, std::string>> ids, bool played) {
        Item movie;
        movie.IsMovie = true;
        movie.ProviderIds = std::move(ids);
        movie.IsPlayed = played;
        // Set even for an unplayed movie, so a test with `played` false shows that the flag
        // decides, not the presence of a date.
        movie.LastPlayed = kPlayed;
        return movie;
    }
    // A series with season 1 selected: episodes 1 (played), 2 (played, already on Trakt), 3 (not
    // played), 7 (played, unknown to Trakt), 4 (played, never played before: no date).
    static Item Series(std::vector<std::pair<std::string, std::string>> ids) {
        Item series;
        series.ProviderIds = std::move(ids);
        DetailTraktSync::Season season{"season-1", 1, {}};
        // Episode 7 stands before episode 4 on purpose: ids have to be paired by episode number.
        // Pairing by position would hand Trakt's fourth id, 904, to e7 instead of e4.
        season.Episodes = {{"e1", 1, true, kPlayed}, {"e2", 2, true, kPlayed}, {"e3", 3, false, std::nullopt},
                           {"e7", 7, true, kPlayed}, {"e4", 4, true, std::nullopt}};
        series.SelectedSeason = season;
        return series;
    }
    // `showId` is whatever the sync puts in the path: an IMDb id used directly, or the Trakt id
    // found by a search. The season id 3051 from the info reply then forms the history path, so
    // the two must agree.
    void ServeSeason(const std::string& showId) {
        server.Json("GET", "/shows/" + showId + "/seasons/1/info", R"({"number":1,"ids":{"trakt":3051,"tvdb":30272}})");
        server.Json("GET", "/shows/" + showId + "/seasons/1",
                    R"([{"season":1,"number":1,"ids":{"trakt":901}},{"season":1,"number":2,"ids":{"trakt":902}},)"
                    R"({"season":1,"number":3,"ids":{"trakt":903}},{"season":1,"number":4,"ids":{"trakt":904}}])");
        // Holds episode 902 alone, so e2 is the played episode that must not be added again. The
        // reply stays the same after a post, so a later sync finds the same episodes missing.
        server.Json("GET", "/users/sean-k/history/seasons/3051?page=1&limit=100",
                    R"([{"id":5,"watched_at":"2024-01-01T00:00:00Z","episode":{"ids":{"trakt":902}}}])");
        server.Json("POST", "/sync/history", R"({"added":{}})", 201);
    }
    // Covers all posts since the test began; a test with several runs has to allow for the earlier
    // ones.
    std::vector<std::string> Posted() {
        std::vector<std::string> bodies;
        for (const auto& r : server.RequestsTo("POST", "/sync/history")) bodies.push_back(r.Body);
        return bodies;
    }

    rz::test::TempHome home;
    FakeTraktServer server;
    std::shared_ptr<MemoryTokenStore> tokens = std::make_shared<MemoryTokenStore>();
    std::shared_ptr<trakt::TraktService> service;
    Item item;
    std::unique_ptr<DetailTraktSync> sync;
};

TEST_F(DetailTraktSyncTest, WithoutASignInNothingIsAsked) {
    tokens->Clear();
    // Played and with a usable id, so the missing token is the one thing that can stop the
    // requests.
    item = Movie({{"Imdb", "tt0111161"}}, true);
    QCoro::waitFor(sync->InitializeAsync());
    EXPECT_FALSE(sync->IsTraktAvailable());
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(DetailTraktSyncTest, APlayedMovieMissingFromTheHistoryIsAddedWithItsLastPlay) {
    // Tmdb comes first and the other key is in capitals, yet the search must go by IMDb: the order
    // of the ids does not matter, nor does the case of the key.
    item = Movie({{"Tmdb", "278"}, {"IMDB", "tt0111161"}}, true);
    server.Json("GET", "/search/imdb/tt0111161?type=movie",
                R"([{"type":"movie","score":1,"movie":{"title":"M","ids":{"trakt":481,"imdb":"tt0111161"}}}])");
    server.Json("GET", "/users/sean-k/history/movies/481?page=1&limit=100", "[]");
    server.Json("POST", "/sync/history", R"({"added":{"movies":1}})", 201);

    QCoro::waitFor(sync->InitializeAsync());
    EXPECT_TRUE(sync->IsTraktAvailable());
    EXPECT_EQ(server.Targets(),
              (std::vector<std::string>{"GET /search/imdb/tt0111161?type=movie",
                                        "GET /users/sean-k/history/movies/481?page=1&limit=100", "POST /sync/history"}));
    ASSERT_EQ(Posted().size(), 1u);
    // The ids object is sent back as the search returned it, both entries included, while title
    // and score are left out. Line ends and indentation are part of the comparison.
    EXPECT_EQ(Posted()[0], std::string("{\r\n  \"movies\": [\r\n    {\r\n      \"ids\": {\r\n        \"trakt\": 481,\r\n"
                                       "        \"imdb\": \"tt0111161\"\r\n      },\r\n      \"watched_at\": \"") +
                               kPlayedText + "\"\r\n    }\r\n  ]\r\n}");
}

TEST_F(DetailTraktSyncTest, AMovieIsAddedOnlyWhenPlayedAndNotOnTraktYet) {
    struct Case {
        const char* name;
        bool played;
        const char* history;
        std::size_t posts;
    } cases[] = {
        {"played, already on Trakt", true, R"([{"id":1,"watched_at":"2024-01-01T00:00:00Z","movie":{"ids":{"trakt":481}}}])", 0},
        {"not played", false, "[]", 0},
        {"played, not on Trakt", true, "[]", 1},
    };
    server.Json("GET", "/search/tmdb/278?type=movie", R"([{"movie":{"ids":{"trakt":481}}}])");
    server.Json("POST", "/sync/history", "{}", 201);
    std::size_t before = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        item = Movie({{"tmdb", "278"}}, c.played);
        // Registered anew for each case under the same target, so the latest reply has to win.
        server.Json("GET", "/users/sean-k/history/movies/481?page=1&limit=100", c.history);
        sync->Reset();
        QCoro::waitFor(sync->InitializeAsync());
        EXPECT_TRUE(sync->IsTraktAvailable());
        // Posts accumulate over the loop, so the count from the earlier cases is subtracted; the
        // running total goes 0, 0, 1.
        EXPECT_EQ(Posted().size() - before, c.posts);
        before = Posted().size();
    }
}

TEST_F(DetailTraktSyncTest, AMovieWithoutAnImdbOrTmdbIdIsNotAvailableAndTheNextItemStillRuns) {
    server.Json("GET", "/search/tmdb/278?type=movie", R"([{"movie":{"ids":{"trakt":481}}}])");
    server.Json("GET", "/users/sean-k/history/movies/481?page=1&limit=100", "[]");
    server.Json("POST", "/sync/history", "{}", 201);
    // The second set has a usable tmdb id next to an empty imdb one and still fails: there is no
    // fallback to the next id once the imdb key is found.
    for (auto ids : {std::vector<std::pair<std::string, std::string>>{{"Tvdb", "1"}},
                     std::vector<std::pair<std::string, std::string>>{{"imdb", ""}, {"tmdb", "278"}}}) {
        item = Movie(ids, true);
        QCoro::waitFor(sync->InitializeAsync());
        EXPECT_FALSE(sync->IsTraktAvailable());
        EXPECT_TRUE(server.Requests().empty()) << "an empty imdb id counts as present";
    }
    sync->Reset();
    item = Movie({{"tmdb", "278"}}, true);
    QCoro::waitFor(sync->InitializeAsync());
    EXPECT_TRUE(sync->IsTraktAvailable());
    EXPECT_EQ(Posted().size(), 1u);
}

TEST_F(DetailTraktSyncTest, ASeasonGetsItsEpisodeIdsAndThePlayedOnesMissingOnTraktAreAdded) {
    item = Series({{"Imdb", "tt0903747"}});
    ServeSeason("tt0903747");

    QCoro::waitFor(sync->InitializeAsync());
    EXPECT_TRUE(sync->IsTraktAvailable());
    // An assertion that stops the test, because the next check dereferences the pointer.
    ASSERT_TRUE(sync->EpisodeTraktIds("e1"));
    EXPECT_EQ(sync->EpisodeTraktIds("e1")->Find("trakt")->value_or(""), "901");
    EXPECT_EQ(sync->EpisodeTraktIds("e7"), nullptr) << "Trakt lists no episode 7";
    EXPECT_EQ(server.Targets(), (std::vector<std::string>{"GET /shows/tt0903747/seasons/1/info",
                                                          "GET /shows/tt0903747/seasons/1",
                                                          "GET /users/sean-k/history/seasons/3051?page=1&limit=100",
                                                          "POST /sync/history"}));
    ASSERT_EQ(Posted().size(), 1u);
    const auto body = Posted()[0];
    // Two of five episodes remain: e2 is in the history, e3 is not played and e7 has no Trakt id.
    // e1 goes out with its own date, e4 with the current time.
    EXPECT_EQ(body, std::string("{\r\n  \"episodes\": [\r\n    {\r\n      \"ids\": {\r\n        \"trakt\": 901\r\n      },\r\n"
                                "      \"watched_at\": \"") +
                        kPlayedText +
                        "\"\r\n    },\r\n    {\r\n      \"ids\": {\r\n        \"trakt\": 904\r\n      },\r\n"
                        "      \"watched_at\": \"" +
                        kNowText + "\"\r\n    }\r\n  ]\r\n}");

    // The season chosen again: its Trakt data is known, only the history is read.
    QCoro::waitFor(sync->InitializeAsync());
    EXPECT_EQ(server.RequestsTo("GET", "/shows/tt0903747/seasons/1/info").size(), 1u);
    // The path is given without its query and still has to match both requests, which carry page
    // and limit.
    EXPECT_EQ(server.RequestsTo("GET", "/users/sean-k/history/seasons/3051").size(), 2u);
}

TEST_F(DetailTraktSyncTest, AShowKnownByItsTvdbIdIsLookedUpFirst) {
    item = Series({{"Tvdb", "81189"}});
    server.Json("GET", "/search/tvdb/81189?type=show", R"([{"show":{"ids":{"trakt":1388,"tvdb":81189}}}])");
    ServeSeason("1388");
    QCoro::waitFor(sync->InitializeAsync());
    EXPECT_TRUE(sync->IsTraktAvailable());
    // The search supplies Trakt id 1388, and the season replies are registered under that id, so
    // the post below proves it was used.
    EXPECT_EQ(server.Requests().front().Target, "/search/tvdb/81189?type=show");
    EXPECT_EQ(Posted().size(), 1u);

    // A first result of another show is not taken.
    DetailTraktSync other(service, [] { return Series({{"tvdb", "5"}}); });
    // Asked for tvdb 5, answered with a show whose tvdb id is 6. Its Trakt id 1 must not reach a
    // season request.
    server.Json("GET", "/search/tvdb/5?type=show", R"([{"show":{"ids":{"trakt":1,"tvdb":6}}}])");
    QCoro::waitFor(other.InitializeAsync());
    EXPECT_FALSE(other.IsTraktAvailable());
    EXPECT_TRUE(server.RequestsTo("GET", "/shows/1/seasons/1/info").empty());
}

TEST_F(DetailTraktSyncTest, OfTwoSyncsStartedBackToBackOnlyTheSecondAdds) {
    item = Series({{"imdb", "tt0903747"}});
    ServeSeason("tt0903747");
    QCoro::waitFor(sync->InitializeAsync());
    ASSERT_EQ(Posted().size(), 1u);

    // A QCoro task runs at once up to its first suspension, so the second sync starts while the
    // first still waits for a reply. Both are awaited before counting: one post from the
    // initialisation plus one from the second sync makes 2, where two independent syncs would give
    // 3.
    auto first = sync->SyncAsync();
    auto second = sync->SyncAsync();
    QCoro::waitFor(std::move(first));
    QCoro::waitFor(std::move(second));
    EXPECT_EQ(Posted().size(), 2u) << "one more entry list, from the second sync";
}

TEST_F(DetailTraktSyncTest, FailuresAreLoggedAndLeaveTheStateAsItWas) {
    item = Series({{"imdb", "tt0903747"}});
    ServeSeason("tt0903747");
    // Has to follow `ServeSeason`, whose good reply for the same target it replaces. Availability
    // still becomes true because the season's ids are loaded before the history is read.
    server.Json("GET", "/users/sean-k/history/seasons/3051?page=1&limit=100", "", 500);
    QCoro::waitFor(sync->InitializeAsync());
    EXPECT_TRUE(sync->IsTraktAvailable());
    EXPECT_TRUE(Posted().empty()) << "nothing added without the history";

    // The season's info fails: nothing is known of the season and availability is unchanged.
    DetailTraktSync other(service, [] {
        auto series = Series({{"imdb", "tt1"}});
        series.SelectedSeason->Id = "season-x";
        return series;
    });
    // Valid JSON with a success status but no season in it, so the failure lies in the content
    // rather than in the transport.
    server.Json("GET", "/shows/tt1/seasons/1/info", "null");
    QCoro::waitFor(other.InitializeAsync());
    EXPECT_FALSE(other.IsTraktAvailable());
    EXPECT_FALSE(other.HasSeasonData("season-x"));
    QCoro::waitFor(other.InitializeAsync());
    // Unlike a season that loaded, a failed one is not remembered, so the second run asks for the
    // info again.
    EXPECT_EQ(server.RequestsTo("GET", "/shows/tt1/seasons/1/info").size(), 2u) << "a later initialisation tries again";
}

TEST_F(DetailTraktSyncTest, AResetForgetsTheMovieSoASyncAsksNothing) {
    item = Movie({{"imdb", "tt0111161"}}, true);
    server.Json("GET", "/search/imdb/tt0111161?type=movie", R"([{"movie":{"ids":{"trakt":481}}}])");
    server.Json("GET", "/users/sean-k/history/movies/481?page=1&limit=100", "[]");
    server.Json("POST", "/sync/history", "{}", 201);
    QCoro::waitFor(sync->InitializeAsync());
    const auto asked = server.Requests().size();
    sync->Reset();
    EXPECT_TRUE(sync->IsTraktAvailable()) << "a reset leaves availability";
    // The callback still returns the movie, but a sync works from what the initialisation found
    // and does not look the movie up itself. The request count therefore stays at `asked`.
    QCoro::waitFor(sync->SyncAsync());
    EXPECT_EQ(server.Requests().size(), asked);
}

}  // namespace
}  // namespace rz::app::test
