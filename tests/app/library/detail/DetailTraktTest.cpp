// The detail page's Trakt share over its view model, against the fake Trakt server and the fake Emby
// and Jellyfin servers: when it is available, the sync after a played mark, a failure said in a
// sentence and retried, and another item opened while the old one's sync runs.
#include <gtest/gtest.h>

#include "../HomeFixture.h"
#include "DetailTestSupport.h"
#include "FakeTraktServer.h"
#include "app/common/FailureText.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/library/detail/MediaProductDetailPageViewModel.h"

namespace rz::app::test {
namespace {

using core::ConnectorType;
using trakt::test::FakeTraktServer;
using trakt::test::MemoryTokenStore;

// ServeTraktMovie numbers a movie 471 + n, so kMovie (10) has the history path of 481 and
// kOtherMovie (11) that of 482. The string has to equal the path built there, query included, so
// that a test can set another answer for the same request.
const std::string kHistory481 = "/users/sean-k/history/movies/481?page=1&limit=100";
const std::string kHistory482 = "/users/sean-k/history/movies/482?page=1&limit=100";
// 3051 is the season id that ServeSeries puts into the answer of the season's info route.
const std::string kSeasonHistory = "/users/sean-k/history/seasons/3051?page=1&limit=100";

// Each test scripts the answers of both fakes first, opens an item on the view model, waits for
// the background sync to go idle, and then checks the page's texts together with the bodies posted
// to Trakt. The fakes keep their requests and answers for the whole test, so a test that opens
// several items compares counts taken before and after.
class DetailTraktTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    // Members are initialized before this body runs, so the view model already exists when the
    // Trakt client is put into the library. Tests that use this first view model count on the
    // client being looked up after construction.
    DetailTraktTest() {
        // The history asked is the one of the page's library settings, never of the program's.
        library->Settings().WriteLocalSetting<std::string>("TraktUserSlug", "sean-k");
        // No history route is registered under this slug, so a page that read the program's
        // settings would not get the histories the tests serve.
        SettingsToolkit::WriteLocalSetting(SettingNames::TraktUserSlug, "someone-else");
        tokens->Save({"access-1", "refresh-1", 4'000'000'000});
        trakt.RequireToken("access-1");
        // The settings are given as a function that captures the fixture. The client must
        // therefore not be used after the fixture is gone.
        library->TraktClient = std::make_shared<trakt::TraktService>(
            [this] { return trakt::TraktSettings{trakt.Url(), "cid", "csecret", "", {}}; }, tokens);
        Fake().Route("GET", paths.NextUp(), Answer{200, ItemList({})});
        trakt.Json("POST", "/sync/history", R"({"added":{}})", 201);
    }

    FakeServer& Fake() { return library->Fake(); }
    // Ask for it anew after replacing vm: the reference belongs to the view model that was current
    // at the call.
    DetailTraktSync& Sync() { return *vm->Trakt(); }
    // A movie with the provider ids (JSON members), played or not.
    void ServeMovie(int n, const std::string& providerIds, bool played) {
        // LastPlayedDate is sent for an unplayed movie as well, so the Played member alone tells
        // the two apart.
        Fake().Route("GET", paths.Item(n),
                     Answer{200, DetailItem(n, "Movie", "Film " + std::to_string(n),
                                            R"("ProviderIds":{)" + providerIds + R"(},"UserData":{"Played":)" +
                                                (played ? "true" : "false") +
                                                R"(,"LastPlayedDate":"2024-03-09T20:30:00Z"})")});
    }
    // Trakt knows movie n (IMDb id "tt<n>") as Trakt id 471 + n; its history is the given list.
    void ServeTraktMovie(int n, const std::string& history) {
        // For n = 10 the id is "481", found by "/search/imdb/tt10?type=movie". These two routes,
        // search and history, are what one opening of an unplayed movie asks of Trakt.
        const auto id = std::to_string(471 + n);
        trakt.Json("GET", "/search/imdb/tt" + std::to_string(n) + "?type=movie",
                   R"([{"type":"movie","movie":{"ids":{"trakt":)" + id + "}}}]");
        trakt.Json("GET", "/users/sean-k/history/movies/" + id + "?page=1&limit=100", history);
    }
    // A series (IMDb id tt0903747) with one season of two episodes, the first one played.
    void ServeSeries() {
        Fake().Route("GET", paths.Item(kSeries),
                     Answer{200, DetailItem(kSeries, "Series", "Show", R"("ProviderIds":{"Imdb":"tt0903747"})")});
        Fake().Route("GET", paths.Seasons(kSeries),
                     Answer{200, ItemList({DetailItem(kSeason, "Season", "Season 1", R"("IndexNumber":1)")})});
        // Episodes differ only in id, number and played state; the season and series ids have to
        // match the ones served above for the page to place them in the season.
        auto episode = [](int n, int index, bool played) {
            return DetailItem(n, "Episode", "Episode " + std::to_string(index),
                              R"("SeriesId":")" + ItemId(kSeries) + R"(","SeasonId":")" + ItemId(kSeason) +
                                  R"(","ParentIndexNumber":1,"IndexNumber":)" + std::to_string(index) +
                                  R"(,"UserData":{"Played":)" + (played ? "true" : "false") + "}");
        };
        Fake().Route("GET", paths.Episodes(kSeries), Answer{200, ItemList({episode(301, 1, true), episode(302, 2, false)})});
        // The sync needs two answers for a season: this one gives the season's Trakt id, which the
        // history path uses, and the next one maps episode numbers 1 and 2 to the Trakt ids 901
        // and 902.
        trakt.Json("GET", "/shows/tt0903747/seasons/1/info", R"({"number":1,"ids":{"trakt":3051}})");
        trakt.Json("GET", "/shows/tt0903747/seasons/1",
                   R"([{"number":1,"ids":{"trakt":901}},{"number":2,"ids":{"trakt":902}}])");
        // An empty history means Trakt has neither episode, so opening the series posts the played
        // one.
        trakt.Json("GET", kSeasonHistory, "[]");
    }
    // Runs the event loop until the page's own loading is done. The Trakt sync can outlast it, so
    // tests follow up with Settled or a wait of their own.
    void Open(int n, MediaItemKind kind) { QCoro::waitFor(vm->InitializeAsync(QVariant::fromValue(Card(n, kind)))); }
    // Waits until the page's Trakt runs have ended.
    bool Settled() { return WaitUntil([&] { return !Sync().IsBusy() && !vm->IsLoading(); }); }
    // The bodies are in order of arrival and cover the whole test, not just the last step.
    std::vector<std::string> Posted() const {
        std::vector<std::string> bodies;
        for (const auto& r : trakt.RequestsTo("POST", "/sync/history")) bodies.push_back(r.Body);
        return bodies;
    }
    static QString Text(StringNames key) { return ResourceToolkit::Text(key); }

