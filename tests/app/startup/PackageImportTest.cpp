/*
 * Builds backup packages as real ZIP files and checks what importing them does to the stored
 * tables, the side files, the settings and the page's tips. WriteZip makes the file,
 * ConfigPackageImporter::Read judges it without being handed the store, and Apply then puts the
 * result in place; Import chains the two, so a throw from Read ends the import before Apply runs.
 * The fixture first fills the home with old data whose values differ from what the packages bring,
 * which lets a test tell replaced, kept and half-changed data apart. Some tests go through the
 * page instead, to see the tips a user gets, and the limit tests call Read alone with small bounds
 * of their own.
 */
#include <gtest/gtest.h>

#include <zip.h>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>

#include "StartupPageTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/startup/ConfigPackageExporter.h"
#include "app/startup/ConfigPackageImporter.h"
#include "core/Paths.h"
#include "support/LockedRows.h"

namespace rz::app::test {
namespace {
namespace fs = std::filesystem;

// Writes a ZIP archive holding the entries (name → content) in the given order; stored entries
// keep their bytes as they are in the file.
void WriteZip(const fs::path& file, const std::vector<std::pair<std::string, std::string>>& entries,
              bool stored = false) {
    // ZIP_TRUNCATE drops what an earlier call wrote to the same path. The table-driven tests
    // rewrite one package file per case, and without it entries of the previous case would still
    // be in the archive.
    int error = 0;
    zip_t* archive = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("zip_open failed");
    for (const auto& [name, content] : entries) {
        // The last argument 0 leaves the buffer with the caller: libzip reads it when the archive
        // is closed and does not free it. The loop therefore binds the entries by reference; a
        // copy made per round would be gone by the time of zip_close.
        zip_source_t* source = zip_source_buffer(archive, content.data(), content.size(), 0);
        // ZIP_FL_OVERWRITE makes a repeated name replace the earlier entry, so this helper cannot
        // build an archive with two entries of one name. A source that could not be made counts as
        // a failed add, through the -1.
        zip_int64_t index = source ? zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) : -1;
        // The archive takes over the source only when the add succeeds, so after a failure it is
        // freed here; freeing a null source does nothing. zip_discard closes the archive without
        // writing it.
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("zip_file_add failed for " + name);
        }
        // Entries are deflated unless told otherwise, and then their text cannot be searched for
        // in the file's bytes, which the checksum test has to do.
        if (stored) zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_STORE, 0);
    }
    // The entries are compressed and the file is written here, not in the loop, so a write error
    // shows up at this point.
    if (zip_close(archive) != 0) throw std::runtime_error("zip_close failed");
}

// The name goes into the settings JSON unescaped, as the name and as the last part of the path, so
// it must hold no quote or backslash. Config("a1", type, "x") gives
// {"Name":"x","Path":"/media/x"}.
ConnectorConfig Config(const std::string& id, ConnectorType type, const std::string& name) {
    return MakeConfig(id, type, "{\"Name\":\"" + name + "\",\"Path\":\"/media/" + name + "\"}");
}

std::string ConfigsJson(const std::vector<ConnectorConfig>& configs) { return json::Write(configs, json::AppContract); }

// All records share ConfigId "c", which belongs to none of the configurations stored here, so the
// history checks do not depend on which configurations an import replaces.
data::MediaHistory History(const std::string& id) {
    data::MediaHistory h;
    h.Id = id;
    h.ConfigId = "c";
    h.Position = 12;
    h.Duration = 100;
    h.LastUpdateTime = json::DateTimeOffset::Now();
    return h;
}

// Sorted, so that tests can compare with a literal list whatever order the store returns; expected
// lists must be written in ascending order. The id is dereferenced unchecked, so a stored
// configuration without one must not get here.
std::vector<std::string> ConfigIds(data::CoreDataService& store) {
    std::vector<std::string> ids;
    for (auto& c : store.GetConnectorConfigsAsync()) ids.push_back(*c.Id);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// A home with stored data to be replaced: an Emby and a local configuration, one history record,
// one icon source, one saved media entry and both side files.
class PackageImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // One configuration of a kind that an import replaces and one local folder, which it
        // keeps. That difference is what the id lists in the tests below show.
        f.StoreConfig(Config("oldemby", ConnectorType::Emby, "old"));
        f.StoreConfig(Config("mylocal", ConnectorType::Local, "local"));
        f.Store().OverrideHistoryAsync({History("old_1")});
        data::OnlineIconSource icon;
        icon.Source = "https://icons.example/old.json";
        icon.Name = "old";
        f.Store().OverrideOnlineIconSourcesAsync({icon});
        // The saved entry belongs to "oldemby", the configuration that imports remove, so finding
        // it afterwards shows that it does not go along with its source.
        f.Store().SaveMaterialAsync("oldemby", "m1", false, std::string("a.mkv"), std::nullopt);
        rz::test::WriteFile(core::LocalFolder() / "mpv.conf", "old-mpv");
        rz::test::WriteFile(core::LocalFolder() / "PreferVideoKeywords.json", R"([{"Keyword":"old","Index":0}])");
        package = f.Home() / "backup.xqv";
    }

    // Read throws on a package it refuses, so Apply is not reached and the store and folder are
    // not touched. Errors pass through to the test.
    void Import() {
        auto read = ConfigPackageImporter::Read(package);
        ConfigPackageImporter::Apply(read, f.Store(), core::LocalFolder());
    }

    // Nothing of the stored data changed.
    void ExpectUnchanged() {
        // Configurations are compared by id and icon sources by count, so a package used with this
        // check needs other ids, such as "newemby", for a wrongly applied list to be noticed.
        EXPECT_EQ(ConfigIds(f.Store()), (std::vector<std::string>{"mylocal", "oldemby"}));
        auto history = f.Store().GetAllDataAsync().Histories;
        // Guards history[0] below. A failed ASSERT leaves only this helper; the calling test goes
        // on.
        ASSERT_EQ(history.size(), 1u);
        EXPECT_EQ(history[0].Id, "old_1");
        EXPECT_EQ(f.Store().GetOnlineIconSourcesAsync().size(), 1u);
        EXPECT_EQ(rz::test::ReadFile(core::LocalFolder() / "mpv.conf"), "old-mpv");
        EXPECT_EQ(rz::test::ReadFile(core::LocalFolder() / "PreferVideoKeywords.json"),
                  R"([{"Keyword":"old","Index":0}])");
    }

    // Owns the home, the store, the page and the window the tests use. The package path is derived
    // from its home in SetUp and names no existing file until a test writes one.
    StartupFixture f;
    fs::path package;
};

