/*
 * Drives the SMB and WebDAV library and recent page view models without any QML: what they list
 * from the store, what they hand to the player, where they navigate, and how they behave when a
 * connection fails. A test opens a configuration in the fixture, saves records under its id,
 * initializes the page and then reads the items, the played snapshots and the current page.
 * Connection failures are provoked without a server, the SMB pages then run against one Samba
 * server shared by the suite, and the WebDAV test needs no server at all.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <variant>
#include <filesystem>
#include <memory>

#include "MediaTestSupport.h"
#include "SambaServer.h"
#include "app/files/MediaLibraryPageViewModel.h"
#include "app/files/RecentPageViewModel.h"
#include "app/files/FilesPageViewModel.h"
#include "app/files/FileFailure.h"
#include "support/PeerTests.h"

namespace rz::app::mediatest {
namespace {

namespace fs = std::filesystem;

// Builds the connector's detail as JSON, the form in which a configuration carries it. The
// defaults point at this machine, so most callers give just a port.
std::string SmbDetail(std::uint16_t port, const std::string& ip = "127.0.0.1", const std::string& user = "root",
                      const std::string& password = "Pa55word!") {
    SmbConnectorConfig detail;
    detail.Name = "nas";
    detail.IP = ip;
    detail.ProxyPort = port;
    detail.UserName = user;
    detail.Password = password;
    return json::Write(detail, json::AppContract);
}

std::string WebDavDetail(const std::string& host, int port, const std::string& path) {
    WebDavConfig detail;
    detail.Id = "dav";
    detail.Name = "dav";
    detail.Host = host;
    detail.Port = port;
    detail.Path = path;
    detail.UserName = "user";
    detail.Password = "pw";
    return json::Write(detail, json::AppContract);
}

template <class Page>
std::vector<std::string> PathsOf(Page& page) {
    std::vector<std::string> paths;
    // The template keyword is needed because the type of page.Items() depends on Page; without it
    // the compiler would read the < as a comparison.
    for (auto* item : page.Items().template ItemsAs<SmbStorageItemViewModel>()) paths.push_back(item->Path());
    return paths;
}

// ---- SMB without a server

class SmbConnectFailureTest : public ::testing::TestWithParam<bool> {
protected:
    // The parameter picks the page: true for the media library, false for the recent list. Both
    // come back as their common base, so each test body runs for both.
    MediaListPageViewModel& Page() {
        if (GetParam()) return f.Get<SmbMediaPageViewModel>();
        return f.Get<SmbRecentPageViewModel>();
    }
    MediaFixture f;
};

TEST_P(SmbConnectFailureTest, AnUnreachableServerShowsTheFailedStateUntilTheConfigurationChanges) {
    f.Open(MakeConfig("smb-1", ConnectorType::Smb, SmbDetail(smb2::test::SambaServer::FreePort())));
    f.Store().SaveMaterialAsync("smb-1", "Movies\\a.mkv", false, "a.mkv", {});
    auto& page = Page();
    f.Initialize(page);
    EXPECT_TRUE(page.IsConnectFailed());
    EXPECT_EQ(page.ConnectFailureText(), FileFailure(FileFailureKind::Unreachable).Text());
    EXPECT_FALSE(page.IsLoading());
    // With no connection the list stays empty, even for the library, which has a saved record in
    // the store.
    EXPECT_EQ(page.Items().Count(), 0);
    page.ClearState();
    EXPECT_FALSE(page.IsConnectFailed());
    EXPECT_FALSE(page.IsLoading());
}

TEST_P(SmbConnectFailureTest, AConnectionErrorStillClearsTheLoadingFlag) {
    f.Open(MakeConfig("smb-1", ConnectorType::Smb, SmbDetail(445, "nas.example")));
    auto& page = Page();
    // With a host name in the IP field, Initialize throws instead of setting the failed state. The
    // loading flag must be cleared on this way out too, or the page would seem to load for ever.
    EXPECT_THROW(f.Initialize(page), std::invalid_argument);
    EXPECT_FALSE(page.IsLoading());
    EXPECT_FALSE(page.IsConnectFailed()) << "an error is not a refused connection";
}

INSTANTIATE_TEST_SUITE_P(Pages, SmbConnectFailureTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Media" : "Recent"; });

// ---- SMB against Samba

class SmbPagesTest : public ::testing::Test {
protected:
    // Runs once for the suite. When Samba cannot run, server stays null and unavailable holds the
    // reason, which SetUp then reports. In S1 the names e10, e2 and e1 tell numeric order from
    // alphabetical, while notes.txt and the folder extras.mkv must stay out of a playlist.
    static void SetUpTestSuite() {
        if (!smb2::test::SambaServer::CanRunSamba(unavailable)) return;
        smb2::test::SambaConfig config;
        config.Shares.push_back({"Movies", "movies", {"read only = no"}});
        server = std::make_unique<smb2::test::SambaServer>(config);
        auto root = server->Folder("movies");
        fs::create_directories(root / "Shows" / "S1");
        for (auto name : {"e10.mkv", "e2.mkv", "e1.mp4", "notes.txt"}) rz::test::WriteFile(root / "Shows" / "S1" / name, "x");
        fs::create_directories(root / "Shows" / "S1" / "extras.mkv");
        for (auto name : {"b.mkv", "a.mkv"}) rz::test::WriteFile(root / name, "x");
        server->Start();
    }
    static void TearDownTestSuite() { server.reset(); }

    void SetUp() override {
        // Checked before the port is read, as there is no server object to ask when Samba cannot
        // run.
        if (!server) RZ_PEER_UNAVAILABLE(unavailable);
        f.Open(MakeConfig("smb-1", ConnectorType::Smb, SmbDetail(server->Port())));
    }

    static std::vector<std::string> Playlist(const MediaSnapshot& snapshot) {
        std::vector<std::string> paths;
        // SMB playlists hold paths as strings. std::get throws if an element is of the variant's
        // other kind, so a wrong type fails the test as well.
        for (const auto& element : snapshot.Playlist) paths.push_back(std::get<std::string>(element));
        return paths;
    }

    // One server for the whole suite: a test that stops it must start it again, or the tests after
    // it find it down.
    static inline std::unique_ptr<smb2::test::SambaServer> server;
    static inline std::string unavailable;  // why Samba cannot run
    MediaFixture f;
};

TEST_F(SmbPagesTest, APageWhoseServerWasDownConnectsWhenItIsOpenedAgain) {
    for (bool media : {true, false}) {
        SCOPED_TRACE(media ? "media" : "recent");
        MediaListPageViewModel& page = media ? static_cast<MediaListPageViewModel&>(f.Get<SmbMediaPageViewModel>())
                                             : f.Get<SmbRecentPageViewModel>();
        f.Store().SaveMaterialAsync("smb-1", "Movies\\a.mkv", false, "a.mkv", {});
        server->Stop();
        f.Initialize(page);
        EXPECT_TRUE(page.IsConnectFailed());
        EXPECT_FALSE(page.ConnectFailureText().isEmpty());
        // The configuration was opened with the port from before the stop, so the restarted server
        // has to come back on the same one for the retry to reach it.
        server->Start();
        // After a failed connection a second Initialize connects again. After a successful one it
        // does nothing, as the test of the second visit shows.
        f.Initialize(page);  // the failed state's retry
        EXPECT_FALSE(page.IsConnectFailed());
        EXPECT_FALSE(page.IsLoading());
    }
}

TEST_F(SmbPagesTest, TheMediaLibraryListsFoldersFirstAndPlaysItsFiles) {
    auto& page = f.Get<SmbMediaPageViewModel>();
    f.Store().SaveMaterialAsync("smb-1", "Movies\\b.mkv", false, "b.mkv", {});
    f.Store().SaveMaterialAsync("smb-1", "Movies\\Shows", true, "Shows", {});
    f.Store().SaveMaterialAsync("smb-1", "Movies\\a.mkv", false, "a.mkv", {});
    f.Store().SaveMaterialAsync("smb-1", "Movies\\Shows\\S1\\e2.mkv", false, "e2.mkv", {});
    f.Initialize(page);
    ASSERT_FALSE(page.IsConnectFailed());
    // Files are ordered by name and not by path: e2.mkv comes after b.mkv although it lies deeper
    // in the tree.
    EXPECT_EQ(PathsOf(page), (std::vector<std::string>{"Movies\\Shows", "Movies\\a.mkv", "Movies\\b.mkv",
                                                       "Movies\\Shows\\S1\\e2.mkv"}));
    auto items = page.Items().ItemsAs<SmbStorageItemViewModel>();
    EXPECT_TRUE(items[0]->IsFolder());
    EXPECT_FALSE(items[1]->IsFolder());

    Await(page.OpenAsync(items[2]));
    ASSERT_EQ(f.Played.size(), 1u);
    EXPECT_EQ(f.Played[0]->Path, "Movies\\b.mkv");
    EXPECT_EQ(f.Played[0]->Name, "b.mkv");
    EXPECT_EQ(f.Played[0]->Type, ConnectorType::Smb);
    // The playlist is the library's own list without its folders, in the order shown, and it
    // includes the entries before the one opened.
    EXPECT_EQ(Playlist(*f.Played[0]),
              (std::vector<std::string>{"Movies\\a.mkv", "Movies\\b.mkv", "Movies\\Shows\\S1\\e2.mkv"}));

    // Opening a folder plays nothing: its path is left for the files page, which becomes the
    // current one. The count of played snapshots therefore stays at 1.
    Await(page.OpenAsync(items[0]));
    EXPECT_EQ(f.Get<SmbFilesPageViewModel>().RedirectPath, "Movies\\Shows");
    EXPECT_EQ(f.CurrentPage(), "SmbFilesPage");
    EXPECT_EQ(f.Played.size(), 1u);
}

TEST_F(SmbPagesTest, RecentlyPlayedFilesPlayWithTheMediaFilesOfTheirFolder) {
    auto& page = f.Get<SmbRecentPageViewModel>();
    auto history = [](const std::string& link, std::int64_t at) {
        data::MediaHistory h;
        h.Id = "smb-1_" + link;
        h.ConfigId = "smb-1";
        h.Link = link;
        h.Name = link;
        h.Position = 10;
        h.Duration = 40;
        h.LastUpdateTime = json::DateTimeOffset::FromUnixSeconds(at);
        return h;
    };
    // Has the same link as a real file but belongs to another configuration, so it must not appear
    // on this page.
    auto elsewhere = history("Movies\\b.mkv", 200);
    elsewhere.Id = "smb-2_Movies\\b.mkv";
    elsewhere.ConfigId = "smb-2";
    f.Store().OverrideHistoryAsync({history("Movies\\a.mkv", 100), history("Movies\\Shows\\S1\\e2.mkv", 300), elsewhere});
    f.Initialize(page);
    EXPECT_EQ(PathsOf(page), (std::vector<std::string>{"Movies\\Shows\\S1\\e2.mkv", "Movies\\a.mkv"}));
    for (auto* item : page.Items().ItemsAs<SmbStorageItemViewModel>()) EXPECT_TRUE(item->IsInRecent());
    // Position 10 of duration 40 gives 25 percent. The value is waited for, since it may come
    // after the item itself is listed.
    EXPECT_TRUE(WaitFor([&] { return page.Items().ItemsAs<SmbStorageItemViewModel>()[0]->Progress() == 25; }));

    Await(page.OpenAsync(page.Items().At(0)));
    ASSERT_EQ(f.Played.size(), 1u);
    EXPECT_EQ(f.Played[0]->Path, "Movies\\Shows\\S1\\e2.mkv");
    // The playlist comes from the folder on the server and not from the history: e1.mp4 and
    // e10.mkv were never played. Numbers in names are compared as numbers, so e2 comes before e10.
    EXPECT_EQ(Playlist(*f.Played[0]), (std::vector<std::string>{"Movies\\Shows\\S1\\e1.mp4", "Movies\\Shows\\S1\\e2.mkv",
                                                                "Movies\\Shows\\S1\\e10.mkv"}));
    Await(page.OpenAsync(page.Items().At(1)));
    ASSERT_EQ(f.Played.size(), 2u);
    EXPECT_EQ(Playlist(*f.Played[1]), (std::vector<std::string>{"Movies\\a.mkv", "Movies\\b.mkv"}))
        << "a file directly in the share lists the share's root";

    // Removing takes the entry from the page and its record from the store, so a later load does
    // not bring it back.
    Await(page.RemoveAsync(page.Items().At(1)));
    EXPECT_EQ(PathsOf(page), std::vector<std::string>{"Movies\\Shows\\S1\\e2.mkv"});
    EXPECT_FALSE(f.Store().GetHistoryAsync("smb-1", "Movies\\a.mkv"));
}

TEST_F(SmbPagesTest, ASecondVisitNeitherReconnectsNorReloadsTheRecentList) {
    auto& page = f.Get<SmbRecentPageViewModel>();
    f.Initialize(page);
    EXPECT_TRUE(page.IsItemsEmpty());
    f.Store().SaveHistoryAsync("smb-1", "Movies\\a.mkv", 1, 2, "a.mkv", "Movies\\a.mkv", {});
    // Created after the first Initialize, so it counts just the changes of the loading flag that
    // the second visit causes.
    QSignalSpy loading(&page, &MediaListPageViewModel::isLoadingChanged);
    f.Initialize(page);
    // Ten short rounds of the event loop give a reload, had one been queued, the chance to run and
    // show itself before the checks.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(page.Items().Count(), 0);
    EXPECT_EQ(loading.count(), 0);
    Await(page.RefreshAsync());
    EXPECT_EQ(page.Items().Count(), 1);
}

// ---- WebDAV media library (no listing needed)

TEST(WebDavMediaPageTest, EntriesAreBuiltFromTheirRecordsAndPlayWithTheLibrarysFiles) {
    MediaFixture f;
    f.Open(MakeConfig("dav-1", ConnectorType::WebDav, WebDavDetail("http://127.0.0.1", 8080, "/dav")));
    const std::string root = "http://127.0.0.1:8080/dav";
    f.Store().SaveMaterialAsync("dav-1", root + "/Films/b%20c.mkv", false, "b c.mkv", {});
    f.Store().SaveMaterialAsync("dav-1", root + "/Films/", true, "Films", {});
    f.Store().SaveMaterialAsync("dav-1", root + "/Show.2020", true, "Show.2020", {});  // a dot makes it a file
    auto& page = f.Get<WebDavMediaPageViewModel>();
    f.Initialize(page);
    auto items = page.Items().ItemsAs<WebDavStorageItemViewModel>();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->Data().FullPath, root + "/Films/");
    EXPECT_TRUE(items[0]->IsFolder());
    // Path is what follows the configured root and keeps its final slash; FullPath is the whole
    // URL as it was saved.
    EXPECT_EQ(items[0]->Data().Path, "/Films/");
    EXPECT_EQ(items[1]->Data().FullPath, root + "/Films/b%20c.mkv");
    EXPECT_EQ(items[1]->Name(), "b c.mkv");
    EXPECT_EQ(items[2]->Data().FullPath, root + "/Show.2020");
    EXPECT_FALSE(items[2]->IsFolder());

    Await(page.OpenAsync(items[1]));
    ASSERT_EQ(f.Played.size(), 1u);
    EXPECT_EQ(f.Played[0]->Path, root + "/Films/b%20c.mkv");
    EXPECT_EQ(f.Played[0]->Type, ConnectorType::WebDav);
    // Films is left out as a folder. Show.2020 is in, although it was saved as a folder, because
    // the list treats it as a file. The elements are whole WebDAV items here, not strings as for
    // SMB.
    ASSERT_EQ(f.Played[0]->Playlist.size(), 2u);
    EXPECT_EQ(std::get<webdav::WebDavStorageItem>(f.Played[0]->Playlist[0]).FullPath, root + "/Films/b%20c.mkv");
    EXPECT_EQ(std::get<webdav::WebDavStorageItem>(f.Played[0]->Playlist[1]).FullPath, root + "/Show.2020");

    Await(page.OpenAsync(items[0]));
    EXPECT_EQ(f.Get<WebDavFilesPageViewModel>().RedirectPath, root + "/Films/");
    EXPECT_EQ(f.CurrentPage(), "WebDavFilesPage");
}

// ---- ClearState of the six pages

struct ClearCase {
    const char* Name;
    // A function and not a reference, because the page belongs to a fixture that does not exist
    // yet when the table is built.
    std::function<MediaListPageViewModel&(MediaFixture&)> Page;
    bool EmptyAfterClear;
};

class MediaClearStateTest : public ::testing::TestWithParam<ClearCase> {};

TEST_P(MediaClearStateTest, ForgetsTheConfigurationAndTheList) {
    MediaFixture f;
    auto& page = GetParam().Page(f);
    // The page was never initialized here, so ClearState also has to cope with a page that has no
    // configuration and no items.
    page.ClearState();
    EXPECT_EQ(page.IsItemsEmpty(), GetParam().EmptyAfterClear);
    EXPECT_EQ(page.Items().Count(), 0);
    EXPECT_FALSE(page.SourceConfig());
    EXPECT_FALSE(page.IsLoading());
}

// The count is zero for all six pages, but the empty flag differs: the two local pages and the SMB
// library report false, the other three true. The lambdas need their explicit return type, since a
// deduced one would return the page by value.
INSTANTIATE_TEST_SUITE_P(
    Pages, MediaClearStateTest,
    ::testing::Values(
        ClearCase{"LocalMedia", [](MediaFixture& f) -> MediaListPageViewModel& { return f.Get<LocalMediaPageViewModel>(); }, false},
        ClearCase{"SmbMedia", [](MediaFixture& f) -> MediaListPageViewModel& { return f.Get<SmbMediaPageViewModel>(); }, false},
        ClearCase{"WebDavMedia", [](MediaFixture& f) -> MediaListPageViewModel& { return f.Get<WebDavMediaPageViewModel>(); }, true},
        ClearCase{"LocalRecent", [](MediaFixture& f) -> MediaListPageViewModel& { return f.Get<LocalRecentPageViewModel>(); }, false},
        ClearCase{"SmbRecent", [](MediaFixture& f) -> MediaListPageViewModel& { return f.Get<SmbRecentPageViewModel>(); }, true},
        ClearCase{"WebDavRecent", [](MediaFixture& f) -> MediaListPageViewModel& { return f.Get<WebDavRecentPageViewModel>(); }, true}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace rz::app::mediatest
