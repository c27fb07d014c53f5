/*
 * Exercises a SQLite-backed store of connector configurations, icon sources, danmaku links and
 * caches, play histories and materials. The fixture opens a new store under a temporary home for
 * each test. Calls go through the store, while separate SQLite connections to the same file plant
 * rows, triggers and locks, or read what is really on disk. Tests that must choose the protector,
 * or shape the file before it is opened, build their own store instead. The Async calls are used
 * as finished on return: results are read at once and errors arrive as exceptions.
 */
#include <SQLiteCpp/Database.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "data-center/CoreDataService.h"
#include "platform/DataProtection.h"
#include "support/DataStore.h"
#include "support/TempHome.h"

namespace rz::data {
namespace {

class CoreDataServiceTest : public ::testing::Test {
protected:
    // Creates core.sqlite through the store first, so that tests can then open the same path with
    // a raw connection and find the tables there.
    void SetUp() override { store.InitializeAsync(path); }

    // Every optional field a test may compare is filled. The time carries a seven-digit fraction
    // and an offset of 480 minutes, so a round trip that drops either is noticed. The password is
    // the text that the protection test looks for in the raw column.
    static ConnectorConfig Config(std::string id, ConnectorType type = ConnectorType::Emby) {
        ConnectorConfig c;
        c.Id = std::move(id);
        c.Type = type;
        c.LastOpenTime = json::DateTimeOffset::FromParts(2026, 3, 4, 5, 6, 7, 1234567, 480);
        c.Icon = "icon";
        c.DetailJson = R"({"Password":"hunter-2!"})";
        return c;
    }
    // The id is passed in whole, since nothing here derives it: the tests write configuration,
    // item and, for episodes, the index, as in c1_S_1. Without a cache id the link has none, which
    // is a different case from an empty one.
    static DanmakuLink Link(std::string id, std::string item, ConnectorType type, DanmakuLinkTarget target,
                            json::Text cache = std::nullopt) {
        DanmakuLink l;
        l.Id = std::move(id);
        l.ConnectorDataId = std::move(item);
        l.Connector = type;
        l.Target = target;
        l.CacheId = std::move(cache);
        return l;
    }
    static DanmakuCache Cache(std::string id) {
        DanmakuCache c;
        c.Id = std::move(id);
        c.Service = DanmakuServiceType::DanDanPlay;
        c.ItemsJson = "[]";
        c.CacheTime = json::DateTimeOffset::FromParts(2026, 1, 1);
        return c;
    }
    // Reads a value past the store, through a second connection that SQLiteCpp opens read-only by
    // default, so protected text comes back still protected. The query has to yield a row: the
    // step's result is not looked at, and SQLiteCpp throws from getColumn when there is none.
    std::string RawColumn(const std::string& sql) {
        SQLite::Database d(path.string());
        SQLite::Statement st(d, sql);
        st.executeStep();
        return st.getColumn(0).getString();
    }

    // The order of these three members matters. The path is built from the home, and the store,
    // declared last, is destroyed first, so its database is closed before the home object goes.
    rz::test::TempHome home;
    std::filesystem::path path = home.Path() / "local" / "core.sqlite";
    CoreDataService store{rz::test::UserDataProtector()};
};

TEST_F(CoreDataServiceTest, ConfigurationsRoundTripAndUpsertWholeRecords) {
    auto c = Config("a");
    store.AddOrUpdateConnectorConfigAsync(c);
    auto read = store.GetConnectorConfigByIdAsync("a");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Type, ConnectorType::Emby);
    // The 480 minutes given to FromParts come back as +08:00 and 1234567 as the full seven-digit
    // fraction: neither is rounded nor turned into UTC.
    EXPECT_EQ(read->LastOpenTime->ToIso(), "2026-03-04T05:06:07.1234567+08:00");
    EXPECT_EQ(read->DetailJson, c.DetailJson);

    c.Icon = "new";
    c.LastOpenTime.reset();  // absent overwrites the stored value
    store.AddOrUpdateConnectorConfigAsync(c);
    auto all = store.GetConnectorConfigsAsync();
    // Still one row after two saves with the same Id: the second save replaced the first instead
    // of adding to it.
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Icon, "new");
    EXPECT_FALSE(all[0].LastOpenTime);

    EXPECT_FALSE(store.GetConnectorConfigByIdAsync("A"));  // keys are case-sensitive
    auto stale = Config("a");
    stale.Icon = "other";
    store.DeleteConnectorConfigAsync(stale);  // only the Id counts
    EXPECT_TRUE(store.GetConnectorConfigsAsync().empty());
}

TEST_F(CoreDataServiceTest, DetailJsonIsProtectedAtRest) {
    store.AddOrUpdateConnectorConfigAsync(Config("a"));
    // The raw column is compared because a read through the store would open the value again and
    // hide whether it was protected.
    auto raw = RawColumn("SELECT DetailJson FROM ConnectorConfig");
    EXPECT_TRUE(platform::DataProtection::IsProtected(raw));
    EXPECT_EQ(raw.find("hunter-2!"), std::string::npos);  // not in the Base64 alphabet

    // A value stored before protection existed reads as it is.
    {
        // Write access has to be asked for, as SQLiteCpp opens read-only otherwise. The inner
        // scope closes this connection before the store is used again.
        SQLite::Database d(path.string(), SQLite::OPEN_READWRITE);
        d.exec(R"(UPDATE ConnectorConfig SET DetailJson = '{"plain":1}')");
    }
    // Text without the mark of protection is handed back unchanged, so old rows need no conversion
    // before they can be read.
    EXPECT_EQ(store.GetConnectorConfigByIdAsync("a")->DetailJson, R"({"plain":1})");
}