// The package lists no local folder, so "mylocal" in the result can only come from the data stored
// before.
TEST_F(PackageImportTest, FullPackageReplacesTablesAndSideFilesButKeepsLocalFoldersAndSavedMedia) {
    data::DanmakuLink link;
    link.Id = "l1";
    link.ConnectorDataId = "item";
    data::DanmakuCache cache;
    cache.Id = "c1";
    cache.CacheTime = json::DateTimeOffset::Now();
    // The configuration list starts with a UTF-8 byte order mark, which must not stop it from
    // being read. The two "[]" entries test opposite things: the icon list is known and empties
    // its table, while materials.json is passed over and leaves the saved entry alone.
    WriteZip(package, {
        {"config.json", "\xEF\xBB\xBF" + ConfigsJson({Config("newemby", ConnectorType::Emby, "new"),
                                                       Config("newdav", ConnectorType::WebDav, "dav")})},
        {"history.json", json::Write(std::vector<data::MediaHistory>{History("new_1"), History("new_2")}, json::AppContract)},
        {"danmuCache.json", json::Write(std::vector<data::DanmakuCache>{cache}, json::AppContract)},
        {"danmuLinks.json", json::Write(std::vector<data::DanmakuLink>{link}, json::AppContract)},
        {"iconSources.json", "[]"},
        {"materials.json", "[]"},
        {"mpv.conf", "volume=50\n"},
        {"PreferVideoKeywords.json", R"([{"Keyword":"2160p","Index":0}])"},
    });
    Import();
    EXPECT_EQ(ConfigIds(f.Store()), (std::vector<std::string>{"mylocal", "newdav", "newemby"}));
    auto all = f.Store().GetAllDataAsync();
    EXPECT_EQ(all.Histories.size(), 2u);
    EXPECT_EQ(all.DanmakuCaches.size(), 1u);
    ASSERT_EQ(all.DanmakuLinks.size(), 1u);
    EXPECT_EQ(all.DanmakuLinks[0].ConnectorDataId, "item");
    // An entry that is present but empty clears its table. The next test has no such entry, and
    // there the old icon source stays.
    EXPECT_TRUE(all.IconSources.empty());
    EXPECT_EQ(all.Materials.size(), 1u);  // not part of an import
    EXPECT_EQ(rz::test::ReadFile(core::LocalFolder() / "mpv.conf"), "volume=50\n");
    EXPECT_EQ(rz::test::ReadFile(core::LocalFolder() / "PreferVideoKeywords.json"),
              R"([{"Keyword":"2160p","Index":0}])");
    // Directory iteration leaves out "." and "..", so a name that starts with a dot here is a
    // temporary file that was not renamed or removed.
    for (auto& entry : fs::directory_iterator(core::LocalFolder()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "left a temporary file: " << entry.path();
}

// An absent entry means "leave this alone", unlike an entry holding an empty list: the
// configurations go from two to one, while history, icon sources and mpv.conf stay as SetUp made
// them.
TEST_F(PackageImportTest, ConfigOnlyPackageLeavesEverythingElse) {
    WriteZip(package, {{"config.json", ConfigsJson({})}});
    Import();
    EXPECT_EQ(ConfigIds(f.Store()), std::vector<std::string>{"mylocal"});  // empty list: only the local folder stays
    EXPECT_EQ(f.Store().GetAllDataAsync().Histories.size(), 1u);
    EXPECT_EQ(f.Store().GetOnlineIconSourcesAsync().size(), 1u);
    EXPECT_EQ(rz::test::ReadFile(core::LocalFolder() / "mpv.conf"), "old-mpv");
}

TEST_F(PackageImportTest, BrokenOrUnsafePackagesChangeNothing) {
    // Put ahead of the faulty entry in many cases: if the importer applied entries as it read
    // them, "newemby" would have taken the place of "oldemby" before the fault was found.
    const std::string good = ConfigsJson({Config("newemby", ConnectorType::Emby, "new")});
    auto badId = [](const std::string& id) { return ConfigsJson({Config(id, ConnectorType::Emby, "x")}); };
    using P = ConfigPackageProblem;
    // Entry is the ZIP entry the error must blame. Detail is the offending configuration id, and
    // stays empty where the fault is the list itself or the entry's name.
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Entries;
        P Problem;
        std::string Entry, Detail;
    };
    // The kinds of problem follow the depth of the fault. "[null]" is valid JSON but holds no
    // record, so the list is invalid. "{not json" sits as a string inside a list that reads well,
    // so the list passes and the settings of "s1" are blamed; "[1,2]" is valid JSON yet no
    // settings object. In the last case the settings read too, and only the backup lines, JSON
    // held in a string inside them, break off. Two configurations of different kinds still count
    // as duplicates when they share an id.
    const std::vector<Case> cases = {
        {"malformed history after a good config", {{"config.json", good}, {"history.json", "[{\"Id\": "}, {"mpv.conf", "x"}},
         P::InvalidList, "history.json", ""},
        {"history of the wrong shape", {{"config.json", good}, {"history.json", "{\"Id\":\"a\"}"}}, P::InvalidList, "history.json", ""},
        {"null record", {{"config.json", "[null]"}}, P::InvalidList, "config.json", ""},
        {"settings that are no object", {{"config.json", good}, {"settings.json", "[1]"}}, P::InvalidList, "settings.json", ""},
        {"keywords that are no list", {{"config.json", good}, {"PreferVideoKeywords.json", "{\"Keyword\":\"2160p\"}"}},
         P::InvalidList, "PreferVideoKeywords.json", ""},
        {"keywords that are no text", {{"config.json", good}, {"PreferVideoKeywords.json", "[{\"Keyword\":[1]}]"}},
         P::InvalidList, "PreferVideoKeywords.json", ""},
        {"entry leaving the package", {{"config.json", good}, {"../mpv.conf", "evil"}}, P::UnsafeEntry, "../mpv.conf", ""},
        {"entry in a parent folder", {{"config.json", good}, {"a/../../x", "evil"}}, P::UnsafeEntry, "a/../../x", ""},
        {"absolute entry", {{"config.json", good}, {"/tmp/mpv.conf", "evil"}}, P::UnsafeEntry, "/tmp/mpv.conf", ""},
        {"backslash entry", {{"config.json", good}, {"..\\mpv.conf", "evil"}}, P::UnsafeEntry, "..\\mpv.conf", ""},
        {"id with a path", {{"config.json", badId("../../etc")}}, P::InvalidId, "config.json", "../../etc"},
        {"id with a space", {{"config.json", badId("a b")}}, P::InvalidId, "config.json", "a b"},
        {"empty id", {{"config.json", badId("")}}, P::InvalidId, "config.json", ""},
        {"overlong id", {{"config.json", badId(std::string(65, 'a'))}}, P::InvalidId, "config.json", std::string(65, 'a')},
        {"duplicate ids", {{"config.json", ConfigsJson({Config("a", ConnectorType::Emby, "1"), Config("a", ConnectorType::Smb, "2")})}},
         P::InvalidId, "config.json", "a"},
        {"unknown kind", {{"config.json", "[{\"Id\":\"a\",\"Type\":42}]"}}, P::UnknownKind, "config.json", "a"},
        {"settings that do not read", {{"config.json", ConfigsJson({MakeConfig("s1", ConnectorType::Emby, "{not json")})}},
         P::UnreadableSettings, "config.json", "s1"},
        {"settings of another kind", {{"config.json", ConfigsJson({MakeConfig("s2", ConnectorType::Smb, "[1,2]")})}},
         P::UnreadableSettings, "config.json", "s2"},
        {"backup lines that do not read",
         {{"config.json", ConfigsJson({MakeConfig("s3", ConnectorType::Jellyfin, R"({"Name":"J","BackupLinesJson":"[{"})")})}},
         P::UnreadableSettings, "config.json", "s3"},
    };
    // The cases share one store that is not reset between them, so the data is compared after each
    // case; a change let through would otherwise be blamed on a later one.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteZip(package, c.Entries);
        try {
            Import();
            // Records the failure without leaving the loop, so the stored data is still checked
            // and the later cases run. An exception of another type is not caught below and fails
            // the test.
            ADD_FAILURE() << "imported";
        } catch (const ConfigPackageError& error) {
            EXPECT_EQ(error.Problem(), c.Problem) << error.what();
            EXPECT_EQ(error.Entry(), c.Entry);
            EXPECT_EQ(error.Detail(), c.Detail);
        }
        ExpectUnchanged();
    }
    // This is where "../mpv.conf" would land if it were joined to the local folder.
    EXPECT_FALSE(fs::exists(core::LocalFolder().parent_path() / "mpv.conf"));
    rz::test::WriteFile(package, "this is not a zip archive");
    EXPECT_THROW(Import(), ConfigPackageError);
    ExpectUnchanged();
}

// Damages the content of a stored entry while its recorded checksum stays the same. The list still
// parses after the change, so the checksum is the one thing that can give it away.
TEST_F(PackageImportTest, AnEntryThatFailsItsChecksumIsRefused) {
    const std::string good = ConfigsJson({Config("newemby", ConnectorType::Emby, "abcdef")});
    WriteZip(package, {{"config.json", good}}, true);
    auto bytes = rz::test::ReadFile(package);
    auto at = bytes.find("abcdef");
    // Without this stop, a text that was not found would make the write below index the string at
    // npos.
    ASSERT_NE(at, std::string::npos);
    // One byte is swapped for another, so "abcdef" becomes "xbcdef" and the sizes and offsets in
    // the archive still hold.
    bytes[at] = 'x';  // still a valid list, with another name
    rz::test::WriteFile(package, bytes);
    try {
        Import();
        ADD_FAILURE() << "imported";
    } catch (const ConfigPackageError& error) {
        EXPECT_EQ(error.Problem(), ConfigPackageProblem::DamagedEntry) << error.what();
        EXPECT_EQ(error.Entry(), "config.json");
    }
    ExpectUnchanged();
}

// Both caps are inclusive and count unpacked bytes of known entries. With caps of 100 and 150, an
// entry of 100 passes and one of 101 does not; 100 + 60 = 160 breaks the package cap although each
// entry fits its own. The 200 bytes of notes.txt would break both, but the name is unknown and is
// not counted.
TEST_F(PackageImportTest, EntriesAndTheWholePackageHaveASizeCap) {
    const std::string hundred(100, ' ');
    struct Case {
        const char* Name;
        std::vector<std::pair<std::string, std::string>> Entries;
        std::optional<ConfigPackageProblem> Problem;
    };
    const Case cases[] = {
        {"within both caps", {{"mpv.conf", hundred}}, std::nullopt},
        {"one entry above its cap", {{"mpv.conf", hundred + "x"}}, ConfigPackageProblem::EntryTooLarge},
        {"entries within their cap, above the package's",
         {{"mpv.conf", hundred}, {"PreferVideoKeywords.json", std::string(60, ' ')}}, ConfigPackageProblem::PackageTooLarge},
        {"unknown entries are never unpacked", {{"mpv.conf", hundred}, {"notes.txt", hundred + hundred}}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        WriteZip(package, c.Entries);
        try {
            // Calls Read alone, so the small bounds can be passed in and nothing is applied.
            // Bounds not named here keep their defaults.
            ConfigPackageImporter::Read(package, {.EntrySize = 100, .PackageSize = 150});
            // Reached only when Read accepts the package, so a case that names a problem fails
            // here.
            EXPECT_FALSE(c.Problem);
        } catch (const ConfigPackageError& error) {
            // An empty optional equals no problem, so a refusal of a package that should pass
            // fails here.
            EXPECT_EQ(error.Problem(), c.Problem) << error.what();
        }
    }
}

// A package of a million empty entries held 300 MB and took eight seconds before it was refused:
// libzip holds every entry the directory lists. The count the directory's end claims is read first.
TEST_F(PackageImportTest, APackageListingTooManyEntriesIsRefusedBeforeItIsListed) {
    // Returns n entries in all: mpv.conf and n - 1 empty extras, which is why the count starts at
    // 1.
    auto entries = [](int n) {
        std::vector<std::pair<std::string, std::string>> list{{"mpv.conf", "volume=50\n"}};
        for (int i = 1; i < n; ++i) list.emplace_back("extra" + std::to_string(i), "");
        return list;
    };
    // The end record's count of entries, set to what a hostile file claims.
    auto claiming = [&](std::uint16_t count) {
        WriteZip(package, entries(3));
        auto bytes = rz::test::ReadFile(package);
        // The end record closes the archive, so its signature is searched for from the back; the
        // same four bytes inside an entry's data would come earlier.
        const auto end = bytes.rfind("PK\x05\x06");
        // The total is a 16-bit number, low byte first, at offset 10 of the record. 60000 is
        // 0xEA60, so 0x60 goes to offset 10 and 0xEA to offset 11. The three entries that are
        // really listed stay as they are.
        bytes[end + 10] = static_cast<char>(count & 0xFF);
        bytes[end + 11] = static_cast<char>(count >> 8);
        rz::test::WriteFile(package, bytes);
    };
    // Write is a function because the last two cases patch the file after it is zipped, which a
    // list of entries could not express.
    struct Case {
        const char* Name;
        std::function<void()> Write;
        std::optional<ConfigPackageProblem> Problem;
    };
    // With a bound of 5, five entries pass and six do not. A claim of 60000 is refused by its
    // number although three are listed. A claim of 2 gets past the bound but disagrees with the
    // three listed, so the file is refused as no package at all.
    const Case cases[] = {
        {"at the bound", [&] { WriteZip(package, entries(5)); }, std::nullopt},
        {"one entry past it", [&] { WriteZip(package, entries(6)); }, ConfigPackageProblem::TooManyEntries},
        {"a directory end that claims more than it lists", [&] { claiming(60000); },
         ConfigPackageProblem::TooManyEntries},
        {"one that claims fewer", [&] { claiming(2); }, ConfigPackageProblem::NotAPackage},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        c.Write();
        try {
            ConfigPackageImporter::Read(package, {.Entries = 5});
            EXPECT_FALSE(c.Problem);
        } catch (const ConfigPackageError& error) {
            EXPECT_EQ(error.Problem(), c.Problem) << error.what();
        }
    }
}

TEST_F(PackageImportTest, ASideFileThatCannotBePutInPlaceChangesNoFileAndNoTable) {
    // The second side file's place is taken by a folder, so it cannot be replaced.
    fs::remove(core::LocalFolder() / "PreferVideoKeywords.json");
    // The subfolder keeps the place from being an empty folder. A file cannot be renamed over a
    // folder, so putting the keywords in place fails after the package itself was read without
    // complaint.
    fs::create_directories(core::LocalFolder() / "PreferVideoKeywords.json" / "inside");
    WriteZip(package, {{"config.json", ConfigsJson({Config("newemby", ConnectorType::Emby, "new")})},
                       {"mpv.conf", "volume=50\n"},
                       {"PreferVideoKeywords.json", R"([{"Keyword":"2160p","Index":0}])"}});
    // The failure comes from the file system and not from judging the package, so the type of the
    // exception is left open.
    EXPECT_ANY_THROW(Import());
    EXPECT_EQ(rz::test::ReadFile(core::LocalFolder() / "mpv.conf"), "old-mpv") << "the first side file is put back";
    // The package's configurations are good, yet they must not stay in the store when a side file
    // fails: files and tables change together or not at all.
    EXPECT_EQ(ConfigIds(f.Store()), (std::vector<std::string>{"mylocal", "oldemby"}));
    EXPECT_TRUE(fs::is_directory(core::LocalFolder() / "PreferVideoKeywords.json"));
    // Temporary files have to be cleared away on the failing path too, not just after a finished
    // import.
    for (auto& entry : fs::directory_iterator(core::LocalFolder()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << "left a temporary file: " << entry.path();
}

TEST_F(PackageImportTest, ALocalFolderThatCannotBeUnlockedIsKeptAsItIs) {
    // Makes the stored details of "mylocal" unreadable and returns the text now in the row.
    // Comparing that text afterwards shows that the row was carried over untouched and not read
    // and written anew.
    const auto locked = rz::test::LockConfigRow(AppViewModel::DatabasePath(), "mylocal");
    WriteZip(package, {{"config.json", ConfigsJson({Config("newemby", ConnectorType::Emby, "new")})}});
    Import();
    EXPECT_EQ(rz::test::StoredDetail(AppViewModel::DatabasePath(), "mylocal"), locked);
    // This call lists readable and locked rows apart. The one readable row is the imported one, so
    // "oldemby" was still replaced while the locked folder stayed.
    auto rows = f.Store().GetConnectorConfigRowsAsync();
    ASSERT_EQ(rows.Readable.size(), 1u);
    EXPECT_EQ(rows.Readable[0].Id, "newemby");
    ASSERT_EQ(rows.Locked.size(), 1u);
}

TEST_F(PackageImportTest, EntryNamesAndIdsAreJudgedStrictly) {
    // Two dots are refused only as a whole path part: "a..b" and "..x" are plain names, while
    // "a/.." and "a/../b" climb. A drive prefix and a backslash are refused as well, although a
    // POSIX file name may hold both.
    for (const char* safe : {"config.json", "sub/config.json", "a..b", "..x"})
        EXPECT_TRUE(ConfigPackageImporter::IsSafeEntryName(safe)) << safe;
    for (const char* unsafe : {"", "..", "../a", "a/..", "a/../b", "/abs", "C:evil", "a\\b"})
        EXPECT_FALSE(ConfigPackageImporter::IsSafeEntryName(unsafe)) << unsafe;
    // Letters, digits, dash and underscore pass. A dot is refused on its own, so an id can be
    // neither ".." nor a name with an extension, and a letter outside ASCII is refused too.
    for (const char* good : {"0123456789abcdef0123456789abcdef", "A-b_9"})
        EXPECT_TRUE(ConfigPackageImporter::IsWellFormedConfigId(good)) << good;
    for (const char* bad : {"", "a/b", "a.b", "..", "a b", "ä"})
        EXPECT_FALSE(ConfigPackageImporter::IsWellFormedConfigId(bad)) << bad;
}

TEST_F(PackageImportTest, UnicodeTextWithByteOrderMarks) {
    // Little-endian UTF-16 made by hand: the mark, then a zero byte after each character, which is
    // right for ASCII only. "[]" becomes FF FE 5B 00 5D 00, and WriteZip goes by size, so the zero
    // bytes are kept.
    std::string utf16 = "\xFF\xFE";
    for (char c : std::string("[]")) {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    // A hex escape runs on for as long as hex digits follow. The text after \xBF starts with "s",
    // which ends it; an option starting with a to f would need the literal split in two.
    WriteZip(package, {{"iconSources.json", utf16}, {"mpv.conf", "\xEF\xBB\xBFsub-font=\xE6\x97\xA5"}});
    Import();
    // SetUp stored one icon source, so an empty table shows that the UTF-16 text was read as an
    // empty list and not skipped.
    EXPECT_TRUE(f.Store().GetOnlineIconSourcesAsync().empty());
    // The mark is dropped from the written file, while the UTF-8 text after it is kept byte for
    // byte.
    EXPECT_EQ(rz::test::ReadFile(core::LocalFolder() / "mpv.conf"), "sub-font=\xE6\x97\xA5");
}

TEST_F(PackageImportTest, ThePageTipsAndReloadsTheList) {
    f.InitializePage();
    ASSERT_EQ(f.Page().Configs().size(), 2);
    WriteZip(package, {{"config.json", ConfigsJson({Config("a1", ConnectorType::Emby, "x"), Config("a2", ConnectorType::Emby, "y")})}});
    // waitFor runs the event loop until the page's coroutine has finished, so the tips and the
    // list can be checked right after it.
    QCoro::waitFor(f.Page().ImportConfigAsync(QString::fromStdString(package.string())));
    // Two imported configurations and the kept local folder. The page is not initialized again, so
    // the import itself has to reload the list.
    EXPECT_EQ(f.Page().Configs().size(), 3);
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Loading), std::vector<QString>{Text(StringNames::OperatingNeedTime)});
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Success), std::vector<QString>{Text(StringNames::Imported)});

    WriteZip(package, {{"config.json", "not json"}});
    // As the view hands it over: the picked file's URL.
    QCoro::waitFor(f.Page().ImportConfigCommand()->ExecuteAsync(QUrl::fromLocalFile(QString::fromStdString(package.string())).toString()));
    // The window keeps the tips of both imports, so the newest error is taken from the end.
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Error).back(),
              Text(StringNames::ImportConfigFailed) + " " +
                  ResourceToolkit::Format(StringNames::ImportProblemInvalidListTemplate, {"config.json"}))
        << "says which entry and why";
    // The failed second import leaves in place what the first one brought.
    EXPECT_EQ(ConfigIds(f.Store()), (std::vector<std::string>{"a1", "a2", "mylocal"}));
}

