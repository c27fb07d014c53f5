// The favourites overview and the full favourite lists against the fake Emby and Jellyfin servers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

#include "HomeFixture.h"
#include "app/library/LibraryDependencies.h"
#include "app/library/favourites/MediaFavoriteListViewModel.h"
#include "app/library/favourites/MediaFavoritesPageViewModel.h"
#include "support/Gate.h"

namespace rz::app::test {
namespace {

using core::ConnectorType;

// Every TEST_P below runs once per server. GoogleTest sets the parameter before it constructs the
// fixture, so the member initialisers may call GetParam(). It also builds a new fixture for each
// run, so the recorded requests, the tips and the served favourites start empty.
class FavoritesTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(GetParam());
    HomePaths paths = HomePathsOf(GetParam());
    bool IsEmby() const { return GetParam() == ConnectorType::Emby; }
    // Takes a query member's name in Emby's spelling and gives the one the server under test uses.
    // For Jellyfin only the first letter changes: "IncludeItemTypes" becomes "includeItemTypes".
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values.
    std::string Key(const std::string& emby) const {
        if (IsEmby()) return emby;
        auto out = emby;
        out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
        return out;
    }

    // The favourites of each item type ("Person" for people): the server's threads read them, many at
    // a time, while a test may change them.
    struct Served {
        void Set(const std::string& type, std::vector<std::string> items) {
            std::lock_guard lock(mutex);
            byType[type] = std::move(items);
        }
        // Returns a copy, so the caller can build its reply after the lock is released while a
        // test sets a new list. A type that was never set gives an empty list, which the server
        // then sends as a successful reply without items.
        std::vector<std::string> Of(const std::string& type) const {
            std::lock_guard lock(mutex);
            auto found = byType.find(type);
            return found == byType.end() ? std::vector<std::string>{} : found->second;
        }
        // Guards byType. It is mutable because Of() is const and still has to lock.
        mutable std::mutex mutex;
        std::map<std::string, std::vector<std::string>> byType;
    } served;

