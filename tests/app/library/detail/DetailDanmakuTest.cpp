// The detail page's danmaku against the fake Emby and Jellyfin servers, a fake dandanplay on
// 127.0.0.1 and a real data store: matching a movie, a season or one episode (in the dialogs or as
// the selector hands it over), the tips, clearing within the open configuration, the automatic
// fill-in of unlinked episodes, and a reset that drops the work of the item before.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "DetailTestSupport.h"
#include "FakeEmbyServer.h"
#include "app/common/ResourceToolkit.h"
#include "app/library/HomeFixture.h"
#include "app/library/detail/MediaProductDetailPageViewModel.h"
#include "clients/dandanplay/DanDanRecords.h"
#include "danmaku/sources/DanDanPlaySearcher.h"
#include "danmaku/sources/DanmakuLinker.h"
#include "support/DataStore.h"
#include "support/Gate.h"
#include "support/TempHome.h"
#include "ui-kit/Background.h"
#include "support/EventDrain.h"

namespace rz::app::test {
namespace {

using core::ConnectorType;
using data::DanmakuLink;
using danmaku::DanmakuMedia;

// A second configuration sharing the store with "cfg-1", the one the helpers default to. Link ids
// begin with the configuration, so the same item id under both names gives two separate links.
const std::string kOtherConfig = "cfg-2";

using rz::test::Gate;

// Episode 400 + n of the season, numbered as given.
std::string EpisodeJson(int n, int index) {
    // The id comes from the place and IndexNumber from the number, so the two can differ:
    // EpisodeJson(1, 3) is item 401 carrying number 3. Tests rely on this to tell a lookup by
    // number from one by place.
    return DetailItem(400 + n, "Episode", "Episode " + std::to_string(index),
                      R"("SeriesId":")" + ItemId(kSeries) + R"(","SeriesName":"Show","SeasonId":")" + ItemId(kSeason) +
                          R"(","ParentId":")" + ItemId(kSeason) + R"(","IndexNumber":)" + std::to_string(index));
}

// Anime n of dandanplay: a special (index 0) and episodes 1 to 10, episode ids n * 1000 + number.
std::string AnimeJson(int n) {
    // The special's number is the text "SP", not a numeral; the tests find it as the child with
    // index 0. For anime 2 its id is 2000, and part 3 has id 2003, so an id alone names both the
    // anime and the part.
    std::string episodes = R"({"episodeId":)" + std::to_string(n * 1000) + R"(,"episodeTitle":"Special","episodeNumber":"SP"})";
    for (int i = 1; i <= 10; ++i)
        episodes += R"(,{"episodeId":)" + std::to_string(n * 1000 + i) + R"(,"episodeTitle":"Part )" + std::to_string(i) +
                    R"(","episodeNumber":")" + std::to_string(i) + R"("})";
    return R"({"success":true,"bangumi":{"animeTitle":"Anime )" + std::to_string(n) + R"(","episodes":[)" + episodes + "]}}";
}

