#include "core/Logging.h"

#include <gtest/gtest.h>

#include <regex>

#include "core/Paths.h"
#include "support/TempHome.h"

namespace rz::core {
namespace {

TEST(LoggingTest, FileNameIsLocalDate) {
    std::tm tm{};
    tm.tm_year = 2026 - 1900;
    tm.tm_mon = 0;
    tm.tm_mday = 5;
    tm.tm_hour = 12;
    tm.tm_isdst = -1;
    auto when = std::chrono::system_clock::from_time_t(std::mktime(&tm));
    EXPECT_EQ(LogFileName(when), "log-2026-01-05.txt");
}

// Each day's file stops at its bound, but the days' files were never deleted: a peer that filled one
// a day filled the disk.
TEST(LoggingTest, EarlierDaysGoOldestFirstPastTheFolderBound) {
    namespace fs = std::filesystem;
    rz::test::TempHome home;
    const auto folder = home.Path() / "logs";
    fs::create_directories(folder);
    const std::string today = "log-2027-01-09.txt";
    for (const auto* name : {"log-2026-12-30.txt", "log-2027-01-02.txt", "log-2027-01-05.txt", "log-2027-01-08.txt"})
        rz::test::WriteFile(folder / name, std::string(100, 'x'));
    rz::test::WriteFile(folder / today, std::string(1000, 'x'));
    rz::test::WriteFile(folder / "notes.txt", std::string(1000, 'x'));
    fs::create_directory(folder / "log-2026-01-01.txt");

    EXPECT_EQ(TrimLogFolder(folder, today, 400), 0u) << "within the bound nothing goes";
    EXPECT_EQ(TrimLogFolder(folder, today, 250), 2u);
    for (const auto* gone : {"log-2026-12-30.txt", "log-2027-01-02.txt"})
        EXPECT_FALSE(fs::exists(folder / gone)) << gone;
    for (const auto* kept : {"log-2027-01-05.txt", "log-2027-01-08.txt", "notes.txt", "log-2026-01-01.txt"})
        EXPECT_TRUE(fs::exists(folder / kept)) << kept;
    EXPECT_EQ(TrimLogFolder(folder, today, 0), 2u);
    EXPECT_TRUE(fs::exists(folder / today)) << "today's file is the running one";
    EXPECT_EQ(TrimLogFolder(home.Path() / "missing", today, 0), 0u);
}

// One process-wide logger: this test owns the initialisation for the whole executable.
TEST(LoggingTest, WritesLinesInTheFileOfTheDay) {
    namespace fs = std::filesystem;
    rz::test::TempHome home;
    // Today's file as an earlier start left it: readable by everyone.
    const auto earlier = LocalFolder() / "Logger" / LogFileName(std::chrono::system_clock::now());
    fs::create_directories(earlier.parent_path());
    fs::permissions(earlier.parent_path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read |
                                                fs::perms::group_exec | fs::perms::others_exec);
    rz::test::WriteFile(earlier, "");
    fs::permissions(earlier, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                 fs::perms::others_read);
    auto path = InitializeLogging();
    // Logs name servers, users and items: only the user may read them.
    EXPECT_EQ(fs::status(path.parent_path()).permissions(), fs::perms::owner_all);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(path.parent_path(), LocalFolder() / "Logger");
    EXPECT_EQ(path.filename().string(), LogFileName(std::chrono::system_clock::now()));
    EXPECT_EQ(InitializeLogging(), path);  // a second call changes nothing

    spdlog::debug("not written");
    spdlog::info("App version: {}", "1.2.3.0");
    spdlog::warn("careful");
    LogException(spdlog::level::err, std::runtime_error("boom"), "Unhandled exception occurred.");

    auto text = rz::test::ReadFile(path);
    EXPECT_EQ(text.find("not written"), std::string::npos);
    const std::regex line(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3} [+-]\d\d:\d\d \[(\w{3})\] (.*))");
    std::vector<std::string> levels, messages;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) {
        std::smatch m;
        if (std::regex_match(l, m, line)) {
            levels.push_back(m[1]);
            messages.push_back(m[2]);
        } else {
            messages.back() += "|" + l;  // continuation line (exception text)
        }
    }
    ASSERT_EQ(levels, (std::vector<std::string>{"INF", "WRN", "ERR"}));
    EXPECT_EQ(messages[0], "App version: 1.2.3.0");
    EXPECT_EQ(messages[2], "Unhandled exception occurred.|std::runtime_error: boom");
    EXPECT_EQ(text.back(), '\n');

    // Every line loses the access tokens of the addresses it names, whoever wrote it.
    spdlog::info("[MPV] Log message: error - Failed to open http://h/Videos/1/stream?api_key=Secret1&Static=true");
    spdlog::error("Request to http://h/Items?X-Emby-Token=Secret2 failed");
    text = rz::test::ReadFile(path);
    EXPECT_EQ(text.find("Secret"), std::string::npos) << text;
    EXPECT_NE(text.find("stream?api_key=***&Static=true"), std::string::npos) << text;
    EXPECT_NE(text.find("Items?X-Emby-Token=*** failed"), std::string::npos) << text;

    // A peer's text of any length (a file's tag in libmpv's messages) is one line of bounded length.
    const auto before = text.size();
    spdlog::info("[MPV] Log message: info -  Title: {}", std::string(1 << 20, 'x'));
    text = rz::test::ReadFile(path);
    EXPECT_LT(text.size() - before, LogOptions().LineLimit + 64);
    EXPECT_NE(text.find("more bytes left out]\n", before), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

}  // namespace
}  // namespace rz::core
