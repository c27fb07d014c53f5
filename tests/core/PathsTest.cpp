#include "core/Paths.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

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

}  // namespace
}  // namespace rz::core