// Each test runs against a real page view model, a real store in a temporary directory and a fake
// dandanplay, once per connector type. Tests first set up answers, settings and links, then open
// an item, act through the page or the store, and compare the stored links, the tips and the
// page's state. Work that runs on after a call has to be waited for, with WaitUntil for something
// expected and Settle for something that must not happen.
class DetailDanmakuTest : public ::testing::TestWithParam<ConnectorType> {
protected:
    // The body runs after all members are built, the page included, so the store and the searcher
    // reach the page through the library object they share and must be in place before the first
    // Open.
    DetailDanmakuTest() {
        library->Store = rz::test::NewDataStore();
        library->Store->InitializeAsync(storeDir.Path() / "store.db");
        dandanplay::DanDanPlaySettings settings;
        settings.CustomEndpoint = dandan.Url();
        // The lambda captures the settings by value because the client calls it long after this
        // local has gone.
        auto client =
            std::make_shared<dandanplay::DanDanPlayClient>(core::HttpClient::Create(), [settings] { return settings; });
        searcher = std::make_shared<danmaku::DanDanPlaySearcher>(client, nullptr);
        // The function holds its own reference to the searcher, so releasing the member alone does
        // not end it; the destructor clears both. Other services get null.
        library->Danmaku = [s = searcher](data::DanmakuServiceType type) -> std::shared_ptr<danmaku::IDanmakuSearcher> {
            return type == data::DanmakuServiceType::DanDanPlay ? s : nullptr;
        };
        library->Settings().WriteLocalSetting<bool>("IsDanmakuEnabled", true);
        // Both animes come back whatever title is searched, so a movie called "Film" and a series
        // called "Show" find the same two. The bangumiId leads to the children: b2 is answered by
        // /bangumi/b2.
        dandan.OnJson("GET", "/search/anime", R"({"success":true,"animes":[
            {"animeId":1,"bangumiId":"b1","animeTitle":"Anime 1","type":"tvseries"},
            {"animeId":2,"bangumiId":"b2","animeTitle":"Anime 2","type":"tvseries"}]})");
        dandan.OnJson("GET", "/bangumi/b1", AnimeJson(1));
        dandan.OnJson("GET", "/bangumi/b2", AnimeJson(2));
    }
    // The gate opens first so that a request handler still waiting in it can return, even when a
    // failed assertion ended the test early. Then the page goes and its remaining work is drained,
    // while the store, the searcher and the server are all still there.
    ~DetailDanmakuTest() override {
        gate.Open();
        // The source's connections close before its server stops.
        vm.reset();
        Settle();
        // The library is declared before the server and so outlives it. Leaving the function set
        // would keep the searcher, and with it the client's connections, alive past the server's
        // end.
        library->Danmaku = nullptr;
        searcher.reset();
    }

    void Serve(const std::string& path, const std::string& body) { library->Fake().Route("GET", path, Answer{200, body}); }
    void ServeMovie(int n = kMovie) { Serve(paths.Item(n), DetailItem(n, "Movie", "Film")); }
    // A series with one season of the given episode numbers (episodes 401, 402, ...).
    void ServeSeries(const std::vector<int>& numbers) {
        // The season's episodes get ids by place and numbers from the argument: {3, 4, 5, 6} gives
        // items 401 to 404 with numbers 3 to 6. An empty argument gives a season that exists but
        // has no episodes.
        Serve(paths.Item(kSeries), DetailItem(kSeries, "Series", "Show"));
        Serve(paths.Seasons(kSeries), ItemList({DetailItem(kSeason, "Season", "Season 1",
                                                           R"("IndexNumber":1,"SeriesName":"Show")")}));
        Serve(paths.NextUp(), ItemList({}));
        std::vector<std::string> list;
        for (std::size_t i = 0; i < numbers.size(); ++i) list.push_back(EpisodeJson(int(i) + 1, numbers[i]));
        Serve(paths.Episodes(kSeries), ItemList(list));
    }
    // Returns when the page is initialised, which does not include the automatic fill-in: that may
    // still be asking dandanplay for children afterwards.
    void Open(int n, MediaItemKind kind) { QCoro::waitFor(vm->InitializeAsync(QVariant::fromValue(Card(n, kind)))); }

    // Built by hand with the same ids the search answer gives, so a test can skip the search and
    // still have the searcher fetch the matching children.
    static DanmakuMedia Anime(int n) {
        dandanplay::DanDanSearchBasicResultItem anime;
        anime.animeId = n;
        anime.bangumiId = "b" + std::to_string(n);
        anime.animeTitle = "Anime " + std::to_string(n);
        DanmakuMedia media;
        media.Id = std::to_string(n);
        media.Service = data::DanmakuServiceType::DanDanPlay;
        media.Target = data::DanmakuLinkTarget::Season;
        media.Source = json::Any::From(anime);
        return media;
    }
    // Children of an anime by their numbers, as the source lists them.
    std::vector<DanmakuMedia> Children(int anime, const std::vector<int>& numbers) {
        // Every call asks the fake server again, which adds to the request counts. Tests that
        // count requests take their starting figure after their last use of this.
        auto all = searcher->GetChildren(Anime(anime), {});
        std::vector<DanmakuMedia> out;
        for (int number : numbers)
            for (const auto& c : all)
                if (c.Index == number) out.push_back(c);
        // Catches a number the anime lacks as well as one listed twice, either of which would make
        // the later expectations misleading. The result follows the order of the numbers asked
        // for, not that of the source.
        EXPECT_EQ(out.size(), numbers.size());
        return out;
    }
    danmaku::DanmakuLinker Linker(const std::string& config) {
        return danmaku::DanmakuLinker(library->Store, library->Danmaku, config, GetParam());
    }
    // Links the season's episode of the number to the anime's child of the given number.
    void Link(const std::string& config, int number, int anime, int child) {
        // The child must be one of 0 to 10, since front() needs a non-empty list. The number is
        // the episode's own in the season and child the one in the anime; Link("cfg-1", 3, 2, 1)
        // ties episode 3 to dandanplay episode 2001.
        library->Store->SaveDanmakuLinkAsync(Linker(config).EpisodeLink(ItemId(kSeason), number, Children(anime, {child}).front()));
    }
    // Episode links are kept under the season's id and the episode number, not under the episode's
    // item id. Links of a movie or a whole season are found by item id through LinkById instead.
    std::optional<DanmakuLink> EpisodeLink(int number, const std::string& config = "cfg-1") {
        return library->Store->GetEpisodeDanmakuAsync(config, ItemId(kSeason), number, GetParam());
    }
    std::optional<DanmakuLink> LinkById(const std::string& id, const std::string& config = "cfg-1") {
        return library->Store->GetDanmakuLinkByIdAsync(config + "_" + id, GetParam());
    }
    // The dandanplay episode a link points at; 0 without one.
    static std::int64_t EpisodeIdOf(const std::optional<DanmakuLink>& link) {
        // Zero cannot be mistaken for a real episode here, as the ids served start at 1000.
        if (!link || !link->DanmakuSourceJson) return 0;
        return json::Read<dandanplay::DanDanEpisodeItem>(*link->DanmakuSourceJson, json::AppContract).episodeId;
    }
    // Counts since the server started, so a test compares two readings rather than expecting an
    // absolute figure.
    std::size_t RequestsTo(const std::string& path) const { return dandan.RequestsTo(path).size(); }
    // The row of the episode list showing the child of the number.
    static int RowOf(const DanmakuEpisodeListViewModel& list, int number) {
        // The special takes up a row too, so a child's number must be looked up and cannot serve
        // as its row.
        const auto rows = list.Rows();
        for (int i = 0; i < rows.size(); ++i)
            if (static_cast<DanmakuMediaItemViewModel*>(rows[i])->Index() == number) return i;
        return -1;
    }
    DetailDanmaku& Danmaku() { return *vm->Danmaku(); }
    // Hands a match straight to the page and waits until it is dealt with, without going through
    // the dialogs. The last field of the match is added to a child's number to give the episode
    // number: child 1 with offset 2 goes to episode 3.
    void Store(DanmakuMatch match) { QCoro::waitFor(Danmaku().StoreMatchAsync(std::move(match))); }
    // The tip last shown, if any.
    std::optional<std::pair<QString, kit::InfoType>> LastTip() const {
        // An empty result takes part in comparisons, so a case can expect that no tip was shown at
        // all.
        if (library->Tips.empty()) return std::nullopt;
        return library->Tips.back();
    }
    static std::pair<QString, kit::InfoType> Tip(StringNames text, kit::InfoType type) { return {ResourceToolkit::Text(text), type}; }
    static QString Text(StringNames key) { return ResourceToolkit::Text(key); }
    // Lets work still running on the pool finish and deliver its results.
    static void Settle() { rz::test::DrainEvents(); }

    // Declared first so that the texts are loaded before the library and the page are built and
    // stay until both are gone.
    std::shared_ptr<kit::Kernel> strings = UseStringTables();
    std::shared_ptr<FakeLibrary> library = std::make_shared<FakeLibrary>(GetParam());
    DetailPaths paths{GetParam()};
    rz::test::TempDir storeDir;
    emby::test::FakeEmbyServer dandan;
    std::shared_ptr<danmaku::IDanmakuSearcher> searcher;
    // Lets a test hold back an answer of the fake server while the page moves on.
    Gate gate;
    std::unique_ptr<MediaProductDetailPageViewModel> vm = std::make_unique<MediaProductDetailPageViewModel>(library);
};

