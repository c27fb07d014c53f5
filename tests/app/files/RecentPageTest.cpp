/*
 * Seeds a media history store, initializes a recent-files page on top of it, and checks which
 * records become rows, in what order, and what opening or removing a row does. The local tests
 * share a fixture that builds a small file tree and opens a config for it; a test then overrides
 * the history before calling Initialize, because the rows come from the stored records. The WebDAV
 * test takes the same route against a running Apache server, with URLs obtained from the service
 * itself. In both cases a started playback is read back from Played, whose snapshots carry the
 * opened path and the playlist built from its folder.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <variant>
#include <filesystem>

#include "ApacheDavServer.h"
#include "MediaTestSupport.h"
#include "app/files/RecentPageViewModel.h"
#include "fileshare/webdav/WebDavService.h"

namespace rz::app::mediatest {
namespace {

namespace fs = std::filesystem;

// Position and duration are fixed, so records differ by config, link, name and time. The time is
// in Unix seconds, and the small values used below matter only relative to one another.
data::MediaHistory History(const std::string& configId, const std::string& link, const std::string& name,
                           std::int64_t at) {
    data::MediaHistory h;
    h.Id = configId + "_" + link;
    h.ConfigId = configId;
    h.Link = link;
    h.Name = name;
    // 30 of 60 gives the progress of 50 that the listing test waits for.
    h.Position = 30;
    h.Duration = 60;
    h.LastUpdateTime = json::DateTimeOffset::FromUnixSeconds(at);
    return h;
}

class RecentLocalPageTest : public ::testing::Test {
protected:
    // Runs before each local test body. The config id "local-1" has to match the one in the seeded
    // records, since records of another config are not listed.
    RecentLocalPageTest() : page(f.Get<LocalRecentPageViewModel>()) {
        fs::create_directories(tree.Path() / "S1");
        // The names are picked for the playlist test: plain text order would put e10 before e2,
        // and cover.jpg is no media file, so it must stay out of a playlist.
        for (auto name : {"e10.mkv", "e2.mkv", "e1.avi", "cover.jpg"}) rz::test::WriteFile(tree.Path() / "S1" / name, "x");
        rz::test::WriteFile(tree.Path() / "movie.mkv", "x");
        f.Open(MakeConfig("local-1", ConnectorType::Local, LocalDetail(tree.Path())));
    }
    // Gives the full path under the temporary tree, the form used both for history links and for
    // the paths expected from rows.
    std::string P(const std::string& name) const { return (tree.Path() / name).string(); }
    // Reads the rows afresh on each call, so it can be polled while a refresh is still running.
    std::vector<std::string> Paths() {
        std::vector<std::string> paths;
        for (auto* item : page.Items().ItemsAs<LocalStorageItemViewModel>()) paths.push_back(item->Path());
        return paths;
    }
    LocalStorageItemViewModel* Item(int i) { return page.Items().ItemsAs<LocalStorageItemViewModel>().at(i); }

    // The order of these members matters: page is bound from f, so f has to be constructed first,
    // and destruction runs in reverse, so the tree is still there while f goes away.
    rz::test::TempDir tree;
    MediaFixture f;
    LocalRecentPageViewModel& page;
};

TEST_F(RecentLocalPageTest, AnEmptyHistoryShowsTheEmptyState) {
    f.Initialize(page);
    EXPECT_EQ(page.Items().Count(), 0);
    EXPECT_TRUE(page.IsItemsEmpty());
    EXPECT_FALSE(page.IsLoading());
}

// Five records go in and three rows come out. "gone" (400) has no file on disk, and e1 (500)
// exists but belongs to local-2, which leaves movie (300), e10 (200) and e2 (100) in that order.
TEST_F(RecentLocalPageTest, ListsExistingFilesNewestFirstAndMovesAReplayedOneToTheTop) {
    f.Store().OverrideHistoryAsync({History("local-1", P("S1/e2.mkv"), "e2", 100),
                                    History("local-1", P("gone.mkv"), "gone", 400),
                                    History("local-1", P("movie.mkv"), "movie", 300),
                                    History("local-1", P("S1/e10.mkv"), "e10", 200),
                                    History("local-2", P("S1/e1.avi"), "e1", 500)});
    f.Initialize(page);
    EXPECT_EQ(Paths(), (std::vector<std::string>{P("movie.mkv"), P("S1/e10.mkv"), P("S1/e2.mkv")}));
    EXPECT_TRUE(f.Store().GetHistoryAsync("local-1", P("gone.mkv"))) << "a deleted file keeps its record";
    for (auto* item : page.Items().ItemsAs<LocalStorageItemViewModel>()) EXPECT_TRUE(item->IsInRecent());
    // Waited for rather than checked at once, so the progress may arrive after the rows do.
    EXPECT_TRUE(WaitFor([&] { return Item(0)->Progress() == 50; }));

    // A QPointer turns null when its object is destroyed, so the identity checks below fail if a
    // row was recreated, even when the new object lands on the old address.
    QPointer<LocalStorageItemViewModel> movie = Item(0), e10 = Item(1), e2 = Item(2);
    // The expected order needs this save to be dated later than the 300 of movie, which puts e2 on
    // top.
    f.Store().SaveHistoryAsync("local-1", P("S1/e2.mkv"), 40, 60, "e2", P("S1/e2.mkv"), {});  // played again
    // Attached after the first load, so it counts just the changes caused by the second visit.
    QSignalSpy loading(&page, &MediaListPageViewModel::isLoadingChanged);
    f.Initialize(page);  // every visit refreshes, silently
    // The second Initialize may return before its refresh is done, so the test waits for the new
    // front row before comparing the whole list.
    ASSERT_TRUE(WaitFor([&] { return Paths().front() == P("S1/e2.mkv"); })) << testing::PrintToString(Paths());
    EXPECT_EQ(Paths(), (std::vector<std::string>{P("S1/e2.mkv"), P("movie.mkv"), P("S1/e10.mkv")}));
    // The rows are moved, not rebuilt: the same three objects appear in the new order.
    EXPECT_EQ(Item(0), e2.data());
    EXPECT_EQ(Item(1), movie.data());
    EXPECT_EQ(Item(2), e10.data());
    EXPECT_EQ(loading.count(), 0);

    Await(page.RefreshAsync());
    EXPECT_EQ(page.Items().Count(), 3) << "refreshing again adds nothing";
}

// A Unix socket is a directory entry that exists but cannot be opened as a file, and this holds
// for root too, unlike a file with its read permission removed.
TEST_F(RecentLocalPageTest, AFileThatCannotBeOpenedIsSkippedWithoutAGap) {
    const std::string socketPath = P("S1/locked.mkv");
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit in sun_path, as snprintf cuts off longer text and the entry would then not
    // carry the name in the history link.
    std::snprintf(address.sun_path, sizeof(address.sun_path), "%s", socketPath.c_str());
    // Binding creates the entry on disk. Closing the descriptor does not remove it, so it is still
    // there when the page loads.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd);
    // The locked entry is the newest, so a placeholder left for it would show up as the first row.
    f.Store().OverrideHistoryAsync({History("local-1", socketPath, "locked", 300),
                                    History("local-1", P("movie.mkv"), "movie", 200),
                                    History("local-1", P("S1/e2.mkv"), "e2", 100)});
    f.Initialize(page);
    EXPECT_EQ(Paths(), (std::vector<std::string>{P("movie.mkv"), P("S1/e2.mkv")}));
}

// The history holds e2 alone, yet the playlist has e1, e2 and e10: it is built from the folder S1,
// not from the recent rows. movie.mkv lies one level up and stays out.
TEST_F(RecentLocalPageTest, OpeningPlaysWithTheMediaFilesOfTheFolderInNaturalOrder) {
    f.Store().OverrideHistoryAsync({History("local-1", P("S1/e2.mkv"), "e2", 100)});
    f.Initialize(page);
    Await(Item(0)->ActivateAsync());
    ASSERT_EQ(f.Played.size(), 1u);
    const auto& snapshot = *f.Played[0];
    EXPECT_EQ(snapshot.Path, P("S1/e2.mkv"));
    EXPECT_EQ(snapshot.Name, "e2");
    EXPECT_EQ(snapshot.Type, ConnectorType::Local);
    EXPECT_EQ(snapshot.Config.Id, "local-1");
    std::vector<std::string> playlist;
    // Local playlist elements are held as filesystem paths; std::get throws if an element has
    // another type, which fails the test.
    for (const auto& element : snapshot.Playlist) playlist.push_back(std::get<fs::path>(element).string());
    EXPECT_EQ(playlist, (std::vector<std::string>{P("S1/e1.avi"), P("S1/e2.mkv"), P("S1/e10.mkv")}));
}

// Unlike a missing file, which merely hides its row, an explicit delete takes away the row and the
// stored record.
TEST_F(RecentLocalPageTest, RemovingDeletesTheHistoryRecord) {
    f.Store().OverrideHistoryAsync({History("local-1", P("movie.mkv"), "movie", 100)});
    f.Initialize(page);
    Await(Item(0)->DeleteAsync());
    EXPECT_EQ(page.Items().Count(), 0);
    EXPECT_TRUE(page.IsItemsEmpty());
    EXPECT_FALSE(f.Store().GetHistoryAsync("local-1", P("movie.mkv")));
}

// ---- WebDAV against Apache mod_dav

TEST(RecentWebDavPageTest, AFolderNamedWithPercentHashAndQuestionMarkListsItsOwnFiles) {
    // "%41" in the name must not turn into "A" on the way to the server.
    const std::string folder = "50%41 #1 ?x";
    rz::test::ApacheDavServer server([&](const fs::path& root) {
        fs::create_directories(root / "dav" / folder);
        // Decoding "50%41" once too often gives "50A", so this sibling folder would then be listed
        // and its decoy would show up. An unescaped # or ? would instead cut the URL short.
        fs::create_directories(root / "dav" / "50A #1 ?x");
        for (auto name : {"b 10.mkv", "b 2.mkv", "a.txt"}) rz::test::WriteFile(root / "dav" / folder / name, "x");
        rz::test::WriteFile(root / "dav" / "50A #1 ?x" / "decoy.mkv", "x");
        rz::test::WriteFile(root / "dav" / "top.mkv", "x");
    });
    MediaFixture f;
    WebDavConfig detail;
    detail.Id = "dav";
    detail.Name = "dav";
    detail.Host = server.Origin();
    detail.Port = server.Port();
    detail.Path = "/dav";
    detail.UserName = rz::test::ApacheDavServer::UserName;
    detail.Password = rz::test::ApacheDavServer::Password;
    f.Open(MakeConfig("dav-1", ConnectorType::WebDav, json::Write(detail, json::AppContract)));

    // The file's URL as the files page lists it.
    auto& service = f.Get<webdav::WebDavService>();
    // Uses the same origin, base path and port as the config above, so that the URLs found here
    // are valid links for the page.
    webdav::WebDavServerConfig serverConfig{server.Origin(), "/dav", server.Port(), "user", "pw"};
    service.Initialize(serverConfig);
    std::string folderPath;
    for (const auto& item : service.GetItemsAsync("/"))
        if (item.IsFolder && item.Name == folder) folderPath = item.Path;
    // The folder is looked up by its readable name and then requested by the path the listing
    // gave, so the test does no URL encoding of its own. An empty string means that no match was
    // found.
    ASSERT_FALSE(folderPath.empty());
    std::string fileUrl;
    for (const auto& item : service.GetItemsAsync(folderPath))
        if (item.Name == "b 2.mkv") fileUrl = item.FullPath;
    ASSERT_FALSE(fileUrl.empty());
    const std::string topUrl = service.GetWebDavServer("top.mkv");

    // The times put "b 2.mkv" in row 0 and "top.mkv" in row 1, which the indexes below rely on.
    f.Store().OverrideHistoryAsync({History("dav-1", fileUrl, "b 2.mkv", 200), History("dav-1", topUrl, "top.mkv", 100)});
    auto& page = f.Get<WebDavRecentPageViewModel>();
    f.Initialize(page);
    auto items = page.Items().ItemsAs<WebDavStorageItemViewModel>();
    ASSERT_EQ(items.size(), 2u);
    // The link has to come back character for character; encoding it again would change the
    // escaped folder name.
    EXPECT_EQ(items[0]->Data().FullPath, fileUrl);
    EXPECT_EQ(items[0]->Name(), "b 2.mkv");
    EXPECT_TRUE(items[0]->IsInRecent());

    Await(page.OpenAsync(items[0]));
    ASSERT_EQ(f.Played.size(), 1u);
    EXPECT_EQ(f.Played[0]->Path, fileUrl);
    EXPECT_EQ(f.Played[0]->Name, "b 2.mkv");
    std::vector<std::string> names;
    for (const auto& element : f.Played[0]->Playlist) {
        const auto& item = std::get<webdav::WebDavStorageItem>(element);
        names.push_back(item.Name);
        // rfind with start position 0 can match just at the beginning, so this is a prefix test:
        // the entry must lie in the folder of fileUrl, in the same encoded spelling.
        EXPECT_EQ(item.FullPath.rfind(fileUrl.substr(0, fileUrl.rfind('/') + 1), 0), 0u) << item.FullPath;
    }
    // Natural order puts 2 before 10, and a.txt is left out.
    EXPECT_EQ(names, (std::vector<std::string>{"b 2.mkv", "b 10.mkv"}));

    Await(page.OpenAsync(items[1]));
    ASSERT_EQ(f.Played.size(), 2u);
    // The base folder also contains two subfolders, so a size of one shows that folders do not
    // enter the playlist.
    ASSERT_EQ(f.Played[1]->Playlist.size(), 1u) << "a file directly under the base address lists the base folder";
    EXPECT_EQ(std::get<webdav::WebDavStorageItem>(f.Played[1]->Playlist[0]).Name, "top.mkv");

    Await(page.RemoveAsync(items[1]));
    EXPECT_EQ(page.Items().Count(), 1);
    EXPECT_FALSE(f.Store().GetHistoryAsync("dav-1", topUrl));
}

}  // namespace
}  // namespace rz::app::mediatest
