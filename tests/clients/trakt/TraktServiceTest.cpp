/*
 * Runs the Trakt client against a fake HTTP server and checks both sides of an exchange: what the
 * service returns, throws or stores, and which requests reached the server. The tests that talk to
 * the server build a fresh Harness, script replies by method and target, put a token pair in the
 * in-memory store where a sign-in is needed, and then call the service. The service reads its
 * tokens from that store and its time from the harness clock, so a test sets up an expiry relative
 * to kNow and reads back what a refresh or sign-out left. The last test needs no server and checks
 * two text helpers.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <sstream>

#include "FakeTraktServer.h"
#include "clients/trakt/TraktService.h"

namespace rz::trakt::test {
namespace {

// The clock stands still at this second. Expiries are written as offsets from it, so no result
// depends on when the tests run.
constexpr std::int64_t kNow = 1'700'000'000;

// Serves as the answer both to an approved device poll and to a refresh. Its lifetime of 7776000
// seconds is 90 days, so a token taken from it is not due again at the next call.
const char* kTokenAnswer =
    R"({"access_token":"new-access","token_type":"bearer","expires_in":7776000,"refresh_token":"new-refresh",)"
    R"("scope":"public","created_at":1700000100})";

// Reads in binary mode because request bodies are compared byte by byte and contain \r\n, which
// text mode may change. A file that cannot be opened gives an empty string, so the comparison
// fails rather than the read.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(RZ_TRAKT_FIXTURES) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Member order matters: Service comes last because it is built from Tokens and from lambdas that
// read Server and Now, and it is destroyed before them. The lambdas capture this, so a Harness
// must stay where it was built; in a copy they would still read the first one.
struct Harness {
    FakeTraktServer Server;
    std::shared_ptr<MemoryTokenStore> Tokens = std::make_shared<MemoryTokenStore>();
    std::int64_t Now = kNow;
    // The base address ends in a slash while the expected targets start with a single one, so the
    // service must join the two without doubling it.
    TraktService Service{[this] { return TraktSettings{Server.Url() + "/", "cid", "csecret", "rz-test/1", {}}; },
                         Tokens, nullptr, [this] { return Now; }};

    // A sign-in valid for a day.
    void SignIn(std::string access = "access-1") {
        // Writing to the store is the whole sign-in and sends no request. The expiry is far enough
        // from kNow that the next call does not refresh first.
        Tokens->Save({access, "refresh-1", kNow + 86400});
        Server.RequireToken(access);
    }
};

// The poll turns these error statuses into results instead of throwing, so a caller can tell "ask
// again" (400, 429) from a code that is finished. Both 404 and 409 become Invalid.
TEST(TraktServiceTest, DeviceCodeSignInFollowsEachAnswerOfThePoll) {
    struct Case {
        const char* name;
        int status;
        TraktDevicePoll expected;
    } cases[] = {
        {"pending", 400, TraktDevicePoll::Pending}, {"slow down", 429, TraktDevicePoll::SlowDown},
        {"expired", 410, TraktDevicePoll::Expired}, {"denied", 418, TraktDevicePoll::Denied},
        {"unknown code", 404, TraktDevicePoll::Invalid}, {"code used", 409, TraktDevicePoll::Invalid},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.Server.Json("POST", "/oauth/device/token", "", c.status);
        EXPECT_EQ(h.Service.PollDeviceToken("dev-1"), c.expected);
        EXPECT_FALSE(h.Service.IsSignedIn()) << "nothing stored before approval";
    }
}

TEST(TraktServiceTest, DeviceCodeSignInStoresTheTokensWhenApproved) {
    Harness h;
    h.Server.Json("POST", "/oauth/device/code",
                  R"({"device_code":"dev-1","user_code":"ABCD1234","verification_url":"https://example.test/activate",)"
                  R"("expires_in":600,"interval":5})");
    // The replies are handed out in order, one to a poll, so the three polls below see 400, 429
    // and 200.
    h.Server.Script("POST", "/oauth/device/token", {{400, "", {}}, {429, "", {}}, {200, kTokenAnswer, {}}});

    auto code = h.Service.RequestDeviceCode();
    EXPECT_EQ(code.DeviceCode, "dev-1");
    EXPECT_EQ(code.UserCode, "ABCD1234");
    EXPECT_EQ(code.VerificationUrl, "https://example.test/activate");
    EXPECT_EQ(code.ExpiresIn, 600);
    EXPECT_EQ(code.Interval, 5);
    EXPECT_EQ(h.Service.PollDeviceToken(*code.DeviceCode), TraktDevicePoll::Pending);
    EXPECT_EQ(h.Service.PollDeviceToken(*code.DeviceCode), TraktDevicePoll::SlowDown);
    EXPECT_EQ(h.Service.PollDeviceToken(*code.DeviceCode), TraktDevicePoll::Approved);

    auto stored = h.Tokens->Load();
    EXPECT_EQ(stored.AccessToken, "new-access");
    EXPECT_EQ(stored.RefreshToken, "new-refresh");
    // The sum is 1707776100. Counting from the clock instead of created_at would give 1707776000,
    // so the 100 seconds between the two show which one was used.
    EXPECT_EQ(stored.ExpiresAt, 1700000100 + 7776000) << "created_at plus expires_in";

    auto asked = h.Server.RequestsTo("POST", "/oauth/device/code");
    ASSERT_EQ(asked.size(), 1u);
    // The text is compared exactly: two-space indentation, \r\n line ends and the order of the
    // members are all part of the check.
    EXPECT_EQ(asked[0].Body, "{\r\n  \"client_id\": \"cid\"\r\n}");
    auto polls = h.Server.RequestsTo("POST", "/oauth/device/token");
    ASSERT_EQ(polls.size(), 3u);
    EXPECT_EQ(polls[0].Body,
              "{\r\n  \"code\": \"dev-1\",\r\n  \"client_id\": \"cid\",\r\n  \"client_secret\": \"csecret\"\r\n}");
    for (const auto& r : h.Server.Requests()) {
        EXPECT_EQ(r.Header("Content-Type"), "application/json");
        EXPECT_EQ(r.Header("trakt-api-key"), "cid");
        EXPECT_EQ(r.Header("trakt-api-version"), "2");
        EXPECT_EQ(r.Header("User-Agent"), "rz-test/1");
        // These requests come before a sign-in exists, so none may carry a bearer token.
        EXPECT_EQ(r.Header("Authorization"), "<none>");
    }
}

// The answer has status 200 but no refresh token. Storing it would leave a sign-in that cannot be
// renewed after its ten seconds, so the poll throws and the store stays empty.
TEST(TraktServiceTest, AnApprovalWithoutTokensStoresNothing) {
    Harness h;
    h.Server.Json("POST", "/oauth/device/token", R"({"access_token":"a","expires_in":10})");
    EXPECT_THROW(h.Service.PollDeviceToken("dev-1"), std::runtime_error);
    EXPECT_FALSE(h.Service.IsSignedIn());
}

// The token's lifetime comes from the service: a hostile number neither overflows the expiry nor
// keeps a token for ever; one that makes no sense has the token renewed at its next use.
TEST(TraktServiceTest, AHostileLifetimeIsTakenWithinAYear) {
    // The expected expiries stay between kNow and kNow + kYear. A longer lifetime is cut to kYear,
    // a missing created_at counts from the clock, and a negative lifetime or a created_at far in
    // the future gives kNow, which already counts as due.
    constexpr std::int64_t kYear = MaxLifetimeSeconds;
    // 9223372036854775807 is the largest 64-bit signed value, so adding 1700000000 to it before
    // limiting it would overflow.
    struct Case {
        const char* name;
        std::string numbers;
        std::int64_t expiresAt;
        bool renewedAtOnce;
    } cases[] = {
        {"a huge lifetime", R"("expires_in":9223372036854775807,"created_at":1700000000)", kNow + kYear, false},
        {"a huge lifetime, no creation time", R"("expires_in":9223372036854775807)", kNow + kYear, false},
        {"a negative lifetime", R"("expires_in":-9223372036854775808,"created_at":1700000000)", kNow, true},
        {"a creation time past every clock", R"("expires_in":7776000,"created_at":9223372036854775807)", kNow, true},
        {"a lifetime past the largest time", R"("expires_in":9223372036854775807,"created_at":9223372036854775000)",
         kNow, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        h.Server.Json("POST", "/oauth/device/token",
                      R"({"access_token":"a","refresh_token":"r",)" + c.numbers + "}");
        ASSERT_EQ(h.Service.PollDeviceToken("dev-1"), TraktDevicePoll::Approved);
        EXPECT_EQ(h.Tokens->Load().ExpiresAt, c.expiresAt);

        // The server takes the token the service should be using by then: "a" while a year
        // remains, or the renewed one when the stored expiry is kNow and GetUserProfile has to
        // refresh first.
        h.Server.RequireToken(c.renewedAtOnce ? "new-access" : "a");
        h.Server.Json("POST", "/oauth/token", kTokenAnswer);
        h.Server.Json("GET", "/users/settings", R"({"user":{"username":"Sean"}})");
        h.Service.GetUserProfile();
        EXPECT_EQ(h.Server.RequestsTo("POST", "/oauth/token").size(), c.renewedAtOnce ? 1u : 0u);
    }
}

// The token is checked before anything is sent, which the empty request list at the end proves.
// Adding to the history falls under the same rule.
TEST(TraktServiceTest, EveryReadingOperationNeedsASignIn) {
    Harness h;
    try {
        h.Service.GetUserProfile();
        FAIL() << "no token";
    } catch (const TraktNotAuthorized& error) {
        EXPECT_STREQ(error.what(), "Trakt token is not valid. Please authorize first.");
        // False means there was no sign-in to begin with. True is kept for a sign-in that was
        // lost, as the refresh tests below show, so callers can tell the two apart.
        EXPECT_FALSE(error.RefreshFailed());
    }
    EXPECT_THROW(h.Service.IdLookUp("tt1", "imdb", "movie"), TraktNotAuthorized);
    EXPECT_THROW(h.Service.GetSeason("tt1", 1), TraktNotAuthorized);
    EXPECT_THROW(h.Service.GetSeasonEpisodes("tt1", 1), TraktNotAuthorized);
    EXPECT_THROW(h.Service.GetWatchedHistory("me", "movie", "1"), TraktNotAuthorized);
    // An empty list is no shortcut to success; it needs a sign-in too.
    EXPECT_THROW(h.Service.AddWatchedHistory({}, "movie"), TraktNotAuthorized);
    EXPECT_TRUE(h.Server.Requests().empty());
}

TEST(TraktServiceTest, AnExpiringTokenIsRefreshedBeforeTheRequest) {
    Harness h;
    // A minute is left, so the token has not expired yet. The service must still treat it as due
    // and renew it ahead of time.
    h.Tokens->Save({"old-access", "refresh-1", kNow + 60});
    h.Server.RequireToken("new-access");
    h.Server.Json("POST", "/oauth/token", kTokenAnswer);
    h.Server.Json("GET", "/users/settings", R"({"user":{"username":"Sean","ids":{"slug":"sean-k"}}})");

    auto profile = h.Service.GetUserProfile();
    ASSERT_TRUE(profile.User);
    EXPECT_EQ(profile.User->UserName, "Sean");
    EXPECT_EQ(h.Tokens->Load().AccessToken, "new-access");
    EXPECT_EQ(h.Tokens->Load().RefreshToken, "new-refresh");
    auto refresh = h.Server.RequestsTo("POST", "/oauth/token");
    ASSERT_EQ(refresh.size(), 1u);
    // The refresh token comes from the store, the client id and secret from the settings. The old
    // access token is not part of the body.
    EXPECT_EQ(refresh[0].Body,
              "{\r\n  \"refresh_token\": \"refresh-1\",\r\n  \"client_id\": \"cid\",\r\n  \"client_secret\": \"csecret\",\r\n"
              "  \"redirect_uri\": \"urn:ietf:wg:oauth:2.0:oob\",\r\n  \"grant_type\": \"refresh_token\"\r\n}");

    // A fresh token is not refreshed again.
    h.Service.GetUserProfile();
    EXPECT_EQ(h.Server.RequestsTo("POST", "/oauth/token").size(), 1u);
}

// A refusal (400, 401) and a 200 answer without a usable token pair end alike: the stored pair is
// cleared, the exception says the refresh failed, and the operation is not sent. A 503 is handled
// differently, as the next test shows.
TEST(TraktServiceTest, ARefusedOrUnusableRefreshSignsTheUserOut) {
    struct Case {
        const char* name;
        int status;
        std::string body;
    } cases[] = {
        {"refused", 401, R"({"error":"invalid_grant"})"},
        {"bad request", 400, ""},
        {"answer without a refresh token", 200, R"({"access_token":"half","expires_in":100,"created_at":1700000000})"},
        {"answer of null", 200, "null"},
        {"answer that does not read", 200, "<html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Harness h;
        // The token ran out one second ago, so GetSeason has to refresh before its own request.
        h.Tokens->Save({"old-access", "refresh-1", kNow - 1});
        h.Server.Json("POST", "/oauth/token", c.body, c.status);
        try {
            h.Service.GetSeason("tt1", 1);
            ADD_FAILURE() << "the refresh failed";
        } catch (const TraktNotAuthorized& error) {
            EXPECT_TRUE(error.RefreshFailed());
        }
        auto left = h.Tokens->Load();
        EXPECT_TRUE(left.AccessToken.empty()) << "no half-valid token";
        EXPECT_TRUE(left.RefreshToken.empty());
        EXPECT_FALSE(h.Service.IsSignedIn());
        EXPECT_TRUE(h.Server.RequestsTo("GET", "/shows/tt1/seasons/1/info").empty());
    }
}

// A server error says nothing about whether the refresh token is still good. The status therefore
// reaches the caller and the pair stays stored for a later attempt; clearing it would sign the
// user out over an outage.
TEST(TraktServiceTest, ARefreshThatDidNotReachTheServiceKeepsTheTokens) {
    Harness h;
    h.Tokens->Save({"old-access", "refresh-1", kNow - 1});
    h.Server.Json("POST", "/oauth/token", "", 503);
    try {
        h.Service.RefreshToken();
        FAIL() << "a server error";
    } catch (const core::HttpException& error) {
        EXPECT_EQ(error.StatusCode(), 503);
    }
    EXPECT_EQ(h.Tokens->Load().RefreshToken, "refresh-1");
}

TEST(TraktServiceTest, RequestsGoToTheirPathsWithTheirQueries) {
    Harness h;
    h.SignIn();
    // A row holds a call and the exact target it must produce. History paths turn the kind into a
    // plural ("season" becomes "seasons"), while a lookup passes it on unchanged. In "../users/x"
    // the slashes become %2F, so the id remains one path segment.
    struct Case {
        const char* name;
        std::function<void(TraktService&)> call;
        std::string target;
        std::string reply;
    } cases[] = {
        {"lookup of a movie", [](TraktService& s) { s.IdLookUp("tt0111161", "imdb", "movie"); },
         "/search/imdb/tt0111161?type=movie", "[]"},
        {"lookup of a show", [](TraktService& s) { s.IdLookUp("81189", "tvdb", "show"); }, "/search/tvdb/81189?type=show",
         "[]"},
        {"an id that would climb the path", [](TraktService& s) { s.IdLookUp("../users/x", "imdb", "movie"); },
         "/search/imdb/..%2Fusers%2Fx?type=movie", "[]"},
        {"a season", [](TraktService& s) { s.GetSeason("tt0903747", 2); }, "/shows/tt0903747/seasons/2/info",
         R"({"number":2,"ids":{"trakt":3051}})"},
        {"its episodes", [](TraktService& s) { s.GetSeasonEpisodes("1388", 2); }, "/shows/1388/seasons/2", "[]"},
        {"season history", [](TraktService& s) { s.GetWatchedHistory("sean-k", "season", "3051"); },
         "/users/sean-k/history/seasons/3051?page=1&limit=100", "[]"},
        {"movie history", [](TraktService& s) { s.GetWatchedHistory("sean-k", "movie", "481"); },
         "/users/sean-k/history/movies/481?page=1&limit=100", "[]"},
        {"the user", [](TraktService& s) { s.GetUserProfile(); }, "/users/settings", R"({"user":{}})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.Server.Json("GET", c.target, c.reply);
        c.call(h.Service);
        // The rows share one harness and its requests pile up, so the newest one belongs to this
        // row.
        auto last = h.Server.Requests().back();
        EXPECT_EQ(last.Method, "GET");
        EXPECT_EQ(last.Target, c.target);
        EXPECT_EQ(last.Header("Authorization"), "Bearer access-1");
        EXPECT_EQ(last.Header("trakt-api-key"), "cid");
    }
}

// Percent-encoding leaves dots as they are, so an id of "." or ".." would still read as a step
// within the path. Such values are refused with invalid_argument wherever they would fill a
// segment, including the id type and the user's slug.
TEST(TraktServiceTest, AnIdOrSlugOfDotsIsRefusedBeforeSending) {
    Harness h;
    h.SignIn();
    const auto before = h.Server.Requests().size();
    for (const char* dots : {".", ".."}) {
        SCOPED_TRACE(dots);
        EXPECT_THROW(h.Service.IdLookUp(dots, "imdb", "movie"), std::invalid_argument);
        EXPECT_THROW(h.Service.IdLookUp("tt1", dots, "movie"), std::invalid_argument);
        EXPECT_THROW(h.Service.GetSeasonEpisodes(dots, 2), std::invalid_argument);
        EXPECT_THROW(h.Service.GetWatchedHistory(dots, "movie", "481"), std::invalid_argument);
        EXPECT_THROW(h.Service.GetWatchedHistory("sean-k", "movie", dots), std::invalid_argument);
    }
    EXPECT_EQ(h.Server.Requests().size(), before);
}

TEST(TraktServiceTest, AnswersAreReadIntoTheirRecords) {
    Harness h;
    h.SignIn();
    h.Server.Json("GET", "/search/tvdb/81189?type=show",
                  R"([{"type":"show","score":1000,"show":{"title":"A Show","year":2008,"ids":{"trakt":1388,"tvdb":81189}}}])");
    h.Server.Json("GET", "/shows/1388/seasons/2",
                  R"([{"season":2,"number":1,"title":"One","ids":{"trakt":73482}},null,{"season":2,"number":2,"ids":{"trakt":73483}}])");

    auto found = h.Service.IdLookUp("81189", "tvdb", "show");
    ASSERT_EQ(found.size(), 1u);
    // An ASSERT ends the test here if a record is missing, before the next line follows it.
    ASSERT_TRUE(found[0].Show && found[0].Show->Ids);
    // The reply has the id as a JSON number, 1388, but the map keeps it as text. Its values are
    // optional because an id may be null.
    EXPECT_EQ(found[0].Show->Ids->Find("trakt")->value_or(""), "1388");
    auto episodes = h.Service.GetSeasonEpisodes("1388", 2);
    // The reply has three elements with null in the middle. Index 1 is therefore the second real
    // episode, not the second element.
    ASSERT_EQ(episodes.size(), 2u) << "a null element is skipped";
    EXPECT_EQ(episodes[1].Number, 2);
    EXPECT_EQ(episodes[1].Ids->Find("trakt")->value_or(""), "73483");
}

TEST(TraktServiceTest, TheHistoryIsReadPageByPage) {
    Harness h;
    h.SignIn();
    const std::string base = "/users/me/history/seasons/3051";
    // The number of pages comes from this header, not from how full a page is. Page 1 holds one
    // entry out of a possible 100 and would look like the last one by its length, yet page 2 must
    // be read.
    httplib::Headers two{{"X-Pagination-Page-Count", "2"}};
    h.Server.Script("GET", base + "?page=1&limit=100",
                    {{200, R"([{"id":1,"watched_at":"2024-01-01T00:00:00.000Z","episode":{"ids":{"trakt":11}}}])", two}});
    h.Server.Script("GET", base + "?page=2&limit=100",
                    {{200, R"([{"id":2,"watched_at":"2024-01-02T00:00:00Z","episode":{"ids":{"trakt":12}}}])", two}});

    auto history = h.Service.GetWatchedHistory("me", "season", "3051");
    ASSERT_EQ(history.size(), 2u);
    EXPECT_EQ(history[0].Episode->Ids->Find("trakt")->value_or(""), "11");
    EXPECT_EQ(history[1].Episode->Ids->Find("trakt")->value_or(""), "12");
    // The path is given without a query here, so the requests for both pages are counted.
    EXPECT_EQ(h.Server.RequestsTo("GET", base).size(), 2u) << "no page past the last";
}

TEST(TraktServiceTest, AddingToTheHistoryPostsTheEntriesInTheListOfTheirKind) {
    Harness h;
    h.SignIn();
    h.Server.Json("POST", "/sync/history", R"({"added":{"episodes":2}})", 201);
    std::vector<TraktSearchIdData> entries(2);
    entries[0].Ids = json::StringMap{{"trakt", "101"}};
    // The last argument is the offset in minutes and the text is in UTC, so 18:20:30 at +480 is
    // written as 10:20:30.
    entries[0].WatchedAt = WatchedAtText(json::DateTimeOffset::FromParts(2024, 5, 1, 18, 20, 30, 0, 480));
    entries[1].Ids = json::StringMap{{"trakt", "102"}, {"tvdb", "555"}};
    // The fraction counts steps of 100 nanoseconds, so 5'000'000 is half a second.
    entries[1].WatchedAt = WatchedAtText(json::DateTimeOffset::FromParts(2024, 5, 2, 8, 0, 0, 5'000'000));

    h.Service.AddWatchedHistory(entries, "episode");
    auto sent = h.Server.RequestsTo("POST", "/sync/history");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].Body, Fixture("sync-history-episodes.json"));
    EXPECT_EQ(sent[0].Header("Authorization"), "Bearer access-1");
    EXPECT_EQ(sent[0].Header("Content-Type"), "application/json");

    h.Service.AddWatchedHistory({entries[0]}, "movie");
    EXPECT_NE(h.Server.Requests().back().Body.find("\"movies\": ["), std::string::npos);
    // The kind selects one list, "movies" here, and the episode list is left out rather than sent
    // empty.
    EXPECT_EQ(h.Server.Requests().back().Body.find("episodes"), std::string::npos);
    // A kind that has no list is refused as a bad argument.
    EXPECT_THROW(h.Service.AddWatchedHistory({entries[0]}, "person"), std::invalid_argument);
}

TEST(TraktServiceTest, FailedRepliesFailTheOperationOnceWithoutARetry) {
    Harness h;
    h.SignIn();
    // This reply has a good status and is valid JSON, but it holds no record, so the call must
    // throw. A null inside a list is merely skipped.
    h.Server.Json("GET", "/shows/tt1/seasons/1/info", "null");
    h.Server.Json("GET", "/shows/tt2/seasons/1/info", R"({"error":"boom"})", 500);
    h.Server.Json("POST", "/sync/history", "", 500);
    try {
        h.Service.GetSeason("tt1", 1);
        ADD_FAILURE() << "JSON null";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "Failed to deserialize Trakt response.");
    }
    try {
        h.Service.GetSeason("tt2", 1);
        ADD_FAILURE() << "status 500";
    } catch (const core::HttpException& error) {
        EXPECT_EQ(error.StatusCode(), 500);
    }
    EXPECT_EQ(h.Server.RequestsTo("GET", "/shows/tt2/seasons/1/info").size(), 1u);
    // An empty list is still posted. The single request counted below shows that a failed post is
    // not repeated; if the server had taken the first one, a repeat could add the same entries
    // twice.
    EXPECT_THROW(h.Service.AddWatchedHistory({}, "episode"), core::HttpException);
    EXPECT_EQ(h.Server.RequestsTo("POST", "/sync/history").size(), 1u);
}

// A token Trakt refuses before its time (revoked elsewhere) is renewed once and the call sent again;
// when Trakt refuses the renewal or the renewed token, the user is signed out and the handlers told.
TEST(TraktServiceTest, ARefusedTokenIsRenewedOnceOrTheUserIsSignedOut) {
    // Traced by row: in "renewed" the first call is refused, the refresh succeeds and the second
    // call is taken, so Calls is 2. In "renewal refused" there is nothing to send again, so it
    // stays 1. In the last row the server takes "another" but the refresh yields "new-access", so
    // the second call is refused as well and no further renewal follows.
    struct Case {
        const char* Name;
        int RefreshStatus;
        std::string Taken;  // the token Trakt takes
        bool Works;
        std::size_t Calls;  // requests of the operation itself
    } cases[] = {
        {"renewed", 200, "new-access", true, 2},
        {"renewal refused", 401, "new-access", false, 1},
        {"renewed token refused too", 200, "another", false, 2},
    };
    // Reading and posting must recover alike. The post can be sent again because a refusal of the
    // token means its entries were not taken.
    for (bool adding : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.Name) + (adding ? ", adding to the history" : ", reading the user"));
            Harness h;
            // This token still has a day to run, so the clock gives no cause to refresh and only
            // the server's refusal can. SignIn also makes the server accept it, so the next line
            // has to come after this one.
            h.SignIn("revoked-elsewhere");
            h.Server.RequireToken(c.Taken);
            h.Server.Json("POST", "/oauth/token", c.RefreshStatus == 200 ? kTokenAnswer : R"({"error":"invalid_grant"})",
                          c.RefreshStatus);
            h.Server.Json("GET", "/users/settings", R"({"user":{"username":"Sean"}})");
            h.Server.Json("POST", "/sync/history", R"({"added":{}})", 201);
            int signedOut = 0;
            h.Service.AddSignedOutHandler([&] { ++signedOut; });
            auto call = [&] {
                if (adding)
                    h.Service.AddWatchedHistory({}, "movie");
                else
                    h.Service.GetUserProfile();
            };
            if (c.Works) {
                EXPECT_NO_THROW(call());
                EXPECT_EQ(h.Tokens->Load().AccessToken, "new-access");
            } else {
                try {
                    call();
                    ADD_FAILURE() << "the sign-in is refused";
                } catch (const TraktNotAuthorized& error) {
                    EXPECT_TRUE(error.RefreshFailed());
                }
                EXPECT_FALSE(h.Service.IsSignedIn());
                EXPECT_TRUE(h.Tokens->Load().RefreshToken.empty());
            }
            // Losing the sign-in tells the handler once, even when both the first call and its
            // repeat were refused. A renewal that works stays silent.
            EXPECT_EQ(signedOut, c.Works ? 0 : 1);
            EXPECT_EQ(h.Server.RequestsTo("POST", "/oauth/token").size(), 1u) << "one renewal";
            const auto calls = adding ? h.Server.RequestsTo("POST", "/sync/history") : h.Server.RequestsTo("GET", "/users/settings");
            ASSERT_EQ(calls.size(), c.Calls);
            EXPECT_EQ(calls.front().Header("Authorization"), "Bearer revoked-elsewhere");
            // With a single call, front and back are the same request, which carries the old
            // token.
            if (c.Calls > 1) {
                EXPECT_EQ(calls.back().Header("Authorization"), "Bearer new-access");
            }
        }
    }
}

// Other refusals are no sign-in problem: they fail with their status and renew nothing.
TEST(TraktServiceTest, AForbiddenReplyFailsWithItsStatusWithoutARenewal) {
    Harness h;
    h.SignIn();
    h.Server.Json("GET", "/users/settings", "{}", 403);
    try {
        h.Service.GetUserProfile();
        FAIL() << "status 403";
    } catch (const core::HttpException& error) {
        EXPECT_EQ(error.StatusCode(), 403);
    }
    // One request in total means neither a refresh nor a second attempt took place.
    EXPECT_EQ(h.Server.Requests().size(), 1u);
    EXPECT_TRUE(h.Service.IsSignedIn());
}

TEST(TraktServiceTest, SigningOutRevokesTheTokenAndForgetsItEvenWhenTheRevocationFails) {
    for (int status : {200, 500}) {
        SCOPED_TRACE(status);
        Harness h;
        h.SignIn();
        h.Server.Json("POST", "/oauth/revoke", "", status);
        // The exception reports the failed revocation, but the tokens are gone by then, as the
        // next check shows. A caller that catches it must not assume the user is still signed in.
        if (status == 200) EXPECT_NO_THROW(h.Service.SignOut());
        else EXPECT_THROW(h.Service.SignOut(), core::HttpException);
        EXPECT_FALSE(h.Service.IsSignedIn());
        auto revoke = h.Server.RequestsTo("POST", "/oauth/revoke");
        ASSERT_EQ(revoke.size(), 1u);
        // The body names the access token, so SignOut has to read it before the store is cleared.
        EXPECT_EQ(revoke[0].Body,
                  "{\r\n  \"token\": \"access-1\",\r\n  \"client_id\": \"cid\",\r\n  \"client_secret\": \"csecret\"\r\n}");
    }
}

// The slug is used when it has a value. If it is null or there are no ids, the user name is
// lower-cased instead; a space in it stays, so "Sean K" gives "sean k" and not "sean-k".
TEST(TraktServiceTest, SlugsAndWatchTimes) {
    struct Case {
        std::optional<json::StringMap> ids;
        const char* userName;
        const char* slug;
    } cases[] = {
        {json::StringMap{{"slug", "sean-k"}}, "Sean", "sean-k"},
        {json::StringMap{{"slug", std::nullopt}}, "Sean K", "sean k"},
        {std::nullopt, "MiXeD", "mixed"},
    };
    for (const auto& c : cases) {
        TraktUserProfile user;
        user.Ids = c.ids;
        user.UserName = c.userName;
        EXPECT_EQ(UserSlugOf(user), c.slug);
    }
    // An offset of -300 minutes is five hours behind UTC, so 03:04:05 becomes 08:04:05. The
    // fraction has seven digits, and the next check shows that they are written even when zero.
    EXPECT_EQ(WatchedAtText(json::DateTimeOffset::FromParts(2024, 1, 2, 3, 4, 5, 1234567, -300)),
              "2024-01-02T08:04:05.1234567+00:00");
    EXPECT_EQ(WatchedAtText(json::DateTimeOffset::FromUnixSeconds(0)), "1970-01-01T00:00:00.0000000+00:00");
}

}  // namespace
}  // namespace rz::trakt::test