TEST_P(DetailDanmakuTest, AMovieMatchedInTheDialogsIsLinkedThenClearedWithItsCache) {
    ServeMovie();
    Open(kMovie, MediaItemKind::Movie);
    EXPECT_TRUE(vm->IsDanmakuEnabled());
    EXPECT_EQ(vm->MatchDanmakuText(), Text(StringNames::MatchDanmaku));
    EXPECT_FALSE(vm->CanClearDanmakuCache());

    vm->MatchProductDanmakuCommand()->execute();
    auto* selector = vm->DanmakuSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->Subject().Id, ItemId(kMovie));
    EXPECT_EQ(selector->Subject().Title, "Film");
    EXPECT_TRUE(selector->Subject().IsEpisode);
    EXPECT_TRUE(selector->IsSearchOpen());
    // The search runs on its own after the selector opens. Waiting for its end as well as for both
    // rows keeps a later result from replacing the list while a row is being selected.
    ASSERT_TRUE(WaitUntil([&] { return !selector->IsSearching() && selector->Results().size() == 2; }));
    for (auto* row : selector->Results())
        if (static_cast<DanmakuMediaItemViewModel*>(row)->Title() == "Anime 2") selector->select(row);
    // Waited for so that the children of Anime 2 are there before a row is looked up and clicked.
    QCoro::waitFor(selector->FetchSelectedAsync());
    ASSERT_NE(selector->Episodes(), nullptr);
    selector->Episodes()->click(RowOf(*selector->Episodes(), 3), false);
    selector->Episodes()->confirm();
    // confirm() returns before the match is stored. Clearing becoming possible is the visible sign
    // that the link is written, so the store is read only after this.
    ASSERT_TRUE(WaitUntil([&] { return vm->CanClearDanmakuCache(); }));

    auto link = LinkById(ItemId(kMovie));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->ConnectorDataId, ItemId(kMovie));
    EXPECT_EQ(link->Target, data::DanmakuLinkTarget::Movie);
    EXPECT_EQ(link->DanmakuService, data::DanmakuServiceType::DanDanPlay);
    EXPECT_EQ(link->SourceIndex, 3);
    // Anime 2, part 3: 2 * 1000 + 3. Anime 1 would give 1003, so this also proves that the
    // selected row was the one used.
    EXPECT_EQ(EpisodeIdOf(link), 2003);
    EXPECT_EQ(LastTip(), Tip(StringNames::MovieDanmakuMatched, kit::InfoType::Success));
    EXPECT_EQ(vm->MatchDanmakuText(), Text(StringNames::RematchDanmaku));
    EXPECT_TRUE(Danmaku().IsAutoTracked());

    // The player stored the comments: clearing takes the cache with the link.
    data::DanmakuCache cache;
    cache.Id = "cache-movie";
    cache.Service = data::DanmakuServiceType::DanDanPlay;
    cache.ItemsJson = "[]";
    library->Store->SaveDanmakuCacheAsync(cache);
    // The cache row and the link are tied only by this id. The link read above is saved again with
    // it, so that clearing has a cache to find.
    link->CacheId = "cache-movie";
    library->Store->SaveDanmakuLinkAsync(*link);
    QCoro::waitFor(vm->ClearDanmakuCacheCommand()->ExecuteAsync());
    EXPECT_FALSE(LinkById(ItemId(kMovie)));
    EXPECT_FALSE(library->Store->GetDanmakuCacheAsync("cache-movie"));
    EXPECT_FALSE(vm->CanClearDanmakuCache());
    EXPECT_EQ(vm->MatchDanmakuText(), Text(StringNames::MatchDanmaku));
    EXPECT_EQ(LastTip(), Tip(StringNames::ClearDanmakuCacheSuccess, kit::InfoType::Success));
}