TEST_F(CoreDataServiceTest, ReplaceAllRollsBackOnFailure) {
    // Three rows to lose: the failing replacement below has to bring back all of them, not just
    // the last one touched.
    store.OverrideConnectorConfigsAsync({Config("x"), Config("y"), Config("z")});
    EXPECT_EQ(store.GetConnectorConfigsAsync().size(), 3u);

    // The third row fails (a trigger refuses it): the table keeps its old rows.
    {
        SQLite::Database d(path.string(), SQLite::OPEN_READWRITE);
        // The trigger lives in the database file, so it also applies to the store's own connection
        // after this one closes. It lets other ids through, which makes the failure come late,
        // once "p" and "q" have been inserted.
        d.exec(R"(CREATE TRIGGER refuse BEFORE INSERT ON ConnectorConfig WHEN NEW.Id = 'bad'
                  BEGIN SELECT RAISE(ABORT, 'refused'); END)");
    }
    // By the time "bad" is refused the old rows are cleared and two new ones are in. Getting x, y
    // and z back therefore needs the clearing and the inserts to share one transaction.
    EXPECT_ANY_THROW(store.OverrideConnectorConfigsAsync({Config("p"), Config("q"), Config("bad")}));
    auto after = store.GetConnectorConfigsAsync();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].Id, "x");

    // An empty list is a valid replacement and clears the table. The trigger is still there but
    // has no insert to refuse.
    store.OverrideConnectorConfigsAsync({});
    EXPECT_TRUE(store.GetConnectorConfigsAsync().empty());
}

TEST_F(CoreDataServiceTest, ReplaceTablesReplacesEveryTableOfTheSetOrNone) {
    store.OverrideConnectorConfigsAsync({Config("x")});
    OnlineIconSource kept;
    kept.Source = "https://icons/kept.json";
    store.AddOrUpdateOnlineIconSourceAsync(kept);

    // The last table of the set fails: the configurations replaced before it come back too.
    {
        SQLite::Database d(path.string(), SQLite::OPEN_READWRITE);
        d.exec(R"(CREATE TRIGGER refuse BEFORE INSERT ON OnlineIconSource WHEN NEW.Source = 'bad'
                  BEGIN SELECT RAISE(ABORT, 'refused'); END)");
    }
    OnlineIconSource bad;
    bad.Source = "bad";
    // Each table of the set is optional. Here the configurations would succeed and the icon
    // sources fail, so a transaction per table would leave "p" behind.
    ReplacementSet failing;
    failing.Configs = {Config("p")};
    failing.IconSources = {bad};
    EXPECT_ANY_THROW(store.ReplaceTablesAsync(failing));
    ASSERT_EQ(store.GetConnectorConfigsAsync().size(), 1u);
    EXPECT_EQ(store.GetConnectorConfigsAsync()[0].Id, "x");
    // The icon source saved before the attempt is back as well, so the failing table itself was
    // not left empty.
    ASSERT_EQ(store.GetOnlineIconSourcesAsync().size(), 1u);

    // Tables left out of the set keep their rows.
    ReplacementSet configsOnly;
    // The icon sources stay unset here, which means "leave that table alone". The trigger refuses
    // nothing, since no icon source is inserted.
    configsOnly.Configs = {Config("q")};
    store.ReplaceTablesAsync(configsOnly);
    ASSERT_EQ(store.GetConnectorConfigsAsync().size(), 1u);
    EXPECT_EQ(store.GetConnectorConfigsAsync()[0].Id, "q");
    EXPECT_EQ(store.GetOnlineIconSourcesAsync().size(), 1u);
}

TEST_F(CoreDataServiceTest, RowsThatCannotBeUnlockedAreListedApartAndLeftAsTheyAre) {
    store.OverrideConnectorConfigsAsync({Config("a"), Config("b", ConnectorType::Smb), Config("c")});
    // "b" was protected with a key that is gone.
    const auto lost = platform::DataProtection(home.Path() / "lost.key").Protect(R"({"Name":"b"})");
    {
        SQLite::Database d(path.string(), SQLite::OPEN_READWRITE);
        SQLite::Statement st(d, "UPDATE ConnectorConfig SET DetailJson = ? WHERE Id = 'b'");
        st.bind(1, lost);
        st.exec();
    }
    // One locked row makes the whole list fail, so a caller of this method never mistakes a
    // partial list for a full one. Callers that want the rest use GetConnectorConfigRowsAsync.
    EXPECT_THROW(store.GetConnectorConfigsAsync(), platform::DataProtectionError);

    auto rows = store.GetConnectorConfigRowsAsync();
    ASSERT_EQ(rows.Readable.size(), 2u);
    EXPECT_EQ(rows.Readable[0].DetailJson, Config("a").DetailJson);
    ASSERT_EQ(rows.Locked.size(), 1u);
    // Columns that are not protected, such as Id, Type and Icon, still come through for a locked
    // row, so it can be shown to the user or deleted by its Id.
    EXPECT_EQ(rows.Locked[0].Id, "b");
    EXPECT_EQ(rows.Locked[0].Type, ConnectorType::Smb);
    EXPECT_EQ(rows.Locked[0].Icon, "icon");
    EXPECT_FALSE(rows.Locked[0].DetailJson) << "the protected text is not handed out";
    // Listing the rows wrote nothing back: the stored text is byte for byte the one planted above,
    // and would open again if its key returned.
    EXPECT_EQ(RawColumn("SELECT DetailJson FROM ConnectorConfig WHERE Id = 'b'"), lost);
}