    // The handlers look up the lists when a request arrives, not when the route is registered. A
    // test can therefore call Set() before or after Serve(), and the next request sees the change.
    // People have their own path and send no item type, hence the fixed "Person" key.
    void Serve() {
        library->Fake().Route("GET", paths.Items, [this](const SeenRequest& r) {
            auto type = r.Value(Key("IncludeItemTypes"));
            return Answer{200, ItemsReply(served.Of(type))};
        });
        library->Fake().Route("GET", paths.Persons,
                              [this](const SeenRequest&) { return Answer{200, ItemsReply(served.Of("Person"))}; });
    }
    // Collects what was sent to one path since the fixture was built, across all pages and rounds
    // of a test. Tests that load repeatedly take the count beforehand and compare against that,
    // not against zero.
    std::vector<SeenRequest> RequestsTo(const std::string& path) const {
        std::vector<SeenRequest> out;
        for (auto& r : library->Fake().Requests())
            if (r.Path == path) out.push_back(r);
        return out;
    }
    // Reads the id through Qt's property system, so one helper serves movies, episodes and people
    // alike. An object without an "id" property would give an empty string, which then fails the
    // comparison.
    static std::vector<QString> Ids(const std::vector<QObject*>& items) {
        std::vector<QString> out;
        for (auto* item : items) out.push_back(item->property("id").toString());
        return out;
    }
    static QString Id(int n) { return QString::fromStdString(ItemId(n)); }
    // Used on boolean query values, where the capital letter is not what is being tested: "True"
    // and "true" both compare equal to "true".
    static std::string Lower(std::string text) {
        for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }
};

TEST_P(FavoritesTest, EachRowAsksForItsFavouritesAndFillsItsList) {
    served.Set("Movie", {HomeItem(1), HomeItem(2)});
    served.Set("Series", {HomeItem(3, "Series")});
    served.Set("Episode", {HomeItem(4, "Episode", "Pilot", R"("IndexNumber":1,"ParentIndexNumber":1)")});
    served.Set("Person", {HomeItem(5, "Person", "Ann")});
    Serve();
    MediaFavoritesPageViewModel page(library);
    QCoro::waitFor(page.InitializeAsync());

    // Each row sends exactly its members: the favourites as a filter, no user data or list fields.
    auto keysOf = [](const SeenRequest& r) {
        // Gathers member names only. A name sent several times counts once here, so tests that
        // care about repeated values check them separately with Values().
        std::set<std::string> keys;
        for (const auto& [key, value] : r.Query) keys.insert(key);
        return keys;
    };
    auto requests = RequestsTo(paths.Items);
    // Movies, series and episodes share one path and differ only in the item type they ask for.
    // The loop below reads that type from each request instead of relying on the order in which
    // the three arrived.
    ASSERT_EQ(requests.size(), 3u);
    for (const auto& r : requests) {
        const auto type = r.Value(Key("IncludeItemTypes"));
        SCOPED_TRACE(type);
        EXPECT_EQ(r.Value(Key("Limit")), "30");
        EXPECT_EQ(Joined(r, Key("Filters")), "IsFavorite");
        EXPECT_EQ(Lower(r.Value(Key("Recursive"))), "true");
        EXPECT_EQ(r.Value(Key("SortOrder")), "Ascending");
        // Only the episode row sorts by series and season before the name; movies and series sort
        // by name alone.
        EXPECT_EQ(Joined(r, Key("SortBy")), type == "Episode" ? "SeriesSortName,ParentIndexNumber,SortName" : "SortName");
        if (IsEmby()) {
            EXPECT_EQ(keysOf(r), (std::set<std::string>{"Limit", "SortOrder", "Filters", "Recursive", "IncludeItemTypes",
                                                         "SortBy", "Fields"}));
            // The last branch is the movie row. Compared with it, series also ask for ChildCount,
            // and episodes leave out the year, end date and rating.
            EXPECT_EQ(r.Value("Fields"), type == "Episode"  ? "Container,PrimaryImageAspectRatio"
                                         : type == "Series" ? "ChildCount,Container,ProductionYear,EndDate,"
                                                              "CommunityRating,PrimaryImageAspectRatio"
                                                            : "Container,ProductionYear,EndDate,CommunityRating,"
                                                              "PrimaryImageAspectRatio");
        } else if (type == "Episode") {
            EXPECT_EQ(keysOf(r), (std::set<std::string>{"userId", "limit", "filters", "recursive", "includeItemTypes",
                                                         "sortBy", "sortOrder"}));
        } else {
            EXPECT_EQ(keysOf(r), (std::set<std::string>{"userId", "limit", "filters", "recursive", "includeItemTypes",
                                                         "sortBy", "sortOrder", "fields"}));
            EXPECT_EQ(r.Values("fields"), (std::vector<std::string>{"PrimaryImageAspectRatio"}));
        }
    }
    auto persons = RequestsTo(paths.Persons);
    ASSERT_EQ(persons.size(), 1u);
    EXPECT_EQ(persons[0].Value(Key("Limit")), "30");
    EXPECT_EQ(Joined(persons[0], Key("Filters")), "IsFavorite");
    // Emby's row comes by name with the pictures' aspect ratio; Jellyfin's row takes the server's
    // order. Neither asks recursively (only the full list does).
    if (IsEmby()) {
        EXPECT_EQ(keysOf(persons[0]),
                  (std::set<std::string>{"Limit", "SortOrder", "Filters", "SortBy", "Fields", "UserId"}));
        EXPECT_EQ(persons[0].Value("SortBy"), "SortName");
        EXPECT_EQ(persons[0].Value("SortOrder"), "Ascending");
        EXPECT_EQ(persons[0].Value("Fields"), "PrimaryImageAspectRatio");
    } else {
        EXPECT_EQ(keysOf(persons[0]), (std::set<std::string>{"userId", "limit", "filters"}));
    }

    EXPECT_EQ(Ids(page.Movies()->Items()), (std::vector<QString>{Id(1), Id(2)}));
    EXPECT_EQ(Ids(page.Series()->Items()), (std::vector<QString>{Id(3)}));
    // The prefix is built from the served numbers: ParentIndexNumber 1 is the season and
    // IndexNumber 1 the episode, giving "S1E1".
    EXPECT_EQ(page.Episodes()->ItemAt<EpisodeItemViewModel>(0)->EpisodePrefix(), "S1E1");
    EXPECT_EQ(page.People()->ItemAt<PeopleItemViewModel>(0)->Name(), "Ann");
    EXPECT_TRUE(page.IsInitialized());
    EXPECT_FALSE(page.IsNoData());
    EXPECT_FALSE(page.IsMoviesEmpty());

    // Taking entries off the favourites empties their rows, and then the page.
    page.RemoveMovie(page.Movies()->ItemAt<ProductItemViewModel>(0));
    // Index 0 again on purpose: the first removal moved item 2 to the front, so this call takes
    // off the last movie.
    page.RemoveMovie(page.Movies()->ItemAt<ProductItemViewModel>(0));
    EXPECT_TRUE(page.IsMoviesEmpty());
    // Series, episodes and people still hold one entry each. IsNoData() turns true only after the
    // three removals below have emptied those rows as well.
    EXPECT_FALSE(page.IsNoData());
    page.RemoveMovie(page.Series()->ItemAt<ProductItemViewModel>(0));  // not a movie: nothing
    EXPECT_EQ(page.Series()->Count(), 1);
    page.RemoveSeries(page.Series()->ItemAt<ProductItemViewModel>(0));
    page.RemoveEpisode(page.Episodes()->ItemAt<EpisodeItemViewModel>(0));
    page.RemovePerson(page.People()->ItemAt<PeopleItemViewModel>(0));
    EXPECT_TRUE(page.IsNoData());
}

// No list is set, so Of() answers each request with an empty one. The calls succeed, which is what
// separates this outcome from the failed page in the next test.
TEST_P(FavoritesTest, AServerWithoutFavouritesEmptiesEveryRow) {
    Serve();
    MediaFavoritesPageViewModel page(library);
    QCoro::waitFor(page.RefreshAsync());
    EXPECT_TRUE(page.IsMoviesEmpty());
    EXPECT_TRUE(page.IsSeriesEmpty());
    EXPECT_TRUE(page.IsEpisodesEmpty());
    EXPECT_TRUE(page.IsPeopleEmpty());
    EXPECT_TRUE(page.IsNoData());
    EXPECT_FALSE(page.IsLoading());
}

// Every call failing leaves the page failed (its retry is the refresh), not "no favourites"; a
// list that fails beside answered ones fails only its row, which keeps what it showed. A refresh
// that gets answers ends both.
TEST_P(FavoritesTest, FailedCallsFailThePageOrTheirRowNotShowNoFavourites) {
    // Atomic because the server's threads read the flags while the test changes them between
    // refreshes. Series and episodes share othersFail, so movies and people can each be switched
    // on their own.
    std::atomic<bool> moviesFail{true}, peopleFail{true}, othersFail{true};
    library->Fake().Route("GET", paths.Items, [&](const SeenRequest& r) {
        auto type = r.Value(Key("IncludeItemTypes"));
        if (type == "Movie" ? moviesFail.load() : othersFail.load()) return Answer{500, "{}"};
        return Answer{200, ItemsReply(served.Of(type))};
    });
    library->Fake().Route("GET", paths.Persons, [&](const SeenRequest&) {
        return peopleFail ? Answer{500, "{}"} : Answer{200, ItemsReply(served.Of("Person"))};
    });
    MediaFavoritesPageViewModel page(library);
    QCoro::waitFor(page.RefreshAsync());
    EXPECT_TRUE(page.IsFailed());
    // A failed page has nothing to show either, so both flags hold at once. Code that tells
    // failure from emptiness has to look at IsFailed() and not at IsNoData() alone.
    EXPECT_TRUE(page.IsNoData());
    EXPECT_TRUE(page.IsMoviesFailed() && page.IsSeriesFailed() && page.IsEpisodesFailed() && page.IsPeopleFailed());

    // People answer, then fail alone: the row says so and keeps Ann; the page is not failed.
    served.Set("Person", {HomeItem(5, "Person", "Ann")});
    served.Set("Movie", {HomeItem(1)});
    peopleFail = false;
    QCoro::waitFor(page.RefreshAsync());
    // One answered call out of four is enough to keep the page from counting as failed. The movie
    // row still reports its own failure, although a movie is already being served behind the
    // failing route.
    EXPECT_FALSE(page.IsFailed());
    EXPECT_FALSE(page.IsPeopleFailed());
    EXPECT_TRUE(page.IsMoviesFailed());
    EXPECT_EQ(page.People()->Count(), 1);
    peopleFail = true;
    moviesFail = false;
    othersFail = false;
    QCoro::waitFor(page.RefreshAsync());
    EXPECT_FALSE(page.IsFailed());
    EXPECT_TRUE(page.IsPeopleFailed());
    EXPECT_FALSE(page.IsMoviesFailed() || page.IsSeriesFailed() || page.IsEpisodesFailed());
    // Person 5 comes from the refresh before, as this one got a 500 for people. The failed call
    // changes the row's flag and leaves its entries alone.
    EXPECT_EQ(Ids(page.People()->Items()), (std::vector<QString>{Id(5)}));
    EXPECT_EQ(Ids(page.Movies()->Items()), (std::vector<QString>{Id(1)}));

    peopleFail = false;
    QCoro::waitFor(page.RefreshAsync());
    EXPECT_FALSE(page.IsPeopleFailed());
    EXPECT_FALSE(page.IsFailed());

    // An empty server is empty, not failed.
    served.Set("Person", {});
    served.Set("Movie", {});
    QCoro::waitFor(page.RefreshAsync());
    EXPECT_TRUE(page.IsNoData());
    EXPECT_FALSE(page.IsFailed());
}

TEST_P(FavoritesTest, APersonListedTwiceShowsOnceAndARepeatedMovieKeepsTheRow) {
    served.Set("Movie", {HomeItem(1)});
    served.Set("Person", {HomeItem(5, "Person", "Ann"), HomeItem(5, "Person", "Ann"), HomeItem(6, "Person", "Bo")});
    Serve();
    MediaFavoritesPageViewModel page(library);
    QCoro::waitFor(page.RefreshAsync());
    // The reply 5, 5, 6 becomes 5, 6: a repeated person is skipped and the rest of the row is
    // still filled.
    EXPECT_EQ(Ids(page.People()->Items()), (std::vector<QString>{Id(5), Id(6)}));
    // The pointer is kept, not the id, so the check after the next refresh proves that the row
    // holds the very same object and was not rebuilt with an equal one.
    auto* kept = page.Movies()->At(0);

    // Movies treat a repeat differently from people. The reply 2, 2 is not reduced to a single 2;
    // the whole reply is turned down and movie 1 stays.
    served.Set("Movie", {HomeItem(2), HomeItem(2)});
    QCoro::waitFor(page.RefreshAsync());
    ASSERT_EQ(page.Movies()->Count(), 1);
    EXPECT_EQ(page.Movies()->At(0), kept);
    // Exactly one tip over both refreshes. The people list held a repeat in both of them, so this
    // also shows that a repeated person raises no tip.
    ASSERT_EQ(library->Tips.size(), 1u);
    EXPECT_EQ(library->Tips[0].second, kit::InfoType::Error);
}

TEST_P(FavoritesTest, ASwitchDuringASlowReplyDropsTheOldServersFavourites) {
    rz::test::Gate gate;
    std::atomic<int> held{0};
    Serve();
    library->Fake().Route("GET", paths.Persons, [&](const SeenRequest&) {
        ++held;
        gate.Wait();
        return Answer{200, ItemsReply({HomeItem(5, "Person", "Ann")})};
    });
    MediaFavoritesPageViewModel page(library);
    auto first = page.InitializeAsync();
    // Clearing before the request has reached the server would test a call that was never sent.
    // The counter, raised inside the handler, shows that the reply is really being held.
    ASSERT_TRUE(WaitUntil([&] { return held == 1; }));
    page.ClearState();
    gate.Open();
    QCoro::waitFor(first);
    // Runs what is still queued on the event loop, so a reply delivered late would have landed
    // before the row is checked.
    QCoreApplication::processEvents();
    EXPECT_TRUE(page.People()->IsEmpty());
    // The load was overtaken by ClearState(), so its end must not mark the page as initialised;
    // otherwise the page would count as loaded while showing nothing.
    EXPECT_FALSE(page.IsInitialized());
    EXPECT_FALSE(page.IsLoading());
}

// The lines logged at error level or above while it lives (the default logger's).
class ErrorLines {
public:
    ErrorLines() : _sink(std::make_shared<spdlog::sinks::ostream_sink_mt>(_out)), _previous(spdlog::default_logger()) {
        // Writes the bare message, without time or level, so that a test can compare the text with
        // an empty string or search it for an exact line.
        _sink->set_pattern("%v");
        _sink->set_level(spdlog::level::err);
        auto logger = std::make_shared<spdlog::logger>("errors", _sink);
        // The logger lets everything through and the sink alone filters by level. Raising the
        // level here would make the sink's own level pointless.
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }
    ~ErrorLines() { spdlog::set_default_logger(_previous); }
    std::string Text() {
        // Flushes first, so that the string holds whatever the sink has written so far.
        _sink->flush();
        return _out.str();
    }

private:
    // Declared before _sink because the sink keeps a reference to this stream: it must exist when
    // the sink is made and be destroyed after the sink is released.
    std::ostringstream _out;
    std::shared_ptr<spdlog::sinks::ostream_sink_mt> _sink;
    std::shared_ptr<spdlog::logger> _previous;
};

// A switch while every call of the overview waits cancels them: no error is logged for that, while
// the same calls failing on the server are.
TEST_P(FavoritesTest, ASwitchMidLoadLogsNoErrorAFailureDoes) {
    // The switched round goes first. Both rounds share library->Tips, and the check that it is
    // empty needs a list that no failing round has touched.
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel ? "switched" : "failed");
        rz::test::Gate gate;
        std::atomic<int> held{0};
        // Refers to the gate and counter of the current round, so both routes are registered anew
        // at the start of each round, before the page sends anything.
        auto hold = [&](const SeenRequest&) {
            ++held;
            gate.Wait();
            return Answer{503, "{}"};
        };
        library->Fake().Route("GET", paths.Items, hold);
        library->Fake().Route("GET", paths.Persons, hold);
        MediaFavoritesPageViewModel page(library);
        // Created after the page and so destroyed before it. Whatever the page logs while it is
        // torn down goes to the previous logger, not into this text.
        ErrorLines errors;
        auto first = page.InitializeAsync();
        // Four calls are the whole overview: movies, series and episodes on the items path and
        // people on their own. Waiting for all of them means that the switch finds none finished
        // and none unsent.
        ASSERT_TRUE(WaitUntil([&] { return held == 4; }));
        if (cancel) page.ClearState();
        gate.Open();
        QCoro::waitFor(first);
        QCoreApplication::processEvents();
        if (cancel) {
            EXPECT_EQ(errors.Text(), "");
            EXPECT_FALSE(page.IsFailed());
            EXPECT_TRUE(library->Tips.empty());
        } else {
            // One line is enough to show that the capture works and that a 503 does get logged.
            // The wording of the other rows is covered by the next test.
            EXPECT_NE(errors.Text().find("Failed to load movie favorites."), std::string::npos) << errors.Text();
            EXPECT_TRUE(page.IsFailed());
        }
    }
}

