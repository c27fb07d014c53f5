/*
 * Checks a store of typed settings kept as one JSON file per container name in the local settings
 * folder. A test makes a temporary home, opens a container, changes it and calls Reload, which
 * lets go of the shared instance so that the next reads come from disk and not from memory. Get
 * and Set work with exact types, while ReadSetting and WriteSetting add defaults and enumeration
 * names on top. Some tests write raw file content before opening, to see what happens to damaged
 * files; the list of files moved aside outlives a single test, so it is emptied before it is
 * counted.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <thread>
#include <vector>

#include "core/Paths.h"
#include "platform/SettingsContainer.h"
#include "support/TempHome.h"

// The members have the values 0, 1 and 2; the tests below rely on this when they store digits and
// expect a member back, such as "2" for Dark.
enum class Theme { Default, Light, Dark };
RZ_ENUM_NAMES(Theme, Default, Light, Dark)

namespace {
namespace fs = std::filesystem;
using rz::platform::InvalidSettingCast;
using rz::platform::ReadSetting;
using rz::platform::SettingsContainer;
using rz::platform::SettingValue;
using rz::platform::WriteSetting;
using ::testing::HasSubstr;

// Worked out again on each call, so the result follows the temporary home that is in force at that
// moment.
fs::path SettingsFolder() {
    return rz::core::LocalFolder() / "Settings";
}

// Sorted because a directory iterator gives no fixed order. The iterator throws when the settings
// folder does not exist, so something must have created it first.
std::vector<std::string> FolderEntries() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(SettingsFolder())) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Drops the shared instance and opens the container again from its file.
std::shared_ptr<SettingsContainer> Reload(std::shared_ptr<SettingsContainer>& container) {
    // Copied before the reset, since the container may be destroyed there together with its name.
    auto name = container->Name();
    // Must come before Open: while an instance is still held, Open hands out that same one and the
    // file would not be read. For the same reason the caller has to hold the last reference.
    container.reset();
    container = SettingsContainer::Open(name);
    return container;
}

// The table pairs values that look alike in text: int32 5 and int64 5 have the same digits, and
// 740.0 has no fraction, so the type has to be stored beside the value to come back right. Minus
// infinity has no JSON number form, and 5e-324 is the smallest positive double, lost by any
// rounding to fewer digits.
TEST(SettingsContainer, ValuesKeepTheirTypeThroughAReload) {
    rz::test::TempHome home;
    const std::pair<std::string, SettingValue> cases[] = {
        {"text", SettingValue(std::string("héllo \"quoted\"\n日本"))},
        {"empty text", SettingValue(std::string())},
        {"flag", SettingValue(true)},
        {"flag off", SettingValue(false)},
        {"int32", SettingValue(std::int32_t{5})},
        {"int32 min", SettingValue(std::numeric_limits<std::int32_t>::min())},
        {"int64", SettingValue(std::int64_t{5})},
        {"int64 max", SettingValue(std::numeric_limits<std::int64_t>::max())},
        {"int64 min", SettingValue(std::numeric_limits<std::int64_t>::min())},
        {"double whole", SettingValue(740.0)},
        {"double", SettingValue(0.1)},
        {"double tiny", SettingValue(5e-324)},
        {"double inf", SettingValue(-std::numeric_limits<double>::infinity())},
        {"Emby/1a2b,Movie_Filter", SettingValue(std::string("SortName"))},
    };
    auto c = SettingsContainer::Open("v1");
    for (const auto& [key, value] : cases) c->Set(key, value);
    // Kept out of the table because NaN is not equal to itself, so the comparison in the loop
    // below would fail even for a correct reload.
    c->Set("double nan", std::numeric_limits<double>::quiet_NaN());

    Reload(c);
    for (const auto& [key, value] : cases) {
        auto stored = c->Find(key);
        ASSERT_TRUE(stored) << key;
        // The held type is compared separately, so that a failure shows whether the type or the
        // value went wrong.
        EXPECT_EQ(stored->index(), value.index()) << key;
        EXPECT_EQ(*stored, value) << key;
    }
    EXPECT_TRUE(std::isnan(c->Get<double>("double nan")));
    EXPECT_EQ(c->Get<std::int64_t>("int64"), 5);
    EXPECT_EQ(c->Get<int>("int32"), 5);
}

// No conversion takes place on reading, not even one that loses nothing: an int32 of 1 cannot be
// read as int64 or double, and the text "1" is not true.
TEST(SettingsContainer, ReadingAsAnotherTypeFails) {
    rz::test::TempHome home;
    auto c = SettingsContainer::Open("v1");
    c->Set("i32", std::int32_t{1});
    c->Set("i64", std::int64_t{1});
    c->Set("d", 1.0);
    c->Set("b", true);
    c->Set("s", std::string("1"));

    EXPECT_THROW(c->Get<std::int64_t>("i32"), InvalidSettingCast);
    EXPECT_THROW(c->Get<double>("i32"), InvalidSettingCast);
    EXPECT_THROW(c->Get<std::int32_t>("i64"), InvalidSettingCast);
    EXPECT_THROW(c->Get<std::int32_t>("d"), InvalidSettingCast);
    EXPECT_THROW(c->Get<std::int32_t>("b"), InvalidSettingCast);
    EXPECT_THROW(c->Get<bool>("s"), InvalidSettingCast);
    EXPECT_THROW(c->Get<std::string>("i32"), InvalidSettingCast);
    // The default covers a missing key, not a stored value of another type; replacing that value
    // silently would lose what was stored.
    EXPECT_THROW(ReadSetting<double>(*c, "i64", 0.0), InvalidSettingCast);
    // Caught by hand because the message is checked too: it has to name the key and the type found
    // there, so that a log line is enough to locate the bad setting.
    try {
        ReadSetting<bool>(*c, "s", false);
        FAIL() << "no exception";
    } catch (const InvalidSettingCast& e) {
        EXPECT_THAT(e.what(), HasSubstr("Invalid cast"));
        EXPECT_THAT(e.what(), HasSubstr("'s'"));
        EXPECT_THAT(e.what(), HasSubstr("string"));
    }
    EXPECT_THROW(c->Get<std::string>("missing"), std::out_of_range);
    // A failed read changes nothing.
    EXPECT_EQ(c->Get<std::string>("s"), "1");
}

// Reading through ReadSetting is also a write when the key is missing. The types used here map to
// stored ones: int to int32, long to int64, a string literal to text, and the integer 1120 to a
// double because the call asks for double.
TEST(SettingsContainer, MissingKeyReadStoresTheDefault) {
    rz::test::TempHome home;
    auto c = SettingsContainer::Open("v1");
    EXPECT_TRUE(ReadSetting<bool>(*c, "HideWhenCloseWindow", true));
    EXPECT_EQ(ReadSetting<int>(*c, "MainWindowPositionLeft", -3), -3);
    EXPECT_EQ(ReadSetting<long>(*c, "Position", 7), 7);
    EXPECT_EQ(ReadSetting(*c, "EmbyFolderActiveFilter", "SortName"), "SortName");
    EXPECT_EQ(ReadSetting<double>(*c, "MainWindowWidth", 1120), 1120.0);

    // Nothing was set explicitly, so what is found after this reload was written by the reads
    // above.
    Reload(c);
    EXPECT_TRUE(c->Get<bool>("HideWhenCloseWindow"));
    EXPECT_EQ(c->Get<std::int32_t>("MainWindowPositionLeft"), -3);
    EXPECT_EQ(c->Get<std::int64_t>("Position"), 7);
    EXPECT_EQ(c->Get<std::string>("EmbyFolderActiveFilter"), "SortName");
    EXPECT_EQ(c->Get<double>("MainWindowWidth"), 1120.0);

    // Once stored, the stored value wins over another default.
    EXPECT_TRUE(ReadSetting<bool>(*c, "HideWhenCloseWindow", false));
    WriteSetting(*c, "MainWindowPositionLeft", 42);
    EXPECT_EQ(ReadSetting<int>(*c, "MainWindowPositionLeft", 0), 42);
}

// Storing the name instead of the number keeps a setting readable and independent of the order of
// the members.
TEST(SettingsContainer, EnumerationsAreStoredAsMemberNames) {
    rz::test::TempHome home;
    auto c = SettingsContainer::Open("v1");
    EXPECT_EQ(ReadSetting(*c, "AppTheme", Theme::Light), Theme::Light);
    EXPECT_EQ(c->Get<std::string>("AppTheme"), "Light");

    WriteSetting(*c, "AppTheme", Theme::Dark);
    Reload(c);
    EXPECT_EQ(c->Get<std::string>("AppTheme"), "Dark");
    // The default differs from the stored member, so a result of Dark can only come from the file.
    EXPECT_EQ(ReadSetting(*c, "AppTheme", Theme::Default), Theme::Dark);

    // 7 belongs to no member and therefore has no name; it is stored as the digits "7" and turned
    // back into the same number on reading.
    WriteSetting(*c, "Unnamed", static_cast<Theme>(7));
    EXPECT_EQ(c->Get<std::string>("Unnamed"), "7");
    EXPECT_EQ(ReadSetting(*c, "Unnamed", Theme::Default), static_cast<Theme>(7));
}

// Reading an enumeration is more lenient than the plain types: text that matches no member, a bool
// or a double gives the default instead of an exception. Numbers are accepted as text or as
// integers and are not checked against the members, so "-1" yields a Theme of -1.
TEST(SettingsContainer, EnumerationTextThatDoesNotParseReadsAsTheDefault) {
    rz::test::TempHome home;
    const std::pair<SettingValue, Theme> cases[] = {
        {SettingValue(std::string("dark")), Theme::Light},  // names are case-sensitive
        {SettingValue(std::string("DARK")), Theme::Light},
        {SettingValue(std::string("")), Theme::Light},
        {SettingValue(std::string("Dark ")), Theme::Light},
        {SettingValue(true), Theme::Light},
        {SettingValue(2.0), Theme::Light},
        {SettingValue(std::string("2")), Theme::Dark},  // digits parse
        {SettingValue(std::string("-1")), static_cast<Theme>(-1)},
        {SettingValue(std::int32_t{1}), Theme::Light},
        {SettingValue(std::int64_t{2}), Theme::Dark},
    };
    auto c = SettingsContainer::Open("v1");
    for (const auto& [stored, expected] : cases) {
        c->Set("AppTheme", stored);
        EXPECT_EQ(ReadSetting(*c, "AppTheme", Theme::Light), expected) << stored.index();
        // Unlike with a missing key, the default is not written over the stored value, so text
        // this program cannot parse is kept.
        EXPECT_EQ(c->Find("AppTheme"), stored) << "the stored value stays";
    }
}

TEST(SettingsContainer, RemoveDeletesAndIgnoresMissingKeys) {
    rz::test::TempHome home;
    auto c = SettingsContainer::Open("v1");
    EXPECT_FALSE(c->Remove("missing"));
    // Neither opening a container nor removing an absent key creates the file; it appears with the
    // first real change.
    EXPECT_FALSE(fs::exists(c->FilePath())) << "nothing to write";

    c->Set("a", std::string("x"));
    c->Set("b", std::string("y"));
    EXPECT_TRUE(c->Remove("a"));
    EXPECT_FALSE(c->Contains("a"));
    EXPECT_FALSE(c->Remove("a"));
    Reload(c);
    EXPECT_FALSE(c->Contains("a"));
    EXPECT_TRUE(c->Contains("b"));
}

TEST(SettingsContainer, DamagedFileIsMovedAsideAndTheContainerStartsEmpty) {
    // The contents range from broken JSON to sound JSON of the wrong shape. 3000000000 is a valid
    // JSON number but exceeds the int32 maximum of 2147483647, so the whole file counts as damaged
    // rather than the number being cut down.
    const std::string cases[] = {
        "{\"a\": {\"type\": \"string\", \"value\": \"x\"",               // cut short
        "[1, 2]",                                                        // not an object
        "{\"a\": \"x\"}",                                                // no type
        "{\"a\": {\"type\": \"int32\", \"value\": \"5\"}}",              // value of another type
        "{\"a\": {\"type\": \"int32\", \"value\": 3000000000}}",         // out of range
        "{\"a\": {\"type\": \"float\", \"value\": 1.5}}",                // unknown type
        "{\"a\": {\"type\": \"bool\", \"value\": true, \"extra\": 1}}",  // unknown member
        "\xff\xfe{}",                                                    // not text
    };
    for (const auto& content : cases) {
        // A new home for each case, so the entry counts below start from an empty folder.
        rz::test::TempHome home;
        rz::test::WriteFile(SettingsFolder() / "v1.json", content);
        auto c = SettingsContainer::Open("v1");
        EXPECT_FALSE(c->Contains("a")) << content;
        auto entries = FolderEntries();
        // One entry means the damaged file was renamed, not copied, and that no empty v1.json was
        // written in its place yet.
        ASSERT_EQ(entries.size(), 1u) << content;
        EXPECT_THAT(entries[0], ::testing::StartsWith("v1.json.bad-")) << content;
        EXPECT_EQ(rz::test::ReadFile(SettingsFolder() / entries[0]), content) << "nothing is lost";

        c->Set("b", true);
        // The first change creates a new v1.json next to the file moved aside, which makes two
        // entries.
        EXPECT_EQ(FolderEntries().size(), 2u);
        Reload(c);
        EXPECT_TRUE(c->Get<bool>("b"));
    }
}

// What cannot be read at all (a folder in the file's or the settings folder's place) is not moved
// or replaced: the failure names it so the user can see to it.
TEST(SettingsContainer, AnUnreadableFileOrFolderIsNamedAndLeftAsItIs) {
    rz::test::TempHome home;
    // The inner folder shows afterwards that the tree was left whole, and not removed and made
    // again.
    fs::create_directories(SettingsFolder() / "v1.json" / "inside");
    try {
        SettingsContainer::Open("v1");
        FAIL() << "read a folder as settings";
    } catch (const fs::filesystem_error& error) {
        EXPECT_EQ(error.path1(), SettingsFolder() / "v1.json");
    }
    EXPECT_TRUE(fs::is_directory(SettingsFolder() / "v1.json" / "inside"));
    // No entry starting with "v1.json.bad-" is there: moving aside is for files that could be read
    // but not understood.
    EXPECT_EQ(FolderEntries(), (std::vector<std::string>{"v1.json"}));

    // The second half puts a plain file where the settings folder belongs, so the folder has to go
    // first.
    fs::remove_all(SettingsFolder());
    rz::test::WriteFile(SettingsFolder(), "a file");
    try {
        SettingsContainer::Open("v1");
        FAIL() << "opened settings in a file";
    } catch (const fs::filesystem_error& error) {
        // The error names the folder itself and not v1.json inside it, since the folder is what
        // the user has to put right.
        EXPECT_EQ(error.path1(), SettingsFolder());
    }
    EXPECT_EQ(rz::test::ReadFile(SettingsFolder()), "a file");
}

// The three files are damaged in quick succession, so the names they are moved to must differ even
// when made at nearly the same moment.
TEST(SettingsContainer, DamagedFilesAreNeverOverwrittenByALaterOne) {
    rz::test::TempHome home;
    for (int i = 0; i < 3; ++i) {
        rz::test::WriteFile(SettingsFolder() / "v1.json", "broken " + std::to_string(i));
        // The returned container is dropped at once, so the next round loads the new file instead
        // of getting this instance.
        SettingsContainer::Open("v1");
    }
    auto entries = FolderEntries();
    ASSERT_EQ(entries.size(), 3u);
    // Compared as a set, because the order of the names need not be the order in which the files
    // were moved.
    std::set<std::string> contents;
    for (const auto& e : entries) contents.insert(rz::test::ReadFile(SettingsFolder() / e));
    EXPECT_EQ(contents, (std::set<std::string>{"broken 0", "broken 1", "broken 2"}));
}

TEST(SettingsContainer, EachDamagedFileMovedAsideIsReportedOnce) {
    rz::test::TempHome home;
    SettingsContainer::TakeSetAsideFiles();  // earlier tests' files
    rz::test::WriteFile(SettingsFolder() / "v1.json", "{}");
    SettingsContainer::Open("v1");
    EXPECT_TRUE(SettingsContainer::TakeSetAsideFiles().empty()) << "a sound file is not reported";

    rz::test::WriteFile(SettingsFolder() / "v2.json", "{\"a\": ");
    SettingsContainer::Open("v2");
    auto reported = SettingsContainer::TakeSetAsideFiles();
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0].parent_path(), SettingsFolder());
    EXPECT_THAT(reported[0].filename().string(), ::testing::StartsWith("v2.json.bad-"));
    EXPECT_EQ(rz::test::ReadFile(reported[0]), "{\"a\": ");
    // Taking the list also empties it, so a caller can show each file to the user without keeping
    // track of what was shown.
    EXPECT_TRUE(SettingsContainer::TakeSetAsideFiles().empty()) << "reported once";
}

TEST(SettingsContainer, FileIsPrivateAndReplacedAtomically) {
    rz::test::TempHome home;
    // The file starts out readable by others, so the mode 0600 found later proves that writing
    // narrows it.
    rz::test::WriteFile(SettingsFolder() / "v1.json", "{}");
    ::chmod((SettingsFolder() / "v1.json").c_str(), 0644);
    auto c = SettingsContainer::Open("v1");
    struct stat before {};
    ASSERT_EQ(::stat(c->FilePath().c_str(), &before), 0);

    c->Set("TraktAccessToken", std::string("secret"));
    struct stat after {};
    ASSERT_EQ(::stat(c->FilePath().c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 0777, 0600u);
    // A different inode means the old file was not written in place; a reader or a crash meets
    // either the old content or the new, not half of it.
    EXPECT_NE(after.st_ino, before.st_ino) << "a new file is renamed over the old one";
    for (int i = 0; i < 20; ++i) c->Set("n", std::int32_t{i});
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"v1.json"}) << "no temporary files are left";
}

// \xc3 opens a two-byte UTF-8 sequence that is cut off here, and \xff does not occur in UTF-8 at
// all. The text is checked before anything changes, so the old value stays both in memory and, as
// the reload shows, in the file.
TEST(SettingsContainer, InvalidTextIsRejectedWithoutChangingAnything) {
    rz::test::TempHome home;
    auto c = SettingsContainer::Open("v1");
    c->Set("a", std::string("ok"));
    EXPECT_THROW(c->Set("a", std::string("bad \xc3")), std::invalid_argument);
    EXPECT_THROW(c->Set("bad \xff key", true), std::invalid_argument);
    EXPECT_EQ(c->Get<std::string>("a"), "ok");
    EXPECT_EQ(FolderEntries(), std::vector<std::string>{"v1.json"});
    Reload(c);
    EXPECT_EQ(c->Get<std::string>("a"), "ok");
}

TEST(SettingsContainer, OpenSharesOneInstancePerNameAndFolder) {
    rz::test::TempHome home;
    auto a = SettingsContainer::Open("v1");
    auto b = SettingsContainer::Open("v1");
    EXPECT_EQ(a, b);
    auto other = SettingsContainer::Open("Ombrel");
    EXPECT_NE(a, other);
    a->Set("k", true);
    EXPECT_FALSE(other->Contains("k"));
    EXPECT_EQ(other->FilePath(), SettingsFolder() / "Ombrel.json");
    {
        // Moves the home while "a" is still held: the same name in another folder must give
        // another container. The first home is in force again after the block.
        rz::test::TempHome elsewhere;
        auto c = SettingsContainer::Open("v1");
        EXPECT_NE(c, a);
        EXPECT_FALSE(c->Contains("k"));
    }
    // The name becomes part of a file name, so an empty one, one with a separator or one with a
    // leading dot is refused.
    for (const char* bad : {"", "../v1", "a/b", ".hidden"})
        EXPECT_THROW(SettingsContainer::Open(bad), std::invalid_argument) << bad;
}

// Eight threads write 25 keys each, 200 in all. Keys such as "3/7" belong to one thread, so a
// missing or wrong one means that a write was lost to another thread's.
TEST(SettingsContainer, ConcurrentWritersLoseNothing) {
    rz::test::TempHome home;
    constexpr int kThreads = 8, kKeys = 25;
    {
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t] {
                auto c = SettingsContainer::Open("v1");
                for (int k = 0; k < kKeys; ++k) {
                    auto key = std::to_string(t) + "/" + std::to_string(k);
                    c->Set(key, std::int32_t{k});
                    // All threads race to store the first default, and half of them offer true.
                    // Either may win, so the end of the test checks that the key is there and not
                    // its value.
                    ReadSetting<bool>(*c, "shared", t % 2 == 0);
                }
            });
        for (auto& th : threads) th.join();
    }
    auto c = SettingsContainer::Open("v1");  // every holder is gone: loaded from the file
    for (int t = 0; t < kThreads; ++t)
        for (int k = 0; k < kKeys; ++k) EXPECT_EQ(c->Get<int>(std::to_string(t) + "/" + std::to_string(k)), k);
    EXPECT_TRUE(c->Contains("shared"));
}

}  // namespace