// The store protects with the functions it is given, and only with them.
TEST(CoreDataServiceProtectorTest, TheGivenFunctionsProtectAndOpenTheSettings) {
    rz::test::TempHome home;
    auto path = home.Path() / "local" / "core.sqlite";
    DataProtector marks{[](std::string_view plain) { return "mark:" + std::string(plain); },
                        [](std::string_view text) -> std::string {
                            if (text == "mark:locked") throw std::runtime_error("cannot be opened");
                            if (text.starts_with("mark:")) return std::string(text.substr(5));
                            return std::string(text);
                        }};
    CoreDataService store(marks);
    store.InitializeAsync(path);
    ConnectorConfig a;
    a.Id = "a";
    a.Type = ConnectorType::Emby;
    a.DetailJson = R"({"Password":"p"})";
    auto b = a;
    b.Id = "b";
    // Saving this works, since protecting only adds the mark; the column then holds "mark:locked".
    // Opening that throws, so the row is locked from its first read.
    b.DetailJson = "locked";
    store.OverrideConnectorConfigsAsync({a, b});
    {
        SQLite::Database d(path.string());
        SQLite::Statement st(d, "SELECT DetailJson FROM ConnectorConfig WHERE Id = 'a'");
        ASSERT_TRUE(st.executeStep());
        EXPECT_EQ(st.getColumn(0).getString(), R"(mark:{"Password":"p"})");
    }
    // Reading "a" by its id succeeds although "b" is locked, as only the row asked for has to be
    // opened.
    EXPECT_EQ(store.GetConnectorConfigByIdAsync("a")->DetailJson, a.DetailJson);
    // The exception thrown by the given function reaches the caller as a std::runtime_error; the
    // store does not swallow it or return the row half filled.
    EXPECT_THROW(store.GetConnectorConfigsAsync(), std::runtime_error);
    auto rows = store.GetConnectorConfigRowsAsync();
    ASSERT_EQ(rows.Readable.size(), 1u);
    EXPECT_EQ(rows.Readable[0].DetailJson, a.DetailJson);
    ASSERT_EQ(rows.Locked.size(), 1u);
    EXPECT_EQ(rows.Locked[0].Id, "b");
    EXPECT_FALSE(rows.Locked[0].DetailJson);
    // A key file in the store's folder would mean that the platform's own protection had been used
    // beside the given functions.
    EXPECT_FALSE(std::filesystem::exists(home.Path() / "local" / "DataProtection.key"))
        << "nothing else protected the settings";

    // Both halves are required at construction. A missing one is refused there and not at the
    // first save or read, when settings might already be stored in a form that cannot be opened.
    EXPECT_THROW(CoreDataService(DataProtector{marks.Protect, nullptr}), std::invalid_argument);
    EXPECT_THROW(CoreDataService(DataProtector{nullptr, marks.Unprotect}), std::invalid_argument);
}

TEST_F(CoreDataServiceTest, ReplaceTablesCanKeepLocalFoldersAndRunsItsHookInsideTheTransaction) {
    store.OverrideConnectorConfigsAsync(
        {Config("l", ConnectorType::Local), Config("m", ConnectorType::Local), Config("e")});
    // Taken before any replacement, for a comparison of the stored bytes at the end. Comparing the
    // opened settings would not show whether the row had been protected and written anew.
    const auto localRaw = RawColumn("SELECT DetailJson FROM ConnectorConfig WHERE Id = 'l'");
    // Shares its id with a local row that is already stored, so keeping local rows and inserting
    // the set's rows collide on "m". The changed icon tells which of the two remains.
    auto replacedLocal = Config("m", ConnectorType::Local);
    replacedLocal.Icon = "package";
    ReplacementSet set;
    set.Configs = {Config("n"), replacedLocal};
    set.KeepLocalConfigs = true;

    // The hook runs after the tables are replaced but before the commit, so work outside the
    // database can still call the replacement off. Its exception goes on to the caller once the
    // three old rows are restored.
    EXPECT_THROW(store.ReplaceTablesAsync(set, [] { throw std::runtime_error("side file"); }), std::runtime_error);
    EXPECT_EQ(store.GetConnectorConfigsAsync().size(), 3u);
    EXPECT_TRUE(store.GetConnectorConfigByIdAsync("e")) << "a failing hook rolls the tables back";

    int hooks = 0;
    // The same set serves again, since the failed attempt left nothing behind. Of l, m and e, the
    // local "l" stays, "m" is taken from the set, "e" goes because it is not local, and "n" is
    // added.
    store.ReplaceTablesAsync(set, [&] { ++hooks; });
    EXPECT_EQ(hooks, 1);
    std::vector<std::string> ids;
    for (auto& c : store.GetConnectorConfigsAsync()) ids.push_back(*c.Id);
    // Sorted because the order in which kept and new rows come back is not what is being tested.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<std::string>{"l", "m", "n"}));
    EXPECT_EQ(store.GetConnectorConfigByIdAsync("m")->Icon, "package") << "the package's row of the same id wins";
    EXPECT_EQ(RawColumn("SELECT DetailJson FROM ConnectorConfig WHERE Id = 'l'"), localRaw) << "kept untouched";
}

TEST_F(CoreDataServiceTest, ExportLeavesOutLocalConfigurations) {
    store.OverrideConnectorConfigsAsync({Config("l", ConnectorType::Local), Config("e")});
    // A history of the exported configuration, to show that leaving local configurations out does
    // not drop the other tables' rows.
    store.SaveHistoryAsync("e", "p", 1, 2, "n", "p", std::nullopt);
    auto all = store.GetAllDataAsync();
    ASSERT_EQ(all.Configs.size(), 1u);
    EXPECT_EQ(all.Configs[0].Id, "e");
    EXPECT_EQ(all.Histories.size(), 1u);
}

TEST_F(CoreDataServiceTest, IconSources) {
    EXPECT_TRUE(store.GetOnlineIconSourcesAsync().empty());
    OnlineIconSource s;
    s.Source = "https://icons/list.json";
    s.Name = "n";
    store.AddOrUpdateOnlineIconSourceAsync(s);
    // Source is the key of the table: changing Name and saving again under the same Source updates
    // the row.
    s.Name = "renamed";
    store.AddOrUpdateOnlineIconSourceAsync(s);
    auto all = store.GetOnlineIconSourcesAsync();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Name, "renamed");
    EXPECT_FALSE(all[0].Description);
    // Deleting an unknown source is no error and leaves the other row in place, which the next
    // delete then removes.
    store.DeleteOnlineIconSourceAsync("missing");
    store.DeleteOnlineIconSourceAsync("https://icons/list.json");
    EXPECT_TRUE(store.GetOnlineIconSourcesAsync().empty());
}