// A row that fails alone logs its own line, as each server's loader words it.
TEST_P(FavoritesTest, EachFailedRowLogsItsOwnLine) {
    struct Row {
        const char* Type;  // "Person": the people call
        const char* Emby;
        const char* Jellyfin;
    };
    const Row rows[] = {{"Movie", "Failed to load movie favorites.", "Failed to load movie favorites."},
                        {"Series", "Failed to load series favorites.", "Failed to load series favorites."},
                        {"Episode", "Failed to load episode favorites.", "Failed to get Jellyfin favorite episodes."},
                        {"Person", "Failed to load people favorites.", "Failed to load people favorites."}};
    // Four rounds with one failing row each. The handlers refer to this round's type, so both
    // routes are replaced before the round's page is created.
    for (const auto& failing : rows) {
        SCOPED_TRACE(failing.Type);
        const std::string type = failing.Type;
        library->Fake().Route("GET", paths.Items, [&](const SeenRequest& r) {
            auto asked = r.Value(Key("IncludeItemTypes"));
            return asked == type ? Answer{500, "{}"} : Answer{200, ItemsReply({})};
        });
        library->Fake().Route("GET", paths.Persons, [&](const SeenRequest&) {
            return type == "Person" ? Answer{500, "{}"} : Answer{200, ItemsReply({})};
        });
        MediaFavoritesPageViewModel page(library);
        ErrorLines errors;
        QCoro::waitFor(page.RefreshAsync());
        const auto text = errors.Text();
        for (const auto& row : rows) {
            const std::string line = IsEmby() ? row.Emby : row.Jellyfin;
            // Checks presence and absence together: the line must appear for the failing row and
            // for none of the other three. The addresses are compared because both references
            // point into the same array, so only the failing row equals itself.
            EXPECT_EQ(text.find(line) != std::string::npos, &row == &failing) << line << " in:\n" << text;
        }
    }
}

