/*
 * Checks how DanmakuLinker ties library movies, seasons and episodes to comment sources, and when
 * it downloads, saves, reuses or drops their comment caches. The linkers share a data store opened
 * in a temporary folder, while fake searchers count their downloads, so a test can tell a stored
 * cache from a new one. Link ids join the configuration, the item and, for an episode, its number,
 * as in c1_S_7. After a load the tests read the link from the store again, since that is where a
 * new cache id shows.
 */
#include <gtest/gtest.h>

#include "danmaku/sources/DanmakuLinker.h"
#include "danmaku/sources/BiliDanmakuSearcher.h"
#include "clients/dandanplay/DanDanRecords.h"
#include "support/DataStore.h"
#include "support/TempHome.h"

namespace rz::danmaku {
namespace {

using data::DanmakuLink;
using data::DanmakuServiceType;
using dandanplay::DanDanEpisodeItem;
using dandanplay::DanDanSearchBasicResultItem;

// Each anime has episodes 0..20; an episode's id is "<anime>-<index>".
class FakeSearcher : public IDanmakuSearcher {
public:
    std::vector<DanmakuMedia> Search(const std::string&, const core::CancelToken&) override { return {}; }
    std::vector<DanmakuMedia> GetChildren(const DanmakuMedia& parent, const core::CancelToken&) override {
        ++ChildrenCalls;
        // The parent handed in carries an episode as its source, not an anime: the anime id is
        // taken from that episode's own parent. An episode without one falls back to a default
        // item.
        auto anime = parent.Source.As<DanDanEpisodeItem>().parent.value_or(DanDanSearchBasicResultItem{});
        std::vector<DanmakuMedia> out;
        for (int i = 0; i <= 20; ++i) out.push_back(Child(anime.animeId, i));
        return out;
    }
    std::optional<data::DanmakuCache> GetDanmaku(const DanmakuMedia& media, const core::CancelToken&) override {
        ++Downloads;
        data::DanmakuCache cache;
        cache.Id = "cache-" + std::to_string(media.Source.As<DanDanEpisodeItem>().episodeId);
        // A cut and a whole download of the same episode get different ids, so the id alone tells
        // them apart.
        if (Cut) cache.Id = CutCacheId(*cache.Id);
        cache.IsCut = Cut;
        cache.Service = DanmakuServiceType::DanDanPlay;
        cache.ItemsJson = "[]";
        cache.CacheTime = json::DateTimeOffset::FromParts(2026, 1, 1);
        cache.FailedParts = FailedParts;
        cache.Parts = FailedParts ? 10 : 0;
        return cache;
    }
    static DanmakuMedia Child(std::int64_t anime, int index) {
        DanDanSearchBasicResultItem a;
        a.animeId = anime;
        DanDanEpisodeItem e;
        // Leaves room for 1000 children per anime, so one number shows both: anime 2, index 13
        // gives 2013.
        e.episodeId = anime * 1000 + index;
        e.parent = a;
        DanmakuMedia m;
        m.Id = std::to_string(anime) + "-" + std::to_string(index);
        m.Service = DanmakuServiceType::DanDanPlay;
        m.Target = data::DanmakuLinkTarget::Episode;
        m.Index = index;
        m.Source = json::Any::From(e);
        return m;
    }
    int ChildrenCalls = 0;
    int Downloads = 0;
    int FailedParts = 0;  // of the next downloads
    bool Cut = false;
};

class DanmakuLinkerTest : public ::testing::Test {
protected:
    void SetUp() override { store->InitializeAsync(home.Path() / "local" / "core.sqlite"); }
    // Every linker built here works on the same store and the same fake, whichever service is
    // asked for. The callback captures the fixture, so a linker must not outlive the test.
    DanmakuLinker Linker(const std::string& config = "c1") {
        return DanmakuLinker(store, [this](DanmakuServiceType) { return searcher; }, config, core::ConnectorType::Emby);
    }
    // Episode numbers start at 1: Season(3) holds e1, e2 and e3 with indexes 1 to 3.
    static std::vector<LibraryEpisode> Season(int count) {
        std::vector<LibraryEpisode> out;
        for (int i = 1; i <= count; ++i) out.push_back({"e" + std::to_string(i), "S", i});
        return out;
    }
    // Reads the episode out of the JSON saved with the link, so it checks what was stored and not
    // what a call returned. A missing link gives -1, an id that no child made here has.
    std::int64_t LinkedEpisodeId(const std::string& linkId) {
        auto link = store->GetDanmakuLinkByIdAsync(linkId, core::ConnectorType::Emby);
        if (!link) return -1;
        return json::Read<DanDanEpisodeItem>(*link->DanmakuSourceJson, json::AppContract).episodeId;
    }