TEST_F(CoreDataServiceTest, EpisodeLinksMatchTheWholeIndex) {
    using enum DanmakuLinkTarget;
    // The indexes 1 and 11 are chosen to catch a loose match: both ids end in the digit 1, and
    // "c1_S_1" is also the beginning of "c1_S_11".
    store.SaveDanmakuLinksAsync({Link("c1_S_0", "S", ConnectorType::Emby, Episode),
                                 Link("c1_S_1", "S", ConnectorType::Emby, Episode),
                                 Link("c1_S_11", "S", ConnectorType::Emby, Episode)});
    // Index 1 must find c1_S_1 alone. Matching on the ending "_S_1" does that, as c1_S_11 ends in
    // "_S_11"; a match on "1" at the end would take either.
    auto one = store.GetEpisodeDanmakuAsync("S", 1, ConnectorType::Emby);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->Id, "c1_S_1");
    EXPECT_FALSE(store.GetEpisodeDanmakuAsync("S", 2, ConnectorType::Emby));
    EXPECT_FALSE(store.GetEpisodeDanmakuAsync("S", 1, ConnectorType::Jellyfin));
    EXPECT_TRUE(store.IsAnyEpisodeDanmakuLinkedAsync("S", ConnectorType::Emby));

    store.SaveDanmakuLinkAsync(Link("c1_V_1", "V", ConnectorType::Emby, Video));
    EXPECT_FALSE(store.IsAnyEpisodeDanmakuLinkedAsync("V", ConnectorType::Emby));  // Video links do not count
    EXPECT_TRUE(store.GetEpisodeDanmakuAsync("V", 1, ConnectorType::Emby));        // but are found
    EXPECT_TRUE(store.GetDanmakuLinkByIdAsync("c1_V_1", ConnectorType::Emby));
    // The id by itself is not enough: the connector type must agree too, though the id is the
    // same.
    EXPECT_FALSE(store.GetDanmakuLinkByIdAsync("c1_V_1", ConnectorType::Jellyfin));
}

TEST_F(CoreDataServiceTest, DeletingLinksAndTheirCaches) {
    using enum DanmakuLinkTarget;
    store.SaveDanmakuCacheAsync(Cache("k"));
    store.SaveDanmakuLinkAsync(Link("c1_M", "M", ConnectorType::Emby, Movie, "k"));
    store.DeleteDanmakuLinkAsync("M", ConnectorType::Emby, false);
    EXPECT_FALSE(store.GetDanmakuLinkAsync("M", ConnectorType::Emby));
    EXPECT_TRUE(store.GetDanmakuCacheAsync("k"));  // flag clear: the cache stays

    // The link is saved again because the first delete removed it; the cache "k" is still there
    // from before.
    store.SaveDanmakuLinkAsync(Link("c1_M", "M", ConnectorType::Emby, Movie, "k"));
    store.DeleteDanmakuLinkAsync("M", ConnectorType::Emby, true);
    EXPECT_FALSE(store.GetDanmakuCacheAsync("k"));
    store.DeleteDanmakuLinkAsync("nothing", ConnectorType::Emby, true);  // completes normally

    store.SaveDanmakuCacheAsync(Cache("a"));
    store.SaveDanmakuCacheAsync(Cache("other"));
    // Four cases for collecting caches: a real cache id, an empty one, none at all, and a link of
    // another target. The empty and absent ids must pass through without an error and without
    // keeping "a" from being deleted.
    store.SaveDanmakuLinksAsync({Link("c1_S_1", "S", ConnectorType::Emby, Episode, "a"),
                                 Link("c1_S_2", "S", ConnectorType::Emby, Episode, ""),
                                 Link("c1_S_3", "S", ConnectorType::Emby, Episode, std::nullopt),
                                 Link("c1_S_4", "S", ConnectorType::Emby, Video, "other")});
    store.DeleteAllEpisodeDanmakuCacheAsync("S", ConnectorType::Emby);
    EXPECT_FALSE(store.GetDanmakuCacheAsync("a"));
    EXPECT_TRUE(store.GetDanmakuCacheAsync("other"));  // a Video link's cache is not collected
    // The call removes links as well as caches, despite its name: no link of item S is found
    // afterwards.
    EXPECT_FALSE(store.GetDanmakuLinkAsync("S", ConnectorType::Emby));

    auto cache = Cache("z");
    store.SaveDanmakuCacheAsync(cache);
    auto read = store.GetDanmakuCacheAsync("z");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Service, DanmakuServiceType::DanDanPlay);
    EXPECT_EQ(read->CacheTime, cache.CacheTime);
}

