/*
 * Exports a store filled in every table to a package, imports it back, and compares what comes out
 * with what went in. SetUp writes the records and the two side files and keeps a snapshot in
 * before; the round-trip test then overwrites the home through Scramble, so a match afterwards can
 * only come from the package. Exports run either through the page, where the tips shown are
 * checked too, or directly through ConfigPackageExporter. The libzip helpers look at the package
 * from outside, without the importer, for entry names, file modes and raw text.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <zip.h>

#include <qcoro/qcorotask.h>

#include <QUrl>

#include <algorithm>
#include <limits>
#include <map>
#include <set>

#include "SettingsTestSupport.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/ResourceToolkit.h"
#include "app/startup/ConfigPackageExporter.h"
#include "app/startup/ConfigPackageImporter.h"
#include "core/Paths.h"
#include "support/TempHome.h"

namespace rz::app::test {
namespace {
namespace fs = std::filesystem;

// The quotes and the CR LF in the name have to survive being written as JSON and read back, so a
// slip in escaping shows up in the round trip. Only the id and the position differ between
// records.
data::MediaHistory History(const std::string& id, double position) {
    data::MediaHistory h;
    h.Id = id;
    h.ConfigId = "emby1";
    h.Name = "Episode \"1\"\r\n";
    h.Position = position;
    h.Duration = 1440;
    h.LastUpdateTime = json::DateTimeOffset::Now();
    h.SourceJson = R"({"fid":"1"})";
    return h;
}

// Takes the records by value, so the caller's list keeps its order. The comparisons are made on
// serialised lists, where the same records in another order would count as different.
template <class R, class Key>
std::vector<R> Sorted(std::vector<R> records, Key key) {
    std::sort(records.begin(), records.end(), [&](const R& a, const R& b) { return key(a) < key(b); });
    return records;
}

// Gives an empty set when the package cannot be opened. A check that a name is absent passes on
// such a set, so pair it with one that shows the package can be read.
std::set<std::string> EntryNames(const fs::path& package) {
    std::set<std::string> names;
    int error = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY, &error);
    if (!archive) return names;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i)
        names.insert(zip_get_name(archive, static_cast<zip_uint64_t>(i), 0));
    // Closes the archive without writing anything back, which is all that a read-only look needs.
    zip_discard(archive);
    return names;
}

// The Unix mode of each entry, as unzip gives it to the file it makes; -1 where none is recorded.
std::map<std::string, int> EntryModes(const fs::path& package) {
    std::map<std::string, int> modes;
    int error = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY, &error);
    if (!archive) return modes;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_uint8_t system = 0;
        zip_uint32_t attributes = 0;
        const auto index = static_cast<zip_uint64_t>(i);
        int mode = -1;
        // For entries made on Unix the upper 16 bits of the external attributes hold the file
        // mode, type bits included. Attributes of 0x81800000 shifted right by 16 give 0x8180,
        // which is 0100600: a regular file that its owner alone may read and write.
        if (zip_file_get_external_attributes(archive, index, 0, &system, &attributes) == 0 && system == ZIP_OPSYS_UNIX)
            mode = static_cast<int>(attributes >> 16);
        modes[zip_get_name(archive, index, 0)] = mode;
    }
    zip_discard(archive);
    return modes;
}

// The unpacked text of a package entry; empty when it is missing.
std::string EntryText(const fs::path& package, const char* name) {
    int error = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY, &error);
    if (!archive) return {};
    std::string text;
    if (zip_file_t* file = zip_fopen(archive, name, 0)) {
        char buffer[4096];
        // zip_fread gives the bytes read, 0 at the end and -1 on an error, so both of the latter
        // end the loop. An entry longer than the buffer is put together over several rounds.
        for (zip_int64_t n; (n = zip_fread(file, buffer, sizeof(buffer))) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        zip_fclose(file);
    }
    zip_discard(archive);
    return text;
}

// A home with something in every table and both side files.
class PackageExportTest : public ::testing::Test {
protected:
    // Fills the store first and takes the snapshot last, so before holds everything written here.
    // The package path is only named; each test makes the file itself.
    void SetUp() override {
        auto emby = MakeConfig("emby1", ConnectorType::Emby,
                               R"({"Name":"home","UserName":"ann","Host":"http://media.lan","Port":8096,)"
                               R"("AccessToken":"secret-token","BackupLinesJson":"[{\"Id\":\"a\",\"Name\":\"vpn\",)"
                               R"(\"Host\":\"http://10.8.0.1\",\"Port\":8096,\"Path\":\"\"}]"})");
        emby.Icon = "https://icons.example/emby.png";
        emby.LastOpenTime = json::DateTimeOffset::Now();
        f.Store().AddOrUpdateConnectorConfigAsync(emby);
        f.Store().AddOrUpdateConnectorConfigAsync(
            MakeConfig("smb1", ConnectorType::Smb, R"({"Name":"nas","IP":"10.0.0.2","Password":"pw"})"));
        f.Store().AddOrUpdateConnectorConfigAsync(MakeConfig("local1", ConnectorType::Local, R"({"Path":"/media"})"));
        f.Store().OverrideHistoryAsync({History("emby1_1", 12.5), History("emby1_2", 0)});
        data::DanmakuCache cache;
        cache.Id = "cache1";
        cache.Service = data::DanmakuServiceType::DanDanPlay;
        cache.ItemsJson = R"([{"Id":"d","StartTime":1000,"Text":"弹幕","Mode":0,"Foreground":"#FFFFFF"}])";
        cache.CacheTime = json::DateTimeOffset::Now();
        f.Store().SaveDanmakuCacheAsync(cache);
        data::DanmakuLink link;
        // The link points at the cache saved just above through CacheId, so the two tables are
        // exported with a reference between them.
        link.Id = "link1";
        link.ConnectorDataId = "item1";
        link.Connector = ConnectorType::Emby;
        link.Target = data::DanmakuLinkTarget::Episode;
        link.DanmakuService = data::DanmakuServiceType::DanDanPlay;
        link.DanmakuSourceJson = R"({"EpisodeId":7})";
        link.CacheId = "cache1";
        link.SourceIndex = 2;
        f.Store().SaveDanmakuLinkAsync(link);
        data::OnlineIconSource icons;
        icons.Source = "https://icons.example/set.json";
        icons.Name = "Set";
        icons.Description = "Icons";
        f.Store().OverrideOnlineIconSourcesAsync({icons});
        f.Store().SaveMaterialAsync("emby1", "m1", false, std::string("a.mkv"), std::nullopt);
        // Bytes an import must give back as they are: CR LF, UTF-8 beyond ASCII, no final newline.
        rz::test::WriteFile(core::LocalFolder() / "mpv.conf", "hwdec=auto\r\n# 我的\tmine");
        rz::test::WriteFile(core::LocalFolder() / "PreferVideoKeywords.json",
                            "[\r\n  {\r\n    \"Keyword\": \"remux\",\r\n    \"Index\": 0\r\n  }\r\n]");
        // Anything a test adds to the store later is missing from this snapshot and would make the
        // round-trip comparison fail.
        before = f.Store().GetAllDataAsync();
        package = out.Path() / "backup.xqv";
    }

    // Replaces everything the package holds with other data.
    void Scramble() {
        // local1 is handed over again because this call replaces the whole list, and the
        // round-trip test still expects to find it after the import. The side files are treated
        // differently on purpose of coverage: one is changed and one removed, so the import has to
        // overwrite as well as create.
        f.Store().OverrideConnectorConfigsAsync({MakeConfig("other", ConnectorType::Smb, R"({"Name":"x","IP":"1.1.1.1"})"),
                                                MakeConfig("local1", ConnectorType::Local, R"({"Path":"/media"})")});
        f.Store().OverrideHistoryAsync({});
        f.Store().OverrideDanmakuLinksAsync({});
        f.Store().OverrideDanmakuCachesAsync({});
        f.Store().OverrideOnlineIconSourcesAsync({});
        rz::test::WriteFile(core::LocalFolder() / "mpv.conf", "changed");
        fs::remove(core::LocalFolder() / "PreferVideoKeywords.json");
    }

    SettingsFixture f;
    // A folder apart from the home, so that counting its entries tells whether an export left
    // anything besides the package.
    rz::test::TempDir out;
    data::AllData before;
    fs::path package;
};

TEST_F(PackageExportTest, ExportThenImportRestoresEveryTableAndBothSideFiles) {
    auto mpv = rz::test::ReadFile(core::LocalFolder() / "mpv.conf");
    auto keywords = rz::test::ReadFile(core::LocalFolder() / "PreferVideoKeywords.json");
    // waitFor runs an event loop until the task has ended, so the tips and the file can be checked
    // right after it. The target is given as a file URL here; other tests pass a plain path, and
    // the page has to take both.
    QCoro::waitFor(f.Page().ExportConfigAsync(QUrl::fromLocalFile(QString::fromStdString(package.string())).toString()));
    ASSERT_EQ(f.Window().TipsOf(kit::InfoType::Success), std::vector<QString>{ResourceToolkit::Text(StringNames::Exported)});
    ASSERT_TRUE(fs::exists(package));
    // The mask drops everything but the permission bits, leaving 0600 to compare with: no access
    // for group or others.
    EXPECT_EQ(fs::status(package).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(EntryNames(package),
              (std::set<std::string>{"config.json", "danmuCache.json", "danmuLinks.json", "history.json",
                                     "iconSources.json", "materials.json", "mpv.conf", "PreferVideoKeywords.json",
                                     "settings.json"}));
    // The entries hold sign-ins: unpacked, each file is the user's alone.
    for (const auto& [name, mode] : EntryModes(package)) EXPECT_EQ(mode, 0100600) << name << " " << std::oct << mode;
    // Counts the entries of the output folder. The package is the one expected; a temporary file
    // left behind would make it 2.
    auto leftovers = std::distance(fs::directory_iterator(out.Path()), fs::directory_iterator());
    EXPECT_EQ(leftovers, 1) << "no temporary file stays beside the package";

    Scramble();
    ConfigPackageImporter::Apply(ConfigPackageImporter::Read(package), f.Store(), core::LocalFolder());
    auto after = f.Store().GetAllDataAsync();
    // Every member of every record, settings in full (secrets included) and times as written.
    auto byId = [](const auto& r) { return r.Id.value_or(""); };
    // Comparing serialised text covers each member the contract writes without naming them here,
    // and a failure prints both lists in full.
    auto text = [](const auto& records) { return json::Write(records, json::AppContract); };
    EXPECT_EQ(text(Sorted(after.Configs, byId)), text(Sorted(before.Configs, byId)));
    EXPECT_EQ(text(Sorted(after.Histories, byId)), text(Sorted(before.Histories, byId)));
    EXPECT_EQ(text(Sorted(after.DanmakuCaches, byId)), text(Sorted(before.DanmakuCaches, byId)));
    EXPECT_EQ(text(Sorted(after.DanmakuLinks, byId)), text(Sorted(before.DanmakuLinks, byId)));
    // Compared unsorted, which works because SetUp stores a single icon source.
    EXPECT_EQ(text(after.IconSources), text(before.IconSources));
    // The two are emby1 and smb1. Scramble had put "other" in the list, so the count and the
    // comparison above also show that the import replaces the list and does not add to it.
    EXPECT_EQ(after.Configs.size(), 2u) << "local folders are left out of the list";
    EXPECT_EQ(after.Histories.size(), 2u);
    EXPECT_EQ(rz::test::ReadFile(core::LocalFolder() / "mpv.conf"), mpv);
    EXPECT_EQ(rz::test::ReadFile(core::LocalFolder() / "PreferVideoKeywords.json"), keywords);
    // Looked up by id, since GetAllDataAsync leaves local folders out and its list could not show
    // whether this one is still stored.
    EXPECT_TRUE(f.Store().GetConnectorConfigByIdAsync("local1")) << "local folders are not exported and stay";
}

TEST_F(PackageExportTest, TheConfigListLeavesLocalFoldersOutAndTheSideFilesOnlyWhenTheyExist) {
    fs::remove(core::LocalFolder() / "mpv.conf");
    fs::remove(core::LocalFolder() / "PreferVideoKeywords.json");
    // Calls the exporter without the page, so no tip and no change to the file name comes into
    // play.
    ConfigPackageExporter::Export(f.Store(), core::LocalFolder(), package);
    EXPECT_FALSE(EntryNames(package).contains("mpv.conf"));
    EXPECT_FALSE(EntryNames(package).contains("PreferVideoKeywords.json"));
    auto read = ConfigPackageImporter::Read(package);
    // Has to be an ASSERT: the loop below dereferences the list, and going on without one would be
    // undefined.
    ASSERT_TRUE(read.Configs);
    for (const auto& config : *read.Configs) EXPECT_NE(config.Type, ConnectorType::Local);
    EXPECT_EQ(read.Configs->size(), 2u);
    EXPECT_FALSE(read.MpvConfig);
    EXPECT_FALSE(read.PreferVideoKeywords);
}

TEST_F(PackageExportTest, AnExportThatCannotBeWrittenSaysSoAndLeavesNothing) {
    // A folder that cannot hold a file (its "folder" is a file), a folder that refuses new files to
    // every user, root too (sysfs), and a read-only folder for a user the permission bits bind.
    rz::test::WriteFile(out.Path() / "plain", "x");
    // In the first target a regular file stands where a folder is needed, so nothing can be
    // created below it, whoever runs the test.
    std::vector<fs::path> targets = {out.Path() / "plain" / "backup.xqv", "/sys/backup.xqv"};
    fs::create_directories(out.Path() / "locked");
    // Read and execute let the folder be listed and entered, as the emptiness check below needs,
    // while the missing write bit forbids new entries.
    fs::permissions(out.Path() / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    // Root is not held by permission bits and would write the package there, so the locked folder
    // is tried only as another user.
    if (::geteuid() != 0) targets.push_back(out.Path() / "locked" / "backup.xqv");

    for (const auto& target : targets) {
        SCOPED_TRACE(target.string());
        // Without this the error tip of the target before would still be in the list, and the
        // comparison with exactly one tip would fail.
        f.Window().Tips.clear();
        QCoro::waitFor(f.Page().ExportConfigAsync(QString::fromStdString(target.string())));
        EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Error),
                  std::vector<QString>{ResourceToolkit::Text(StringNames::ExportConfigFailed)});
        EXPECT_TRUE(f.Window().TipsOf(kit::InfoType::Success).empty());
    }
    EXPECT_TRUE(fs::is_empty(out.Path() / "locked"));
    EXPECT_EQ(rz::test::ReadFile(out.Path() / "plain"), "x");
    // The permissions come back only after the folder has been checked in the state in which the
    // export met it.
    fs::permissions(out.Path() / "locked", fs::perms::owner_all);
}

TEST_F(PackageExportTest, AnExportReplacesAnEarlierFileWholeAndNamesThePackage) {
    // The old file bears the name with its extension while the export is asked for "named", so the
    // extension must be added before the export decides which file to replace.
    rz::test::WriteFile(out.Path() / "named.xqv", "earlier package");
    QCoro::waitFor(f.Page().ExportConfigAsync(QString::fromStdString((out.Path() / "named").string())));
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Success).size(), 1u);
    auto read = ConfigPackageImporter::Read(out.Path() / "named.xqv");  // a name without extension gets ".xqv"
    ASSERT_TRUE(read.Histories);
    EXPECT_EQ(read.Histories->size(), 2u);
    // One entry means that named.xqv was replaced in place; a package written as plain "named"
    // beside it would make 2.
    EXPECT_EQ(std::distance(fs::directory_iterator(out.Path()), fs::directory_iterator()), 1)
        << "no temporary or backup file stays";
}

// The settings the sources need travel with the package, the protected ones by name only; a package
// with a 115 sign-in tells that the drive keeps one of the two programs signed in.
TEST_F(PackageExportTest, TheSourceSettingsTravelButNotTheProtectedOnes) {
    using K = SettingNames;
    // One list serves three steps: the values are stored, blanked after the export, and compared
    // after the import.
    const std::vector<std::pair<K, std::string>> plain = {
        {K::OneOneFive_ApiAddress, "https://drive.example"}, {K::OneOneFive_ClientId, "cid-115"},
        {K::DanDanApiAddress, "https://api.dandan.example"}, {K::DanDanCustomEndpoint, "https://dandan.example"},
        {K::DanDanAppId, "app-1"},
        {K::TraktApiAddress, "https://trakt.example"},        {K::TraktClientId, "trakt-cid"}};
    for (const auto& [key, value] : plain) SettingsToolkit::WriteLocalSetting<std::string>(key, value);
    SettingsToolkit::WriteLocalSetting<std::string>(K::DanDanAppSecret, "dandan-secret-9");
    SettingsToolkit::WriteLocalSetting<std::string>(K::TraktClientSecret, "trakt-secret-9");
    // Both exports go to this path, so the package read below is the second one, with the drive in
    // it.
    const auto url = QUrl::fromLocalFile(QString::fromStdString(package.string())).toString();

    QCoro::waitFor(f.Page().ExportConfigAsync(url));
    EXPECT_TRUE(f.Window().TipsOf(kit::InfoType::Warning).empty()) << "no 115 sign-in in the package";
    f.Store().AddOrUpdateConnectorConfigAsync(
        MakeConfig("drive1", ConnectorType::OneOneFive, R"({"AccessToken":"a","RefreshToken":"r","UserId":"7"})"));
    QCoro::waitFor(f.Page().ExportConfigAsync(url));
    // The tips are not cleared between the exports, so a list of exactly one warning says that the
    // second export gave it and the first gave none.
    EXPECT_EQ(f.Window().TipsOf(kit::InfoType::Warning),
              std::vector<QString>{ResourceToolkit::Text(StringNames::ExportOneOneFiveSessionTip)});
    const auto carried = EntryText(package, "settings.json");
    // This find must succeed before the absence of the secrets means anything: EntryText gives
    // empty text for a missing entry, in which no secret would be found either.
    EXPECT_NE(carried.find("https://drive.example"), std::string::npos);
    for (const char* secret : {"dandan-secret-9", "trakt-secret-9"})
        EXPECT_EQ(carried.find(secret), std::string::npos) << secret;

    // Into a home without them: with the secrets or the drive's sign-in still stored the new
    // addresses would be asked about.
    for (const auto& [key, value] : plain) SettingsToolkit::WriteLocalSetting<std::string>(key, "");
    // The secrets are blanked along with the plain values, so what the import reports as withheld
    // is known from the package and not from this home.
    for (auto key : {K::DanDanAppSecret, K::TraktClientSecret}) SettingsToolkit::WriteLocalSetting<std::string>(key, "");
    f.Store().DeleteConnectorConfigAsync(*f.Store().GetConnectorConfigByIdAsync("drive1"));
    auto read = ConfigPackageImporter::Read(package);
    ASSERT_TRUE(read.Settings);
    // Vectors compare in order, so the names must come as DanDanAppSecret, then TraktClientSecret.
    EXPECT_EQ(read.Settings->Withheld, (std::vector<K>{K::DanDanAppSecret, K::TraktClientSecret}));
    ConfigPackageImporter::Apply(read, f.Store(), core::LocalFolder());
    // Every value had been blanked above, so finding it again shows that the import wrote it.
    for (const auto& [key, value] : plain)
        EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(key), value) << core::EnumName(key);
}

}  // namespace
}  // namespace rz::app::test
