#include "core/Paths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

#include "support/PrivateHome.h"
#include "support/ScopedEnv.h"
#include "support/TempHome.h"

namespace rz::core {
namespace {

TEST(PathsTest, RzHomeRootsBothFolders) {
    rz::test::TempHome home;
    EXPECT_EQ(LocalFolder(), home.Path() / "local");
    EXPECT_EQ(CacheFolder(), home.Path() / "cache");
    EXPECT_TRUE(std::filesystem::is_directory(LocalFolder()));
}

TEST(PathsTest, XdgFoldersWithoutRzHome) {
    rz::test::TempDir dir;
    std::string oldRz = std::getenv("RZ_HOME") ? std::getenv("RZ_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::unsetenv("RZ_HOME");
    ::setenv("XDG_DATA_HOME", (dir.Path() / "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (dir.Path() / "cache").c_str(), 1);
    EXPECT_EQ(LocalFolder(), dir.Path() / "data" / "RarezoRurozo");
    EXPECT_EQ(CacheFolder(), dir.Path() / "cache" / "RarezoRurozo");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", dir.Path().c_str(), 1);
    EXPECT_EQ(LocalFolder(), dir.Path() / ".local/share/RarezoRurozo");
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("XDG_CACHE_HOME");
    ::setenv("HOME", oldHome.c_str(), 1);
    if (!oldRz.empty()) ::setenv("RZ_HOME", oldRz.c_str(), 1);
}

// Every test program runs in a private home of its own: a folder the program chooses by itself
// (settings without RZ_HOME) is never the user's.
TEST(PathsTest, ATestProgramsFoldersLieInItsPrivateHome) {
    rz::test::ScopedEnv noRoot("RZ_HOME", nullptr);
    const std::filesystem::path home = std::getenv("HOME");
    ASSERT_NE(std::getenv(rz::test::kPrivateHomeVariable), nullptr);
    EXPECT_EQ(home, std::getenv(rz::test::kPrivateHomeVariable));
    if (const passwd* user = ::getpwuid(::geteuid())) {
        EXPECT_NE(home, std::filesystem::path(user->pw_dir));
    }
    EXPECT_EQ(LocalFolder(), home / ".local/share/RarezoRurozo");
    EXPECT_EQ(CacheFolder(), home / ".cache/RarezoRurozo");
}

TEST(PathsTest, DataFoldersArePrivateToTheUser) {
    namespace fs = std::filesystem;
    rz::test::TempHome home;
    // A fresh folder, and one that an earlier version left open to everyone.
    fs::create_directories(home.Path() / "cache");
    fs::permissions(home.Path() / "cache", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                               fs::perms::others_read | fs::perms::others_exec);
    for (const auto& folder : {LocalFolder(), CacheFolder()})
        EXPECT_EQ(fs::status(folder).permissions(), fs::perms::owner_all) << folder;
}

// Under RZ_HOME the libraries' caches (Qt's QML and shader caches, Mesa's) follow it; without it the
// user's XDG_CACHE_HOME stays as it was.
TEST(PathsTest, LibraryCachesFollowRzHome) {
    {
        rz::test::TempHome home;
        rz::test::ScopedEnv cache("XDG_CACHE_HOME", "/elsewhere");
        KeepLibraryCachesUnderHome();
        EXPECT_EQ(std::filesystem::path(std::getenv("XDG_CACHE_HOME")), home.Path() / "cache");
    }
    rz::test::ScopedEnv noRoot("RZ_HOME", nullptr);
    rz::test::ScopedEnv cache("XDG_CACHE_HOME", "/elsewhere");
    KeepLibraryCachesUnderHome();
    EXPECT_STREQ(std::getenv("XDG_CACHE_HOME"), "/elsewhere");
}

// A program of ours (a copy of sleep named rarezorurozo, in `dir`) running for a minute with `home`.
pid_t StartOurProgram(const std::filesystem::path& dir, const std::filesystem::path& home) {
    namespace fs = std::filesystem;
    const fs::path program = dir / "rarezorurozo";
    if (!fs::exists(program)) fs::copy_file("/bin/sleep", program);
    const std::string homeEntry = "HOME=" + home.string();
    char* argv[] = {const_cast<char*>("rarezorurozo"), const_cast<char*>("60"), nullptr};
    char* envp[] = {const_cast<char*>(homeEntry.c_str()), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, envp) != 0) return 0;
    const auto exe = fs::path("/proc") / std::to_string(pid) / "exe";
    std::error_code error;
    for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
         fs::read_symlink(exe, error) != program && std::chrono::steady_clock::now() < deadline;)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return pid;
}

// A home of `name` in a temporary folder, made HOME (RZ_HOME and the XDG data and cache folders unset),
// with the program's data folder in it.
struct HomeFolder {
    explicit HomeFolder(const char* name) : Home(Dir.Path() / name), Data(Home / ".local/share/RarezoRurozo") {
        std::filesystem::create_directories(Data);
    }
    static void Write(const std::filesystem::path& file) { std::ofstream(file) << "written"; }

    rz::test::TempDir Dir;
    const std::filesystem::path Home, Data;
    rz::test::ScopedEnv HomeVariable{"HOME", Home.string()};
    rz::test::ScopedEnv NoRoot{"RZ_HOME", nullptr}, NoData{"XDG_DATA_HOME", nullptr}, NoCache{"XDG_CACHE_HOME", nullptr};
};

// Under CTest a test program starts in a home of its own (rz_test_home): its guard watches all of that
// home and leaves nothing to a claim, so that a test's write there is seen even while a program of
// ours runs on it; without that home the guard is the user's.
TEST(PathsTest, TheGuardOfATestsOwnHomeSeesEveryWriteIntoIt) {
    HomeFolder own("test-home");
    const pid_t pid = StartOurProgram(own.Dir.Path(), own.Home);
    ASSERT_GT(pid, 0);
    {
        rz::test::ScopedEnv given(rz::test::kTestHomeVariable, own.Home.string());
        const auto watch = rz::test::HomeWatch::OfTheStartingHome();
        HomeFolder::Write(own.Data / "by-a-test");
        HomeFolder::Write(own.Home / ".some-library-cache");
        const auto changes = watch.Changes();
        for (const auto& file : {own.Data / "by-a-test", own.Home / ".some-library-cache"})
            EXPECT_NE(std::find(changes.begin(), changes.end(), "added " + file.string()), changes.end()) << file;
    }
    {
        // Run by hand (no home of its own): the user's home, whose program's folders a program of ours claims.
        rz::test::ScopedEnv given(rz::test::kTestHomeVariable, nullptr);
        const auto watch = rz::test::HomeWatch::OfTheStartingHome();
        HomeFolder::Write(own.Data / "by-the-program");
        EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
}

// The guard of the user's home leaves to a program of ours running beside the tests (the user's,
// started by hand) what it writes into its own folders, and still sees what none claims.
TEST(PathsTest, TheHomeGuardLeavesAProgramsOwnFoldersToIt) {
    HomeFolder user("user");
    const auto& data = user.Data;
    const auto write = HomeFolder::Write;

    rz::test::HomeWatch watch;
    const pid_t pid = StartOurProgram(user.Dir.Path(), user.Home);
    ASSERT_GT(pid, 0);
    write(data / "by-the-program");
    EXPECT_EQ(watch.Changes(), std::vector<std::string>{});
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);

    rz::test::HomeWatch later;
    write(data / "by-a-test");
    const auto changes = later.Changes();
    EXPECT_NE(std::find(changes.begin(), changes.end(), "added " + (data / "by-a-test").string()), changes.end());
}

}  // namespace
}  // namespace rz::core