TEST_F(CoreDataServiceTest, ScopedLinkLookupsAndDeletesStayWithinTheirConfiguration) {
    using enum DanmakuLinkTarget;
    // Two servers whose items share ids.
    for (std::string config : {"c1", "c2"}) {
        store.SaveDanmakuCacheAsync(Cache(config + "-movie"));
        store.SaveDanmakuCacheAsync(Cache(config + "-ep"));
        // Both rounds use the items M and S under the same connector type, so the configuration at
        // the front of the id is all that tells the rows apart. Lookups without a configuration
        // could not choose between c1_M and c2_M.
        store.SaveDanmakuLinksAsync({Link(config + "_M", "M", ConnectorType::Emby, Movie, config + "-movie"),
                                     Link(config + "_S_1", "S", ConnectorType::Emby, Episode, config + "-ep"),
                                     Link(config + "_S", "S", ConnectorType::Emby, Season)});
    }
    EXPECT_EQ(store.GetDanmakuLinkAsync("c2", "M", ConnectorType::Emby)->Id, "c2_M");
    EXPECT_EQ(store.GetEpisodeDanmakuAsync("c2", "S", 1, ConnectorType::Emby)->Id, "c2_S_1");
    // An unknown configuration finds nothing; there is no falling back to a link of the same item
    // under c1 or c2.
    EXPECT_FALSE(store.GetDanmakuLinkAsync("c3", "M", ConnectorType::Emby));
    EXPECT_FALSE(store.IsAnyEpisodeDanmakuLinkedAsync("c3", "S", ConnectorType::Emby));

    store.DeleteDanmakuLinkAsync("c1", "M", ConnectorType::Emby, true);
    store.DeleteAllEpisodeDanmakuCacheAsync("c1", "S", ConnectorType::Emby);
    EXPECT_FALSE(store.GetDanmakuLinkAsync("c1", "M", ConnectorType::Emby));
    EXPECT_FALSE(store.GetDanmakuCacheAsync("c1-movie"));
    EXPECT_FALSE(store.GetDanmakuCacheAsync("c1-ep"));
    EXPECT_FALSE(store.IsAnyEpisodeDanmakuLinkedAsync("c1", "S", ConnectorType::Emby));
    // The Season link c1_S is gone too after the two deletes, although its target is not Episode.
    EXPECT_FALSE(store.GetDanmakuLinkByIdAsync("c1_S", ConnectorType::Emby));
    // The other server keeps everything.
    EXPECT_TRUE(store.GetDanmakuLinkByIdAsync("c2_M", ConnectorType::Emby));
    EXPECT_TRUE(store.GetDanmakuLinkByIdAsync("c2_S", ConnectorType::Emby));
    EXPECT_TRUE(store.GetDanmakuCacheAsync("c2-movie"));
    EXPECT_TRUE(store.GetDanmakuCacheAsync("c2-ep"));
    EXPECT_TRUE(store.IsAnyEpisodeDanmakuLinkedAsync("c2", "S", ConnectorType::Emby));
}

TEST_F(CoreDataServiceTest, HistoryAndMaterials) {
    store.SaveHistoryAsync("c1", R"(D:\Videos\a.mkv)", 12.5, 1400, "a.mkv", R"(D:\Videos\a.mkv)", std::nullopt);
    auto h = store.GetHistoryAsync("c1", R"(D:\Videos\a.mkv)");
    ASSERT_TRUE(h);
    // The row's id is the configuration, an underscore and the item, here a Windows path whose
    // colon and backslashes are kept as they are.
    EXPECT_EQ(h->Id, R"(c1_D:\Videos\a.mkv)");
    EXPECT_DOUBLE_EQ(h->Position, 12.5);
    EXPECT_DOUBLE_EQ(h->Duration, 1400);
    EXPECT_EQ(h->ConfigId, "c1");
    auto first = h->LastUpdateTime;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));  // the clock moves on: a later update time
    // Same configuration and item, so the same id: the position is overwritten and the list below
    // still has one entry.
    store.SaveHistoryAsync("c1", R"(D:\Videos\a.mkv)", 30, 1400, "a.mkv", "l", std::nullopt);
    auto again = store.GetHistoriesByConfigIdAsync("c1");
    ASSERT_EQ(again.size(), 1u);
    EXPECT_DOUBLE_EQ(again[0].Position, 30);
    EXPECT_GT(again[0].LastUpdateTime, first);
    EXPECT_FALSE(store.GetHistoryAsync("c1", "never"));

    // Non-finite numbers are stored as 0.
    store.SaveHistoryAsync("c1", "nan", std::nan(""), INFINITY, "n", "l", std::nullopt);
    // NaN equals nothing, itself included, so a stored NaN would fail this comparison.
    EXPECT_EQ(store.GetHistoryAsync("c1", "nan")->Position, 0);
    store.RemoveHistoryAsync("c1", "nan");
    // The second removal finds no row and completes normally, so callers need not check first.
    store.RemoveHistoryAsync("c1", "nan");

    store.SaveMaterialAsync("c1", "m", true, "first", std::nullopt);
    // Materials keep their first record, unlike histories, where the last save wins: this second
    // save changes neither the name nor the directory flag.
    store.SaveMaterialAsync("c1", "m", false, "second", std::nullopt);
    auto materials = store.GetMaterialsAsync("c1");
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0].FileName, "first");
    EXPECT_EQ(materials[0].IsDirectory, true);
    EXPECT_TRUE(store.IsInMaterialsAsync("c1", "m"));
    store.RemoveMaterialAsync("c1", "m");
    EXPECT_FALSE(store.IsInMaterialsAsync("c1", "m"));
    EXPECT_TRUE(store.GetMaterialsAsync("c1").empty());
}

TEST_F(CoreDataServiceTest, ConfigurationPrefixesDoNotOverlap) {
    store.SaveHistoryAsync("c1", "x", 1, 2, "n", "l", std::nullopt);
    store.SaveHistoryAsync("c10", "y", 1, 2, "n", "l", std::nullopt);
    store.SaveHistoryAsync("c1%", "z", 1, 2, "n", "l", std::nullopt);
    // Only c1_x belongs to c1. With an unescaped LIKE pattern "c1_%" the underscore would stand
    // for any one character and match c10_y too, and the percent sign of "c1%" would match still
    // more. For "c" no id begins with "c_", so the list is empty.
    auto c1 = store.GetHistoriesByConfigIdAsync("c1");
    ASSERT_EQ(c1.size(), 1u);
    EXPECT_EQ(c1[0].Id, "c1_x");
    EXPECT_EQ(store.GetHistoriesByConfigIdAsync("c1%").size(), 1u);
    EXPECT_TRUE(store.GetHistoriesByConfigIdAsync("c").empty());

    // Chosen by the Id prefix, not the ConfigId column.
    MediaHistory foreign;
    foreign.Id = "c2_w";
    foreign.ConfigId = "c1";
    // This replaces the whole history table, so c1_x is gone as well. What remains is c2_w, which
    // names c1 in its column and must still not be listed for c1.
    store.OverrideHistoryAsync({foreign});
    EXPECT_TRUE(store.GetHistoriesByConfigIdAsync("c1").empty());
}

