// The detail page's view model against the fake Emby and Jellyfin servers: loading an item (an
// episode shows its series), the season and episode it selects, what the play button prepares and
// plays, the refresh after playing, the marks, and a load overtaken by another.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <condition_variable>
#include <mutex>

#include "app/library/HomeFixture.h"
#include "DetailTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/library/detail/MediaProductDetailPageViewModel.h"
#include "app/library/items/ExternalUrlItemViewModel.h"
#include "app/library/items/PeopleItemViewModel.h"
#include "app/library/items/ProductItemViewModel.h"
#include "app/library/lists/LibraryListPageViewModel.h"

namespace rz::app::test {
namespace {

using core::ConnectorType;

// These numbers go through ItemId to become server ids, and the season a card or an episode
// belongs to is matched by that id. They have to stay apart from the episode numbers 301 to 323
// used below.
constexpr int kSeason1 = kSeason, kSeason2 = 202, kSeason3 = 203;
// Play positions travel in ticks of 100 nanoseconds, so 60 seconds are written as 600'000'000
// ticks.
constexpr std::int64_t kTicksPerSecond = 10'000'000;

// Builds the fields beyond id, type and name as one JSON fragment without outer braces, which
// DetailItem puts into the item. No index and an empty lastPlayed leave their fields out
// altogether instead of sending null or an empty text; the tests for a missing index depend on
// that.
std::string EpisodeJson(int n, const std::string& name, std::optional<int> index, int season, bool played,
                        const std::string& lastPlayed = {}, std::int64_t position = 0) {
    // The season's id goes into both SeasonId and ParentId. ParentIndexNumber is 2 whatever the
    // season, so no test here can tell seasons apart by it.
    std::string extra = R"("SeriesId":")" + ItemId(kSeries) + R"(","SeasonId":")" + ItemId(season) + R"(","ParentId":")" +
                        ItemId(season) + R"(","ParentIndexNumber":2)";
    if (index) extra += R"(,"IndexNumber":)" + std::to_string(*index);
    // UserData is opened here and closed by the lone brace below. The optional date has to be
    // added between the two, or it would land outside UserData.
    extra += R"(,"UserData":{"Played":)" + std::string(played ? "true" : "false") +
             R"(,"PlaybackPositionTicks":)" + std::to_string(position);
    if (!lastPlayed.empty()) extra += R"(,"LastPlayedDate":")" + lastPlayed + "\"";
    extra += "}";
    return DetailItem(n, "Episode", name, extra);
}

// Runs each test once per server type. The members are built in the order they are declared, and
// the view model takes the library, so the library has to stay above it. The fake server, its
// recorded requests and the library's records start fresh with each test.
class DetailTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    // Declared first, so the string tables are in place before the view model is built and are
    // released after it is gone.
    std::shared_ptr<kit::Kernel> strings = UseStringTables();
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(GetParam());
    DetailPaths paths{GetParam()};
    // Tests that loop over cases replace this with a new page, so that no season, selection or
    // pending refresh of one case reaches the next. Tests about what a second load clears keep the
    // same one on purpose.
    std::unique_ptr<MediaProductDetailPageViewModel> vm = std::make_unique<MediaProductDetailPageViewModel>(library);
    // The episodes of each season as the server lists them.
    std::map<int, std::vector<std::string>> episodes;

    bool IsEmby() const { return GetParam() == ConnectorType::Emby; }
    FakeServer& Fake() { return library->Fake(); }
    // Tests call this again for a path already served to change what the server says from then on,
    // for example to let a load succeed and the next one fail.
    void Serve(const std::string& path, const std::string& body, int status = 200) {
        Fake().Route("GET", path, Answer{status, body});
    }
    // Counts from the start of the test and compares the path alone, not the method or the query.
    // A test that wants the requests of one step takes the count before it and compares the
    // difference.
    std::size_t RequestsTo(const std::string& path) const {
        std::size_t count = 0;
        for (const auto& r : library->Fake().Requests()) count += r.Path == path;
        return count;
    }
    // Runs the event loop until the load has ended, so the checks after it see a settled page.
    // Tests that need a load still under way call InitializeAsync themselves and hold its task.
    void Open(const MediaItem& item) { QCoro::waitFor(vm->InitializeAsync(QVariant::fromValue(item))); }

    void ServeMovie(const std::string& extra = {}) {
        Serve(paths.Item(kMovie), DetailItem(kMovie, "Movie", "Film", extra));
    }
    // A series with three seasons; the episodes come from `episodes` by the season asked for.
    void ServeSeries() {
        // The overview is the text the header description falls back to for an episode; the test
        // of that description expects it word for word.
        Serve(paths.Item(kSeries), DetailItem(kSeries, "Series", "Show", R"("Overview":"The show.")"));
        Serve(paths.Seasons(kSeries),
              ItemList({DetailItem(kSeason1, "Season", "Season 1", R"("IndexNumber":1)"),
                        DetailItem(kSeason2, "Season", "Season 2", R"("IndexNumber":2)"),
                        DetailItem(kSeason3, "Season", "Season 3", R"("IndexNumber":3)")}));
        // With no next up, nothing but the opened episode or the play state decides the selection.
        // A test that wants a next up has to serve it after this call, which would otherwise
        // overwrite it.
        Serve(paths.NextUp(), ItemList({}));
        // The map is read when a request arrives, not when the route is set. A test may therefore
        // change `episodes` after ServeSeries and the next request shows the change. A season
        // missing from the map gets an empty list with status 200, which is no failure.
        Fake().Route("GET", paths.Episodes(kSeries), [this](const SeenRequest& r) {
            // The two servers spell the query key differently, and a lookup under the wrong
            // spelling would match no season and look like a season without episodes.
            auto seasonId = r.Value(IsEmby() ? "SeasonId" : "seasonId");
            for (const auto& [season, list] : episodes)
                if (ItemId(season) == seasonId) return Answer{200, ItemList(list)};
            return Answer{200, ItemList({})};
        });
    }
    // Three play states for the selection rules: season 1 has nothing played, season 2 is all
    // played with its latest date shared by two episodes, and season 3 is played up to its first
    // episode. Their expected picks are 311, 302 and 322.
    void DefaultEpisodes() {
        episodes[kSeason1] = {EpisodeJson(311, "One", 1, kSeason1, false), EpisodeJson(312, "Two", 2, kSeason1, false)};
        episodes[kSeason2] = {EpisodeJson(301, "Pilot", 1, kSeason2, true, "2024-01-01T00:00:00Z"),
                              EpisodeJson(302, "Second", std::nullopt, kSeason2, true, "2024-03-01T00:00:00Z"),
                              EpisodeJson(303, "Third", 3, kSeason2, true, "2024-03-01T00:00:00Z")};
        episodes[kSeason3] = {EpisodeJson(321, "Opening", 1, kSeason3, true, "2024-01-01T00:00:00Z"),
                              EpisodeJson(322, "Middle", 2, kSeason3, false), EpisodeJson(323, "End", 3, kSeason3, false)};
    }
    // Sets just what the page needs to find the series, the season (by name or by parent) and the
    // episode (by index). The card's own name differs from the names the server sends, so the two
    // can be told apart.
    MediaItem EpisodeCard(int n, const std::string& seasonName, const std::string& parentId, std::optional<int> index) {
        auto item = Card(n, MediaItemKind::Episode, "Episode card");
        item.SeriesId = ItemId(kSeries);
        item.SeasonName = seasonName;
        item.ParentId = parentId;
        item.IndexNumber = index;
        return item;
    }
    // Looks a season up by id instead of by position and gives nullptr when the page does not list
    // it. The list holds its entries by a base type, hence the casts; every entry has to be a
    // season.
    SeasonItemViewModel* Season(int n) const {
        for (auto* entry : vm->Seasons()->Items())
            if (static_cast<SeasonItemViewModel*>(entry)->Data().Id == ItemId(n)) return static_cast<SeasonItemViewModel*>(entry);
        return nullptr;
    }
    // Returns all selected ids in list order, so a comparison with one id also fails when a former
    // selection was left standing. Without a season the result is empty.
    static std::vector<std::string> Selected(const SeasonItemViewModel* season) {
        std::vector<std::string> out;
        if (!season) return out;
        for (auto* entry : season->Items()->Items())
            if (static_cast<EpisodeItemViewModel*>(entry)->IsSelected())
                out.push_back(static_cast<EpisodeItemViewModel*>(entry)->Data().Id);
        return out;
    }
    // An empty text stands for nothing prepared, which lets a case state that with "" and spares
    // the tests a null check.
    std::string PreparedId() const { return vm->PreparePlayItem() ? vm->PreparePlayItem()->Id : std::string(); }
    static QString Text(StringNames key) { return ResourceToolkit::Text(key); }
};