// A configuration switch empties the overview and each full favourite list; each loads anew after it.
TEST_P(FavoritesTest, ASwitchEmptiesTheFullFavouriteListsToo) {
    served.Set("Movie", {HomeItem(1)});
    served.Set("Series", {HomeItem(2, "Series")});
    served.Set("Episode", {HomeItem(3, "Episode")});
    served.Set("Person", {HomeItem(4, "Person", "Ann")});
    Serve();
    LibraryViewModels views(library);
    QCoro::waitFor(views.FavoritesPage()->InitializeAsync());
    const char* keys[] = {"MediaFavoriteMoviePage", "MediaFavoriteSeriesPage", "MediaFavoriteEpisodePage",
                          "MediaFavoritePeoplePage"};
    // Looks the list up by its key on each use, also after the switch. qobject_cast gives null for
    // an unknown key's null result or an object of another type, which the ASSERT_TRUE below
    // reports before anything is called on it.
    auto list = [&](const char* key) { return qobject_cast<LibraryListPageViewModel*>(views.FavoriteList(key)); };
    for (auto* key : keys) {
        ASSERT_TRUE(list(key)) << key;
        QCoro::waitFor(list(key)->InitializeAsync());
        EXPECT_EQ(list(key)->Items()->Count(), 1) << key;
    }
    views.ClearState();
    EXPECT_TRUE(views.FavoritesPage()->Movies()->IsEmpty());
    EXPECT_FALSE(views.FavoritesPage()->IsInitialized());
    for (auto* key : keys) EXPECT_EQ(list(key)->Items()->Count(), 0) << key;
    // Serves other episodes than before the switch. Seeing 5 and 6 shows that the list asked the
    // server again and did not bring back the old entry 3.
    served.Set("Episode", {HomeItem(5, "Episode"), HomeItem(6, "Episode")});
    QCoro::waitFor(list("MediaFavoriteEpisodePage")->InitializeAsync());
    EXPECT_EQ(Ids(list("MediaFavoriteEpisodePage")->Items()->Items()), (std::vector<QString>{Id(5), Id(6)}));
}