// A configuration's settings written in clear (as older versions stored them), then removed by each
// road that removes them: no byte of them stays in the database or its write-ahead log while the
// store is still open, as after a kill.
TEST_F(CoreDataServiceTest, RemovedSettingsLeaveTheFilesAtOnce) {
    // One way in which a configuration's settings disappear. The function gets the id of the row
    // planted for the current round; the roads that replace the whole table have no use for it.
    struct Road {
        const char* name;
        std::function<void(const std::string& id)> remove;
    };
    const std::vector<Road> roads = {
        {"rewritten without them", [&](const std::string& id) { store.AddOrUpdateConnectorConfigAsync(Config(id)); }},
        {"deleted", [&](const std::string& id) { store.DeleteConnectorConfigAsync(Config(id)); }},
        {"all replaced", [&](const std::string&) { store.OverrideConnectorConfigsAsync({Config("other")}); }},
        {"replaced by a package",
         [&](const std::string&) {
             ReplacementSet set;
             set.Configs = std::vector<ConnectorConfig>{Config("other")};
             // Keeping local configurations must not spare the planted row, whose type is
             // BiliBili.
             set.KeepLocalConfigs = true;
             store.ReplaceTablesAsync(set);
         }},
    };
    // Searches the raw bytes of the file, free pages included, which a query would not show. A
    // file that does not exist holds nothing, as may be the case for the log.
    auto contains = [](const std::filesystem::path& file, const std::string& text) {
        std::error_code error;
        if (!std::filesystem::exists(file, error)) return false;
        return rz::test::ReadFile(file).find(text) != std::string::npos;
    };
    int n = 0;
    for (const auto& road : roads)
        // A short row stays in its page; a long one spills to overflow pages that are freed.
        for (std::size_t size : {std::size_t{40}, std::size_t{20000}}) {
            SCOPED_TRACE(std::string(road.name) + ", " + std::to_string(size) + " bytes");
            // A new number each round gives a new id and token, so what one round left behind can
            // neither pass nor fail a later one.
            const std::string id = "old" + std::to_string(++n);
            const std::string token = "bili-token-" + std::to_string(n) + "-";
            // The token is repeated until the size is reached, so a leftover piece of the row is
            // likely to hold a whole copy. For 40 bytes in round 1 the opening takes 10 characters
            // and the token 13, giving 23, 36 and then 49, that is three copies.
            std::string detail = R"({"Token":")";
            while (detail.size() < size) detail += token;
            detail += R"("})";
            {
                // A raw insert goes round the store's protection and puts the settings on disk in
                // clear.
                SQLite::Database old(path.string(), SQLite::OPEN_READWRITE);
                SQLite::Statement insert(
                    old, R"(INSERT INTO "ConnectorConfig" ("Id", "Type", "DetailJson") VALUES (?, ?, ?))");
                insert.bind(1, id);
                insert.bind(2, static_cast<std::int64_t>(ConnectorType::BiliBili));
                insert.bind(3, detail);
                insert.exec();
            }
            // Without this the checks after the removal could pass merely because the token had
            // never reached the disk. It may be in either file, since the log need not have been
            // checkpointed yet.
            ASSERT_TRUE(contains(path, token) || contains(path.string() + "-wal", token));
            road.remove(id);
            EXPECT_FALSE(contains(path, token));
            EXPECT_FALSE(contains(path.string() + "-wal", token));
        }
}

namespace {
bool FileHolds(const std::filesystem::path& file, const std::string& text) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) return false;
    return rz::test::ReadFile(file).find(text) != std::string::npos;
}
// Plants a row in clear, past the store's protection. Secure delete is switched off for this
// connection, so SQLite is not told to zero the space it frees, whatever default the library was
// built with.
void InsertInClear(const std::filesystem::path& path, const std::string& id, const std::string& detail) {
    SQLite::Database old(path.string(), SQLite::OPEN_READWRITE);
    old.exec("PRAGMA secure_delete=OFF");
    SQLite::Statement insert(old, R"(INSERT INTO "ConnectorConfig" ("Id", "Type", "DetailJson") VALUES (?, ?, ?))");
    insert.bind(1, id);
    insert.bind(2, static_cast<std::int64_t>(ConnectorType::BiliBili));
    insert.bind(3, detail);
    insert.exec();
}
// Builds settings of at least 20000 bytes, well beyond a page of 4096, so the row needs overflow
// pages.
std::string TokenDetail(const std::string& token) {
    std::string detail = R"({"Token":")";
    while (detail.size() < 20000) detail += token;
    return detail + R"("})";
}
}  // namespace

// Another program reading the store holds the write-ahead log: the removed settings leave it once
// the reader lets go, with no later write.
TEST_F(CoreDataServiceTest, RemovedSettingsLeaveTheLogOnceAReaderLetsGo) {
    const std::string token = "held-token-";
    InsertInClear(path, "old", TokenDetail(token));
    const auto wal = path.string() + "-wal";
    SQLite::Database reader(path.string(), SQLite::OPEN_READONLY);
    // A plain BEGIN is deferred and takes no snapshot yet. The step of the SELECT below starts the
    // read transaction, so it has to come before the delete.
    reader.exec("BEGIN");
    SQLite::Statement read(reader, R"(SELECT count(*) FROM "ConnectorConfig")");
    ASSERT_TRUE(read.executeStep());
    store.DeleteConnectorConfigAsync(Config("old"));
    // Shows that the reader really got in the way: the row is deleted but its bytes are still in
    // one of the files. Otherwise the wait below would prove nothing.
    ASSERT_TRUE(FileHolds(path, token) || FileHolds(wal, token)) << "the reader did not hold the log";
    // The statement is reset before COMMIT, because a SELECT still in progress would keep the read
    // transaction, and with it the hold on the log, alive.
    read.reset();
    reader.exec("COMMIT");
    // The cleaning is done by the store in its own time, so the test polls. It stops as soon as
    // both files are clean, and the twenty seconds are spent only on a failure. Nothing is written
    // to the store meanwhile, so no later write can be what cleans them.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while ((FileHolds(path, token) || FileHolds(wal, token)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(FileHolds(path, token));
    EXPECT_FALSE(FileHolds(wal, token));
    EXPECT_FALSE(store.GetConnectorConfigByIdAsync("old"));
}