// A package's mpv.conf is loaded into the player: one that names an option able to run code or
// reach files or sockets, in any section and spelling libmpv reads, is left out with its first such
// option named, and the rest of the package comes in.
TEST_F(PackageImportTest, AnMpvConfigThatCanRunCodeOrReachFilesIsLeftOut) {
    // An option can be refused for its name or for its value. The case that reads basic-mpv.conf
    // from the source tree ties the rule to the template: an option added there that the importer
    // does not accept fails this test.
    struct Case {
        const char* Name;
        std::string Config;
        std::optional<std::string> Option;  // the option named; nothing when the file comes in whole
    };
    // The expected name loses its leading dashes but keeps suffix, case and "no-": "
    // --scripts-append = ..." gives "scripts-append", and SCRIPT stays upper case. For ao, vo,
    // profile and audio-device the value decides: "pulse,pcm" is refused for its second item,
    // while "pipewire,pulse," passes, trailing comma included. mpv's %n% quoting gives a length,
    // so %3%pcm means the three bytes "pcm" and is refused, while %3%150 for volume-max passes.
    // Commented lines and section headers set no option, even when they read like one.
    const std::vector<Case> cases = {
        {"a script", "volume=50\nscript=/tmp/x.lua\n", "script"},
        {"a script appended, dashed, spaced and quoted", "  --scripts-append = \"/tmp/x.lua\"  # mine\n",
         "scripts-append"},
        {"a condition inside a section", "[evil]\nprofile-cond=os.execute('id')\n", "profile-cond"},
        {"an include", "include=/tmp/other.conf\n", "include"},
        {"an IPC socket", "input-ipc-server=/tmp/mpvsocket\n", "input-ipc-server"},
        {"key bindings", "input-conf=/tmp/input.conf\n", "input-conf"},
        {"yt-dlp's options", "ytdl-raw-options=exec=touch /tmp/x\n", "ytdl-raw-options"},
        {"yt-dlp's path", "ytdl-path=/tmp/evil\n", "ytdl-path"},
        {"script options", "script-opts=ytdl_hook-ytdl_path=/tmp/evil\n", "script-opts"},
        {"a log file", "log-file=/tmp/log\n", "log-file"},
        {"a stream record", "stream-record=/tmp/rec.mkv\n", "stream-record"},
        {"a record file", "record-file=/tmp/rec.mkv\n", "record-file"},
        {"stats dumped", "dump-stats=/tmp/stats\n", "dump-stats"},
        {"a screenshot folder", "screenshot-directory=/tmp\n", "screenshot-directory"},
        {"a watch-later folder", "watch-later-directory=/tmp\n", "watch-later-directory"},
        {"a configuration folder", "config-dir=/tmp\n", "config-dir"},
        {"a video filter", "vf=lavfi=[movie=/etc/passwd]\n", "vf"},
        {"an audio filter appended", "af-append=lavfi=[ametadata=mode=print:file=/tmp/m]\n", "af-append"},
        {"a filter graph", "lavfi-complex=[vid1]metadata=file=/tmp/m[vo]\n", "lavfi-complex"},
        {"side files", "sub-files=/etc/passwd\n", "sub-files"},
        {"audio side files added", "audio-files-add=/etc/passwd\n", "audio-files-add"},
        {"a proxy", "http-proxy=http://proxy.example:8080\n", "http-proxy"},
        {"upper case", "SCRIPT=/tmp/x.lua\n", "SCRIPT"},
        {"a \"no-\" form of an unknown option", "no-input-default-bindings\n", "no-input-default-bindings"},
        {"a line after Windows line ends", "volume=50\r\n\t--log-file\t=\t'/tmp/x'\r\n", "log-file"},
        {"an option of a section the file applies", "profile=mine\n[mine]\nlog-file=/tmp/x\n", "log-file"},
        {"a built-in profile that encodes", "profile=encoding\n", "profile"},
        {"a sound output writing a file", "ao=pulse,pcm\n", "ao"},
        {"a sound output quoted by length", "ao=%3%pcm\n", "ao"},
        {"a sound output with an open quote", "ao=\"pulse\n", "ao"},
        {"a picture output writing files", "vo=image\n", "vo"},
        {"a sound device of an output writing a file", "audio-device=pcm/x\n", "audio-device"},
        {"the first of two", "log-file=/tmp/a\nscript=/tmp/b\n", "log-file"},
        {"the template the program writes", rz::test::ReadFile(fs::path(RZ_SOURCE_ASSETS) / "basic-mpv.conf"),
         std::nullopt},
        {"an ordinary file",
         "# mine\n"
         "profile=gpu-hq,mine\nvo=gpu-next\nao=pipewire,pulse,\naudio-device=pulse/alsa_output.usb\n"
         "hwdec = auto-safe\n--no-osc\nslang-append=zh,chi\n"
         "sub-font = \"Noto Sans CJK SC\"  # font\nsub-font-size='40'\nvolume-max=%3%150\nno-sub-visibility\n"
         "#script=/tmp/x.lua\nsub-color=#FFFFFF\n[mine]\nprofile-desc=\"my "
         "own\"\ndeband=yes\n[default]\nkeep-open=yes\n",
         std::nullopt},
        {"a section named like an option", "[script=/tmp/x.lua]\nvolume=50\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // A case that is accepted replaces mpv.conf, so the old text is put back before each round
        // for the left-out cases to find.
        rz::test::WriteFile(core::LocalFolder() / "mpv.conf", "old-mpv");
        WriteZip(package, {{"config.json", ConfigsJson({Config("newemby", ConnectorType::Emby, "new")})},
                           {"mpv.conf", c.Config}});
        // Import() is spelled out here because the name of the refused option is in the result of
        // Read.
        auto read = ConfigPackageImporter::Read(package);
        ConfigPackageImporter::Apply(read, f.Store(), core::LocalFolder());
        EXPECT_EQ(read.LeftOutMpvOption, c.Option);
        EXPECT_EQ(ConfigIds(f.Store()), (std::vector<std::string>{"mylocal", "newemby"})) << "the rest comes in";
        // Leaving the file out means that the old one stays; it is neither emptied nor stripped of
        // the one bad line.
        EXPECT_EQ(rz::test::ReadFile(core::LocalFolder() / "mpv.conf"), c.Option ? "old-mpv" : c.Config);
    }
}

// The user's own mpv.conf, ordinary options in sections and comments, goes out and comes back whole.
TEST_F(PackageImportTest, AnExportedOrdinaryMpvConfigComesBackWhole) {
    // The line break comes first so that the section header starts a line of its own, whatever the
    // template ends with.
    const std::string config = rz::test::ReadFile(fs::path(RZ_SOURCE_ASSETS) / "basic-mpv.conf") +
                               "\n[extension.mkv]\nprofile-restore=copy\nsub-auto=all\nalang=jpn,ja\nspeed=1.25\n";
    rz::test::WriteFile(core::LocalFolder() / "mpv.conf", config);
    ConfigPackageExporter::Write(ConfigPackageExporter::Collect(f.Store(), core::LocalFolder()), package);
    // Overwrites the exported file, so the match below can only come from the package and not from
    // a file that was never touched.
    rz::test::WriteFile(core::LocalFolder() / "mpv.conf", "old-mpv");
    Import();
    EXPECT_EQ(rz::test::ReadFile(core::LocalFolder() / "mpv.conf"), config);
}

// A refused mpv.conf does not fail the import: the success tip appears along with a warning that
// names the option. The harmless volume line before it is not saved, since the file is taken whole
// or not at all.
TEST_F(PackageImportTest, ThePageSaysWhichMpvOptionKeptTheFileOut) {
    f.InitializePage();
    WriteZip(package, {{"config.json", ConfigsJson({Config("a1", ConnectorType::Emby, "x")})},
                       {"mpv.conf", "volume=50\n[x]\n--input-ipc-server = /tmp/mpvsocket\n"}});
    QCoro::waitFor(f.Page().ImportConfigAsync(QString::fromStdString(package.string())));
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Success), std::vector<QString>{Text(StringNames::Imported)});
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Warning),
              std::vector<QString>{
                  ResourceToolkit::Format(StringNames::ImportMpvConfigLeftOutTemplate, {"input-ipc-server"})});
    EXPECT_EQ(ConfigIds(f.Store()), (std::vector<std::string>{"a1", "mylocal"}));
    EXPECT_EQ(rz::test::ReadFile(core::LocalFolder() / "mpv.conf"), "old-mpv");
}

