/*
 * Runs CoreDataService against SQLite files in a temporary home made for each test, then looks at
 * the result from outside through separate connections, the sqlite3 tool or the raw bytes. Tests
 * that need an older or odd table plant it first, in a scope of its own, so that this connection
 * is closed before the store opens the file. InitializeAsync has to come before a save or a query,
 * and the checks after it rely on its work being complete.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include <SQLiteCpp/Database.h>

#include "data-center/CoreDataService.h"
#include "support/DataStore.h"
#include "support/TempHome.h"

namespace rz::data {
namespace {
namespace fs = std::filesystem;

// A pipe that can't be opened and a command that prints nothing both give an empty string, and the
// exit status is dropped, so the caller has to check the text itself.
std::string RunCommand(const std::string& command) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return out;
    char buf[4096];
    while (auto n = fread(buf, 1, sizeof buf, pipe.get())) out.append(buf, n);
    return out;
}

class SchemaTest : public ::testing::Test {
protected:
    rz::test::TempHome home;
    // Built from home, so it must stay declared after it. The file itself appears only when a test
    // or the store creates it.
    fs::path db = home.Path() / "core.sqlite";

    std::vector<std::string> Columns(const std::string& table) {
        SQLite::Database d(db.string());
        SQLite::Statement st(d, "SELECT name || ' ' || type FROM pragma_table_info(?)");
        st.bind(1, table);
        std::vector<std::string> out;
        while (st.executeStep()) out.push_back(st.getColumn(0).getString());
        return out;
    }
};

TEST_F(SchemaTest, FreshFileGetsTheSixTablesAndIndexes) {
    CoreDataService store{rz::test::UserDataProtector()};
    store.InitializeAsync(db);
    struct stat st{};
    ASSERT_EQ(::stat(db.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // The schema as the sqlite3 tool prints it.
    auto schema = RunCommand("sqlite3 " + db.string() + " .schema");
    ASSERT_FALSE(schema.empty()) << "the sqlite3 tool is needed for this test";
    // The match is on exact text, so column order and quoting count. SQLite stores a table's
    // statement without IF NOT EXISTS, and the tool prints it back for quoted table names, which
    // is why the tables show it and the indexes don't.
    const char* expected[] = {
        R"(CREATE TABLE IF NOT EXISTS "ConnectorConfig" ("Id" TEXT PRIMARY KEY, "Type" INTEGER, "LastOpenTime" TEXT, "CreatedTime" TEXT, "LastUpdateTime" TEXT, "Icon" TEXT, "DetailJson" TEXT);)",
        R"(CREATE TABLE IF NOT EXISTS "MediaHistory" ("Id" TEXT PRIMARY KEY, "Position" NUMERIC, "Duration" NUMERIC, "LastUpdateTime" TEXT, "Link" TEXT, "Name" TEXT, "ConfigId" TEXT, "SourceJson" TEXT);)",
        R"(CREATE TABLE IF NOT EXISTS "MediaMaterial" ("Id" TEXT PRIMARY KEY, "ConfigId" TEXT, "MediaId" TEXT, "FileName" TEXT, "IsDirectory" INTEGER, "AddedTime" TEXT, "SourceJson" TEXT);)",
        R"(CREATE TABLE IF NOT EXISTS "DanmakuCache" ("Id" TEXT PRIMARY KEY, "Service" INTEGER, "ItemsJson" TEXT, "CacheTime" TEXT);)",
        R"(CREATE TABLE IF NOT EXISTS "DanmakuLink" ("Id" TEXT PRIMARY KEY, "ConnectorDataId" TEXT, "Connector" INTEGER, "Target" INTEGER, "DanmakuService" INTEGER, "DanmakuSourceJson" TEXT, "CacheId" TEXT, "SourceIndex" INTEGER);)",
        R"(CREATE TABLE IF NOT EXISTS "OnlineIconSource" ("Source" TEXT PRIMARY KEY, "Name" TEXT, "Description" TEXT);)",
        R"(CREATE INDEX "IX_ConnectorConfig_Id" ON "ConnectorConfig"("Id");)",
        R"(CREATE INDEX "IX_OnlineIconSource_Source" ON "OnlineIconSource"("Source");)",
    };
    for (const char* line : expected) EXPECT_NE(schema.find(line), std::string::npos) << line << "\nin\n" << schema;
    for (const char* table : {"MediaHistory", "MediaMaterial", "DanmakuCache", "DanmakuLink"})
        EXPECT_NE(schema.find(std::string("\"IX_") + table + "_Id\""), std::string::npos) << table;
}

TEST_F(SchemaTest, MigrationAddsOnlyMissingColumnsAndKeepsRows) {
    {
        SQLite::Database d(db.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // No SourceJson, a case-variant column and an unknown extra column.
        d.exec(R"(CREATE TABLE "MediaHistory" ("Id" TEXT PRIMARY KEY, "position" NUMERIC, "Duration" NUMERIC,
                  "LastUpdateTime" TEXT, "Link" TEXT, "Name" TEXT, "ConfigId" TEXT, "Extra" TEXT))");
        // The key joins the config id and the item id with an underscore: 'c1_a' is the row that
        // GetHistoryAsync("c1", "a") has to find below.
        d.exec(R"(INSERT INTO "MediaHistory" VALUES ('c1_a', 12.5, 100, '2026-01-02T03:04:05+08:00', 'a', 'A', 'c1', 'x'))");
    }
    CoreDataService store{rz::test::UserDataProtector()};
    store.InitializeAsync(db);
    // SQLite ignores case in column names, so "position" already serves as Position and only
    // SourceJson is added: eight columns become nine.
    EXPECT_EQ(Columns("MediaHistory"),
              (std::vector<std::string>{"Id TEXT", "position NUMERIC", "Duration NUMERIC", "LastUpdateTime TEXT",
                                        "Link TEXT", "Name TEXT", "ConfigId TEXT", "Extra TEXT", "SourceJson TEXT"}));
    auto h = store.GetHistoryAsync("c1", "a");
    ASSERT_TRUE(h);
    EXPECT_DOUBLE_EQ(h->Position, 12.5);
    // The old row holds NULL in the added column, which has to read back as no value.
    EXPECT_FALSE(h->SourceJson.has_value());
    EXPECT_EQ(h->LastUpdateTime.ToIso(), "2026-01-02T03:04:05+08:00");

    // A second start changes nothing.
    CoreDataService again{rz::test::UserDataProtector()};
    again.InitializeAsync(db);
    EXPECT_EQ(Columns("MediaHistory").size(), 9u);
}

TEST_F(SchemaTest, MissingKeyColumnFailsAndLeavesTheFileUntouched) {
    {
        SQLite::Database d(db.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Source is the key of this table, and SQLite can't add a primary key column to an
        // existing table, so the store has to refuse the file.
        d.exec(R"(CREATE TABLE "OnlineIconSource" ("Name" TEXT, "Description" TEXT))");
        d.exec(R"(INSERT INTO "OnlineIconSource" VALUES ('n', 'd'))");
    }
    const std::string before = rz::test::ReadFile(db);
    CoreDataService store{rz::test::UserDataProtector()};
    try {
        store.InitializeAsync(db);
        FAIL() << "expected a failure";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("OnlineIconSource"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("Source"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(store.IsInitialized());
    // Equal bytes also show that no other table or index was left behind by the failed attempt.
    EXPECT_EQ(rz::test::ReadFile(db), before);
    // A failed initialisation does not count as done: the next call tries again and fails again.
    EXPECT_ANY_THROW(store.InitializeAsync(db));
    EXPECT_THROW(store.GetConnectorConfigsAsync(), std::logic_error);
}

TEST_F(SchemaTest, InitialiseTwiceAndForce) {
    CoreDataService store{rz::test::UserDataProtector()};
    store.InitializeAsync(db);
    auto other = home.Path() / "other.sqlite";
    store.InitializeAsync(other);  // already initialised: nothing happens
    EXPECT_FALSE(fs::exists(other));
    store.InitializeAsync(other, true);
    EXPECT_TRUE(fs::exists(other));
    // Saves after the switch land in the new file, not through statements of the old one.
    store.SaveHistoryAsync("c1", "a", 5, 10, "a", "a", std::nullopt);
    SQLite::Database d(other.string());
    EXPECT_EQ(d.execAndGet(R"(SELECT count(*) FROM "MediaHistory")").getInt(), 1);
    SQLite::Database first(db.string());
    EXPECT_EQ(first.execAndGet(R"(SELECT count(*) FROM "MediaHistory")").getInt(), 0);
}

TEST_F(SchemaTest, ATableWhoseKeyHasNoConstraintStillKeepsOneRowPerKey) {
    {
        SQLite::Database d(db.string(), SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
        // Without PRIMARY KEY on Id, SQLite would accept several rows with the same key, so the
        // store can't rely on a conflict to replace a row.
        d.exec(R"(CREATE TABLE "MediaHistory" ("Id" TEXT, "Position" NUMERIC, "Duration" NUMERIC,
                  "LastUpdateTime" TEXT, "Link" TEXT, "Name" TEXT, "ConfigId" TEXT, "SourceJson" TEXT))");
    }
    CoreDataService store{rz::test::UserDataProtector()};
    store.InitializeAsync(db);
    for (double position : {1.0, 2.0, 3.0}) store.SaveHistoryAsync("c1", "a", position, 10, "a", "a", std::nullopt);
    store.SaveHistoryAsync("c1", "b", 7, 10, "b", "b", std::nullopt);
    auto rows = store.GetHistoriesByConfigIdAsync("c1");
    // Four saves on two keys, "a" three times and "b" once, leave two rows, and the last position
    // of "a" wins.
    ASSERT_EQ(rows.size(), 2u);
    auto a = store.GetHistoryAsync("c1", "a");
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->Position, 3.0);
}

TEST_F(SchemaTest, ASaveOfAKnownKeyReplacesTheWholeRow) {
    CoreDataService store{rz::test::UserDataProtector()};
    store.InitializeAsync(db);
    store.SaveHistoryAsync("c1", "a", 1, 10, "first", "l1", json::Text{"{\"k\":1}"});
    // Passing no source has to clear the JSON of the first save; an update that kept old values
    // for absent ones would fail the last check.
    store.SaveHistoryAsync("c1", "a", 4, 20, "second", "l2", std::nullopt);
    SQLite::Database d(db.string());
    EXPECT_EQ(d.execAndGet(R"(SELECT count(*) FROM "MediaHistory")").getInt(), 1);
    auto a = store.GetHistoryAsync("c1", "a");
    ASSERT_TRUE(a);
    EXPECT_DOUBLE_EQ(a->Position, 4.0);
    EXPECT_DOUBLE_EQ(a->Duration, 20.0);
    EXPECT_EQ(a->Name, "second");
    EXPECT_EQ(a->Link, "l2");
    EXPECT_FALSE(a->SourceJson.has_value());
}

}  // namespace
}  // namespace rz::data