// A store an older version wrote without zeroing keeps removed settings in its free pages: it is
// rebuilt once when first opened, and what it holds still reads.
TEST(CoreDataServiceScrubTest, AStoreOfAnOlderVersionIsRebuiltOnceWhenOpened) {
    rz::test::TempHome home;
    const auto path = home.Path() / "local" / "core.sqlite";
    const std::string token = "freed-token-";
    {
        // Opened and closed once just to create the tables; the rows then go in without a store
        // running that could clean up after them.
        CoreDataService made{rz::test::UserDataProtector()};
        made.InitializeAsync(path);
    }
    InsertInClear(path, "kept", R"({"Password":"kept"})");
    InsertInClear(path, "old", TokenDetail(token));
    {
        SQLite::Database old(path.string(), SQLite::OPEN_READWRITE);
        // With zeroing off, the delete merely puts the row's pages on the free list and their
        // bytes stay in the file.
        old.exec("PRAGMA secure_delete=OFF");
        old.exec(R"(DELETE FROM "ConnectorConfig" WHERE "Id" = 'old')");
        // Puts back the number of a store that has not been rebuilt, since creating it above had
        // already set a newer one.
        old.exec("PRAGMA user_version = 0");
    }
    // Looks at the main file alone: with every connection closed, the last close has moved the
    // log's content there.
    ASSERT_TRUE(FileHolds(path, token)) << "the older version's free pages hold nothing";
    CoreDataService store{rz::test::UserDataProtector()};
    store.InitializeAsync(path);
    EXPECT_FALSE(FileHolds(path, token));
    EXPECT_FALSE(FileHolds(path.string() + "-wal", token));
    // The rebuild must not lose live rows; this one was stored in clear and still reads.
    auto kept = store.GetConnectorConfigByIdAsync("kept");
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->DetailJson, R"({"Password":"kept"})");
    SQLite::Database check(path.string(), SQLite::OPEN_READONLY);
    // Opening moved the number from the 0 set above to 1, the value by which a later opening can
    // tell that the rebuild is done.
    EXPECT_EQ(check.execAndGet("PRAGMA user_version").getInt(), 1);
}

TEST_F(CoreDataServiceTest, ConcurrentWriters) {
    std::vector<std::thread> threads;
    // Counted instead of asserted inside the threads: an exception that left a thread function
    // would end the whole process.
    std::atomic<int> failures{0};
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            try {
                for (int i = 0; i < 50; ++i)
                    store.SaveHistoryAsync("c" + std::to_string(t), std::to_string(i), i, 100, "n", "l", std::nullopt);
            } catch (...) {
                ++failures;
            }
        });
    for (auto& th : threads) th.join();
    EXPECT_EQ(failures.load(), 0);
    // Each thread wrote items 0 to 49 under its own configuration, so no save overwrites another
    // and 8 times 50 rows must be there. A missing one would be a lost write.
    for (int t = 0; t < 8; ++t) EXPECT_EQ(store.GetHistoriesByConfigIdAsync("c" + std::to_string(t)).size(), 50u);
}

