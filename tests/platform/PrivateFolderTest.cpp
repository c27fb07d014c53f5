/*
 * Checks which folders count as private to the user, with a table of folder kinds and with unusual
 * values of XDG_RUNTIME_DIR. Each case of the table prepares a place in a new temporary folder and
 * asks for the runtime folder first, which may only look. EnsurePrivateFolder comes second because
 * it may create the folder, and the mode noted at the start shows whether a refused place was left
 * alone.
 */
#include "platform/PrivateFolder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>

#include "support/TempHome.h"
#include "support/ScopedEnv.h"

namespace {
namespace fs = std::filesystem;
using namespace rz::platform;
using rz::test::ScopedEnv;

void Folder(const fs::path& path, fs::perms mode) {
    fs::create_directory(path);
    // The mode a new folder gets depends on the umask, so it is set exactly here.
    fs::permissions(path, mode);
}

mode_t ModeOf(const fs::path& path) {
    struct stat st {};
    // Uses lstat so that a link is described itself and not its target. The type bits make the
    // mode of an existing entry nonzero, so 0 means that nothing is there.
    return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

// What each kind of folder gives: the runtime folder is taken only when private, and a private
// folder is made when missing but never repaired or followed through a link.
TEST(PrivateFolderTest, OnlyAFolderOfTheUserAloneIsTaken) {
    struct Case {
        const char* Name;
        std::function<void(const fs::path& place, const fs::path& other)> Prepare;
        bool AsRuntime;  // PrivateRuntimeFolder takes it as it is
        bool Ensured;    // EnsurePrivateFolder returns it
        // Giving a folder to another user needs root, so such a case is skipped for everyone else.
        bool RootOnly = false;
    };
    const std::vector<Case> cases = {
        {"private", [](const fs::path& p, const fs::path&) { Folder(p, fs::perms::owner_all); }, true, true},
        {"missing", [](const fs::path&, const fs::path&) {}, false, true},
        {"open to others", [](const fs::path& p, const fs::path&) { Folder(p, fs::perms::all); }, false, false},
        {"readable by the group",
         [](const fs::path& p, const fs::path&) {
             // This is mode 0750: the group cannot write, yet being able to read is enough for a
             // refusal.
             Folder(p, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
         },
         false, false},
        {"a link to a private folder",
         [](const fs::path& p, const fs::path& other) {
             // The target is private itself, so the link is the only ground for refusing.
             Folder(other, fs::perms::owner_all);
             fs::create_directory_symlink(other, p);
         },
         false, false},
        {"a file",
         [](const fs::path& p, const fs::path&) {
             rz::test::WriteFile(p, "x");
             // The file has the mode of a private folder, so only its type is wrong.
             fs::permissions(p, fs::perms::owner_all);
         },
         false, false},
        {"another user's",
         [](const fs::path& p, const fs::path&) {
             // The mode is right here too, which leaves the owner as the only difference.
             Folder(p, fs::perms::owner_all);
             ASSERT_EQ(::chown(p.c_str(), 65534, 65534), 0);
         },
         false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (c.RootOnly && ::geteuid() != 0) continue;
        rz::test::TempDir dir;
        const auto place = dir.Path() / "run", other = dir.Path() / "other";
        c.Prepare(place, other);
        // For a missing folder this is 0, so the comparison below also shows that asking for the
        // runtime folder does not create it.
        const mode_t before = ModeOf(place);

        {
            ScopedEnv runtime("XDG_RUNTIME_DIR", place.c_str());
            EXPECT_EQ(PrivateRuntimeFolder(), c.AsRuntime ? place : fs::path());
        }
        EXPECT_EQ(ModeOf(place), before) << "looking changes nothing";

        if (c.Ensured) {
            EXPECT_EQ(EnsurePrivateFolder(place), place);
            EXPECT_EQ(ModeOf(place) & 0777, 0700u);
            EXPECT_TRUE(S_ISDIR(ModeOf(place)));
            EXPECT_TRUE(IsPrivateFolder(place));
            continue;
        }
        // A plain EXPECT_THROW would not give access to the error's path, so the exception is
        // caught by hand, and reaching the line after the call counts as a failure.
        try {
            EnsurePrivateFolder(place);
            ADD_FAILURE() << "taken";
        } catch (const fs::filesystem_error& error) {
            EXPECT_EQ(error.path1(), place) << "the failure names the folder";
        }
        EXPECT_EQ(ModeOf(place), before) << "refused as it is, not repaired";
        EXPECT_FALSE(IsPrivateFolder(place));
    }
}

TEST(PrivateFolderTest, NoRuntimeFolderOrARelativeOneIsNone) {
    rz::test::TempDir dir;
    {
        ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
        EXPECT_EQ(PrivateRuntimeFolder(), fs::path());
    }
    Folder(dir.Path() / "run", fs::perms::owner_all);
    const auto cwd = fs::current_path();
    // With this working directory the name "run" leads to a folder of mode 0700, so only its being
    // relative can be the ground for refusing it.
    fs::current_path(dir.Path());
    ScopedEnv runtime("XDG_RUNTIME_DIR", "run");
    EXPECT_EQ(PrivateRuntimeFolder(), fs::path()) << "a relative name, though it names a private folder here";
    // The working directory belongs to the whole process, so it is put back before the temporary
    // folder goes and other tests run.
    fs::current_path(cwd);
}

}  // namespace