    // Declared first so that it is destroyed last: members go in reverse order, and the fixture
    // lets go of the store before the folder.
    rz::test::TempHome home;
    std::shared_ptr<data::CoreDataService> store = rz::test::NewDataStore();
    std::shared_ptr<FakeSearcher> searcher = std::make_shared<FakeSearcher>();
};

TEST_F(DanmakuLinkerTest, MatchesStoreLinksInTheirShapes) {
    auto linker = Linker();
    EXPECT_EQ(linker.MatchMovie("M", {FakeSearcher::Child(1, 3)}), MatchOutcome::MovieLinked);
    auto movie = store->GetDanmakuLinkByIdAsync("c1_M", core::ConnectorType::Emby);
    ASSERT_TRUE(movie);
    EXPECT_EQ(movie->ConnectorDataId, "M");
    EXPECT_EQ(movie->Target, data::DanmakuLinkTarget::Movie);
    EXPECT_EQ(movie->SourceIndex, 3);
    EXPECT_EQ(LinkedEpisodeId("c1_M"), 1003);

    DanmakuMedia parent;
    parent.Service = DanmakuServiceType::DanDanPlay;
    parent.Source = json::Any::From(DanDanSearchBasicResultItem{});
    // The offset is added to a child's index to get the episode number: with -4, index 5 becomes
    // episode 1 and index 6 episode 2. Episode 3 has no child, which does not spoil the match, and
    // index 0 would land on -4. The season also gets a link of its own, c1_S.
    EXPECT_EQ(linker.MatchSeason("S", Season(3), parent, {FakeSearcher::Child(1, 0), FakeSearcher::Child(1, 5), FakeSearcher::Child(1, 6)}, -4),
              MatchOutcome::SeasonLinked);
    EXPECT_TRUE(store->GetDanmakuLinkByIdAsync("c1_S", core::ConnectorType::Emby));
    EXPECT_EQ(LinkedEpisodeId("c1_S_1"), 1005);
    EXPECT_EQ(LinkedEpisodeId("c1_S_2"), 1006);
    EXPECT_FALSE(store->GetDanmakuLinkByIdAsync("c1_S_-4", core::ConnectorType::Emby));  // index 0 gets no link
}

TEST_F(DanmakuLinkerTest, EmptyOrStrayMatchesStoreNothing) {
    auto linker = Linker();
    EXPECT_EQ(linker.MatchMovie("M", {}), MatchOutcome::Mismatch);
    EXPECT_FALSE(store->GetDanmakuLinkByIdAsync("c1_M", core::ConnectorType::Emby));
    // Index 2 with offset 0 would fit episode 2, yet the unknown episode id refuses the match.
    EXPECT_EQ(linker.MatchEpisode("not-in-season", "S", Season(3), {FakeSearcher::Child(1, 2)}, 0), MatchOutcome::NoSuchEpisode);
    // Here the id is known, but 2 - 2 gives 0, and episode numbers start at 1.
    EXPECT_EQ(linker.MatchEpisode("e2", "S", Season(3), {FakeSearcher::Child(1, 2)}, -2), MatchOutcome::BadEpisodeIndex);
    EXPECT_FALSE(store->IsAnyEpisodeDanmakuLinkedAsync("c1", "S", core::ConnectorType::Emby));
}

TEST_F(DanmakuLinkerTest, RematchingAnEpisodeDropsTheOldCache) {
    auto linker = Linker();
    ASSERT_EQ(linker.MatchEpisode("e7", "S", Season(8), {FakeSearcher::Child(1, 12)}, -5), MatchOutcome::EpisodeLinked);
    auto link = linker.FindEpisodeLink("S", 7);
    ASSERT_TRUE(link);
    EXPECT_EQ(link->Id, "c1_S_7");
    // The new link has no cache, so this load downloads one, saves it and writes its id into the
    // stored link.
    auto cache = linker.LoadCache(*link, 0, {});
    ASSERT_TRUE(cache);
    EXPECT_EQ(searcher->Downloads, 1);
    EXPECT_EQ(linker.FindEpisodeLink("S", 7)->CacheId, cache->Id);
    // The second load comes from the store.
    auto stored = linker.FindEpisodeLink("S", 7);
    EXPECT_TRUE(linker.LoadCache(*stored, 0, {}));
    EXPECT_EQ(searcher->Downloads, 1);

    // Child 13 with offset -6 is episode 7 again, so the new link takes over the id c1_S_7. The
    // cache saved for child 12 has to go with the old link, as its comments belong to another
    // source.
    ASSERT_EQ(linker.MatchEpisode("e7", "S", Season(8), {FakeSearcher::Child(1, 13)}, -6), MatchOutcome::EpisodeLinked);
    EXPECT_FALSE(store->GetDanmakuCacheAsync(*cache->Id));
    EXPECT_EQ(LinkedEpisodeId("c1_S_7"), 1013);
}

// A download with failed parts is shown but not cached: the next load fetches them again.
TEST_F(DanmakuLinkerTest, APartialDownloadIsNotCached) {
    auto linker = Linker();
    ASSERT_EQ(linker.MatchMovie("M", {FakeSearcher::Child(1, 3)}), MatchOutcome::MovieLinked);
    searcher->FailedParts = 1;
    auto link = linker.FindMovieLink("M");
    ASSERT_TRUE(link);
    auto partial = linker.LoadCache(*link, 0, {});
    ASSERT_TRUE(partial);
    EXPECT_EQ(partial->FailedParts, 1);
    // The caller gets the partial comments and an id, but neither the link nor the store may keep
    // that id. If they did, the next load would find the cache and not ask for the failed part
    // again.
    EXPECT_FALSE(linker.FindMovieLink("M")->CacheId);
    EXPECT_FALSE(store->GetDanmakuCacheAsync(*partial->Id));

    searcher->FailedParts = 0;
    link = linker.FindMovieLink("M");
    ASSERT_TRUE(linker.LoadCache(*link, 0, {}));
    EXPECT_EQ(searcher->Downloads, 2);
    link = linker.FindMovieLink("M");
    EXPECT_TRUE(link->CacheId);
    EXPECT_TRUE(linker.LoadCache(*link, 0, {}));
    EXPECT_EQ(searcher->Downloads, 2);  // complete: from the store
}

// A download cut at its bound is cached as it was kept, and says it was cut when read back.
TEST_F(DanmakuLinkerTest, ACutDownloadSaysSoFromTheCacheToo) {
    auto linker = Linker();
    ASSERT_EQ(linker.MatchMovie("M", {FakeSearcher::Child(1, 3)}), MatchOutcome::MovieLinked);
    searcher->Cut = true;
    auto link = linker.FindMovieLink("M");
    auto first = linker.LoadCache(*link, 0, {});
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->IsCut);
    // Turned off before the second load: a new download would now come back whole, so the cut flag
    // checked below can come only from the store.
    searcher->Cut = false;
    link = linker.FindMovieLink("M");
    ASSERT_TRUE(link->CacheId);
    auto cached = linker.LoadCache(*link, 0, {});
    ASSERT_TRUE(cached);
    EXPECT_EQ(searcher->Downloads, 1);
    EXPECT_TRUE(cached->IsCut);
    EXPECT_EQ(cached->Id, first->Id);