// A file that is no database, or one cut short, is kept aside under another name with its log and a
// new store opens in its place; an empty file is a new store and is not set aside.
TEST(CoreDataServiceDamageTest, ADamagedFileIsKeptAsideAndANewStoreOpens) {
    rz::test::TempHome home;
    const auto folder = home.Path() / "local";
    // A real store of several pages, to cut in half.
    std::string whole;
    {
        const auto source = home.Path() / "source.sqlite";
        CoreDataService store{rz::test::UserDataProtector()};
        store.InitializeAsync(source);
        // Names of 200 characters in 200 rows make at least 40000 bytes, enough for a file of many
        // pages.
        for (int i = 0; i < 200; ++i)
            store.SaveHistoryAsync("c", "item" + std::to_string(i), i, 1000, std::string(200, 'n'), "link",
                                   std::nullopt);
    }
    {
        SQLite::Database d((home.Path() / "source.sqlite").string(), SQLite::OPEN_READWRITE);
        // Empties the log into the main file, so the bytes read next are the complete store by
        // themselves.
        d.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    whole = rz::test::ReadFile(home.Path() / "source.sqlite");
    // More than four pages of 4096 bytes, so the half used below still has an intact header and
    // more than two pages. It is recognisable as a database, but shorter than its header says.
    ASSERT_GT(whole.size(), 16384u);
    const struct {
        const char* Name;
        std::string Content, Log;
        bool SetAside;
    } cases[] = {
        {"garbage", std::string(5000, '\x5a'), "", true},
        {"half of a store", whole.substr(0, whole.size() / 2), "", true},
        {"empty", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Starts from an empty folder for each case, so a file set aside earlier is not taken for
        // this one's. The previous store is already closed, as it goes out of scope with its
        // round.
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        const auto path = folder / "core.sqlite";
        rz::test::WriteFile(path, c.Content);
        rz::test::WriteFile(folder / "core.sqlite-wal", c.Log);
        CoreDataService store{rz::test::UserDataProtector()};
        store.InitializeAsync(path);
        EXPECT_TRUE(store.IsInitialized());
        // A write and a read, because the replacement must be a working store with its tables, not
        // just an open file.
        store.SaveHistoryAsync("c", "new", 1, 2, "n", "p", std::nullopt);
        EXPECT_TRUE(store.GetHistoryAsync("c", "new"));
        const auto aside = store.TakeSetAsideFiles();
        if (!c.SetAside) {
            EXPECT_TRUE(aside.empty());
            continue;
        }
        // The list tells the caller which files were moved. Taking it also clears it, as the
        // second call below shows, so a message built from it appears once.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_EQ(aside[0].parent_path(), folder);
        EXPECT_TRUE(aside[0].filename().string().starts_with("core.sqlite.bad-")) << aside[0];
        EXPECT_EQ(rz::test::ReadFile(aside[0]), c.Content) << "the damaged bytes are kept as they were";
        if (!c.Log.empty()) { EXPECT_EQ(rz::test::ReadFile(aside[0].string() + "-wal"), c.Log); }
        EXPECT_TRUE(store.TakeSetAsideFiles().empty()) << "told once";
    }
}

// A checkpoint cut off mid-way leaves a header that tells more pages than the file holds yet, and
// the log beside it that holds them: the store opens with what the log brings, nothing set aside.
TEST(CoreDataServiceDamageTest, AHeaderAheadOfItsFileBesideItsLogOpens) {
    rz::test::TempHome home;
    const auto source = home.Path() / "source" / "core.sqlite";
    const auto copy = home.Path() / "local" / "core.sqlite";
    std::filesystem::create_directories(copy.parent_path());
    {
        CoreDataService store{rz::test::UserDataProtector()};
        store.InitializeAsync(source);
        store.SaveHistoryAsync("c", "first", 1, 2, "n", "p", std::nullopt);
        {
            SQLite::Database d(source.string(), SQLite::OPEN_READWRITE);
            // Puts "first" into the main file. The items saved after this are in the log, so the
            // two reads at the end tell which of the files each row came from.
            d.exec("PRAGMA wal_checkpoint(TRUNCATE)");
        }
        // Written to the log only; copied while the store is open, before a close checkpoints it.
        for (int i = 0; i < 100; ++i)
            store.SaveHistoryAsync("c", "item" + std::to_string(i), i, 1000, std::string(200, 'n'), "link",
                                   std::nullopt);
        std::filesystem::copy_file(source, copy);
        std::filesystem::copy_file(source.string() + "-wal", copy.string() + "-wal");
    }
    // An empty log would leave nothing to bring in, and the copy would no longer be the case under
    // test.
    ASSERT_GT(std::filesystem::file_size(copy.string() + "-wal"), 0u);
    // The header as the checkpoint wrote it first: more pages than the file, its count valid.
    std::string bytes = rz::test::ReadFile(copy);
    // Eight pages more than the file has. A file of 20480 bytes holds 5 pages of 4096, so its
    // header would claim 13.
    const auto pages = static_cast<std::uint32_t>(bytes.size() / 4096 + 8);
    for (int i = 0; i < 4; ++i) {
        // The page count sits at offset 28 of the SQLite header with its highest byte first: the
        // shifts are 24, 16, 8 and 0, so 13 is written as 0, 0, 0, 13.
        bytes[28 + i] = static_cast<char>(pages >> (24 - 8 * i));
        // SQLite believes the page count only if the change counter at offset 24 equals the number
        // at offset 92. Without this copy it could go by the real file size, and the mismatch
        // would not be seen.
        bytes[92 + i] = bytes[24 + i];
    }
    rz::test::WriteFile(copy, bytes);

    CoreDataService store{rz::test::UserDataProtector()};
    store.InitializeAsync(copy);
    EXPECT_TRUE(store.TakeSetAsideFiles().empty());
    EXPECT_TRUE(store.GetHistoryAsync("c", "first"));
    // The last item saved to the log, so the log was read to its end and not dropped because of
    // the header.
    EXPECT_TRUE(store.GetHistoryAsync("c", "item99")) << "what the log held";
}

// A file the store cannot use, or one another program holds, stays as it is and says which file.
TEST(CoreDataServiceDamageTest, AFileThatCannotBeOpenedIsUnavailableAndUntouched) {
    rz::test::TempHome home;
    const auto path = home.Path() / "local" / "core.sqlite";
    // Makes the store's own path a folder, with another inside it whose survival can be checked.
    std::filesystem::create_directories(path / "inside");
    CoreDataService store{rz::test::UserDataProtector()};
    try {
        store.InitializeAsync(path);
        FAIL() << "a folder opened as the store";
    } catch (const StoreUnavailable& error) {
        EXPECT_EQ(error.Why, StoreUnavailable::Reason::Unusable);
        EXPECT_EQ(error.File, path);
    }
    // Unlike a damaged file, the folder is neither renamed nor emptied, and nothing is reported as
    // set aside.
    EXPECT_TRUE(std::filesystem::is_directory(path / "inside"));
    EXPECT_FALSE(store.IsInitialized());
    EXPECT_TRUE(store.TakeSetAsideFiles().empty());

    // Another program's exclusive transaction on a store in rollback mode, past the busy timeout.
    std::filesystem::remove_all(path);
    {
        SQLite::Database d(path.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // A table is needed to get a real database written, as SQLite leaves the file empty until
        // the first change. The journal mode is left at its default of a rollback journal, where
        // an exclusive transaction shuts out readers too; in write-ahead mode they could go on.
        d.exec("CREATE TABLE other(x)");
    }
    SQLite::Database other(path.string(), SQLite::OPEN_READWRITE);
    other.exec("BEGIN EXCLUSIVE");
    try {
        // The store object that failed above is used again: a failed opening leaves it
        // uninitialized but fit for another try. The lock is held until after the catch, so this
        // call has to give up by itself.
        store.InitializeAsync(path);
        FAIL() << "opened a store another program holds";
    } catch (const StoreUnavailable& error) {
        EXPECT_EQ(error.Why, StoreUnavailable::Reason::InUse);
        EXPECT_EQ(error.File, path);
    }
    other.exec("ROLLBACK");
    // A file that is merely held must not be taken for a damaged one, or the other program's data
    // would be moved away under it.
    EXPECT_TRUE(store.TakeSetAsideFiles().empty());
    // Once the lock is gone the same call succeeds, even though the file already holds a table
    // that is not the store's.
    store.InitializeAsync(path);
    EXPECT_TRUE(store.IsInitialized());
}

}  // namespace
}  // namespace rz::data