    // Before the library, whose Trakt client it outlives.
    FakeTraktServer trakt;
    // Declared ahead of the library and the view model, so that the string tables are there while
    // those are built and destroyed.
    std::shared_ptr<kit::Kernel> strings = UseStringTables();
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(GetParam());
    DetailPaths paths{GetParam()};
    std::shared_ptr<MemoryTokenStore> tokens = std::make_shared<MemoryTokenStore>();
    // Last member, so it is destroyed first, while the library, the token store and the fake
    // servers it works with still exist.
    std::unique_ptr<MediaProductDetailPageViewModel> vm = std::make_unique<MediaProductDetailPageViewModel>(library);
};

TEST_P(DetailTraktTest, ItIsAvailableOnlyWhenSignedInAndTheItemHasProviderIds) {
    ServeTraktMovie(kMovie, "[]");
    struct Case {
        const char* Name;
        bool SignedIn, Client;
        std::string ProviderIds;
        bool Available;
        // The expected growth in requests: 2 for look-up and history, 0 when the page must not
        // contact Trakt at all.
        std::size_t TraktRequests;
    } cases[] = {
        {"signed in, an IMDb id", true, true, R"("Imdb":"tt10")", true, 2},
        {"not signed in", false, true, R"("Imdb":"tt10")", false, 0},
        {"no Trakt client", true, false, R"("Imdb":"tt10")", false, 0},
        {"no IMDb or TMDb id", true, true, R"("Tvdb":"5")", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.SignedIn)
            tokens->Save({"access-1", "refresh-1", 4'000'000'000});
        else
            tokens->Clear();
        // Kept aside so that the case without a client can put it back for the cases after it.
        auto client = library->TraktClient;
        if (!c.Client) library->TraktClient = nullptr;
        const auto before = trakt.Requests().size();
        ServeMovie(kMovie, c.ProviderIds, false);
        // A new view model for each case, so that no status or availability is left over from the
        // case before.
        vm = std::make_unique<MediaProductDetailPageViewModel>(library);
        Open(kMovie, MediaItemKind::Movie);
        ASSERT_TRUE(Settled());
        library->TraktClient = client;
        EXPECT_EQ(vm->IsTraktAvailable(), c.Available);
        EXPECT_EQ(Sync().IsShown(), c.Available);
        EXPECT_EQ(trakt.Requests().size() - before, c.TraktRequests);
        EXPECT_TRUE(Posted().empty()) << "the movie is not played";
        // The movie is unplayed and its history is empty, so an available Trakt share says "not
        // watched"; an unavailable one says nothing.
        EXPECT_EQ(Sync().StatusText(), c.Available ? Text(StringNames::TraktMovieNotWatched) : QString());
        EXPECT_TRUE(Sync().FailureText().isEmpty());
    }
}

TEST_P(DetailTraktTest, APlayedMarkAddsTheMovieOnlyWhenTheServerAcceptedIt) {
    ServeMovie(kMovie, R"("Imdb":"tt10")", false);
    ServeTraktMovie(kMovie, "[]");
    Open(kMovie, MediaItemKind::Movie);
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(vm->IsTraktAvailable());

    // The server refuses the mark, so the movie is still unplayed there and must not reach Trakt.
    Fake().Route("POST", paths.Played(kMovie), Answer{500, "{}"});
    QCoro::waitFor(vm->MarkAsPlayedAsync());
    ASSERT_TRUE(Settled());
    EXPECT_TRUE(Posted().empty()) << "a refused mark";

    Fake().Route("POST", paths.Played(kMovie), Answer{200, R"({"Played":true})"});
    QCoro::waitFor(vm->MarkAsPlayedAsync());
    // Waits for the post and not just for idleness, since the sync may not have begun when the
    // mark returns and would look idle then.
    ASSERT_TRUE(WaitUntil([&] { return Posted().size() == 1 && !Sync().IsBusy(); }));
    EXPECT_NE(Posted()[0].find("\"movies\""), std::string::npos);
    // The body is searched as text, so the space after the colon is part of what is expected.
    EXPECT_NE(Posted()[0].find("\"trakt\": 481"), std::string::npos);
    EXPECT_EQ(Sync().StatusText(), Text(StringNames::TraktMovieWatched));
}

TEST_P(DetailTraktTest, AnEpisodeMarkedPlayedIsAddedWithTheSeasonsOthers) {
    ServeSeries();
    Open(kSeries, MediaItemKind::Series);
    ASSERT_TRUE(Settled());
    ASSERT_TRUE(vm->IsTraktAvailable());
    // The played first episode went on opening.
    ASSERT_EQ(Posted().size(), 1u);
    EXPECT_NE(Posted()[0].find("\"trakt\": 901"), std::string::npos);
    EXPECT_EQ(Posted()[0].find("\"trakt\": 902"), std::string::npos) << Posted()[0];
    // The template takes the watched count and the season's total: one of two here, two of two
    // after the second mark.
    EXPECT_EQ(Sync().StatusText(), ResourceToolkit::Format(StringNames::TraktSeasonWatchedTemplate, {"1", "2"}));

    // The history answer is fixed text that a post does not change, so the episode added on
    // opening is entered by hand. Without it the next sync would find 901 missing and add it
    // again.
    trakt.Json("GET", kSeasonHistory, R"([{"id":1,"episode":{"ids":{"trakt":901}}}])");
    // Position 1 is the second episode, item 302 on the server and 902 on Trakt.
    auto* second = vm->CurrentSeason()->EpisodeAt(1);
    Fake().Route("POST", paths.Played(302), Answer{200, R"({"Played":true})"});
    QCoro::waitFor(second->MarkAsPlayedAsync());
    ASSERT_TRUE(WaitUntil([&] { return Posted().size() == 2 && !Sync().IsBusy(); }));
    EXPECT_NE(Posted()[1].find("\"trakt\": 902"), std::string::npos);
    EXPECT_EQ(Posted()[1].find("\"trakt\": 901"), std::string::npos) << "already on Trakt";
    EXPECT_EQ(Sync().StatusText(), ResourceToolkit::Format(StringNames::TraktSeasonWatchedTemplate, {"2", "2"}));
}

TEST_P(DetailTraktTest, AFailureIsSaidInASentenceAndCanBeRetried) {
    struct Case {
        const char* Name;
        int Status;
        QString Sentence;
        bool SignsOut;
    } cases[] = {
        {"a server error", 500,
         Text(StringNames::TraktSyncFailed) + QLatin1Char(' ') + Text(StringNames::FailureServerError), false},
        {"a forbidden call", 403,
         Text(StringNames::TraktSyncFailed) + QLatin1Char(' ') + Text(StringNames::FailureRefusedCredentials), false},
        // Refused, and the renewal refused too: the user is signed out, as the page says.
        {"a refused token", 401, Text(StringNames::TraktSessionExpired), true},
    };
    // Played on the server and missing from Trakt: once the history can be read, exactly one add
    // is due, which is what the retry below is measured by.
    ServeMovie(kMovie, R"("Imdb":"tt10")", true);
    ServeTraktMovie(kMovie, "[]");
    // Only the 401 case gets here. The refused renewal is what empties the stored token and turns
    // the sentence into the one about the expired session.
    trakt.Json("POST", "/oauth/token", R"({"error":"invalid_grant"})", 401);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto before = Posted().size();
        const auto renewals = trakt.RequestsTo("POST", "/oauth/token").size();
        // The look-up still succeeds; it is reading the history that fails. Nothing may be posted
        // then, because it is unknown whether the movie is already there.
        trakt.Json("GET", kHistory481, "{}", c.Status);
        vm = std::make_unique<MediaProductDetailPageViewModel>(library);
        Open(kMovie, MediaItemKind::Movie);
        ASSERT_TRUE(Settled());
        EXPECT_EQ(Sync().FailureText(), c.Sentence);
        EXPECT_TRUE(Sync().IsShown());
        EXPECT_FALSE(Sync().IsBusy());
        EXPECT_EQ(Posted().size(), before);
        EXPECT_EQ(trakt.RequestsTo("POST", "/oauth/token").size() - renewals, c.SignsOut ? 1u : 0u);
        EXPECT_EQ(tokens->Load().AccessToken.empty(), c.SignsOut);
        if (c.SignsOut) tokens->Save({"access-1", "refresh-1", 4'000'000'000});  // signed in again

        // Trakt answers again: the retry adds the movie and the sentence goes.
        trakt.Json("GET", kHistory481, "[]");
        vm->InitializeTraktCommand()->execute();
        vm->InitializeTraktCommand()->execute();  // a second click while it runs
        // Both have to be idle before counting, or a second add caused by the second click could
        // arrive after the check.
        ASSERT_TRUE(WaitUntil([&] { return !vm->InitializeTraktCommand()->IsRunning() && !Sync().IsBusy(); }));
        EXPECT_TRUE(Sync().FailureText().isEmpty());
        EXPECT_EQ(Sync().StatusText(), Text(StringNames::TraktMovieWatched));
        EXPECT_EQ(Posted().size(), before + 1) << "one add for both clicks";
    }
}

TEST_P(DetailTraktTest, AnotherItemOpenedDuringASyncDropsTheOldResult) {
    ServeMovie(kMovie, R"("Imdb":"tt10")", true);
    ServeTraktMovie(kMovie, "[]");
    trakt.Json("GET", kHistory481, "{}", 500);
    // The request is recorded at once but its answer, a failure, waits for Release. That keeps the
    // first item's sync running while the second item is opened.
    trakt.Hold("GET", kHistory481);
    ServeMovie(kOtherMovie, R"("Imdb":"tt11")", false);
    // The other movie is unplayed on the server but in the Trakt history, so its status is
    // "watched" with nothing to post.
    ServeTraktMovie(kOtherMovie, R"([{"id":1,"movie":{"ids":{"trakt":482}}}])");

    // Started through the command and not awaited, because the test has to go on while this
    // opening is under way.
    vm->InitializeCommand()->execute(QVariant::fromValue(Card(kMovie, MediaItemKind::Movie)));
    ASSERT_TRUE(WaitUntil([&] { return !trakt.RequestsTo("GET", "/users/sean-k/history/movies/481").empty(); }));
    EXPECT_TRUE(Sync().IsBusy());
    Open(kOtherMovie, MediaItemKind::Movie);
    // The other item's look-up does not wait for the old one's.
    ASSERT_TRUE(WaitUntil([&] { return !trakt.RequestsTo("GET", "/users/sean-k/history/movies/482").empty(); }));
    ASSERT_TRUE(WaitUntil([&] { return !Sync().StatusText().isEmpty() && !Sync().IsBusy(); }));
    EXPECT_EQ(Sync().StatusText(), Text(StringNames::TraktMovieWatched));

    // The old item's request fails now: the other item's page shows nothing of it.
    trakt.Release();
    // The wait is expected to run out: neither a failure text nor a busy state may appear in all
    // that time.
    EXPECT_FALSE(WaitUntil([&] { return !Sync().FailureText().isEmpty() || Sync().IsBusy(); }, 500));
    EXPECT_EQ(Sync().StatusText(), Text(StringNames::TraktMovieWatched));
    EXPECT_EQ(vm->Name(), "Film 11");
    EXPECT_TRUE(Posted().empty()) << "neither item is both played and missing from Trakt";
}

// Runs each test once per server type and puts the type's name into the test name.
INSTANTIATE_TEST_SUITE_P(Servers, DetailTraktTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

}  // namespace
}  // namespace rz::app::test
