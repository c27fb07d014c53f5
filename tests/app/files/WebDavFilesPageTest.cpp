/*
 * Runs the WebDAV files page against an Apache server that the whole suite shares, with a fresh
 * page and fixture for each test. A test chooses its server, path and login through the
 * configuration, then opens the page with InitializeAsync and reads back names, segments, failures
 * and tips. Folder paths on the page are full, percent-encoded URLs, while the names shown are
 * plain text. Since the served tree is shared, a test that adds something directly under the media
 * folder has to take it away again, or the tests that count its nine entries fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ApacheDavServer.h"
#include "FilesTestSupport.h"
#include "app/files/FileFailure.h"
#include "app/files/FilesPageViewModel.h"

namespace rz::app::test {
namespace {

namespace fs = std::filesystem;
using rz::test::ApacheDavServer;

// The text is joined without JSON escaping, so the path must not contain quotes or backslashes.
// The login is the one the server accepts; a test for a refused login writes its own text.
std::string DavDetail(int port, const std::string& path) {
    return "{\"Id\":\"dav\",\"Name\":\"dav\",\"Host\":\"http://127.0.0.1\",\"Path\":\"" + path +
           "\",\"Port\":" + std::to_string(port) + ",\"UserName\":\"user\",\"Password\":\"pw\"}";
}

// A page without a list gives an empty result too, so callers that care about a failure check
// IsLoadFailed separately.
std::vector<std::string> Names(const WebDavFilesPageViewModel& page) {
    std::vector<std::string> names;
    if (page.Items())
        for (auto* item : *page.Items()) names.push_back(item->Name());
    return names;
}

// Needs a loaded list, because Items() is dereferenced without a check. An unknown name gives
// null.
WebDavStorageItemViewModel* Find(const WebDavFilesPageViewModel& page, const std::string& name) {
    for (auto* item : *page.Items())
        if (item->Name() == name) return item;
    return nullptr;
}

class WebDavFilesPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The callback fills the server's root folder. "My Films" is there for its blank, which
        // has to be encoded in URLs and stay plain in names.
        server = new ApacheDavServer([](const fs::path& root) {
            MakeTree(root / "media");
            fs::create_directories(root / "media" / "My Films");
            fs::copy_file(FixtureVideo(), root / "media" / "My Films" / "a.mp4");
        });
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        fixture.SetConfig(FilesFixture::MakeConfig("dav-1", ConnectorType::WebDav, DavDetail(server->Port(), "/media")));
        page = fixture.Get<WebDavFilesPageViewModel>();
        // Stands in for the player: each snapshot is kept in played and the task ends at once. The
        // co_return is what makes the lambda a coroutine, as the callback's type demands.
        page->SetOpenPlayer([this](MediaSnapshotPtr snapshot) -> QCoro::Task<> {
            played.push_back(snapshot);
            co_return;
        });
    }

    static ApacheDavServer* server;
    FilesFixture fixture;
    std::shared_ptr<WebDavFilesPageViewModel> page;
    std::vector<MediaSnapshotPtr> played;
};
ApacheDavServer* WebDavFilesPageTest::server = nullptr;

TEST_F(WebDavFilesPageTest, ListsTheBaseFolderAndWalksInAndOut) {
    Await(page->InitializeAsync());
    std::string root = server->Origin() + "/media";
    EXPECT_EQ(page->RootUrl(), root);
    ASSERT_EQ(page->Segments().size(), 1u);
    EXPECT_EQ(page->Segments()[0]->Name(), "Root");
    // Apache lists dot files too; only folders and media files show.
    EXPECT_EQ(Names(*page), (std::vector<std::string>{".hidden", "Extras", "My Films", "Season 1", "电影",
                                                      ".secret.mp4", "Episode 2.mkv", "Episode 10.mkv", "Movie.MKV"}));

    Await(page->OpenAsync(Find(*page, "My Films")));
    ASSERT_EQ(page->Segments().size(), 2u);
    EXPECT_EQ(page->Segments()[1]->Name(), "My Films");
    // The segment carries the encoded URL that LoadPathAsync takes back, while its name is decoded
    // for display.
    EXPECT_EQ(page->Segments()[1]->Data(), root + "/My%20Films");
    EXPECT_EQ(Names(*page), std::vector<std::string>{"a.mp4"});

    // Walking out goes through the first segment's own data, as a click in the path bar would, and
    // must cut the bar back to one segment.
    Await(page->LoadPathAsync(page->Segments()[0]->Data()));
    EXPECT_EQ(page->Segments().size(), 1u);
    // Five folders and four media files.
    EXPECT_EQ(Names(*page).size(), 9u);
    EXPECT_FALSE(page->IsLoading());
}

TEST_F(WebDavFilesPageTest, RedirectTwoLevelsDownBuildsEverySegment) {
    // Does nothing if the folder is already there. It lies below Extras, so the count of entries
    // in the media folder stays the same.
    fs::create_directories(server->Root() / "media" / "Extras" / "Deep");
    std::string root = server->Origin() + "/media";
    // The slash at the end is deliberate: the last segment's data must come out without it. The
    // three segments are the root, Extras and Deep.
    page->RedirectPath = root + "/Extras/Deep/";
    Await(page->InitializeAsync());
    ASSERT_EQ(page->Segments().size(), 3u);
    EXPECT_EQ(page->Segments()[2]->Data(), root + "/Extras/Deep");
    EXPECT_TRUE(page->IsItemsEmpty());
    // The redirect is used up by the opening, so it cannot send a later opening to the same place.
    EXPECT_TRUE(page->RedirectPath.empty());
}

TEST_F(WebDavFilesPageTest, PlayingAFileSendsTheFolderFilesAsStorageItems) {
    Await(page->InitializeAsync());
    Await(page->OpenAsync(Find(*page, "Episode 10.mkv")));
    ASSERT_EQ(played.size(), 1u);
    std::string root = server->Origin() + "/media";
    EXPECT_EQ(played[0]->Path, root + "/Episode%2010.mkv");
    EXPECT_EQ(played[0]->Type, ConnectorType::WebDav);
    std::vector<std::string> playlist;
    // std::get throws for an element of another type, so this also checks that every entry is a
    // WebDAV item.
    for (const auto& element : played[0]->Playlist)
        playlist.push_back(std::get<webdav::WebDavStorageItem>(element).Name);
    // The playlist is the folder's media files in the order shown, without the subfolders, and it
    // starts at the first file although the third was opened.
    EXPECT_EQ(playlist, (std::vector<std::string>{".secret.mp4", "Episode 2.mkv", "Episode 10.mkv", "Movie.MKV"}));
}

TEST_F(WebDavFilesPageTest, AFailedListingShowsOneErrorTipAndTheReasonNotAnEmptyFolder) {
    // A list is shown first, so the failure below has to replace it and not merely appear on a
    // blank page.
    Await(page->InitializeAsync());
    // Only the port changes: nothing is expected to listen on port 1, so the connection is
    // refused.
    fixture.SetConfig(FilesFixture::MakeConfig("dav-2", ConnectorType::WebDav, DavDetail(1, "/media")));
    page->ClearState();
    Await(page->InitializeAsync());
    EXPECT_FALSE(page->IsLoading());
    EXPECT_FALSE(page->IsItemsEmpty());
    ASSERT_TRUE(page->IsLoadFailed());
    EXPECT_EQ(page->Failure()->Kind, FileFailureKind::Unreachable);
    EXPECT_EQ(page->FailureText(), FileFailure(FileFailureKind::Unreachable).Text());
    ASSERT_EQ(fixture.Window().Tips.size(), 1u);
    EXPECT_EQ(fixture.Window().Tips[0].second, kit::InfoType::Error);
    EXPECT_EQ(fixture.Window().Tips[0].first, page->FailureText());
}

TEST_F(WebDavFilesPageTest, ARefusedPasswordAndAMissingFolderSayWhy) {
    // Same server and path, wrong password. The server can be reached, so the page must tell a
    // refused login from an unreachable host.
    fixture.SetConfig(FilesFixture::MakeConfig(
        "dav-3", ConnectorType::WebDav,
        "{\"Id\":\"dav\",\"Name\":\"dav\",\"Host\":\"http://127.0.0.1\",\"Path\":\"/media\",\"Port\":" +
            std::to_string(server->Port()) + ",\"UserName\":\"user\",\"Password\":\"wrong\"}"));
    Await(page->InitializeAsync());
    ASSERT_TRUE(page->IsLoadFailed());
    EXPECT_EQ(page->Failure()->Kind, FileFailureKind::LoginRefused);
    EXPECT_FALSE(page->IsItemsEmpty());

    // The page is opened again under another configuration without ClearState; the earlier refusal
    // must not stick.
    fixture.SetConfig(FilesFixture::MakeConfig("dav-1", ConnectorType::WebDav, DavDetail(server->Port(), "/media")));
    Await(page->InitializeAsync());
    ASSERT_FALSE(page->IsLoadFailed());
    std::string gone = page->RootUrl() + "/Later";
    Await(page->LoadPathAsync(gone));
    ASSERT_TRUE(page->IsLoadFailed());
    EXPECT_EQ(page->Failure()->Kind, FileFailureKind::FolderNotFound);
    // The path bar stays on the missing folder, which is how the refresh below knows what to try
    // again.
    EXPECT_EQ(page->Segments().back()->Data(), gone);

    // The folder appears; the retry lists it.
    fs::create_directories(server->Root() / "media" / "Later");
    fs::copy_file(FixtureVideo(), server->Root() / "media" / "Later" / "b.mp4");
    Await(page->RefreshAsync());
    EXPECT_FALSE(page->IsLoadFailed());
    EXPECT_TRUE(page->FailureText().isEmpty());
    EXPECT_EQ(Names(*page), std::vector<std::string>{"b.mp4"});
    // Takes the folder out of the shared tree again, so that the media folder is back at nine
    // entries.
    fs::remove_all(server->Root() / "media" / "Later");
}

// An empty host gives no address to connect to. The page has to turn that into a failure it can
// show; an exception out of the task would make Await throw and fail the test.
TEST_F(WebDavFilesPageTest, AnUnusableAddressShowsTheReasonInsteadOfFailingTheCommand) {
    fixture.SetConfig(FilesFixture::MakeConfig("dav-4", ConnectorType::WebDav,
                                               "{\"Id\":\"d\",\"Name\":\"d\",\"Host\":\"\",\"Path\":\"/\"}"));
    Await(page->InitializeAsync());
    ASSERT_TRUE(page->IsLoadFailed());
    EXPECT_EQ(page->Failure()->Kind, FileFailureKind::InvalidAddress);
    EXPECT_FALSE(page->IsLoading());
    Await(page->RefreshAsync());
    EXPECT_TRUE(page->IsLoadFailed());

    // A usable configuration afterwards lists as usual.
    fixture.SetConfig(FilesFixture::MakeConfig("dav-1", ConnectorType::WebDav, DavDetail(server->Port(), "/media")));
    Await(page->InitializeAsync());
    EXPECT_FALSE(page->IsLoadFailed());
    EXPECT_EQ(Names(*page).size(), 9u);
}

TEST_F(WebDavFilesPageTest, RefreshWithoutABindingFailsAndChangesNothing) {
    page->ClearState();
    // Unlike an unusable address, a refresh on a page that was never opened is a caller's mistake:
    // it throws, Await passes the exception on, and the page's state stays as it was.
    EXPECT_THROW(Await(page->RefreshAsync()), std::logic_error);
    EXPECT_TRUE(page->Segments().empty());
    EXPECT_FALSE(page->IsLoading());
}

}  // namespace
}  // namespace rz::app::test