// The package's settings reach only the source settings that are not protected; the protected ones
// it names are said to be entered again.
TEST_F(PackageImportTest, OnlyTheSourceSettingsArePutInPlaceAndTheWithheldOnesAreNamed) {
    f.InitializePage();
    // Set to another value than the package's "a1", so a setting that wrongly came through would
    // show.
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "mylocal");
    // The setting names cover different outcomes: two plain source settings that are taken, two
    // protected ones and LastOpenConfig that are not, and an app id given as the number 7 where
    // text is read, which leaves the default in place.
    WriteZip(package, {{"config.json", ConfigsJson({Config("a1", ConnectorType::Emby, "x")})},
                       {"settings.json", R"({"Values":{"TraktClientId":"tc","OneOneFive_ApiAddress":"https://drive.example",)"
                                         R"("TraktClientSecret":"leak","LastOpenConfig":"a1","TraktAccessToken":"tok",)"
                                         R"("DanDanAppId":7},"Withheld":["DanDanAppSecret","TraktApiAddress","Nope"]})"}});
    QCoro::waitFor(f.Page().ImportConfigAsync(QString::fromStdString(package.string())));
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Success), std::vector<QString>{Text(StringNames::Imported)});
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktClientId), "tc");
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::OneOneFive_ApiAddress), "https://drive.example");
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktClientSecret), "");
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktAccessToken), "");
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig), "mylocal");
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::DanDanAppId),
              SettingsToolkit::DefaultOf<std::string>(SettingNames::DanDanAppId));
    // Of the three withheld names just one leads to a warning. TraktApiAddress is not among the
    // protected settings and "Nope" is no setting, so neither is something the user has to enter
    // again.
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Warning),
              std::vector<QString>{ResourceToolkit::Format(StringNames::ImportSettingsMissingTemplate,
                                                           {Text(StringNames::DanDanAppSecret)})});
}

