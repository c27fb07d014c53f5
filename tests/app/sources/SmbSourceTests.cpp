/*
 * Checks how a path on an SMB share becomes something the player can open. The resolver looks for
 * the share in a mount table and among the gvfs folders, both given as paths here so that no real
 * mount is needed, and otherwise builds an rzsmb URL for the stream protocol. The last test
 * follows a request through the player connector to its titles and playlist.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "ConnectorTestSupport.h"
#include "app/sources/smb/SmbMediaSourceResolver.h"
#include "app/sources/smb/SmbPlayerConnectorViewModel.h"
#include "core/Text.h"

namespace rz::app::test {
namespace {

namespace fs = std::filesystem;

class SmbSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        env = TestEnvironment(home.Path());
        mount = home.Path() / "mnt point";
        fs::create_directories(mount / "Series");
        fs::copy_file(Clip(), mount / "Series" / "E01.mkv");
        mounts = home.Path() / "mounts";
        // The share is written VIDEOS while requests say Videos, so the match has to ignore case.
        // A mount table writes a space as \040, so the folder "mnt point" appears as mnt\040point.
        // The split supplies the part before the space and needs a temporary path without spaces
        // of its own.
        std::ofstream(mounts) << "proc /proc proc rw 0 0\n"
                              << "//127.0.0.1/VIDEOS " << core::Split(mount.string(), ' ')[0] << "\\040point cifs rw 0 0\n";
    }
    MediaSnapshotPtr Request(const std::string& path) {
        auto s = std::make_shared<MediaSnapshot>();
        s->Path = path;
        s->Name = "E01.mkv";
        s->Type = ConnectorType::Smb;
        s->Config.Id = "smb";
        s->Config.DetailJson = R"({"IP":"127.0.0.1","UserName":"u","Password":"p"})";
        return s;
    }
    rz::test::TempHome home;
    ResolverEnvironment env;
    fs::path mount, mounts;
};

TEST_F(SmbSourceTest, PlaysFromTheDesktopsMountOfTheShare) {
    // The gvfs folder does not exist, so the mount table alone can supply the path.
    SmbMediaSourceResolver resolver(Request("Videos\\Series\\E01.mkv"), env, mounts, home.Path() / "no-gvfs");
    auto source = Wait(resolver.GetSourceAsync());
    EXPECT_EQ(source.Url, (mount / "Series" / "E01.mkv").string());
    EXPECT_EQ(source.Id, "Videos\\Series\\E01.mkv");
    EXPECT_EQ(source.Options.Title, "E01");
    EXPECT_EQ(source.Options.Volume, 100.0);
    auto outcome = PlayWithMpv(source);
    EXPECT_TRUE(outcome.Loaded);
    EXPECT_NEAR(outcome.Duration, 3.0, 0.2);
}

TEST_F(SmbSourceTest, FindsAGvfsMountAndRefusesWhatIsNotMounted) {
    auto gvfs = home.Path() / "gvfs";
    fs::create_directories(gvfs / "smb-share:server=127.0.0.1,share=music");
    SmbMediaSourceResolver resolver(Request("Music\\a.flac"), env, home.Path() / "none", gvfs);
    EXPECT_EQ(Wait(resolver.GetSourceAsync()).Url, (gvfs / "smb-share:server=127.0.0.1,share=music" / "a.flac").string());
    // Without a mount the share is read through the player's stream protocol.
    SmbMediaSourceResolver other(Request("Other\\a.mkv"), env, mounts, gvfs, std::make_shared<SmbStreamProtocol>());
    // The URL names the configured user (whose login the protocol keeps), never the password.
    EXPECT_EQ(Wait(other.GetSourceAsync()).Url, "rzsmb://u@127.0.0.1:445/Other/a.mkv");
    // The share Videos is mounted, so it is the climbing path, not a missing mount, that makes
    // this throw.
    SmbMediaSourceResolver climbing(Request("Videos\\..\\..\\etc\\passwd"), env, mounts, gvfs);
    EXPECT_ANY_THROW(Wait(climbing.GetSourceAsync()));
}

TEST_F(SmbSourceTest, ConnectorTitlesAndEntries) {
    SmbPlayerConnectorViewModel vm;
    std::vector<PlaylistInitializedEventArgs> raised;
    QObject::connect(&vm, &IPlayerConnectorViewModel::playlistInitialized,
                     [&](const PlaylistInitializedEventArgs& a) { raised.push_back(a); });
    auto request = Request("Videos\\Series\\E01.mkv");
    request->Playlist = {std::string("Videos\\Series\\E01.mkv"), std::string("Videos\\Series\\E02.mkv")};
    RunTask(vm.InitializeAsync(request, nullptr));
    EXPECT_EQ(vm.Title(), "E01");
    EXPECT_EQ(vm.Subtitle(), "E01.mkv");  // the name, not the share's path
    EXPECT_EQ(vm.Playlist()[0]->Name(), "E01.mkv");
    // The container is the hash of the file's folder, so both entries of the playlist belong to
    // the same one.
    EXPECT_EQ(vm.ContainerId(), core::HashPath("Videos\\Series"));
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].NextName, "E02.mkv");
}

}  // namespace
}  // namespace rz::app::test