// A series without episodes shows neither "Played" (which Emby reports for it) nor the progress of
// the item shown before it.
TEST_P(DetailTest, AnEmptySeriesShowsNoPlayedMarkOrProgress) {
    // A movie of one hour stopped at a quarter: 9'000'000'000 of 36'000'000'000 ticks, or 900 of
    // 3600 seconds. It is loaded first and checked, so that the same page has a progress and a
    // played mark which the series opened next must clear.
    ServeMovie(R"("RunTimeTicks":36000000000,"UserData":{"Played":true,"PlaybackPositionTicks":9000000000,"PlayedPercentage":25})");
    Open(Card(kMovie, MediaItemKind::Movie));
    ASSERT_TRUE(vm->ShouldContinuePlay());
    ASSERT_TRUE(vm->IsPlayed());
    Serve(paths.Item(kSeries), DetailItem(kSeries, "Series", "Empty show", R"("ChildCount":0,"UserData":{"Played":true})"));
    Serve(paths.Seasons(kSeries), ItemList({}));
    Serve(paths.NextUp(), ItemList({}));
    Open(Card(kSeries, MediaItemKind::Series));
    EXPECT_FALSE(vm->IsFailed());
    EXPECT_FALSE(vm->ShouldContinuePlay());
    EXPECT_EQ(vm->ProgressPercentage(), 0);
    if (IsEmby()) { EXPECT_FALSE(vm->IsPlayed()); }  // Jellyfin tells no child count to go by
}