// A source setting longer than the limit (a 2 MB address packs into a few kilobytes) is refused with
// a sentence naming it, before anything changes; one at the limit is taken.
TEST_F(PackageImportTest, ASettingLongerThanTheLimitIsRefusedWithASentence) {
    f.InitializePage();
    // Kept for two uses: to restore the setting after the size that is accepted, and to show that
    // the refused sizes did not change it.
    const auto before = SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::OneOneFive_ApiAddress);
    const std::size_t limit = ConfigPackageImporter::MaxSettingLength;
    // The largest size comes last because the file size check after the loop looks at the package
    // written in the final round.
    for (std::size_t size : {limit, limit + 1, std::size_t{2'000'000}}) {
        SCOPED_TRACE(size);
        // Tips pile up in the window, and the checks below compare whole lists, so those of the
        // previous round have to go.
        f.Window().Tips.clear();
        const std::string address = "https://" + std::string(size - 8, 'a');
        WriteZip(package, {{"settings.json", R"({"Values":{"OneOneFive_ApiAddress":")" + address + R"("}})"}});
        QCoro::waitFor(f.Page().ImportConfigAsync(QString::fromStdString(package.string())));
        if (size <= limit) {
            EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Success), std::vector<QString>{Text(StringNames::Imported)});
            EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::OneOneFive_ApiAddress), address);
            // Without this the accepted address would stay in place, and the next round would find
            // it where it expects the old value.
            SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::OneOneFive_ApiAddress, before);
            continue;
        }
        EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Error),
                  std::vector<QString>{Text(StringNames::ImportConfigFailed) + " " +
                                       ResourceToolkit::Format(StringNames::ImportProblemSettingTooLongTemplate,
                                                               {"settings.json", Text(StringNames::OneOneFiveApiAddress)})});
        EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::OneOneFive_ApiAddress), before);
        // The tip shows the setting's display text. Reading the package directly reveals the raw
        // setting name that the error carries.
        try {
            ConfigPackageImporter::Read(package);
            ADD_FAILURE() << "read";
        } catch (const ConfigPackageError& error) {
            EXPECT_EQ(error.Problem(), ConfigPackageProblem::SettingTooLong);
            EXPECT_EQ(error.Detail(), "OneOneFive_ApiAddress");
        }
    }
    // The 2,000,000 equal characters deflate to under 16 KiB, so the size of the package file says
    // nothing about the length of a setting, and the limit has to be applied to the unpacked
    // value.
    EXPECT_LT(fs::file_size(package), 16u * 1024) << "the long address packs small";
}

}  // namespace
}  // namespace rz::app::test