TEST_P(DetailDanmakuTest, AMovieMatchWithNothingChosenIsNoMatch) {
    ServeMovie();
    Open(kMovie, MediaItemKind::Movie);
    // An anime is given but none of its children. A movie links to one particular child, so the
    // page has to leave store, tips and texts as they were.
    Store({ItemId(kMovie), Anime(1), {}, 0});
    EXPECT_FALSE(LinkById(ItemId(kMovie)));
    EXPECT_TRUE(library->Tips.empty());
    EXPECT_FALSE(vm->CanClearDanmakuCache());
    EXPECT_EQ(vm->MatchDanmakuText(), Text(StringNames::MatchDanmaku));
}

TEST_P(DetailDanmakuTest, AWholeSeasonLinksEpisodesByTheirNumbers) {
    // The season starts at episode 3: numbers, not places in the list, name the links.
    ServeSeries({3, 4, 5, 6});
    Open(kSeries, MediaItemKind::Series);
    ASSERT_NE(vm->CurrentSeason(), nullptr);
    EXPECT_EQ(vm->MatchDanmakuText(), Text(StringNames::BatchMatchDanmaku));
    EXPECT_FALSE(vm->CanClearDanmakuCache());

    // With offset 2, children 1 and 2 go to episodes 3 and 4, which are the first two places in
    // the list. The special would come to number 2, which the season does not have.
    Store({ItemId(kSeason), Anime(1), Children(1, {0, 1, 2}), 2});
    auto season = LinkById(ItemId(kSeason));
    ASSERT_TRUE(season);
    EXPECT_EQ(season->Target, data::DanmakuLinkTarget::Season);
    // The season has a link of its own that points at the anime as a whole, beside the links of
    // its episodes.
    EXPECT_EQ(season->SourceIndex, 0);
    EXPECT_EQ(season->DanmakuSourceJson, danmaku::DanmakuLinker::SourceJson(Anime(1)));
    // Numbers 1 and 2 are where the children would land if the offset were ignored or places were
    // counted.
    for (int number : {1, 2}) EXPECT_FALSE(EpisodeLink(number)) << number;
    struct Expected {
        int Number, SourceIndex;
        std::int64_t Episode;
    };
    for (auto e : {Expected{3, 1, 1001}, Expected{4, 2, 1002}}) {
        auto link = EpisodeLink(e.Number);
        ASSERT_TRUE(link) << e.Number;
        EXPECT_EQ(link->Id, "cfg-1_" + ItemId(kSeason) + "_" + std::to_string(e.Number));
        EXPECT_EQ(link->ConnectorDataId, ItemId(kSeason));
        EXPECT_EQ(link->SourceIndex, e.SourceIndex);
        EXPECT_EQ(EpisodeIdOf(link), e.Episode);
    }
    EXPECT_FALSE(EpisodeLink(5));  // the special (index 0) links nothing
    EXPECT_EQ(LastTip(), Tip(StringNames::SeasonDanmakuMatched, kit::InfoType::Success));
    EXPECT_TRUE(vm->CanClearDanmakuCache());
    // A season keeps the same text once linked, unlike a movie, whose text changes to the one for
    // matching again.
    EXPECT_EQ(vm->MatchDanmakuText(), Text(StringNames::BatchMatchDanmaku));
}