    // A cache that was not cut reads as whole.
    ASSERT_EQ(linker.MatchMovie("N", {FakeSearcher::Child(2, 3)}), MatchOutcome::MovieLinked);
    link = linker.FindMovieLink("N");
    ASSERT_TRUE(linker.LoadCache(*link, 0, {}));
    link = linker.FindMovieLink("N");
    auto whole = linker.LoadCache(*link, 0, {});
    ASSERT_TRUE(whole);
    EXPECT_FALSE(whole->IsCut);
    // The mark is a suffix with its dash, so the bare id "cut" does not count, and marking an id
    // twice adds the suffix once.
    EXPECT_FALSE(IsCutCacheId("cut"));
    EXPECT_EQ(CutCacheId(CutCacheId("a")), "a-cut");
}

// A Bilibili cache larger than one download keeps now (stored before downloads were bounded) is
// dropped and fetched again; one within the bound is read as it is.
TEST_F(DanmakuLinkerTest, AnOversizedBilibiliCacheIsFetchedAgain) {
    class Fresh : public IDanmakuSearcher {
    public:
        std::vector<DanmakuMedia> Search(const std::string&, const core::CancelToken&) override { return {}; }
        std::vector<DanmakuMedia> GetChildren(const DanmakuMedia&, const core::CancelToken&) override { return {}; }
        std::optional<data::DanmakuCache> GetDanmaku(const DanmakuMedia&, const core::CancelToken&) override {
            ++Downloads;
            data::DanmakuCache cache;
            cache.Id = "fresh";
            cache.ItemsJson = "[]";
            return cache;
        }
        int Downloads = 0;
    };
    auto fresh = std::make_shared<Fresh>();
    DanmakuLinker linker(store, [fresh](DanmakuServiceType) { return fresh; }, "c1", core::ConnectorType::Emby);
    // The bound itself is still allowed: a cache of exactly Bytes is read from the store, and one
    // byte more is fetched again.
    struct Case {
        const char* name;
        std::size_t size;
        bool fetched;
    } cases[] = {{"within the bound", BiliDownloadLimits{}.Bytes, false}, {"over it", BiliDownloadLimits{}.Bytes + 1, true}};
    for (const auto& [name, size, fetched] : cases) {
        SCOPED_TRACE(name);
        data::DanmakuCache old;
        old.Id = std::string("old-") + name;
        // Two brackets around size - 2 spaces make a valid empty JSON array of exactly size bytes,
        // so the cases differ in length and not in content.
        old.ItemsJson = "[" + std::string(size - 2, ' ') + "]";
        store->SaveDanmakuCacheAsync(old);
        data::DanmakuLink link;
        link.Id = std::string("c1_") + name;
        link.Connector = core::ConnectorType::Emby;
        link.DanmakuService = DanmakuServiceType::BiliBili;
        link.DanmakuSourceJson = json::Write(BiliMediaInfo{"1", "2", "P1", 60, std::nullopt}, json::AppContract);
        link.CacheId = old.Id;
        store->SaveDanmakuLinkAsync(link);
        const int before = fresh->Downloads;
        auto cache = linker.LoadCache(link, 0, {});
        ASSERT_TRUE(cache);
        EXPECT_EQ(fresh->Downloads - before, fetched ? 1 : 0);
        EXPECT_EQ(*cache->Id, fetched ? "fresh" : *old.Id);
        // A refetch removes the old entry and points the saved link at the new one. A cache within
        // the bound stays, and so does the link's id for it.
        EXPECT_EQ(store->GetDanmakuCacheAsync(*old.Id).has_value(), !fetched);
        EXPECT_EQ(store->GetDanmakuLinkByIdAsync(*link.Id, core::ConnectorType::Emby)->CacheId, cache->Id);
    }
}

TEST_F(DanmakuLinkerTest, FillsUnlinkedEpisodesFromTheLinkedNeighbour) {
    auto linker = Linker();
    // Episodes 1 to 3 go to children 5 to 7. Filling carries that distance on: episode 4 gets
    // child 8 and episode 5 child 9, and one request for the child list serves both.
    for (int i = 1; i <= 3; ++i) linker.MatchEpisode("e" + std::to_string(i), "S", Season(5), {FakeSearcher::Child(1, i + 4)}, -4);
    auto made = linker.FillMissingEpisodeLinks("S", "Season", Season(5), {});
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0].Id, "c1_S_4");
    EXPECT_EQ(made[1].Id, "c1_S_5");
    EXPECT_EQ(LinkedEpisodeId("c1_S_4"), 1008);
    EXPECT_EQ(LinkedEpisodeId("c1_S_5"), 1009);
    EXPECT_EQ(searcher->ChildrenCalls, 1);
    // Nothing left: no request at all.
    EXPECT_TRUE(linker.FillMissingEpisodeLinks("S", "Season", Season(5), {}).empty());
    EXPECT_EQ(searcher->ChildrenCalls, 1);
}