TEST_P(DetailTest, AnEpisodeShowsItsSeriesWithTheEpisodeSelected) {
    DefaultEpisodes();
    ServeSeries();
    struct Case {
        const char* Name;
        std::string SeasonName, ParentId;
        std::optional<int> Index;
        int CurrentSeason;
        std::vector<std::string> Selected;
    };
    // The card's id is 322 in every case, yet 302 and 311 are expected in the last two: the season
    // and the index choose the episode, not the id. "Staffel 3" matches none of the served names,
    // so the parent id 203 has to find season 3. In season 2 the one entry without an index is
    // 302.
    const Case cases[] = {
        {"found by the season's name", "Season 3", "", 2, kSeason3, {ItemId(322)}},
        {"found by its parent when the name differs", "Staffel 3", ItemId(kSeason3), 2, kSeason3, {ItemId(322)}},
        {"a missing index selects the entries without one", "Season 2", "", std::nullopt, kSeason2, {ItemId(302)}},
        {"a season not listed: the first season, its first episode", "Specials", ItemId(999), 1, kSeason1, {ItemId(311)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        vm = std::make_unique<MediaProductDetailPageViewModel>(library);
        // Earlier cases may have added to the total, so the check below compares with the count
        // from just before this load.
        auto nextUpBefore = RequestsTo(paths.NextUp());
        Open(EpisodeCard(322, c.SeasonName, c.ParentId, c.Index));
        EXPECT_FALSE(vm->IsFailed());
        EXPECT_FALSE(vm->IsLoading());
        EXPECT_EQ(vm->Data().Id, ItemId(kSeries));
        EXPECT_EQ(vm->Name(), "Show");
        EXPECT_EQ(vm->TypeName(), Text(StringNames::Series));
        EXPECT_FALSE(vm->IsMovie());
        EXPECT_EQ(vm->Seasons()->Count(), 3);
        // Stops the test here, because the lines below use the season without a further check.
        ASSERT_NE(vm->CurrentSeason(), nullptr);
        EXPECT_EQ(vm->CurrentSeason()->Data().Id, ItemId(c.CurrentSeason));
        EXPECT_EQ(Selected(vm->CurrentSeason()), c.Selected);
        EXPECT_EQ(PreparedId(), c.Selected.front());
        // The episode the page was opened with is preferred over the server's next up.
        EXPECT_EQ(RequestsTo(paths.NextUp()), nextUpBefore);
        EXPECT_EQ(vm->HeaderMarkPlayText(), Text(StringNames::EntireShowMarkAsPlayed));
    }
}

TEST_P(DetailTest, TheSameObjectDoesNothingAnotherLoadsAndReloadDropsThePreferredEpisode) {
    // One person is enough to notice a load that adds to the list instead of replacing it: the
    // count would go to 2 on the second load and 3 on the third.
    ServeMovie(R"("People":[{"Name":"Ann","Id":")" + ItemId(50) + R"(","Type":"Actor"}])");
    auto card = Card(kMovie, MediaItemKind::Movie);
    Open(card);
    // One load asks for the item for its header and again for its sources.
    const auto perLoad = RequestsTo(paths.Item(kMovie));
    ASSERT_GE(perLoad, 1u);
    EXPECT_EQ(vm->HeaderMarkPlayText(), Text(StringNames::MarkAsPlayed));
    // DataValue gives back the very item the page holds, which is how it knows there is nothing to
    // do. The direct call and the command have to agree, so both run before the count is compared.
    QCoro::waitFor(vm->InitializeAsync(vm->DataValue()));
    QCoro::waitFor(vm->InitializeCommand()->ExecuteAsync(vm->DataValue()));
    EXPECT_EQ(RequestsTo(paths.Item(kMovie)), perLoad);
    EXPECT_EQ(vm->People()->Count(), 1);
    // The card's item is not the fetched one the page holds now.
    vm->InitializeCommand()->execute(QVariant::fromValue(card));
    // execute returns without waiting for the load. The request count alone would not do as a
    // condition, since it reaches its number before the last answer is worked in; the loading flag
    // covers that rest.
    ASSERT_TRUE(WaitUntil([&] { return RequestsTo(paths.Item(kMovie)) == 2 * perLoad && !vm->IsLoading(); }));
    EXPECT_EQ(vm->People()->Count(), 1);
    QCoro::waitFor(vm->ReloadAsync());
    EXPECT_EQ(RequestsTo(paths.Item(kMovie)), 3 * perLoad);
    EXPECT_EQ(vm->People()->Count(), 1);

    DefaultEpisodes();
    ServeSeries();
    Open(EpisodeCard(322, "Season 3", "", 2));
    auto nextUp = RequestsTo(paths.NextUp());
    // Opening by a card asked for no next up, as the card's episode was preferred. The one request
    // more after the reload shows that this preference is gone and the server's next up is asked
    // again.
    QCoro::waitFor(vm->ReloadCommand()->ExecuteAsync());
    EXPECT_EQ(RequestsTo(paths.NextUp()), nextUp + 1);
    EXPECT_FALSE(vm->IsFailed());
}

TEST_P(DetailTest, AHeaderFailureLeavesAnEmptyFailedPage) {
    struct Case {
        const char* Name;
        int Status;
        std::string Body;
    };
    // The last case answers 200, so a good status is not enough: an item with an empty name counts
    // as a failed header too.
    const Case cases[] = {
        {"the server has no such item", 404, "{}"},
        {"a server error", 500, "{}"},
        {"an item without a name", 200, DetailItem(kMovie, "Movie", "")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A good load comes first in each round, so the page has people and links that the failed
        // load has to clear. Without it the empty checks below would hold on a page that never had
        // any.
        ServeMovie(R"("People":[{"Name":"Ann","Id":")" + ItemId(50) +
                   R"(","Type":"Actor"}],"ExternalUrls":[{"Name":"Site","Url":"https://example.org/"}])");
        Open(Card(kMovie, MediaItemKind::Movie));
        ASSERT_FALSE(vm->IsPeopleEmpty());
        ASSERT_FALSE(vm->IsLinksEmpty());
        Serve(paths.Item(kMovie), c.Body, c.Status);
        // The name given here differs from the server's "Film". After the failure the header's
        // name is empty while the held item still carries this one, so both can be checked
        // separately.
        Open(Card(kMovie, MediaItemKind::Movie, "From the card"));
        EXPECT_TRUE(vm->IsFailed());
        EXPECT_TRUE(vm->Name().isEmpty());
        EXPECT_FALSE(vm->IsLoading());
        EXPECT_FALSE(vm->IsPlayButtonLoading());
        EXPECT_TRUE(vm->IsPeopleEmpty());
        EXPECT_TRUE(vm->IsLinksEmpty());
        EXPECT_EQ(vm->People()->Count(), 0);
        // The page keeps the item it was opened with.
        EXPECT_EQ(vm->Data().Name, "From the card");
    }
}

// The item opened again after a failed load asks again, and shows the item once the server answers;
// the item held after a load asks nothing again.
TEST_P(DetailTest, TheSameItemOpenedAgainAsksAgainOnlyAfterAFailure) {
    // A card hands the page the same value each time it is opened.
    const auto card = QVariant::fromValue(Card(kMovie, MediaItemKind::Movie));
    auto open = [&] { QCoro::waitFor(vm->InitializeAsync(card)); };
    Serve(paths.Item(kMovie), "{}", 500);
    open();
    ASSERT_TRUE(vm->IsFailed());
    ServeMovie();
    // Taken after the failed load, so the growth below comes from the second opening alone. It is
    // compared with "greater than" because one load asks for the item more than once.
    const auto failedAsks = RequestsTo(paths.Item(kMovie));
    open();
    EXPECT_FALSE(vm->IsFailed());
    EXPECT_EQ(vm->Name(), QStringLiteral("Film"));
    EXPECT_GT(RequestsTo(paths.Item(kMovie)), failedAsks);
    // Loaded, the item the page holds asks nothing again.
    const auto loadedAsks = RequestsTo(paths.Item(kMovie));
    QCoro::waitFor(vm->InitializeAsync(vm->DataValue()));
    EXPECT_EQ(RequestsTo(paths.Item(kMovie)), loadedAsks);
    EXPECT_FALSE(vm->IsFailed());
}