TEST_P(DetailDanmakuTest, EachMatchOfASeasonPageSaysWhatItDid) {
    ServeSeries({1, 2, 3, 4});
    // With the fill-in off, any link found below comes from the match under test.
    library->Settings().WriteLocalSetting<bool>("DanmakuAutoTrack", false);
    Open(kSeries, MediaItemKind::Series);
    ASSERT_NE(vm->CurrentSeason(), nullptr);
    struct Case {
        const char* Name;
        std::string SourceId;
        std::vector<int> Children;
        int Offset;
        std::optional<std::pair<QString, kit::InfoType>> Tip;
        std::optional<int> Linked;  // the episode number linked
    };
    // The first case sums to 5 - 2 = 3, the number of item 403. The second has the same sum but an
    // item id outside the season, so the number alone is not enough. The third gives 1 - 1 = 0,
    // which is no episode number. With nothing chosen, a season shows an error while a single
    // episode stays silent.
    const Case cases[] = {
        {"one episode", ItemId(403), {5}, -2, Tip(StringNames::SeasonDanmakuMatched, kit::InfoType::Success), 3},
        {"an episode the season does not hold", ItemId(999), {5}, -2,
         Tip(StringNames::DanmakuEpisodeNotMatched, kit::InfoType::Warning), std::nullopt},
        {"a child and offset giving no episode number", ItemId(403), {1}, -1,
         Tip(StringNames::DanmakuEpisodeNotMatched, kit::InfoType::Warning), std::nullopt},
        {"the season with nothing chosen", ItemId(kSeason), {}, 0,
         Tip(StringNames::DanmakuNotMatchMediaType, kit::InfoType::Error), std::nullopt},
        {"an episode with nothing chosen", ItemId(403), {}, 0, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The page stays open across the cases and only the store is emptied. After the first case
        // it still offers clearing, so the last check of the second case shows that the page
        // looked at the store afresh.
        library->Store->DeleteAllEpisodeDanmakuCacheAsync("cfg-1", ItemId(kSeason), GetParam());
        library->Tips.clear();
        Store({c.SourceId, Anime(1), Children(1, c.Children), c.Offset});
        EXPECT_EQ(LastTip(), c.Tip);
        // The last tip alone would not reveal an extra one shown before it.
        EXPECT_EQ(library->Tips.size(), c.Tip ? 1u : 0u);
        EXPECT_EQ(library->Store->IsAnyEpisodeDanmakuLinkedAsync("cfg-1", ItemId(kSeason), GetParam()), c.Linked.has_value());
        if (c.Linked) {
            EXPECT_EQ(EpisodeIdOf(EpisodeLink(*c.Linked)), 1005);
            EXPECT_EQ(EpisodeLink(*c.Linked)->SourceIndex, 5);
        }
        EXPECT_EQ(vm->CanClearDanmakuCache(), c.Linked.has_value());
    }
}

TEST_P(DetailDanmakuTest, AnEpisodeMatchedFromItsEntryIsLinkedByItsNumber) {
    ServeSeries({1, 2, 3, 4});
    library->Settings().WriteLocalSetting<bool>("DanmakuAutoTrack", false);
    Open(kSeries, MediaItemKind::Series);
    ASSERT_NE(vm->CurrentSeason(), nullptr);
    // Places count from 0, so this is the fourth episode, item 404.
    auto* episode = vm->CurrentSeason()->EpisodeAt(3);
    ASSERT_EQ(episode->Index(), 4);
    episode->MatchDanmakuCommand()->execute();
    auto* selector = vm->DanmakuSelector();
    ASSERT_NE(selector, nullptr);
    EXPECT_EQ(selector->Subject().Id, ItemId(404));
    // The subject carries the series' title, not the episode's, because the search is for the
    // show.
    EXPECT_EQ(selector->Subject().Title, "Show");
    EXPECT_EQ(selector->Subject().Index, 4);
    EXPECT_TRUE(selector->Subject().IsEpisode);
    ASSERT_TRUE(WaitUntil([&] { return !selector->IsSearching() && !selector->Results().isEmpty(); }));
    for (auto* row : selector->Results())
        if (static_cast<DanmakuMediaItemViewModel*>(row)->Title() == "Anime 1") selector->select(row);
    QCoro::waitFor(selector->FetchSelectedAsync());
    ASSERT_NE(selector->Episodes(), nullptr);
    // The child of the episode's number comes chosen; another one is taken.
    EXPECT_EQ(selector->Episodes()->SingleSelectedRow(), RowOf(*selector->Episodes(), 4));
    // Taking child 7 for episode 4 keeps the two numbers apart: the link must be stored under 4
    // while pointing at 1007, and nothing may appear under 7.
    selector->Episodes()->click(RowOf(*selector->Episodes(), 7), false);
    selector->Episodes()->confirm();
    ASSERT_TRUE(WaitUntil([&] { return vm->CanClearDanmakuCache(); }));
    auto link = EpisodeLink(4);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->SourceIndex, 7);
    EXPECT_EQ(EpisodeIdOf(link), 1007);
    EXPECT_FALSE(EpisodeLink(7));
    EXPECT_EQ(LastTip(), Tip(StringNames::SeasonDanmakuMatched, kit::InfoType::Success));
}