TEST_P(FavoritesTest, UnforcedRefreshesWaitFifteenSeconds) {
    Serve();
    MediaFavoritesPageViewModel page(library);
    auto now = std::chrono::steady_clock::time_point{};
    // The clock reads `now` by reference, so assigning to it moves the time without sleeping. It
    // is set before the page initialises, so that the first load is stamped with this clock too.
    page.Throttle().SetClock([&now] { return now; });
    page.pageInitialize();
    ASSERT_TRUE(WaitUntil([&] { return page.IsInitialized(); }));
    // Counts people requests because a refresh sends exactly one of them, while the items path
    // gets three.
    auto loads = [&] { return RequestsTo(paths.Persons).size(); };
    // The first load happens at second 0. At 14 an unforced refresh is dropped and the count stays
    // 1; at 15 the wait is over and it becomes 2. At 16 only one second has passed since that
    // load, yet the forced refresh goes through and makes it 3.
    for (auto [seconds, force, expected] : {std::tuple{14, false, 1u}, {15, false, 2u}, {16, true, 3u}}) {
        now = std::chrono::steady_clock::time_point{} + std::chrono::seconds(seconds);
        page.pageRefresh(force);
        ASSERT_TRUE(WaitUntil([&] { return !page.RefreshCommand()->IsRunning(); }));
        EXPECT_EQ(loads(), expected) << seconds;
    }
}