TEST_P(DetailTest, ASeasonChangeSelectsTheFirstUnplayedElseTheLastPlayedWithTheLowerIndex) {
    DefaultEpisodes();
    ServeSeries();
    // Opened by the series and with no next up served, the page starts at the first season.
    // Nothing there is played, so its first episode 311 is selected.
    Open(Card(kSeries, MediaItemKind::Series));
    ASSERT_FALSE(vm->IsFailed());
    ASSERT_NE(vm->CurrentSeason(), nullptr);
    EXPECT_EQ(vm->CurrentSeason()->Data().Id, ItemId(kSeason1));
    EXPECT_EQ(Selected(vm->CurrentSeason()), std::vector<std::string>{ItemId(311)});
    struct Case {
        const char* Name;
        int Season;
        std::string Selected;
    };
    const Case cases[] = {
        // 302 and 303 were played last at the same time; 302 has no index, which counts as 0.
        {"all played, two last at the same time", kSeason2, ItemId(302)},
        {"the first unplayed", kSeason3, ItemId(322)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Season 2 is all played, so the latest date decides, and 302 and 303 share it. In season
        // 3 episode 321 is played and 322 is the first that is not.
        QCoro::waitFor(vm->SelectSeasonAsync(Season(c.Season)));
        ASSERT_EQ(vm->CurrentSeason(), Season(c.Season));
        EXPECT_EQ(Selected(vm->CurrentSeason()), std::vector<std::string>{c.Selected});
        EXPECT_EQ(PreparedId(), c.Selected);
    }
    // Another episode: the rest are unselected; the selected one again changes nothing.
    auto* third = vm->CurrentSeason()->EpisodeAt(2);
    vm->SelectEpisode(third);
    // The prepared item follows the selection with a delay, so it is waited for. EpisodeAt counts
    // from 0, which makes position 2 the episode 323.
    ASSERT_TRUE(WaitUntil([&] { return PreparedId() == ItemId(323); }));
    EXPECT_EQ(Selected(vm->CurrentSeason()), std::vector<std::string>{ItemId(323)});
    vm->SelectEpisode(third);
    EXPECT_EQ(Selected(vm->CurrentSeason()), std::vector<std::string>{ItemId(323)});
}

TEST_P(DetailTest, TheNextUpWithTheLatestPlayDateIsPreferred) {
    DefaultEpisodes();
    ServeSeries();
    // An empty date leaves out the whole UserData, which stands for an episode never played. No
    // parent id is sent, so the season has to be found by its name.
    auto next = [](int n, const std::string& season, int index, const std::string& played) {
        return DetailItem(n, "Episode", "Next " + std::to_string(n),
                          R"("SeasonName":")" + season + R"(","IndexNumber":)" + std::to_string(index) +
                              (played.empty() ? std::string() : R"(,"UserData":{"LastPlayedDate":")" + played + R"("})"));
    };
    // The expected entry stands in the middle, so taking the first or the last of the list would
    // fail. The undated 311 is also what the page would select with no next up at all, so it
    // cannot pass by chance.
    Serve(paths.NextUp(), ItemList({next(311, "Season 1", 1, ""), next(323, "Season 3", 3, "2024-05-01T00:00:00Z"),
                                    next(312, "Season 1", 2, "2024-02-01T00:00:00Z")}));
    Open(Card(kSeries, MediaItemKind::Series));
    ASSERT_NE(vm->CurrentSeason(), nullptr);
    EXPECT_EQ(vm->CurrentSeason()->Data().Id, ItemId(kSeason3));
    EXPECT_EQ(PreparedId(), ItemId(323));
}

TEST_P(DetailTest, WhatThePlayButtonPrepares) {
    // Setup is a function run just before the case opens its item, because several cases serve
    // different answers at the same path. An empty Prepared means nothing can be played, and such
    // a case also goes through the play command.
    struct Case {
        const char* Name;
        std::function<void()> Setup;
        MediaItem Opened;
        QString Primary, Secondary;
        bool Enabled, Continue;
        std::string Prepared;
    };
    // The inner function runs after this one has returned, so it keeps its own copy of the
    // seconds. 3723 seconds are 1 hour, 2 minutes and 3 seconds. 90001 seconds are 25:00:01, of
    // which the text shows 01:00:01, as whole days are dropped.
    auto movieAt = [this](std::int64_t seconds) {
        return [this, seconds] {
            ServeMovie(R"("UserData":{"PlaybackPositionTicks":)" + std::to_string(seconds * kTicksPerSecond) + "}");
        };
    };
    auto progress = [](const char* time) { return ResourceToolkit::Format(StringNames::PlayProgressTemplate, {time}); };
    // The card carries the episode's progress, which the page takes.
    auto startedCard = EpisodeCard(311, "Season 1", "", 1);
    // The same 60 seconds the server reports for episode 311 in this case. The second line is then
    // the episode's name and not the time, unlike for a movie.
    startedCard.UserData.PlaybackPositionTicks = 60 * kTicksPerSecond;
    const Case cases[] = {
        {"a movie not started", movieAt(0), Card(kMovie, MediaItemKind::Movie), Text(StringNames::StartPlay),
         Text(StringNames::EnjoyWatchMovie), true, false, ItemId(kMovie)},
        {"a movie at 1:02:03", movieAt(3723), Card(kMovie, MediaItemKind::Movie), Text(StringNames::ContinuePlay),
         progress("01:02:03"), true, true, ItemId(kMovie)},
        {"a movie past a whole day", movieAt(90001), Card(kMovie, MediaItemKind::Movie),
         Text(StringNames::ContinuePlay), progress("01:00:01"), true, true, ItemId(kMovie)},
        {"an episode started",
         [this] {
             episodes = {{kSeason1, {EpisodeJson(311, "One", 1, kSeason1, false, {}, 60 * kTicksPerSecond)}}};
             ServeSeries();
         },
         startedCard, Text(StringNames::ContinuePlay), "One", true, true, ItemId(311)},
        {"a season without episodes",
         [this] {
             // The three seasons are still listed, but each answers with no episodes, so there is
             // a current season and nothing in it to prepare.
             episodes.clear();
             ServeSeries();
         },
         Card(kSeries, MediaItemKind::Series), Text(StringNames::CanNotPlay), Text(StringNames::CanNotPlayDescription),
         false, false, ""},
        {"another kind",
         [this] { Serve(paths.Item(kMovie), DetailItem(kMovie, "BoxSet", "Box")); },
         Card(kMovie, MediaItemKind::BoxSet), Text(StringNames::StartPlay), "", true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Setup();
        vm = std::make_unique<MediaProductDetailPageViewModel>(library);
        Open(c.Opened);
        ASSERT_FALSE(vm->IsFailed());
        EXPECT_EQ(vm->PlayPrimaryText(), c.Primary);
        EXPECT_EQ(vm->PlaySecondaryText(), c.Secondary);
        EXPECT_EQ(vm->ShouldContinuePlay(), c.Continue);
        EXPECT_EQ(PreparedId(), c.Prepared);
        if (!c.Enabled) { EXPECT_FALSE(vm->IsPlayButtonEnabled()); }
        // Cases with something to play end here. The others go on to press play, which must open
        // no player and give exactly one tip.
        if (!c.Prepared.empty()) continue;
        library->Tips.clear();
        library->Played.clear();
        // Runs the command directly, also where the button is disabled, so the refusal has to come
        // from the command and not from the button's state.
        QCoro::waitFor(vm->PlayCommand()->ExecuteAsync());
        EXPECT_TRUE(library->Played.empty());
        ASSERT_EQ(library->Tips.size(), 1u);
        EXPECT_EQ(library->Tips[0].first, Text(StringNames::NoMediaPlay));
    }
}

TEST_P(DetailTest, AnEpisodeWithoutOverviewGetsItsNameBeforeTheSeriesDescription) {
    // The one episode is served without an overview, so the series' text is used with the
    // episode's name in brackets before it.
    episodes = {{kSeason1, {EpisodeJson(311, "One", 1, kSeason1, false)}}};
    ServeSeries();
    Open(Card(kSeries, MediaItemKind::Series));
    EXPECT_EQ(vm->HeaderDescription(), "[One] The show.");
}

// A play whose item cannot be fetched says why and opens no player.
TEST_P(DetailTest, AFailedPlaySaysWhy) {
    ServeMovie();
    Open(Card(kMovie, MediaItemKind::Movie));
    // Tips from the load would spoil the exact count of one below.
    library->Tips.clear();
    // The page has loaded by now and keeps its item. The failure still shows because play asks the
    // server for the item anew instead of using the held one.
    Fake().Route("GET", paths.Item(kMovie), Answer{500, "{}"});
    QCoro::waitFor(vm->PlayCommand()->ExecuteAsync());
    EXPECT_TRUE(library->Played.empty());
    ASSERT_EQ(library->Tips.size(), 1u);
    EXPECT_EQ(library->Tips[0].second, kit::InfoType::Error);
    EXPECT_EQ(library->Tips[0].first, ResourceToolkit::Format(StringNames::PlayStartFailed,
                                                              {Text(StringNames::FailureServerError)}));
}

// The play request: the prepared item as the server's record, its name, the season as playlist for an
// episode, and the start position only when playing from the beginning.
TEST_P(DetailTest, ThePlayRequestCarriesThePreparedItemAndItsSeason) {
    // The id and type set here have to come back in each play request, which shows that the
    // request takes the library's open configuration.
    ConnectorConfig config;
    config.Id = "cfg-1";
    config.Type = GetParam();
    library->OpenConfig = config;
    ServeMovie();
    Open(Card(kMovie, MediaItemKind::Movie));
    // The order matters for the checks below: entry 0 is the plain play without a start position,
    // entry 1 the play from the beginning with 0.0. An absent position and zero are different
    // requests.
    QCoro::waitFor(vm->PlayCommand()->ExecuteAsync());
    QCoro::waitFor(vm->PlayWithBeginCommand()->ExecuteAsync());
    ASSERT_EQ(library->Played.size(), 2u);
    // A movie has no season, so both its playlist and the callback for a change of episode stay
    // empty.
    for (const auto& snapshot : library->Played) {
        EXPECT_EQ(ServerIdentityOf(snapshot->Data)->Id, ItemId(kMovie));
        EXPECT_EQ(snapshot->Name, "Film");
        EXPECT_EQ(snapshot->Type, GetParam());
        EXPECT_EQ(snapshot->Config.Id, "cfg-1");
        EXPECT_TRUE(snapshot->Playlist.empty());
        EXPECT_FALSE(snapshot->PlayCallback);
    }
    EXPECT_EQ(library->Played[0]->StartPosition, std::nullopt);
    EXPECT_EQ(library->Played[1]->StartPosition, 0.0);

    library->Played.clear();
    DefaultEpisodes();
    ServeSeries();
    // Gives each episode of the season its own item answer, with the index taken from its number:
    // 301 becomes 1 and 303 becomes 3.
    for (int n : {301, 302, 303}) Serve(paths.Item(n), EpisodeJson(n, "Episode", n - 300, kSeason2, false));
    // Every episode of season 2 is played, so without the card's index the page would choose 302.
    // Index 1 makes it 301.
    Open(EpisodeCard(301, "Season 2", "", 1));
    ASSERT_EQ(PreparedId(), ItemId(301));
    QCoro::waitFor(vm->PlayCommand()->ExecuteAsync());
    ASSERT_EQ(library->Played.size(), 1u);
    // Refers into the library's list of plays, so that list must not be cleared while the snapshot
    // is still in use below.
    const auto& snapshot = *library->Played[0];
    EXPECT_EQ(ServerIdentityOf(snapshot.Data)->Id, ItemId(301));
    std::vector<std::string> playlist;
    // The playlist holds the whole season in the server's order, with the episode being played
    // among them and not just those after it.
    for (const auto& item : snapshot.Playlist) playlist.push_back(ServerIdentityOf(item)->Id);
    EXPECT_EQ(playlist, (std::vector<std::string>{ItemId(301), ItemId(302), ItemId(303)}));
    // The player reports the next episode: the page selects it.
    ASSERT_TRUE(snapshot.PlayCallback);
    // The callback takes the server's id of the episode. The page follows with a delay, hence the
    // wait, and the former episode 301 must no longer be selected.
    snapshot.PlayCallback(ItemId(303));
    EXPECT_TRUE(WaitUntil([&] { return PreparedId() == ItemId(303); }));
    EXPECT_EQ(Selected(vm->CurrentSeason()), std::vector<std::string>{ItemId(303)});
}

TEST_P(DetailTest, TheRefreshAfterPlayShowsTheSavedProgress) {
    ServeMovie();
    Open(Card(kMovie, MediaItemKind::Movie));
    ASSERT_EQ(vm->PlayPrimaryText(), Text(StringNames::StartPlay));
    const auto loaded = RequestsTo(paths.Item(kMovie));
    // Nothing played from the page: no refresh.
    QCoro::waitFor(vm->RefreshAfterPlayAsync());
    EXPECT_EQ(RequestsTo(paths.Item(kMovie)), loaded);
    // A refresh needs a play started from this page. The new progress is served after the play and
    // before the refresh, in the order in which a player would save it.
    QCoro::waitFor(vm->PlayCommand()->ExecuteAsync());
    // 600 seconds are 6'000'000'000 ticks. The percentage is sent along, since the movie is served
    // without a running time to work it out from.
    ServeMovie(R"("UserData":{"PlaybackPositionTicks":)" + std::to_string(600 * kTicksPerSecond) +
               R"(,"PlayedPercentage":10})");
    QCoro::waitFor(vm->RefreshAfterPlayCommand()->ExecuteAsync());
    EXPECT_EQ(vm->PlayPrimaryText(), Text(StringNames::ContinuePlay));
    EXPECT_TRUE(vm->ShouldContinuePlay());
    EXPECT_DOUBLE_EQ(vm->ProgressPercentage(), 10);

    DefaultEpisodes();
    ServeSeries();
    for (int n : {311, 312}) Serve(paths.Item(n), EpisodeJson(n, "Episode", n - 310, kSeason1, false));
    Open(EpisodeCard(311, "Season 1", "", 1));
    QCoro::waitFor(vm->PlayCommand()->ExecuteAsync());
    // The route reads this map at the next request, so the refresh sees episode 311 played without
    // serving the path again. The episodes are fetched from the page anew afterwards, not kept
    // from before.
    episodes[kSeason1] = {EpisodeJson(311, "One", 1, kSeason1, true), EpisodeJson(312, "Two", 2, kSeason1, false)};
    QCoro::waitFor(vm->RefreshAfterPlayAsync());
    EXPECT_TRUE(vm->CurrentSeason()->EpisodeAt(0)->IsPlayed());
    EXPECT_FALSE(vm->CurrentSeason()->EpisodeAt(1)->IsPlayed());
}

// One play refreshes the page once when no player window is left open; while one stays open, each
// item it opens refreshes the page again.
TEST_P(DetailTest, TheRefreshAfterPlayEndsOnceNoPlayerIsOpen) {
    bool open = false;
    // The page learns through this function whether a player is open. It reads the local flag by
    // reference, so a later change of the flag counts from the next question on.
    library->PlayersOpen = [&open] { return open; };
    for (bool playerOpen : {false, true}) {
        SCOPED_TRACE(playerOpen ? "a player window stays open" : "no player window is open");
        open = playerOpen;
        // Whether a refresh is still due belongs to the page, so the second round needs a new one.
        vm = std::make_unique<MediaProductDetailPageViewModel>(library);
        ServeMovie();
        Open(Card(kMovie, MediaItemKind::Movie));
        QCoro::waitFor(vm->PlayCommand()->ExecuteAsync());
        // Taken after the play, which itself asks for the item. From here on each refresh adds
        // exactly one request.
        const auto before = RequestsTo(paths.Item(kMovie));
        QCoro::waitFor(vm->RefreshAfterPlayAsync());
        EXPECT_EQ(RequestsTo(paths.Item(kMovie)), before + 1);
        // A later activation of the window.
        QCoro::waitFor(vm->RefreshAfterPlayAsync());
        EXPECT_EQ(RequestsTo(paths.Item(kMovie)), before + (playerOpen ? 2 : 1));
        // Once the window closed, the next refresh is the last.
        open = false;
        QCoro::waitFor(vm->RefreshAfterPlayAsync());
        // With the player open all along, two refreshes have read so far; the first of this pair
        // reads with no window open and is the last, the second asks nothing, which makes 3. In
        // the other round the very first refresh was the last, so the count stays at 1.
        QCoro::waitFor(vm->RefreshAfterPlayAsync());
        EXPECT_EQ(RequestsTo(paths.Item(kMovie)), before + (playerOpen ? 3 : 1));
    }
}

// A player window that closes while the page reads the server may report after that read: the
// refresh is not done until one reads with no window open. One asked for meanwhile runs after it.
TEST_P(DetailTest, ARefreshReadWhileAPlayerWasOpenIsNotTheLast) {
    bool open = true;
    library->PlayersOpen = [&open] { return open; };
    ServeMovie();
    Open(Card(kMovie, MediaItemKind::Movie));
    QCoro::waitFor(vm->PlayCommand()->ExecuteAsync());
    const auto before = RequestsTo(paths.Item(kMovie));
    // The window closes while the refresh settles.
    QTimer::singleShot(0, [&open] { open = false; });
    QCoro::waitFor(vm->RefreshAfterPlayAsync());
    QCoro::waitFor(vm->RefreshAfterPlayAsync());
    QCoro::waitFor(vm->RefreshAfterPlayAsync());
    // Of the three calls the first read while the window was open and does not count as the last.
    // The second reads with none open and ends it, so the third asks nothing.
    EXPECT_EQ(RequestsTo(paths.Item(kMovie)), before + 2);

    // The window's activation asks again while the refresh that read with it open still runs.
    QCoro::waitFor(vm->PlayCommand()->ExecuteAsync());
    const auto playedAgain = RequestsTo(paths.Item(kMovie));
    open = true;
    auto* refresh = vm->RefreshAfterPlayCommand();
    // This one starts while the flag is still true and returns before it is done. The second call
    // comes with the flag false and the first still running, so it has to be kept and run
    // afterwards instead of being dropped.
    refresh->execute();
    open = false;
    refresh->execute();
    ASSERT_TRUE(WaitUntil([&] { return !refresh->IsRunning(); }));
    // One request for each of the two runs. The wait above must not end between them, so the
    // command has to count as running until the kept call is done too. The further refresh below
    // adds none.
    EXPECT_EQ(RequestsTo(paths.Item(kMovie)), playedAgain + 2);
    QCoro::waitFor(vm->RefreshAfterPlayAsync());
    EXPECT_EQ(RequestsTo(paths.Item(kMovie)), playedAgain + 2);
}

// A mark the server refused is not spread to the seasons and their episodes.
TEST_P(DetailTest, OnlyAnAcceptedPlayedMarkReachesSeasonsAndEpisodes) {
    struct Case {
        const char* Name;
        bool Played;
        int Status;
        bool Expected;
    };
    const Case cases[] = {
        {"played, accepted", true, 200, true},
        {"played, refused", true, 500, false},
        {"unplayed, accepted", false, 200, false},
        {"unplayed, refused", false, 500, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The episodes start in the opposite state of the mark. An accepted mark therefore ends at
        // Played and a refused one at its opposite: marking as played with status 500 starts at
        // false and stays there.
        bool before = !c.Played;
        episodes = {{kSeason1, {EpisodeJson(311, "One", 1, kSeason1, before), EpisodeJson(312, "Two", 2, kSeason1, before)}}};
        ServeSeries();
        vm = std::make_unique<MediaProductDetailPageViewModel>(library);
        Open(Card(kSeries, MediaItemKind::Series));
        ASSERT_NE(vm->CurrentSeason(), nullptr);
        ASSERT_EQ(vm->CurrentSeason()->Items()->Count(), 2);
        // Both servers set the mark with POST and take it back with DELETE on the same path.
        Fake().Route(c.Played ? "POST" : "DELETE", paths.Played(kSeries),
                     Answer{c.Status, R"({"Played":)" + std::string(c.Played ? "true" : "false") + "}"});
        QCoro::waitFor(c.Played ? vm->MarkAsPlayedAsync() : vm->MarkAsUnplayAsync());
        for (auto* entry : vm->Seasons()->Items()) {
            auto* season = static_cast<SeasonItemViewModel*>(entry);
            // The seasons are served without any play state of their own, so after a refused mark
            // there is no known value to compare with. After an accepted one the mark has to have
            // reached them. The episodes are checked either way.
            if (c.Status == 200) { EXPECT_EQ(season->IsPlayed(), c.Expected) << season->Name().toStdString(); }
            for (auto* episode : season->Items()->Items())
                EXPECT_EQ(static_cast<EpisodeItemViewModel*>(episode)->IsPlayed(), c.Expected);
        }
    }
}

// A mark the server accepted shows on every entry of the item: the list cards follow the detail page,
// and the page follows a card; a refused mark and the entries of other items change nothing.
TEST_P(DetailTest, AcceptedMarksShowOnEveryEntryOfTheItem) {
    ServeMovie();
    Serve(library->Fake().ItemsPath(), ItemList({DetailItem(kMovie, "Movie", "Film"), DetailItem(11, "Movie", "Other")}));
    // The list page and the detail page share nothing but the library, so a mark can pass between
    // them only by way of it.
    LibraryListPageViewModel movies(library, MoviesPageKind());
    QCoro::waitFor(movies.InitializeAsync());
    ASSERT_EQ(movies.Items()->Count(), 2);
    // The entries belong to the list, so these pointers hold as long as it is not loaded again. A
    // mark has to change the entries in place for the checks below to see it.
    auto* film = movies.Items()->ItemAt<ProductItemViewModel>(0);
    auto* other = movies.Items()->ItemAt<ProductItemViewModel>(1);
    ASSERT_EQ(film->Data().Id, ItemId(kMovie));
    Open(Card(kMovie, MediaItemKind::Movie));
    ASSERT_FALSE(vm->IsPlayed());

    Fake().Route("POST", paths.Played(kMovie), Answer{200, R"({"Played":true,"IsFavorite":false})"});
    QCoro::waitFor(vm->MarkAsPlayedAsync());
    EXPECT_TRUE(film->IsPlayed());
    EXPECT_FALSE(other->IsPlayed());
    // The server refuses to take the mark back, so the card has to keep the played state it got
    // from the accepted mark before.
    Fake().Route("DELETE", paths.Played(kMovie), Answer{500, "{}"});
    QCoro::waitFor(vm->MarkAsUnplayAsync());
    EXPECT_TRUE(film->IsPlayed());

    // Emby keeps favourites under the user's path, while Jellyfin's path names no user.
    const std::string favorite =
        IsEmby() ? "/emby/Users/" + kUserId + "/FavoriteItems/" + ItemId(kMovie) : "/UserFavoriteItems/" + ItemId(kMovie);
    Fake().Route("POST", favorite, Answer{200, R"({"Played":true,"IsFavorite":true})"});
    QCoro::waitFor(vm->MarkAsFavoriteAsync());
    EXPECT_TRUE(film->IsFavorited());
    EXPECT_FALSE(other->IsFavorited());
    // The card takes the favourite away: the page follows.
    Fake().Route(IsEmby() ? "POST" : "DELETE", favorite + (IsEmby() ? "/Delete" : ""),
                 Answer{200, R"({"Played":true,"IsFavorite":false})"});
    // Emby takes a favourite away with POST on the path plus "/Delete", Jellyfin with DELETE on
    // the path itself. The answer still says played, so that mark has to stay when the favourite
    // goes.
    QCoro::waitFor(film->RemoveFavoriteAsync());
    EXPECT_FALSE(vm->IsFavorited());
    EXPECT_TRUE(vm->IsPlayed());
}

// A second item opened while the first still loads: the first one's answers are dropped.
TEST_P(DetailTest, TheLaterOfTwoOverlappingLoadsWins) {
    std::mutex mutex;
    std::condition_variable released;
    bool open = false;
    // Holds the slow film's answer back until the test lets it go. The wait happens inside the
    // server's handler, so this has to run off the test's thread, or the second load could not go
    // on meanwhile.
    Fake().Route("GET", paths.Item(kMovie), [&](const SeenRequest&) {
        std::unique_lock lock(mutex);
        // The condition is checked before sleeping and after each wake-up, so a release that came
        // earlier is not missed. The limit of 10 seconds lets a broken run end with a failure
        // instead of hanging.
        released.wait_for(lock, std::chrono::seconds(10), [&] { return open; });
        return Answer{200, DetailItem(kMovie, "Movie", "Slow film",
                                      R"("People":[{"Name":"Ann","Id":")" + ItemId(50) +
                                          R"(","Type":"Actor"}],"ExternalUrls":[{"Name":"Slow","Url":"https://a.example/"}])")};
    });
    Serve(paths.Item(kMovie + 1), DetailItem(kMovie + 1, "Movie", "Quick film",
                                             R"("People":[{"Name":"Bob","Id":")" + ItemId(51) + R"(","Type":"Actor"}])"));
    auto first = vm->InitializeAsync(QVariant::fromValue(Card(kMovie, MediaItemKind::Movie)));
    // Makes sure the first load has reached the server and is held there. Otherwise the second
    // could start before it and nothing would overlap.
    ASSERT_TRUE(WaitUntil([&] { return RequestsTo(paths.Item(kMovie)) == 1; }));
    QCoro::waitFor(vm->InitializeAsync(QVariant::fromValue(Card(kMovie + 1, MediaItemKind::Movie))));
    {
        std::lock_guard lock(mutex);
        // Changed under the mutex, so the handler cannot check the flag, miss the change and then
        // sleep through the notification.
        open = true;
    }
    released.notify_all();
    // The first load has to run to its end before the checks, because its late answers are just
    // what could overwrite the second item.
    QCoro::waitFor(first);
    EXPECT_EQ(vm->Name(), "Quick film");
    EXPECT_EQ(vm->Data().Id, ItemId(kMovie + 1));
    ASSERT_EQ(vm->People()->Count(), 1);
    EXPECT_EQ(vm->People()->ItemAt<PeopleItemViewModel>(0)->Name(), "Bob");
    // The quick film has no links and the slow one has, so a link here could come only from the
    // dropped load.
    EXPECT_TRUE(vm->IsLinksEmpty());
    EXPECT_FALSE(vm->IsLoading());
    EXPECT_FALSE(vm->IsFailed());
    EXPECT_EQ(PreparedId(), ItemId(kMovie + 1));
}

TEST_P(DetailTest, SimilarItemsAndAdditionalParts) {
    ServeMovie();
    Serve(paths.Similar(kMovie), ItemList({DetailItem(20, "Movie", "B"), DetailItem(21, "Series", "A")}));
    // Additional parts are served for Emby alone; for Jellyfin the page has to show none and still
    // load.
    if (IsEmby())
        Serve(paths.AdditionalParts(kMovie), ItemList({DetailItem(30, "Video", "Part 2", R"("MediaType":"Video")")}));
    Open(Card(kMovie, MediaItemKind::Movie));
    ASSERT_EQ(vm->Similars()->Count(), 2);
    // The server's order, untouched.
    EXPECT_EQ(vm->Similars()->At(0)->property("name").toString(), "B");
    EXPECT_FALSE(vm->IsSimilarEmpty());
    for (const auto& r : Fake().Requests()) {
        // Both servers get the same limit of 12, under a key spelled differently for each.
        if (r.Path == paths.Similar(kMovie)) { EXPECT_EQ(r.Value(IsEmby() ? "Limit" : "limit"), "12"); }
    }
    EXPECT_EQ(vm->AdditionalParts()->Count(), IsEmby() ? 1 : 0);
    EXPECT_EQ(vm->IsAdditionalPartsEmpty(), !IsEmby());

    // A failing similar request leaves the list empty and says so; the page itself stands.
    Serve(paths.Similar(kMovie), "{}", 500);
    // A new card is not the item the page holds, so this loads again. The two similar items from
    // the load before have to be gone afterwards.
    Open(Card(kMovie, MediaItemKind::Movie));
    EXPECT_FALSE(vm->IsFailed());
    EXPECT_EQ(vm->Similars()->Count(), 0);
    EXPECT_TRUE(vm->IsSimilarEmpty());
    EXPECT_TRUE(vm->IsSimilarFailed());

    // The retry asks again and shows what comes; an empty answer is no failure.
    Serve(paths.Similar(kMovie), ItemList({}));
    QCoro::waitFor(vm->RetrySimilarCommand()->ExecuteAsync());
    // Failed and empty are separate states: after a failure both are true, after an empty answer
    // only the second is.
    EXPECT_FALSE(vm->IsSimilarFailed());
    EXPECT_TRUE(vm->IsSimilarEmpty());
    Serve(paths.Similar(kMovie), "{}", 503);
    // The retry before ended the failure, so a new failed load is needed to see a retry bring
    // items. Status 503 counts as a failure just like 500.
    Open(Card(kMovie, MediaItemKind::Movie));
    ASSERT_TRUE(vm->IsSimilarFailed());
    Serve(paths.Similar(kMovie), ItemList({DetailItem(20, "Movie", "B")}));
    QCoro::waitFor(vm->RetrySimilarCommand()->ExecuteAsync());
    EXPECT_FALSE(vm->IsSimilarFailed());
    ASSERT_EQ(vm->Similars()->Count(), 1);
    EXPECT_EQ(vm->Similars()->At(0)->property("name").toString(), "B");
    // A second retry once it loaded asks nothing.
    const auto asked = RequestsTo(paths.Similar(kMovie));
    QCoro::waitFor(vm->RetrySimilarCommand()->ExecuteAsync());
    EXPECT_EQ(RequestsTo(paths.Similar(kMovie)), asked);
    EXPECT_EQ(vm->Similars()->Count(), 1);
}

// The server's name becomes the end of each test's name. GoogleTest takes letters, digits and
// underscores there and needs the names to differ.
INSTANTIATE_TEST_SUITE_P(Servers, DetailTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

}  // namespace
}  // namespace rz::app::test