// The fill-in keeps the distance between an episode and its child. With episodes 1 to 3 on
// children 5 to 7, episode 4 gets child 8 (1008) and episode 5 gets child 9 (1009). Episode 5 has
// no linked direct neighbour at the start, so it depends on what the same run found for episode 4.
TEST_P(DetailDanmakuTest, TheFillInLinksFollowingEpisodesFromTheirLinkedNeighbour) {
    struct Case {
        const char* Name;
        bool AutoTrack;
        std::vector<int> Linked;  // episodes 1..5 linked to children 4 + number
        std::map<int, std::int64_t> Made;  // episode number -> dandanplay episode
    };
    const Case cases[] = {
        {"episodes 4 and 5 after three linked", true, {1, 2, 3}, {{4, 1008}, {5, 1009}}},
        {"an unlinked first episode has no neighbour", true, {2, 3}, {{4, 1008}, {5, 1009}}},
        {"the setting off", false, {1, 2, 3}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        library->Store->DeleteAllEpisodeDanmakuCacheAsync("cfg-1", ItemId(kSeason), GetParam());
        library->Settings().WriteLocalSetting<bool>("DanmakuAutoTrack", c.AutoTrack);
        ServeSeries({1, 2, 3, 4, 5});
        for (int number : c.Linked) Link("cfg-1", number, 1, number + 4);
        // Read after the links are made, since each Link fetches the children once itself.
        const auto fetches = RequestsTo("/bangumi/b1");
        // A new page for each case, so that IsAutoTracked cannot still be true from the run before
        // and end the wait too early.
        vm = std::make_unique<MediaProductDetailPageViewModel>(library);
        Open(kSeries, MediaItemKind::Series);
        // Waited for only where a run is expected. With the setting off there is no event to wait
        // for, so Settle gives an unwanted run the time to show itself before the checks.
        if (c.AutoTrack) { ASSERT_TRUE(WaitUntil([&] { return Danmaku().IsAutoTracked(); })); }
        Settle();
        EXPECT_EQ(Danmaku().IsAutoTracked(), c.AutoTrack);
        for (int number = 1; number <= 5; ++number) {
            const bool linked = std::count(c.Linked.begin(), c.Linked.end(), number) > 0;
            auto made = c.Made.find(number);
            if (linked) continue;
            // Episodes left out of Made must have no link. That covers episode 1 in the second
            // case: only an earlier episode can pass its source on, and it has none.
            EXPECT_EQ(EpisodeIdOf(EpisodeLink(number)), made == c.Made.end() ? 0 : made->second) << number;
        }
        // One children request for the whole run, none without one.
        EXPECT_EQ(RequestsTo("/bangumi/b1") - fetches, c.Made.empty() ? 0u : 1u);
    }
}

TEST_P(DetailDanmakuTest, TheFillInTakesEachEpisodeFromItsOwnNeighboursSource) {
    ServeSeries({1, 2, 3, 4});
    // Episode 2 follows episode 1 to part 2 of anime 1 (1002), and episode 4 follows episode 3 to
    // part 2 of anime 2 (2002). Using one source for the whole season would give episode 4 the id
    // 1004.
    Link("cfg-1", 1, 1, 1);
    Link("cfg-1", 3, 2, 1);  // another anime, its part 1 for episode 3
    const auto first = RequestsTo("/bangumi/b1"), second = RequestsTo("/bangumi/b2");
    Open(kSeries, MediaItemKind::Series);
    ASSERT_TRUE(WaitUntil([&] { return Danmaku().IsAutoTracked(); }));
    Settle();
    EXPECT_EQ(EpisodeIdOf(EpisodeLink(2)), 1002);
    EXPECT_EQ(EpisodeIdOf(EpisodeLink(4)), 2002);
    EXPECT_EQ(RequestsTo("/bangumi/b1") - first, 1u);
    EXPECT_EQ(RequestsTo("/bangumi/b2") - second, 1u);
}

TEST_P(DetailDanmakuTest, LinksAndClearingStayWithinTheOpenConfiguration) {
    struct Case {
        const char* Name;
        MediaItemKind Kind;
        int Item;
    };
    const Case cases[] = {{"a movie", MediaItemKind::Movie, kMovie}, {"a season", MediaItemKind::Series, kSeries}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        library->Settings().WriteLocalSetting<bool>("DanmakuAutoTrack", false);
        const bool movie = c.Kind == MediaItemKind::Movie;
        if (movie) ServeMovie();
        else ServeSeries({1, 2});
        // Writes through the linker straight to the store, behind the page's back, for either
        // configuration.
        auto linkBoth = [&](const std::string& config) {
            if (movie) Linker(config).MatchMovie(ItemId(kMovie), Children(1, {1}));
            else Linker(config).MatchSeason(ItemId(kSeason), {}, Anime(1), Children(1, {1, 2}), 0);
        };
        auto linked = [&](const std::string& config) {
            return movie ? LinkById(ItemId(kMovie), config).has_value()
                         : library->Store->IsAnyEpisodeDanmakuLinkedAsync(config, ItemId(kSeason), GetParam());
        };
        // Another server's links with the same item ids are not this one's.
        linkBoth(kOtherConfig);
        vm = std::make_unique<MediaProductDetailPageViewModel>(library);
        Open(c.Item, c.Kind);
        EXPECT_FALSE(vm->CanClearDanmakuCache());

        linkBoth("cfg-1");
        // The links were added after the page was opened, so its danmaku state has to be read
        // again before clearing is offered.
        QCoro::waitFor(Danmaku().InitializeAsync());
        EXPECT_TRUE(vm->CanClearDanmakuCache());
        QCoro::waitFor(vm->ClearDanmakuCacheCommand()->ExecuteAsync());
        EXPECT_FALSE(linked("cfg-1"));
        EXPECT_FALSE(vm->CanClearDanmakuCache());
        EXPECT_TRUE(linked(kOtherConfig));
        // For a season the episode links and the season's own link are stored separately, so both
        // are checked to have survived.
        if (!movie) { EXPECT_TRUE(LinkById(ItemId(kSeason), kOtherConfig)); }
    }
}

TEST_P(DetailDanmakuTest, ASeasonWithoutEpisodesOffersNoClearing) {
    library->Settings().WriteLocalSetting<bool>("DanmakuAutoTrack", false);
    // Links for the season and its episode 1 are in the store before the page opens. That clearing
    // is still not offered is therefore due to the empty episode list and not to a lack of links.
    Linker("cfg-1").MatchSeason(ItemId(kSeason), {}, Anime(1), Children(1, {1}), 0);
    ServeSeries({});
    Open(kSeries, MediaItemKind::Series);
    ASSERT_NE(vm->CurrentSeason(), nullptr);
    EXPECT_FALSE(vm->CanClearDanmakuCache());
    EXPECT_EQ(vm->MatchDanmakuText(), Text(StringNames::BatchMatchDanmaku));
}

TEST_P(DetailDanmakuTest, AnotherItemDropsTheFillInRunningForTheOneBefore) {
    ServeSeries({1, 2, 3});
    ServeMovie(kOtherMovie);
    // Must come before the held-back answer is installed below: Link fetches the same path and
    // would otherwise wait at the closed gate.
    Link("cfg-1", 1, 1, 1);
    // Atomic because the handler sets it on a thread of the server while the test reads it.
    std::atomic<bool> asked = false;
    dandan.On("GET", "/bangumi/b1", [&](const httplib::Request&, httplib::Response& res) {
        asked = true;
        gate.Wait();
        res.set_content(AnimeJson(1), "application/json");
    });
    Open(kSeries, MediaItemKind::Series);
    ASSERT_TRUE(WaitUntil([&] { return asked.load(); }));
    // The second item is opened while the children request of the first is still held, and the
    // gate opens only afterwards, so the answer arrives for an item that is no longer shown.
    Open(kOtherMovie, MediaItemKind::Movie);
    gate.Open();
    Settle();
    // A run that was not dropped would link episode 2 to 1002 and episode 3 to 1003.
    EXPECT_FALSE(EpisodeLink(2));
    EXPECT_FALSE(EpisodeLink(3));
    EXPECT_FALSE(Danmaku().IsAutoTracked());
    EXPECT_EQ(vm->MatchDanmakuText(), Text(StringNames::MatchDanmaku));
    EXPECT_TRUE(library->Tips.empty());
}

TEST_P(DetailDanmakuTest, AMatchStoredAfterTheResetChangesNothingOnThePage) {
    ServeMovie();
    Open(kMovie, MediaItemKind::Movie);
    // Started but not waited for, so the reset falls between the start of the match and its end.
    // Only the page is checked here; whether the link reached the store is left open.
    auto store = Danmaku().StoreMatchAsync({ItemId(kMovie), Anime(1), Children(1, {1}), 0});
    vm->Reset();
    QCoro::waitFor(std::move(store));
    EXPECT_TRUE(library->Tips.empty());
    EXPECT_FALSE(vm->CanClearDanmakuCache());
    // After a reset the text is empty, which differs from the text of an open movie without a
    // match.
    EXPECT_TRUE(vm->MatchDanmakuText().isEmpty());
    EXPECT_EQ(vm->DanmakuSelector(), nullptr);
}

TEST_P(DetailDanmakuTest, OnlyTheCurrentSelectorsMatchReachesThePage) {
    ServeMovie();
    Open(kMovie, MediaItemKind::Movie);
    vm->MatchProductDanmakuCommand()->execute();
    // These pointers turn null when their object is deleted, so the test notices if the selector
    // or its list is gone instead of calling into it.
    QPointer<DanmakuSelectorViewModel> first = vm->DanmakuSelector();
    ASSERT_TRUE(first);
    ASSERT_TRUE(WaitUntil([&] { return !first->IsSearching() && !first->Results().isEmpty(); }));
    first->select(first->Results().front());
    QCoro::waitFor(first->FetchSelectedAsync());
    QPointer<DanmakuEpisodeListViewModel> list = first->Episodes();
    ASSERT_TRUE(list);
    // Asked again meanwhile: the first dialog closes and its choice goes nowhere.
    vm->MatchProductDanmakuCommand()->execute();
    EXPECT_NE(vm->DanmakuSelector(), first.data());
    // Checked again because opening the second selector may have ended the first one and its list,
    // and confirm() needs a living list.
    ASSERT_TRUE(list);
    list->confirm();
    // Gives a match that wrongly got through the time to be stored and to show its tip, without
    // which the two checks below would prove nothing.
    Settle();
    EXPECT_FALSE(LinkById(ItemId(kMovie)));
    EXPECT_TRUE(library->Tips.empty());
}

// The connector's name becomes the suffix of each test's name, so a failure shows which server it
// belongs to.
INSTANTIATE_TEST_SUITE_P(Servers, DetailDanmakuTest, ::testing::Values(ConnectorType::Emby, ConnectorType::Jellyfin),
                         [](const auto& info) { return std::string(core::EnumName(info.param)); });

}  // namespace
}  // namespace rz::app::test