// The first page is held by the server until the list was refreshed: only the new load's entries land.
// A Try again pressed while the page refreshes, after its people failed, loads them once the server
// answers: another refresh follows the running one, whether the refresh command's or another call's.
TEST_P(FavoritesTest, ATryAgainDuringALoadFollowsIt) {
    served.Set("Movie", {HomeItem(1)});
    served.Set("Person", {HomeItem(5, "Person", "Ann")});
    std::atomic<bool> peopleFail{true};
    std::shared_ptr<rz::test::Gate> held;  // holds the movies while set
    std::mutex heldMutex;
    library->Fake().Route("GET", paths.Items, [&](const SeenRequest& r) {
        auto type = r.Value(Key("IncludeItemTypes"));
        std::shared_ptr<rz::test::Gate> gate;
        {
            std::lock_guard lock(heldMutex);
            // Copies the pointer under the lock and waits outside it. Waiting while holding
            // heldMutex would block hold(nullptr), and the copy keeps the gate alive after `held`
            // has been cleared.
            gate = held;
        }
        if (type == "Movie" && gate) gate->Wait();
        return Answer{200, ItemsReply(served.Of(type))};
    });
    library->Fake().Route("GET", paths.Persons, [&](const SeenRequest&) {
        return peopleFail ? Answer{500, "{}"} : Answer{200, ItemsReply(served.Of("Person"))};
    });
    auto hold = [&](std::shared_ptr<rz::test::Gate> gate) {
        std::lock_guard lock(heldMutex);
        held = std::move(gate);
    };
    for (bool byCommand : {true, false}) {
        SCOPED_TRACE(byCommand ? "the refresh command" : "a call");
        peopleFail = true;
        MediaFavoritesPageViewModel page(library);
        QCoro::waitFor(page.InitializeAsync());
        auto gate = std::make_shared<rz::test::Gate>();
        hold(gate);
        // Taken after the first load, so the counts below cover only the refreshes of this round.
        const auto asked = RequestsTo(paths.Persons).size();
        // Keeps the task of the direct call until the gate is open. Waiting for it here would
        // never end, since its movies call is still being held. The command's branch has no task
        // and leaves this empty.
        std::optional<QCoro::Task<>> call;
        if (byCommand) page.RefreshCommand()->execute();
        else call.emplace(page.RefreshAsync());
        // The flag alone would prove little, because the first load had already failed its people
        // call. The extra request shows that the running refresh has asked again, while the held
        // movies call keeps that refresh from finishing.
        ASSERT_TRUE(WaitUntil([&] { return page.IsPeopleFailed() && RequestsTo(paths.Persons).size() == asked + 1; }));
        peopleFail = false;
        page.RefreshCommand()->execute();
        gate->Open();
        hold(nullptr);
        if (call) QCoro::waitFor(std::move(*call));
        // The follow-up refresh returns no task to wait for, so the test watches both commands
        // until neither is running.
        ASSERT_TRUE(WaitUntil([&] { return !page.InitializeCommand()->IsRunning() && !page.RefreshCommand()->IsRunning(); }));
        EXPECT_FALSE(page.IsPeopleFailed());
        EXPECT_EQ(Ids(page.People()->Items()), (std::vector<QString>{Id(5)}));
        // One people request for the held refresh, which failed, and one for the refresh after it,
        // which brought person 5. A third would mean that the press had been run twice.
        EXPECT_EQ(RequestsTo(paths.Persons).size(), asked + 2);
    }
}

TEST_P(FavoritesTest, ARefreshDuringAPageLoadSupersedesIt) {
    rz::test::Gate gate;
    std::atomic<int> calls{0};
    library->Fake().Route("GET", paths.Items, [&](const SeenRequest&) {
        // Only the first request to arrive is held, and it would bring items 1 and 2. Later ones
        // get item 3 at once, so the ids in the list tell which load filled it.
        if (++calls == 1) {
            gate.Wait();
            return Answer{200, ItemsReply({HomeItem(1, "Episode"), HomeItem(2, "Episode")})};
        }
        return Answer{200, ItemsReply({HomeItem(3, "Episode")})};
    });
    MediaFavoriteListViewModel list(library, MediaFavoriteListViewModel::Kind::Episodes);
    auto first = list.InitializeAsync();
    ASSERT_TRUE(WaitUntil([&] { return calls == 1; }));
    // Started while the first page is still held and before the gate opens, so two loads are under
    // way when the outdated reply is let go.
    auto second = list.RefreshAsync();
    gate.Open();
    QCoro::waitFor(second);
    QCoro::waitFor(first);
    QCoreApplication::processEvents();
    EXPECT_EQ(Ids(list.Items()->Items()), (std::vector<QString>{Id(3)}));
    EXPECT_FALSE(list.IsLoading());
    EXPECT_TRUE(list.Items()->IsEnd());
    auto requests = RequestsTo(paths.Items);
    ASSERT_EQ(requests.size(), 2u);
    // The refresh begins again at 0 instead of continuing after the page that was pending.
    EXPECT_EQ(requests[1].Value(Key("StartIndex")), "0");
}

