/*
 * Drives the SMB files page against a running Samba server and checks its rows, path bar, failure
 * state and window tips. The server is started once for the suite, while each test gets its own
 * fixture and page, so changes to the served tree have to be undone by the test that makes them. A
 * test usually calls InitializeAsync to connect and then moves with OpenAsync, LoadPathAsync or
 * RefreshAsync. Paths start with the share name and use backslashes, and the empty path stands for
 * the list of shares. Several tests also reach for the client behind the page, to end its session
 * or to check whose session it holds.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "FilesTestSupport.h"
#include "SambaServer.h"
#include "app/files/FileFailure.h"
#include "app/files/FilesPageViewModel.h"
#include "app/files/SmbToolkit.h"
#include "fileshare/smb2/SMB2Client.h"
#include "support/PeerTests.h"

namespace rz::app::test {
namespace {

namespace fs = std::filesystem;
using smb2::test::SambaConfig;
using smb2::test::SambaServer;

// The JSON is put together without escaping, so user and password must not contain quotes or
// backslashes. The port of the test server travels as ProxyPort.
std::string SmbDetail(std::uint16_t port, const std::string& user, const std::string& password) {
    return "{\"Name\":\"nas\",\"IP\":\"127.0.0.1\",\"ProxyPort\":" + std::to_string(port) + ",\"UserName\":\"" + user +
           "\",\"Password\":\"" + password + "\"}";
}

// Gives an empty list both when nothing is loaded and when the folder is empty; tests that need to
// tell these apart ask IsItemsEmpty and IsLoadFailed.
std::vector<std::string> Paths(const SmbFilesPageViewModel& page) {
    std::vector<std::string> paths;
    if (page.Items())
        for (auto* item : *page.Items()) paths.push_back(item->Path());
    return paths;
}

// Returns the path behind each part of the path bar. For the folder "Movies\\电影" that is "",
// "Movies" and "Movies\\电影", so the data is cumulative.
std::vector<std::string> SegmentData(const SmbFilesPageViewModel& page) {
    std::vector<std::string> data;
    for (auto* segment : page.Segments()) data.push_back(segment->Data());
    return data;
}

// Matches the bare name, not the path with its share. The list must be loaded, as Items is
// dereferenced without a check, and a name that is absent gives null.
SmbStorageItemViewModel* Find(const SmbFilesPageViewModel& page, const std::string& name) {
    for (auto* item : *page.Items())
        if (item->Name() == name) return item;
    return nullptr;
}

// One Samba server for the suite, serving the test tree as "Movies" and an empty share "Backup".
class SmbFilesPageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::string reason;
        // Returning here leaves server null. SetUp repeats the same check before it touches the
        // pointer.
        if (!SambaServer::CanRunSamba(reason)) return;
        SambaConfig config;
        // The first string is the share name that clients see; the second is the key by which
        // Folder finds the directory on disk.
        config.Shares.push_back({"Movies", "movies", {}});
        config.Shares.push_back({"Backup", "backup", {}});
        server = new SambaServer(config);
        MakeTree(server->Folder("movies"));
        server->Start();
    }
    static void TearDownTestSuite() {
        // Deleting null does nothing, so this also holds when Samba could not run.
        delete server;
        server = nullptr;
    }

    void SetUp() override {
        std::string reason;
        // Has to end the set-up here, because server is null in this case and the next line
        // dereferences it.
        if (!SambaServer::CanRunSamba(reason)) RZ_PEER_UNAVAILABLE(reason);
        const auto& config = server->Config();
        // Binds the fixture to the shared server. Tests that need other settings replace this
        // config before they initialize the page.
        fixture.SetConfig(FilesFixture::MakeConfig("smb-1", ConnectorType::Smb,
                                                   SmbDetail(server->Port(), config.User, config.Password)));
        page = fixture.Get<SmbFilesPageViewModel>();
        // Stands in for the player: the snapshot is recorded and the coroutine finishes at once,
        // so awaiting an open is enough to find it in played.
        page->SetOpenPlayer([this](MediaSnapshotPtr snapshot) -> QCoro::Task<> {
            played.push_back(snapshot);
            co_return;
        });
    }

    // Shared by the whole suite, including the files it serves.
    static SambaServer* server;
    FilesFixture fixture;
    // Declared after the fixture it comes from, so this reference is released first.
    std::shared_ptr<SmbFilesPageViewModel> page;
    std::vector<MediaSnapshotPtr> played;
};
SambaServer* SmbFilesPageTest::server = nullptr;

TEST_F(SmbFilesPageTest, RootListsTheVisibleSharesAndFoldersOpenWithThePathBar) {
    Await(page->InitializeAsync());
    ASSERT_FALSE(page->IsConnectFailed());
    EXPECT_FALSE(page->IsLoading());
    auto shares = Paths(*page);
    // Looks for single names instead of comparing the full list, so other shares reported by the
    // server do no harm. The administrative share IPC$ must be filtered out.
    EXPECT_NE(std::find(shares.begin(), shares.end(), "Movies"), shares.end());
    EXPECT_EQ(std::find(shares.begin(), shares.end(), "IPC$"), shares.end());
    EXPECT_EQ(SegmentData(*page), std::vector<std::string>{""});
    EXPECT_EQ(page->Segments()[0]->Name(), "Root");

    // Folders are listed before files, and names sort naturally within each group, so Episode 2
    // precedes Episode 10.
    Await(page->OpenAsync(Find(*page, "Movies")));
    // Samba marks dot files hidden; hidden entries are listed like any other.
    EXPECT_EQ(Paths(*page), (std::vector<std::string>{"Movies\\.hidden", "Movies\\Extras", "Movies\\Season 1",
                                                      "Movies\\电影", "Movies\\.secret.mp4", "Movies\\Episode 2.mkv",
                                                      "Movies\\Episode 10.mkv", "Movies\\Movie.MKV"}));
    Await(page->OpenAsync(Find(*page, "电影")));
    EXPECT_EQ(SegmentData(*page), (std::vector<std::string>{"", "Movies", "Movies\\电影"}));
    EXPECT_EQ(Paths(*page), std::vector<std::string>{"Movies\\电影\\第一集.mkv"});

    // The share segment lists the share's root again, on the same tree connection.
    Await(page->LoadPathAsync("movies"));
    // The path was asked for in lower case, but the path bar and CurrentShare keep the spelling
    // "Movies".
    EXPECT_EQ(SegmentData(*page), (std::vector<std::string>{"", "Movies"}));
    EXPECT_EQ(page->CurrentShare(), "Movies");
    // Four folders and four files, the same eight entries as on the first visit.
    EXPECT_EQ(page->Items()->size(), 8u);

    // Going back to the list of shares also leaves the current share.
    Await(page->LoadPathAsync(""));
    EXPECT_EQ(SegmentData(*page), std::vector<std::string>{""});
    EXPECT_TRUE(page->CurrentShare().empty());
}

TEST_F(SmbFilesPageTest, PlayingAFileSendsTheSmbPathsOfTheFolderFiles) {
    // InitializeAsync goes straight to this path instead of the root and clears it, so the
    // redirect is used once.
    page->RedirectPath = "Movies";
    Await(page->InitializeAsync());
    EXPECT_TRUE(page->RedirectPath.empty());
    Await(page->OpenAsync(Find(*page, "Episode 2.mkv")));
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0]->Path, "Movies\\Episode 2.mkv");
    EXPECT_EQ(played[0]->Name, "Episode 2.mkv");
    EXPECT_EQ(played[0]->Type, ConnectorType::Smb);
    std::vector<std::string> playlist;
    // For SMB the playlist elements are plain path strings; std::get throws on another type.
    for (const auto& element : played[0]->Playlist) playlist.push_back(std::get<std::string>(element));
    // The four folders of the listing are gone and the files keep their listing order. The
    // playlist holds the whole folder, so it begins before the opened episode, and the upper-case
    // MKV extension counts as well.
    EXPECT_EQ(playlist, (std::vector<std::string>{"Movies\\.secret.mp4", "Movies\\Episode 2.mkv",
                                                  "Movies\\Episode 10.mkv", "Movies\\Movie.MKV"}));
}

// An empty folder is a successful result: it has its own state and raises no failure and no tip.
TEST_F(SmbFilesPageTest, AnEmptyShareListsAsEmpty) {
    Await(page->InitializeAsync());
    Await(page->LoadPathAsync("Backup"));
    EXPECT_TRUE(page->IsItemsEmpty());
    EXPECT_FALSE(page->IsLoadFailed());
    EXPECT_FALSE(page->IsLoading());
    EXPECT_TRUE(fixture.Window().Tips.empty());
}

TEST_F(SmbFilesPageTest, PlacesThatCannotBeListedShowTheReasonNotAnEmptyFolder) {
    // One place that cannot be listed, with the failure and path bar it should produce.
    struct Case {
        const char* Path;
        FileFailureKind Kind;
        std::vector<std::string> Segments;
    };
    // The first path does not exist, the second names a file where a folder is needed, and the
    // third fails earlier, at the share. The first two give the same kind of failure.
    const Case cases[] = {
        {"Movies\\nowhere", FileFailureKind::FolderNotFound, {"", "Movies", "Movies\\nowhere"}},
        {"Movies\\Episode 2.mkv", FileFailureKind::FolderNotFound, {"", "Movies", "Movies\\Episode 2.mkv"}},
        {"NoSuchShare\\x", FileFailureKind::ShareNotFound, {"", "NoSuchShare", "NoSuchShare\\x"}},
    };
    Await(page->InitializeAsync());
    // Opens a share first, so that the check after the loop can tell whether a failed switch to
    // NoSuchShare disturbed it.
    Await(page->LoadPathAsync("Movies"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        // Tips pile up in the window, so they are cleared to make the count of one below belong to
        // this case.
        fixture.Window().Tips.clear();
        Await(page->LoadPathAsync(c.Path));
        EXPECT_FALSE(page->IsLoading());
        // A failed listing must not pass for an empty folder, and it must not be reported as a
        // lost connection either.
        EXPECT_FALSE(page->IsItemsEmpty());
        EXPECT_FALSE(page->IsConnectFailed());
        ASSERT_TRUE(page->IsLoadFailed());
        EXPECT_EQ(page->Failure()->Kind, c.Kind);
        // The shown text depends on the kind of failure alone, and the tip repeats it.
        EXPECT_EQ(page->FailureText(), FileFailure(c.Kind).Text());
        // The path bar still leads back up.
        EXPECT_EQ(SegmentData(*page), c.Segments);
        ASSERT_EQ(fixture.Window().Tips.size(), 1u);
        EXPECT_EQ(fixture.Window().Tips[0], std::make_pair(FileFailure(c.Kind).Text(), kit::InfoType::Error));
    }
    // A share that is not there leaves the open one in place.
    EXPECT_EQ(page->CurrentShare(), "Movies");

    // The folder appears; the retry lists it.
    fs::create_directories(server->Folder("movies") / "nowhere");
    Await(page->LoadPathAsync("Movies\\nowhere"));
    EXPECT_FALSE(page->IsLoadFailed());
    // Removed behind the page's back; the refresh reads the current path again and has to notice.
    fs::remove(server->Folder("movies") / "nowhere");
    Await(page->RefreshAsync());
    ASSERT_TRUE(page->IsLoadFailed());
    fs::create_directories(server->Folder("movies") / "nowhere");
    // The page stays on the path that failed, so a plain refresh recovers once the folder is back.
    Await(page->RefreshAsync());
    EXPECT_FALSE(page->IsLoadFailed());
    EXPECT_TRUE(page->FailureText().isEmpty());
    EXPECT_TRUE(page->IsItemsEmpty());
    // Other tests count eight entries in Movies, and a folder left on the shared server would make
    // it nine.
    fs::remove(server->Folder("movies") / "nowhere");
}

TEST_F(SmbFilesPageTest, ALostSessionIsSignedInAgainInsteadOfFailingTheListing) {
    Await(page->InitializeAsync());
    // Logs off through the client directly, so the page is not told and finds out at its next
    // request.
    ASSERT_EQ(fixture.Get<smb2::SMB2Client>()->Logoff(), smb2::NTStatus::STATUS_SUCCESS);
    Await(page->LoadPathAsync("Movies"));
    EXPECT_FALSE(page->IsLoadFailed());
    EXPECT_EQ(Paths(*page).size(), 8u);

    // The tree connection of the old session is not reused.
    ASSERT_EQ(fixture.Get<smb2::SMB2Client>()->Logoff(), smb2::NTStatus::STATUS_SUCCESS);
    // Movies was already open here, so the page must connect to the share again under the new
    // session, not just sign in.
    Await(page->LoadPathAsync("Movies\\电影"));
    EXPECT_EQ(Paths(*page), std::vector<std::string>{"Movies\\电影\\第一集.mkv"});
    // The recovery is silent: the user sees no tip for either lost session.
    EXPECT_TRUE(fixture.Window().Tips.empty());
}

TEST_F(SmbFilesPageTest, WrongPasswordShowsConnectFailedAndIsNotRetriedUntilCleared) {
    // The server and user are right and just the password differs, so the failure can come from
    // nothing but the login.
    fixture.SetConfig(FilesFixture::MakeConfig("smb-2", ConnectorType::Smb,
                                               SmbDetail(server->Port(), server->Config().User, "wrong")));
    Await(page->InitializeAsync());
    EXPECT_TRUE(page->IsConnectFailed());
    EXPECT_FALSE(page->IsLoading());
    EXPECT_FALSE(page->IsItemsEmpty());
    ASSERT_TRUE(page->Failure());
    EXPECT_EQ(page->Failure()->Kind, FileFailureKind::LoginRefused);
    EXPECT_EQ(page->FailureText(), FileFailure(FileFailureKind::LoginRefused).Text());
    // A refused login must not leave a half-open connection behind.
    EXPECT_FALSE(fixture.Get<smb2::SMB2Client>()->IsConnected());
    // The tip says the reason, never the client's own words.
    ASSERT_EQ(fixture.Window().Tips.size(), 1u);
    EXPECT_EQ(fixture.Window().Tips[0].first, page->FailureText());
    // A second visit makes no new attempt while the failure stands; another attempt would have
    // added a second tip.
    Await(page->InitializeAsync());
    EXPECT_EQ(fixture.Window().Tips.size(), 1u);
    page->ClearState();
    EXPECT_FALSE(page->IsConnectFailed());
    EXPECT_TRUE(page->FailureText().isEmpty());
}

// The address is a host name, not a numeric IP, and is reported as invalid rather than as a server
// that cannot be reached.
TEST_F(SmbFilesPageTest, AnAddressThatIsNoIpShowsTheReasonAndClearsLoading) {
    fixture.SetConfig(FilesFixture::MakeConfig("smb-3", ConnectorType::Smb,
                                               "{\"Name\":\"nas\",\"IP\":\"nas.local\",\"UserName\":\"u\",\"Password\":\"p\"}"));
    Await(page->InitializeAsync());
    EXPECT_FALSE(page->IsLoading());
    EXPECT_TRUE(page->IsConnectFailed());
    ASSERT_TRUE(page->Failure());
    EXPECT_EQ(page->Failure()->Kind, FileFailureKind::InvalidAddress);
    // A retry fails the same way, without throwing.
    Await(page->RefreshAsync());
    EXPECT_TRUE(page->IsConnectFailed());
    EXPECT_FALSE(page->IsLoading());
}

TEST_F(SmbFilesPageTest, AServerThatIsDownCannotBeReachedAndTheRetryConnects) {
    SambaConfig config;
    config.Shares.push_back({"Films", "films", {}});
    // Constructed but not started: its port is already known, yet nothing answers there until
    // Start is called further down.
    SambaServer later(config);
    fixture.SetConfig(FilesFixture::MakeConfig("smb-4", ConnectorType::Smb,
                                               SmbDetail(later.Port(), config.User, config.Password)));
    Await(page->InitializeAsync());
    EXPECT_TRUE(page->IsConnectFailed());
    ASSERT_TRUE(page->Failure());
    // Differs from LoginRefused: the attempt fails before any credentials are checked.
    EXPECT_EQ(page->Failure()->Kind, FileFailureKind::Unreachable);
    EXPECT_EQ(page->FailureText(), FileFailure(FileFailureKind::Unreachable).Text());
    EXPECT_FALSE(page->IsLoading());

    later.Start();
    // An explicit refresh connects again without ClearState, whereas a repeated InitializeAsync
    // leaves a failed connection alone.
    Await(page->RefreshAsync());
    EXPECT_FALSE(page->IsConnectFailed());
    EXPECT_FALSE(page->Failure());
    auto shares = Paths(*page);
    EXPECT_NE(std::find(shares.begin(), shares.end(), "Films"), shares.end());
}

// ClearState drops the binding made by the config, so there is nothing to refresh. The exception
// comes out of the coroutine through Await, and the loading flag must not stay set.
TEST_F(SmbFilesPageTest, RefreshWithoutABindingFails) {
    page->ClearState();
    EXPECT_THROW(Await(page->RefreshAsync()), std::logic_error);
    EXPECT_FALSE(page->IsLoading());
}

TEST_F(SmbFilesPageTest, TheClientKnowsWhomItsSessionBelongsTo) {
    auto client = fixture.Get<smb2::SMB2Client>();
    const auto& config = server->Config();
    bool ok = false;
    // Stores the result in ok, so that Await can run a task without a value. The lambda is a named
    // variable because its captures must outlive the suspended coroutine.
    auto connect = [&]() -> QCoro::Task<> { ok = co_await SmbToolkit::TryConnectSmbAsync(fixture.Kernel()); };
    Await(connect());
    ASSERT_TRUE(ok);
    auto session = client->SessionId();
    EXPECT_TRUE(client->IsSignedInAs("127.0.0.1", server->Port(), "127.0.0.1", config.User, config.Password));
    // Each of these two calls changes one value, first the password and then the port, and either
    // is enough for a no.
    EXPECT_FALSE(client->IsSignedInAs("127.0.0.1", server->Port(), "127.0.0.1", config.User, "other"));
    EXPECT_FALSE(client->IsSignedInAs("127.0.0.1", server->Port() + 1, "127.0.0.1", config.User, config.Password));

    // Unchanged settings reuse the session.
    Await(connect());
    EXPECT_TRUE(ok);
    // An equal session id shows that no second login took place.
    EXPECT_EQ(client->SessionId(), session);

    // Someone else logs the shared client off: the next check signs in again instead of trusting
    // a remembered session.
    ASSERT_EQ(client->Logoff(), smb2::NTStatus::STATUS_SUCCESS);
    EXPECT_FALSE(client->IsSignedInAs("127.0.0.1", server->Port(), "127.0.0.1", config.User, config.Password));
    Await(connect());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(client->IsLoggedIn());

    // Someone else moves the client elsewhere and signs in there with the same credentials.
    SambaServer other(config);
    other.Start();
    client->Disconnect();
    ASSERT_TRUE(client->Connect("127.0.0.1", other.Port()));
    ASSERT_EQ(client->Login("127.0.0.1", config.User, config.Password), smb2::NTStatus::STATUS_SUCCESS);
    // The client is logged in, but on the other server, so being signed in must not be taken as
    // proof of the right session.
    EXPECT_FALSE(client->IsSignedInAs("127.0.0.1", server->Port(), "127.0.0.1", config.User, config.Password));
    // Has to leave the other server and sign in on the configured one, which the last check
    // confirms.
    Await(connect());
    EXPECT_TRUE(ok);
    EXPECT_TRUE(client->IsSignedInAs("127.0.0.1", server->Port(), "127.0.0.1", config.User, config.Password));
}

}  // namespace
}  // namespace rz::app::test
