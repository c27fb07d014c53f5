/*
 * Checks how a server, a share and a relative path become a local path, either through a mount
 * table or through a gvfs folder tree. The fixture writes both below a temporary folder and hands
 * them to the lookup, so most tests do not depend on the machine's own mounts. The tests then ask
 * for names that match, names that do not, and names that would resolve to something real outside
 * the mount. The last test leaves the gvfs folder out and steers the default through the
 * environment.
 */
#include "platform/SmbMountLookup.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/TempHome.h"

namespace {
namespace fs = std::filesystem;
using rz::platform::SmbMountLookup;

class SmbMountLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        mount = dir.Path() / "mnt point";
        fs::create_directories(mount / "Series");
        rz::test::WriteFile(mount / "Series" / "E01.mkv", "x");
        mounts = dir.Path() / "mounts";
        // The table escapes the blank of the mount point.
        std::ofstream(mounts) << "proc /proc proc rw 0 0\n"
                              << "//127.0.0.1/other " << dir.Path().string() << "/elsewhere cifs rw 0 0\n"
                              << "//127.0.0.1/VIDEOS/ " << dir.Path().string() << "/mnt\\040point cifs rw 0 0\n"
                              << "//127.0.0.1/nfs " << mount.string() << " nfs rw 0 0\n";
        gvfs = dir.Path() / "gvfs";
        fs::create_directories(gvfs / "smb-share:server=nas.lan,share=music");
    }
    rz::test::TempDir dir;
    fs::path mount, mounts, gvfs;
};

TEST_F(SmbMountLookupTest, FindsTheFileOnAMountOfTheShare) {
    SmbMountLookup lookup(mounts, gvfs);
    struct Case {
        std::string Server, Share, Relative;
        std::optional<std::string> Expected;
    };
    // The nfs entry points at the folder that does hold Series/E01.mkv, so its type alone rules it
    // out. Nothing creates a.flac: under gvfs the share's folder is enough for an answer, while
    // E02.mkv shows that a mount from the table needs the file itself.
    const std::vector<Case> cases{
        {"127.0.0.1", "Videos", "Series/E01.mkv", (mount / "Series" / "E01.mkv").string()},  // any case
        {"127.0.0.1", "Videos", "Series/E02.mkv", std::nullopt},  // not on the mount
        {"127.0.0.1", "nfs", "Series/E01.mkv", std::nullopt},     // not an SMB mount
        {"NAS.lan", "Music", "a.flac", (gvfs / "smb-share:server=nas.lan,share=music" / "a.flac").string()},
        {"nas.lan", "Books", "a.pdf", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookup.FindMountedPath(c.Server, c.Share, c.Relative), c.Expected) << c.Share << "/" << c.Relative;
}

TEST_F(SmbMountLookupTest, NothingClimbsOutOfTheMount) {
    rz::test::WriteFile(dir.Path() / "secret", "x");
    SmbMountLookup lookup(mounts, gvfs);
    // Each of these paths leads to dir/secret, which exists, so a check for existence alone would
    // accept them.
    EXPECT_EQ(lookup.FindMountedPath("127.0.0.1", "Videos", "../secret"), std::nullopt);
    EXPECT_EQ(lookup.FindMountedPath("127.0.0.1", "Videos", "Series/../../secret"), std::nullopt);
    EXPECT_EQ(lookup.FindMountedPath("nas.lan", "music", "../../secret"), std::nullopt);
    // A share name from the server that would name more than one folder of the gvfs tree.
    fs::create_directories(gvfs / "smb-share:server=nas.lan,share=x");
    // From the share=x folder, "x/../../outside" would step up to gvfs, then to dir, and down into
    // this folder. The last name is "music" plus a NUL: cut at the NUL, as C path calls do, it
    // would name the real music folder.
    fs::create_directories(dir.Path() / "outside");
    for (const std::string& share :
         std::vector<std::string>{"x/../../outside", "..", "music/..", std::string("music\0", 6)})
        EXPECT_EQ(lookup.FindMountedPath("nas.lan", share, "a.flac"), std::nullopt) << share;
}

TEST_F(SmbMountLookupTest, AnAbsolutePathDoesNotLeaveTheMount) {
    // An empty part after the share in the request ("Videos", "", "etc") makes the path absolute.
    auto secret = dir.Path() / "secret";
    rz::test::WriteFile(secret, "x");
    SmbMountLookup lookup(mounts, gvfs);
    // With an absolute right side, the path operator / drops its left side, so mount / secret
    // would be just secret, an existing file.
    EXPECT_EQ(lookup.FindMountedPath("127.0.0.1", "Videos", secret.string()), std::nullopt);
    EXPECT_EQ(lookup.FindMountedPath("nas.lan", "music", secret.string()), std::nullopt);
}

TEST_F(SmbMountLookupTest, TheGvfsFolderDefaultsToTheRuntimeFolder) {
    const char* old = std::getenv("XDG_RUNTIME_DIR");
    // A copy, because the setenv below may invalidate the pointer from getenv.
    std::string saved = old ? old : "";
    ::setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
    SmbMountLookup lookup(dir.Path() / "none");
    if (old)
        ::setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");
    // The variable has its old value again here, so the folder must have been settled in the
    // constructor.
    EXPECT_EQ(lookup.GvfsFolder(), gvfs);
    EXPECT_TRUE(lookup.FindMountedPath("nas.lan", "music", "a.flac"));
}

}  // namespace