TEST_P(FavoritesTest, TheEpisodeListSortsByItsDefaultFilterAndPagesByFifty) {
    library->Fake().Route("GET", paths.Items, [&](const SeenRequest& r) {
        int start = std::stoi(r.Value(Key("StartIndex")));
        std::vector<std::string> items;
        // Sixty episodes in all: start 0 gives items 0 to 49, and start 50 gives only 50 to 59.
        // That makes 60 entries from two requests.
        for (int i = start; i < std::min(start + 50, 60); ++i) items.push_back(HomeItem(i, "Episode"));
        return Answer{200, ItemsReply(items)};
    });
    MediaFavoriteListViewModel list(library, MediaFavoriteListViewModel::Kind::Episodes);
    QCoro::waitFor(list.InitializeAsync());
    QCoro::waitFor(list.LoadItemsAsync());
    QCoro::waitFor(list.LoadItemsAsync());  // at the end: no request
    EXPECT_EQ(list.Items()->Count(), 60);
    auto requests = RequestsTo(paths.Items);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(Joined(requests[0], Key("SortBy")),
              IsEmby() ? "SeriesSortName,ParentIndexNumber,IndexNumber,SortName" : "SeriesSortName,SortName");
    EXPECT_EQ(requests[0].Value(Key("SortOrder")), "Ascending");
    EXPECT_EQ(requests[0].Value(Key("IncludeItemTypes")), "Episode");
    EXPECT_EQ(requests[1].Value(Key("StartIndex")), "50");
    EXPECT_EQ(Lower(requests[0].Value(Key("Recursive"))), "true");
    EXPECT_EQ(Lower(requests[0].Value(Key("IsFavorite"))), "true");
    // Exactly the page's members and nothing else: no extra members and no user data on Emby, the
    // pictures' aspect ratio alone on Jellyfin.
    const std::set<std::string> expected =
        IsEmby() ? std::set<std::string>{"StartIndex", "Limit", "Recursive", "SortOrder", "SortBy", "IncludeItemTypes",
                                         "IsFavorite"}
                 : std::set<std::string>{"userId", "startIndex", "limit", "recursive", "sortOrder", "sortBy",
                                         "includeItemTypes", "isFavorite", "fields"};
    // Both pages are checked, as the second must carry the same members as the first and differ
    // only in its start index.
    for (const auto& r : requests) {
        std::set<std::string> keys;
        for (const auto& [key, value] : r.Query) keys.insert(key);
        EXPECT_EQ(keys, expected);
        if (!IsEmby()) {
            EXPECT_EQ(r.Values("fields"), (std::vector<std::string>{"PrimaryImageAspectRatio"}));
        }
    }
    EXPECT_EQ(list.Filters().size(), IsEmby() ? 12u : 7u);
}