TEST_F(DanmakuLinkerTest, FillingNeverTakesAChildOfAnotherSource) {
    auto linker = Linker();
    // Episode 1 comes from anime 1, episode 3 from anime 2; 2 and 4 are unlinked.
    linker.MatchEpisode("e1", "S", Season(4), {FakeSearcher::Child(1, 1)}, 0);
    // Index 1 with offset 2 is episode 3. Episodes 2 and 4 both need the child with index 2, and
    // both anime have one, so only the parent of the linked episode before each tells 1002 from
    // 2002.
    linker.MatchEpisode("e3", "S", Season(4), {FakeSearcher::Child(2, 1)}, 2);
    auto made = linker.FillMissingEpisodeLinks("S", "Season", Season(4), {});
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(LinkedEpisodeId("c1_S_2"), 1002);
    EXPECT_EQ(LinkedEpisodeId("c1_S_4"), 2002);  // anime 2's child, not anime 1's
}

// The player links only the playing episode, from the one before it in the playlist.
TEST_F(DanmakuLinkerTest, TracksThePlayingEpisodeFromThePreviousOne) {
    struct Case {
        const char* name;
        int previousSourceIndex;  // the child the previous episode (3) is linked to; 0: unlinked
        bool sourceIndexKnown;
        std::string playing;
        std::int64_t linkedTo;  // the episode id the playing one gets, -1 for none
    } cases[] = {
        {"the previous link's index plus one", 15, true, "e4", 1016},
        {"a previous link without source index targets the episode's own number", 15, false, "e4", 1004},
        {"the previous episode unlinked", 0, true, "e4", -1},
        {"the first of the playlist", 15, true, "e1", -1},
        {"not in the playlist", 15, true, "e9", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one store, so links left by the case before are removed first. Otherwise
        // e4 would already be linked, and tracking leaves such an episode alone.
        store->DeleteAllEpisodeDanmakuCacheAsync("c1", "S", core::ConnectorType::Emby);
        auto linker = Linker();
        if (c.previousSourceIndex > 0) {
            auto link = linker.EpisodeLink("S", 3, FakeSearcher::Child(1, c.previousSourceIndex));
            // Zero stands for an unknown source index. With nothing to count on from, episode 4
            // takes child 4 (1004), where a known index gives 15 + 1 = 16 (1016).
            if (!c.sourceIndexKnown) link.SourceIndex = 0;
            store->SaveDanmakuLinkAsync(link);
        }
        auto made = linker.TrackEpisode(c.playing, "S", Season(5), {});
        const std::string id = "c1_S_" + c.playing.substr(1);
        ASSERT_EQ(made.has_value(), c.linkedTo >= 0);
        EXPECT_EQ(LinkedEpisodeId(id), c.linkedTo);
        if (made) { EXPECT_EQ(made->Id, id); }
        // Only the playing episode: the unlinked one after it stays so.
        EXPECT_FALSE(store->GetDanmakuLinkByIdAsync("c1_S_5", core::ConnectorType::Emby));
    }
    // An episode linked already is left as it is.
    auto linker = Linker();
    store->SaveDanmakuLinkAsync(linker.EpisodeLink("S", 3, FakeSearcher::Child(1, 7)));
    // Tracking from episode 3 would give 7 + 1, or 1008, so finding 2002 shows that the existing
    // link was kept.
    store->SaveDanmakuLinkAsync(linker.EpisodeLink("S", 4, FakeSearcher::Child(2, 2)));
    EXPECT_FALSE(linker.TrackEpisode("e4", "S", Season(5), {}));
    EXPECT_EQ(LinkedEpisodeId("c1_S_4"), 2002);
}

TEST_F(DanmakuLinkerTest, ClearingOneServerLeavesTheOther) {
    auto one = Linker("c1");
    // Both linkers save the same item names in one store, and the prefixes c1 and c2 keep their
    // links apart.
    auto two = Linker("c2");
    for (auto* l : {&one, &two}) {
        l->MatchMovie("M", {FakeSearcher::Child(1, 1)});
        l->MatchEpisode("e1", "S", Season(2), {FakeSearcher::Child(1, 1)}, 0);
    }
    EXPECT_TRUE(one.HasLinks("M", {}));
    // A link on the movie or on a listed season is enough: "other" has none, but season S does.
    EXPECT_TRUE(one.HasLinks("other", {"S"}));
    one.ClearMovie("M");
    one.ClearSeasons({"S"});
    EXPECT_FALSE(one.HasLinks("M", {"S"}));
    EXPECT_TRUE(two.HasLinks("M", {}));
    EXPECT_TRUE(two.HasLinks("other", {"S"}));
    EXPECT_TRUE(two.FindMovieLink("M"));
}

}  // namespace
}  // namespace rz::danmaku