// The people list sends its sort, and pages end also on a server that ignores the start index and
// sends the first page again.
TEST_P(FavoritesTest, ThePeopleListSortsAndEndsWhereTheServerRepeatsItsPage) {
    struct Case {
        const char* Name;
        bool Pages;
        int Expected;
    };
    const Case cases[] = {{"a server that pages", true, 70}, {"a server that ignores the start index", false, 50}};
    std::atomic<bool> pages{true};
    library->Fake().Route("GET", paths.Persons, [&pages](const SeenRequest& r) {
        // A request without a start index counts as 0, because std::stoi throws on empty text.
        // With `pages` off the index is ignored, and people 0 to 49 are sent each time.
        int start = pages && r.Has("StartIndex") ? std::stoi(r.Value("StartIndex")) : 0;
        std::vector<std::string> people;
        for (int i = start; i < std::min(start + 50, 70); ++i) people.push_back(HomeItem(i, "Person", "P" + std::to_string(i)));
        return Answer{200, ItemsReply(people)};
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        pages = c.Pages;
        auto before = RequestsTo(paths.Persons).size();
        MediaFavoriteListViewModel list(library, MediaFavoriteListViewModel::Kind::People);
        // The key comes from the list itself, so the list is created first. The setting is written
        // before InitializeAsync() in each round, so both open sorted by name although the first
        // round ends on the year filter.
        library->Settings().WriteLocalSetting(list.ActiveFilterKey(), std::string("SortName"));
        QCoro::waitFor(list.InitializeAsync());
        // Asks three times although one further page is enough. The first call either adds people
        // 50 to 69, making 70, or gets the same 50 again and adds nothing. Both end the list, so
        // the other two send no request, hence before + 2.
        for (int i = 0; i < 3; ++i) QCoro::waitFor(list.LoadItemsAsync());
        EXPECT_EQ(list.Items()->Count(), c.Expected);
        EXPECT_TRUE(list.Items()->IsEnd());
        auto requests = RequestsTo(paths.Persons);
        ASSERT_EQ(requests.size(), before + 2);
        EXPECT_EQ(requests[before].Value("SortBy"), "SortName");
        EXPECT_EQ(requests[before].Value("SortOrder"), "Ascending");
        if (IsEmby()) {
            EXPECT_EQ(requests[before].Value("Recursive"), "True");
            EXPECT_FALSE(requests[before].Has("Fields"));
        } else {
            EXPECT_EQ(requests[before].Values("fields"), (std::vector<std::string>{"PrimaryImageAspectRatio"}));
        }
        EXPECT_EQ(requests[before + 1].Value("StartIndex"), "50");
        // The year filter, newest first, from the start.
        ASSERT_EQ(list.Filters().size(), 2u);
        QCoro::waitFor(list.HandleFilterActivatedAsync(list.Filters()[1]));
        auto last = RequestsTo(paths.Persons).back();
        EXPECT_EQ(last.Value("SortBy"), "ProductionYear,SortName");
        EXPECT_EQ(last.Value("SortOrder"), "Descending");
        EXPECT_EQ(last.Value("StartIndex"), "0");
        // Activating a filter replaces the entries instead of adding to them: 70 or 50 loaded
        // people become the first 50 of the new order.
        EXPECT_EQ(list.Items()->Count(), 50);
    }
}

TEST_P(FavoritesTest, APersonTakenOffTheFavouritesLeavesTheFullList) {
    served.Set("Person", {HomeItem(5, "Person", "Ann", R"("UserData":{"IsFavorite":true})")});
    Serve();
    // The servers take a removal through different calls: Emby a POST ending in "/Delete",
    // Jellyfin a DELETE on the item. The reply's "IsFavorite":false confirms the change.
    library->Fake().Route("POST", IsEmby() ? "/emby/Users/" + kUserId + "/FavoriteItems/" + ItemId(5) + "/Delete"
                                           : "/UserFavoriteItems/" + ItemId(5),
                          Answer{200, R"({"IsFavorite":false})"});
    library->Fake().Route("DELETE", "/UserFavoriteItems/" + ItemId(5), Answer{200, R"({"IsFavorite":false})"});
    MediaFavoriteListViewModel list(library, MediaFavoriteListViewModel::Kind::People);
    QCoro::waitFor(list.InitializeAsync());
    ASSERT_EQ(list.Items()->Count(), 1);
    auto* ann = list.Items()->ItemAt<PeopleItemViewModel>(0);
    EXPECT_TRUE(ann->IsFavorited());
    int updates = 0;
    // Serves as the connection's context object. It is declared after `updates` and so destroyed
    // first, which ends the connection before the counter that the lambda refers to is gone.
    QObject receiver;
    QObject::connect(&list, &MediaFavoriteListViewModel::itemsUpdated, &receiver, [&] { ++updates; });
    // The removal is started on the person's own view model, not on the list. The list has to
    // notice it by itself, drop the entry and emit itemsUpdated exactly once.
    QCoro::waitFor(ann->RemoveFavoriteAsync());
    EXPECT_TRUE(list.Items()->IsEmpty());
    EXPECT_TRUE(list.IsNoItems());
    EXPECT_EQ(updates, 1);
}

TEST_P(FavoritesTest, TheFavouriteMovieListAsksForFavouritesAndDropsAnUnfavouredCard) {
    served.Set("Movie", {HomeItem(1, "Movie", "", R"("UserData":{"IsFavorite":true})")});
    Serve();
    library->Fake().Route("POST", IsEmby() ? "/emby/Users/" + kUserId + "/FavoriteItems/" + ItemId(1) + "/Delete"
                                           : "/UserFavoriteItems/" + ItemId(1),
                          Answer{200, R"({"IsFavorite":false})"});
    library->Fake().Route("DELETE", "/UserFavoriteItems/" + ItemId(1), Answer{200, R"({"IsFavorite":false})"});
    MediaFavoriteProductListViewModel list(library, MoviesPageKind());
    QCoro::waitFor(list.InitializeAsync());
    ASSERT_EQ(list.Items()->Count(), 1);
    // This list asks with IsFavorite set to true, as the full episode list does, whereas the
    // overview's rows use the Filters member.
    EXPECT_EQ(Lower(RequestsTo(paths.Items).at(0).Value(Key("IsFavorite"))), "true");
    QCoro::waitFor(list.Items()->ItemAt<ProductItemViewModel>(0)->RemoveFavoriteAsync());
    EXPECT_TRUE(list.Items()->IsEmpty());
    EXPECT_TRUE(list.IsNoItems());
}

// A server the lists know no filters for offers none and still has a default sort, so the list
// opens unsorted instead of failing.
TEST(FavoriteListSortTest, EachServerHasADefaultSortAndAnUnknownOneNoFilters) {
    using Kind = MediaFavoriteListViewModel::Kind;
    // Filled in before the table below, whose rows keep a reference to a dialect and not a copy.
    MediaServerDialect unknown;
    unknown.Name = "Other";
    unknown.Column = 2;
    struct Case {
        const MediaServerDialect& dialect;
        Kind kind;
        std::string sortBy;
        std::size_t filters;
    };
    const Case cases[] = {
        {EmbyDialect(), Kind::Episodes, "SeriesSortName,ParentIndexNumber,IndexNumber,SortName", 12},
        {JellyfinDialect(), Kind::Episodes, "SeriesSortName,SortName", 7},
        {unknown, Kind::Episodes, "SeriesSortName,SortName", 0},
        {EmbyDialect(), Kind::People, "SortName", 2},
        {unknown, Kind::People, "SortName", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialect.Name) + (c.kind == Kind::People ? " people" : " episodes"));
        EXPECT_EQ(MediaFavoriteListViewModel::DefaultSortBy(c.kind, c.dialect), c.sortBy);
        EXPECT_EQ(MediaFavoriteListViewModel::FilterEntries(c.kind, c.dialect).size(), c.filters);
    }
}

// The generator makes the server's name the suffix of each test name, so a failure shows at once
// which server it concerns. GoogleTest requires these names to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Servers, FavoritesTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

}  // namespace
}  // namespace rz::app::test
