// The files page of a 115 configuration against a fake drive on 127.0.0.1.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "FakeOneOneFiveServer.h"
#include "FilesTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/StringNames.h"
#include "app/files/FilesPageViewModel.h"
#include "app/files/MediaLibraryPageViewModel.h"
#include "app/files/RecentPageViewModel.h"
#include "data-center/CoreDataService.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"

namespace rz::app::test {
namespace {

using cloud115::test::File;
using cloud115::test::Folder;

// Tokens and user are fixed and only the expiry varies. Tests make the sign-in fail by changing
// what the server accepts, for example server.RefreshToken, so that refresh-1 no longer matches.
std::string Detail(std::int64_t expiresTime) {
    OneOneFiveConnectorConfig settings;
    settings.AccessToken = "access-1";
    settings.RefreshToken = "refresh-1";
    settings.ExpiresTime = expiresTime;
    settings.UserId = "3105";
    settings.UserName = "Ann";
    return json::Write(settings);
}

// Whole seconds, the unit of ExpiresTime: UnixNow() + 3600 is a token good for another hour,
// UnixNow() - 10 one that has run out and must be refreshed before use.
std::int64_t UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Gives each test its own drive with five entries in the root and one file in Extras. Open
// connects and lists; the helpers turn the page's state and the server's request log into plain
// vectors to compare.
class OneOneFiveFilesPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto settings = SettingsToolkit::Shared();
        // The page learns the drive's address and client id from the settings, so both are written
        // before any test initializes it.
        settings->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, server.Url());
        settings->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "client-7");
        // Added out of order on purpose (10, 2, 1 and Extras ahead of Archive), so a page that
        // kept the drive's order would fail the listing tests. The second argument is the parent;
        // "0" is the root.
        server.Add(File("e10", "0", "Ep 10.mkv", 100));
        server.Add(File("e2", "0", "Ep 2.mkv", 100));
        server.Add(Folder("x", "0", "Extras"));
        // The last argument is the play length in seconds; the other files have none.
        server.Add(File("e1", "0", "Ep 1.mkv", 100, "125"));
        server.Add(Folder("a", "0", "Archive"));
        server.Add(File("b1", "x", "Bonus.mkv"));
        page = fixture.Get<OneOneFiveFilesPageViewModel>();
        // Stands where the player would open, so opening a file leaves its snapshot in played.
        page->SetOpenPlayer([this](MediaSnapshotPtr snapshot) -> QCoro::Task<> {
            played.push_back(snapshot);
            co_return;
        });
    }
    // Selects the configuration first, as initializing the page works on the current one. With
    // RedirectPath set beforehand, the same call leads to that folder instead of the root.
    void Open(std::int64_t expiresTime) {
        fixture.SetConfig(FilesFixture::MakeConfig("c115", ConnectorType::OneOneFive, Detail(expiresTime)));
        Await(page->InitializeAsync());
    }
    // A page without a list and a page with an empty list both give an empty vector; tests that
    // must tell them apart also check the failure flags.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        if (page->Items())
            for (auto* item : *page->Items()) names.push_back(item->Name());
        return names;
    }
    // Gives null if no item has the name. Unlike Names it expects a list to exist, so call it
    // after a load.
    OneOneFiveStorageItemViewModel* Find(const std::string& name) const {
        for (auto* item : *page->Items())
            if (item->Name() == name) return item;
        return nullptr;
    }
    std::vector<std::string> SegmentNames() const {
        std::vector<std::string> names;
        for (auto* segment : page->Segments()) names.push_back(segment->Name());
        return names;
    }
    // The offsets asked for one folder, in the order of the requests, so a repeated or superfluous
    // page shows up. Root requests carry no cid and are found with an empty folder name.
    std::vector<std::string> Offsets(const std::string& folder) const {
        std::vector<std::string> offsets;
        for (const auto& r : server.Requests("GET", "/open/ufile/files"))
            if (r.Param("cid") == folder) offsets.push_back(r.Param("offset"));
        return offsets;
    }

    // Members are destroyed in reverse order, so the server outlives the fixture and the page that
    // send it requests.
    cloud115::test::FakeOneOneFiveServer server;
    FilesFixture fixture;
    std::shared_ptr<OneOneFiveFilesPageViewModel> page;
    std::vector<MediaSnapshotPtr> played;
};

// Natural order compares the numbers in names: Ep 2 comes before Ep 10, which plain text order
// would reverse.
TEST_F(OneOneFiveFilesPageTest, RootListsFoldersFirstThenFilesInNaturalOrder) {
    Open(UnixNow() + 3600);
    ASSERT_EQ(page->Segments().size(), 1u);
    EXPECT_EQ(page->Segments()[0]->Name(), "Root");
    EXPECT_EQ(Names(), (std::vector<std::string>{"Archive", "Extras", "Ep 1.mkv", "Ep 2.mkv", "Ep 10.mkv"}));
    auto asked = server.Requests("GET", "/open/ufile/files");
    ASSERT_EQ(asked.size(), 1u);
    // The query is compared as a whole, so the order of the parameters counts, and so does the
    // absence of cid for the root.
    EXPECT_EQ(asked[0].QueryText, "type=4&limit=1100&offset=0&asc=0&o=file_name&stdir=1&star=0&show_dir=1");
    EXPECT_EQ(asked[0].Authorization, "Bearer access-1");
    // 125 seconds are 2 * 60 + 5. A file without a length shows no text rather than 00:00:00.
    EXPECT_EQ(Find("Ep 1.mkv")->DurationText(), "00:02:05");
    EXPECT_EQ(Find("Ep 2.mkv")->DurationText(), "");
    EXPECT_TRUE(Find("Extras")->IsFolder());
}

TEST_F(OneOneFiveFilesPageTest, FoldersOpenAndThePathBarLeadsBack) {
    Open(UnixNow() + 3600);
    Await(page->OpenAsync(Find("Extras")));
    ASSERT_EQ(page->Segments().size(), 2u);
    EXPECT_EQ(page->Segments()[1]->Name(), "Extras");
    EXPECT_EQ(Names(), std::vector<std::string>{"Bonus.mkv"});
    EXPECT_EQ(server.Requests("GET", "/open/ufile/files").back().Param("cid"), "x");
    // A segment's Data is the path that LoadPathAsync takes; loading the root's cuts the bar back
    // from two segments to one.
    Await(page->LoadPathAsync(page->Segments()[0]->Data()));
    EXPECT_EQ(page->Segments().size(), 1u);
    EXPECT_EQ(Names().size(), 5u);
    EXPECT_EQ(server.Requests("GET", "/open/ufile/files").back().Param("offset"), "0");
    EXPECT_TRUE(server.Requests("GET", "/open/folder/get_info").empty()) << "the path bar is known";
}

// Pages hold 1100 entries. 1099 and 1100 both fit in one request, and the full page must not cause
// a second, empty one. 2500 takes three: 1100, 1100 and the remaining 300.
TEST_F(OneOneFiveFilesPageTest, LargeFoldersAreListedPageByPageUpToTheirEnd) {
    struct Case {
        int Count;
        std::vector<std::string> Offsets;
    };
    const std::vector<Case> cases = {
        {1099, {"0"}}, {1100, {"0"}}, {2500, {"0", "1100", "2200"}},
    };
    Open(UnixNow() + 3600);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Count);
        // Each case has a folder id of its own, so Offsets counts no requests from the cases
        // before it.
        const std::string id = "big" + std::to_string(c.Count);
        server.Add(Folder(id, "0", "Big " + std::to_string(c.Count)));
        server.AddMany(id, "Clip", c.Count);
        Await(page->LoadPathAsync(id));
        // Only the first page comes with the folder; the rest as the list asks for more.
        EXPECT_EQ(page->Items()->size(), static_cast<std::size_t>(std::min(c.Count, 1100)));
        EXPECT_EQ(Offsets(id), std::vector<std::string>{"0"});
        while (page->HasMore()) Await(page->LoadMoreAsync());
        // One call beyond the end: it must neither add items nor send a request, which the offsets
        // checked below would reveal.
        Await(page->LoadMoreAsync());
        EXPECT_EQ(page->Items()->size(), static_cast<std::size_t>(c.Count));
        EXPECT_EQ(Offsets(id), c.Offsets);
        EXPECT_EQ(page->Items()->back()->Name(), "Clip " + std::to_string(c.Count));
    }
}

// The folder has 1103 entries: 1100 clips fill the first page and Ep 10, Extras and Ep 2 make up
// the second. Sorting everything again would move Extras to the top and shift cards the user is
// looking at.
TEST_F(OneOneFiveFilesPageTest, AFurtherPageIsSortedByItselfAndAppended) {
    server.Add(Folder("p", "0", "Paged"));
    server.AddMany("p", "Clip", 1100);
    server.Add(File("p10", "p", "Ep 10.mkv"));
    server.Add(Folder("pf", "p", "Extras"));
    server.Add(File("p2", "p", "Ep 2.mkv"));
    Open(UnixNow() + 3600);
    Await(page->LoadPathAsync("p"));
    ASSERT_TRUE(page->HasMore());
    // Kept as a pointer, because the later check is about the same object surviving and not about
    // an equal name.
    auto* first = page->Items()->front();
    int grew = 0;
    // The signal has to come once for the one page that is added.
    QObject::connect(page.get(), &FilesPageViewModel::itemsAboutToGrow, page.get(), [&] { ++grew; });
    Await(page->LoadMoreAsync());
    EXPECT_EQ(grew, 1);
    EXPECT_FALSE(page->HasMore());
    EXPECT_FALSE(page->IsIncrementLoading());
    EXPECT_EQ(page->Items()->front(), first) << "the cards shown stay";
    auto names = Names();
    ASSERT_EQ(names.size(), 1103u);
    // The last clip of the first page, then the second page in its own order: the folder first,
    // then 2 before 10.
    EXPECT_EQ(std::vector<std::string>(names.end() - 4, names.end()),
              (std::vector<std::string>{"Clip 1100", "Extras", "Ep 2.mkv", "Ep 10.mkv"}));
    EXPECT_EQ(page->Segments().size(), 2u);
}

TEST_F(OneOneFiveFilesPageTest, AFurtherPageOfAFolderLeftMeanwhileIsDropped) {
    server.Add(Folder("p", "0", "Paged"));
    server.AddMany("p", "Clip", 1500);
    Open(UnixNow() + 3600);
    Await(page->LoadPathAsync("p"));
    // Deliberately not awaited. The task runs up to its first suspension, so the loading flag is
    // already set while the answer is still outstanding.
    auto more = page->LoadMoreAsync();
    EXPECT_TRUE(page->IsIncrementLoading());
    // An empty path is the root. Going there makes the outstanding page of the other folder stale.
    Await(page->LoadPathAsync(""));
    // Lets the late request finish before the checks; otherwise they could pass merely because its
    // answer had not arrived.
    Await(std::move(more));
    // Six entries, the root's five and Paged, with no clips among them. They fit in one page, so
    // HasMore must not linger from the folder that was left.
    EXPECT_EQ(Names(), (std::vector<std::string>{"Archive", "Extras", "Paged", "Ep 1.mkv", "Ep 2.mkv", "Ep 10.mkv"}));
    EXPECT_FALSE(page->IsIncrementLoading());
    EXPECT_FALSE(page->HasMore());
}

TEST_F(OneOneFiveFilesPageTest, AFailedFurtherPageKeepsTheCardsAndAsksAgain) {
    server.Add(Folder("p", "0", "Paged"));
    server.AddMany("p", "Clip", 1500);
    Open(UnixNow() + 3600);
    Await(page->LoadPathAsync("p"));
    const auto tipsBefore = fixture.Window().Tips.size();
    // Installed after the first page has loaded, so just the further page fails.
    server.Handle("GET", "/open/ufile/files",
                  [](const cloud115::test::SeenRequest&) { return cloud115::test::FakeReply{500, "oops"}; });
    Await(page->LoadMoreAsync());
    EXPECT_EQ(page->Items()->size(), 1100u);
    // Still true, so the same page can be asked for again. IsLoadFailed concerns the whole list
    // and stays false, which leaves the tip as the report of the failure.
    EXPECT_TRUE(page->HasMore());
    EXPECT_FALSE(page->IsLoadFailed());
    EXPECT_FALSE(page->IsIncrementLoading());
    ASSERT_EQ(fixture.Window().Tips.size(), tipsBefore + 1);
    EXPECT_EQ(fixture.Window().Tips.back().second, kit::InfoType::Error);
}

TEST_F(OneOneFiveFilesPageTest, AFolderWhoseCountOverstatesItsEntriesStillEnds) {
    // The drive's count is the folder's total; the listing ends when a page comes back short.
    server.Handle("GET", "/open/ufile/files", [](const cloud115::test::SeenRequest& r) {
        // Offset 0 gives 1100 entries, f0 to f1099, and any other offset gives none, while the
        // count claims 5000 each time. The comma goes before each entry but the first.
        std::string data;
        if (r.Param("offset") == "0")
            for (int i = 0; i < 1100; ++i)
                data += (i ? "," : "") + std::string(R"({"fid":"f)") + std::to_string(i) + R"(","fc":"1","fn":"f"})";
        return cloud115::test::FakeReply{200, R"({"state":true,"count":5000,"data":[)" + data + "]}"};
    });
    Open(UnixNow() + 3600);
    EXPECT_EQ(Offsets(""), std::vector<std::string>{"0"});
    // 1100 of a claimed 5000 are shown, so there seems to be more. The next page comes back empty
    // and must end the list, or the page would go on asking forever.
    EXPECT_TRUE(page->HasMore());
    Await(page->LoadMoreAsync());
    EXPECT_FALSE(page->HasMore());
    // After the end no third request may go out; the offsets stay at 0 and 1100.
    Await(page->LoadMoreAsync());
    EXPECT_EQ(page->Items()->size(), 1100u);
    EXPECT_EQ(Offsets(""), (std::vector<std::string>{"0", "1100"}));
}

// A redirect names just the target folder, so the page has to learn the folders above it from the
// drive. The cases differ in what the page showed before, since a path bar already there must not
// leak into the new one.
TEST_F(OneOneFiveFilesPageTest, ARedirectedFolderTakesItsPathFromTheDrive) {
    server.Add(Folder("s", "0", "Series"));
    server.Add(Folder("s1", "s", "Season 1"));
    server.Add(File("s1e1", "s1", "Pilot.mkv"));
    struct Case {
        const char* Name;
        std::string ShownFirst;  // the folder shown before the redirect; "-": none (the first visit)
    };
    for (const auto& c : {Case{"first visit", "-"}, Case{"from the root", ""}, Case{"from another folder", "x"}}) {
        SCOPED_TRACE(c.Name);
        // All cases share one page; this forgets the folder and path of the previous round.
        page->ClearState();
        // The server's log grows over all rounds, so requests are counted from here.
        const auto detailsBefore = server.Requests("GET", "/open/folder/get_info").size();
        // The dash is needed because an empty string already means the root. Here the redirect is
        // in place before the page is first initialized; in the other cases it reaches a page that
        // shows a list.
        if (c.ShownFirst == "-") {
            page->RedirectPath = "s1";
            Open(UnixNow() + 3600);
        } else {
            Open(UnixNow() + 3600);
            Await(page->LoadPathAsync(c.ShownFirst));
            page->RedirectPath = "s1";
            Await(page->InitializeAsync());
        }
        EXPECT_EQ(SegmentNames(), (std::vector<std::string>{"Root", "Series", "Season 1"}));
        EXPECT_EQ(Names(), std::vector<std::string>{"Pilot.mkv"});
        // Used up by the visit, so initializing the page again does not jump back to the folder.
        EXPECT_TRUE(page->RedirectPath.empty());
        auto details = server.Requests("GET", "/open/folder/get_info");
        ASSERT_EQ(details.size(), detailsBefore + 1);
        EXPECT_EQ(details.back().Param("file_id"), "s1");
        // The path bar leads back up without asking the drive again.
        Await(page->LoadPathAsync(page->Segments()[1]->Data()));
        // Going up to Series and down again reuses the names already known, which is why the
        // number of get_info requests checked at the end is still one more than at the start.
        EXPECT_EQ(SegmentNames(), (std::vector<std::string>{"Root", "Series"}));
        EXPECT_EQ(Names(), std::vector<std::string>{"Season 1"});
        Await(page->OpenAsync(Find("Season 1")));
        EXPECT_EQ(SegmentNames(), (std::vector<std::string>{"Root", "Series", "Season 1"}));
        EXPECT_EQ(server.Requests("GET", "/open/folder/get_info").size(), detailsBefore + 1);
    }
}

// No folder has the id "gone". The page falls back to the root's path but reports the failure
// instead of quietly listing the root.
TEST_F(OneOneFiveFilesPageTest, AFailedRedirectLeavesTheRootToRefresh) {
    page->RedirectPath = "gone";
    Open(UnixNow() + 3600);
    EXPECT_EQ(SegmentNames(), std::vector<std::string>{"Root"});
    EXPECT_TRUE(page->IsLoadFailed());
    EXPECT_TRUE(page->RedirectPath.empty());
    // Since RedirectPath was cleared, refreshing loads the root with its five entries and does not
    // try the missing folder again.
    Await(page->RefreshAsync());
    EXPECT_FALSE(page->IsLoadFailed());
    EXPECT_EQ(Names().size(), 5u);
}

TEST_F(OneOneFiveFilesPageTest, TheMediaLibraryKeepsTheDrivesWholeRecordAndOpensItsFolders) {
    Open(UnixNow() + 3600);
    // Added twice on purpose: the second call must warn and store nothing, so three calls leave
    // three tips but two materials.
    Await(Find("Ep 1.mkv")->AddToMediaLibraryAsync());
    Await(Find("Ep 1.mkv")->AddToMediaLibraryAsync());
    Await(Find("Extras")->AddToMediaLibraryAsync());
    const auto& tips = fixture.Window().Tips;
    ASSERT_EQ(tips.size(), 3u);
    EXPECT_EQ(tips[0].second, kit::InfoType::Success);
    EXPECT_EQ(tips[1].second, kit::InfoType::Warning);
    EXPECT_EQ(tips[2].second, kit::InfoType::Success);
    auto materials = fixture.Get<data::CoreDataService>()->GetMaterialsAsync("c115");
    ASSERT_EQ(materials.size(), 2u);
    for (const auto& material : materials) {
        SCOPED_TRACE(material.MediaId.value_or(""));
        ASSERT_TRUE(material.SourceJson);
        // Reads the record back with the contract used for writing it, so a field lost on the way
        // would show. The pick code matters most here, as the checks below expect it on the
        // library's card too.
        auto stored = json::Read<cloud115::StorageItem>(*material.SourceJson, json::AppContract);
        EXPECT_EQ(stored.FileId, material.MediaId);
        EXPECT_EQ(stored.ParentId, "0");
        if (material.MediaId == "e1") {
            EXPECT_EQ(stored.PickCode, "pce1");
            EXPECT_EQ(stored.PlayDuration, 125);
            EXPECT_EQ(stored.FileSize, 100);
            EXPECT_EQ(material.IsDirectory, false);
        } else {
            EXPECT_TRUE(stored.IsFolder());
            EXPECT_EQ(material.IsDirectory, true);
        }
    }

    // Built directly on the fixture's container and initialized like any page; it reads back the
    // materials stored above.
    auto media = std::make_unique<OneOneFiveMediaPageViewModel>(fixture.Kernel(), ConnectorType::OneOneFive, "OneOneFiveMediaPageViewModel");
    Await(media->InitializeAsync());
    OneOneFiveStorageItemViewModel* extras = nullptr;
    for (auto* item : media->Items().ItemsAs<OneOneFiveStorageItemViewModel>()) {
        // The braces keep the macro's own if and else apart from this if.
        if (item->Name() == "Ep 1.mkv") { EXPECT_EQ(item->Data().PickCode, "pce1"); }
        if (item->Name() == "Extras") extras = item;
    }
    ASSERT_TRUE(extras);
    // Opening a folder of the media library redirects the files page to its key.
    EXPECT_EQ(extras->Key(), "x");
    page->RedirectPath = extras->Key();
    Await(page->InitializeAsync());
    EXPECT_EQ(SegmentNames(), (std::vector<std::string>{"Root", "Extras"}));
    EXPECT_EQ(Names(), std::vector<std::string>{"Bonus.mkv"});
}

TEST(OneOneFiveStorageItemCard, ShowsTheDrivesCategoryAndLength) {
    struct Case {
        std::optional<std::string> Category;
        std::int32_t PlayLong;
        bool IsFolder;
        double Duration;
        const char* Text;
    };
    // Category "0" makes a folder; "1", an empty and a missing category are files. 3725 seconds
    // are 1 h 2 min 5 s. 90000 seconds are 25 hours and show as 01:00:00, as the hours start over
    // after 24. A negative length counts as 0 and shows no text.
    const Case cases[] = {
        {"0", 0, true, 0, ""},           {"1", 59, false, 59, "00:00:59"}, {"", 3725, false, 3725, "01:02:05"},
        {std::nullopt, 90000, false, 90000, "01:00:00"}, {"1", -4, false, 0, ""},
    };
    FilesFixture fixture;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.PlayLong);
        cloud115::StorageItem data;
        data.FileId = "f";
        data.FileName = "Name";
        data.FileCategory = c.Category;
        data.PlayDuration = c.PlayLong;
        // The open action does nothing, and no remove action is passed, which the delete at the
        // end of the loop relies on.
        OneOneFiveStorageItemViewModel item(data, fixture.Kernel(), [](auto*) -> QCoro::Task<> { co_return; });
        EXPECT_EQ(item.IsFolder(), c.IsFolder);
        EXPECT_EQ(item.Emoji(), c.IsFolder ? QStringLiteral("\U0001F4C1") : QStringLiteral("\U0001F3AC"));
        EXPECT_EQ(item.Duration(), c.Duration);
        EXPECT_EQ(item.DurationText().toStdString(), c.Text);
        Await(item.DeleteAsync());  // no remove action: nothing happens
    }
}

TEST_F(OneOneFiveFilesPageTest, OpeningAFilePlaysItsItemWithTheFilesOfTheList) {
    Open(UnixNow() + 3600);
    Await(page->OpenAsync(Find("Ep 2.mkv")));
    ASSERT_EQ(played.size(), 1u);
    const auto& request = *played[0];
    EXPECT_EQ(request.Type, ConnectorType::OneOneFive);
    // A drive file is identified by its record in Data, so the snapshot carries no path.
    EXPECT_FALSE(request.Path);
    EXPECT_EQ(request.Name, "Ep 2.mkv");
    EXPECT_EQ(request.Config.Id, "c115");
    const auto* item = ItemAs<cloud115::StorageItem>(request.Data);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->FileId, "e2");
    EXPECT_EQ(item->PickCode, "pce2");
    // The list's files in the order shown, with the opened one among them; the folders Archive and
    // Extras are left out.
    std::vector<std::string> playlist;
    for (const auto& element : request.Playlist) playlist.push_back(ItemAs<cloud115::StorageItem>(element)->FileId.value_or(""));
    EXPECT_EQ(playlist, (std::vector<std::string>{"e1", "e2", "e10"}));
}

TEST_F(OneOneFiveFilesPageTest, AFailedTokenRefreshShowsTheConnectionFailure) {
    // The server now expects another refresh token, and the expiry in the past makes the page
    // refresh before it lists. So the refusal comes first and no folder is asked for.
    server.RefreshToken = "something-else";
    Open(UnixNow() - 10);
    EXPECT_EQ(server.Requests("POST", "/open/refreshToken").size(), 1u);
    EXPECT_TRUE(page->IsConnectFailed());
    EXPECT_TRUE(server.Requests("GET", "/open/ufile/files").empty());
    EXPECT_FALSE(page->FailureText().isEmpty());
    // The drive refused the refresh token: the stored entry forgets its tokens (its card then asks
    // for a new sign-in) and keeps the rest.
    auto stored = fixture.Get<data::CoreDataService>()->GetConnectorConfigByIdAsync("c115");
    ASSERT_TRUE(stored);
    // Reads the stored entry and not the page's state, because forgetting the tokens has to last
    // beyond this visit.
    auto settings = json::Read<OneOneFiveConnectorConfig>(stored->DetailJson.value_or(""));
    EXPECT_FALSE(settings.RefreshToken);
    EXPECT_FALSE(settings.AccessToken);
    EXPECT_EQ(settings.UserName, "Ann");
}

// A refresh that fails for another reason (the drive unreachable) keeps the stored sign-in.
TEST_F(OneOneFiveFilesPageTest, ARefreshThatDidNotReachTheDriveKeepsTheStoredSignIn) {
    // A 500 says nothing about the token itself, unlike the refusal in the test above. So
    // refresh-1 stays stored and no new sign-in is offered.
    server.Handle("POST", "/open/refreshToken", [](const cloud115::test::SeenRequest&) {
        return cloud115::test::FakeReply{500, "busy"};
    });
    Open(UnixNow() - 10);
    EXPECT_FALSE(page->FailureText().isEmpty());
    EXPECT_FALSE(page->CanSignInAgain());
    auto stored = fixture.Get<data::CoreDataService>()->GetConnectorConfigByIdAsync("c115");
    ASSERT_TRUE(stored);
    EXPECT_EQ(json::Read<OneOneFiveConnectorConfig>(stored->DetailJson.value_or("")).RefreshToken, "refresh-1");
}

// The drive answers a refused token with 200 and its error in the envelope: the token is refreshed
// once and the folder listed; a drive that refuses the refreshed sign-in too asks for a new sign-in.
TEST_F(OneOneFiveFilesPageTest, ARevokedTokenIsRefreshedOnceThenAsksForANewSignIn) {
    // The refusal arrives as a successful HTTP reply, so it can be recognized only from the body.
    server.RefusedStatus = 200;
    server.RevokeAccessTokens("revoked-elsewhere");  // the stored access-1 is no longer taken
    // The token looks valid for another hour, so the page sends it and learns from the reply that
    // it is refused.
    Open(UnixNow() + 3600);
    EXPECT_EQ(server.Requests("POST", "/open/refreshToken").size(), 1u);
    EXPECT_FALSE(page->IsConnectFailed());
    EXPECT_EQ(Names(), (std::vector<std::string>{"Archive", "Extras", "Ep 1.mkv", "Ep 2.mkv", "Ep 10.mkv"}));
    // The renewed token is the name given to RevokeAccessTokens with an r added; the last letter
    // is no slip. It shows that the listing was repeated with the new token.
    EXPECT_EQ(server.Requests("GET", "/open/ufile/files").back().Authorization, "Bearer revoked-elsewherer");

    // Revoked again, and the refresh token with it.
    server.RevokeAccessTokens("revoked-again");
    server.RefreshToken = "gone";
    // A new id with the original tokens, so the page connects afresh. Both tokens are now refused.
    fixture.SetConfig(FilesFixture::MakeConfig("c115b", ConnectorType::OneOneFive, Detail(UnixNow() + 3600)));
    Await(page->InitializeAsync());
    // One refresh from the first part and one from this part: a refused refresh is not tried
    // again.
    EXPECT_EQ(server.Requests("POST", "/open/refreshToken").size(), 2u);
    EXPECT_TRUE(page->IsConnectFailed());
    EXPECT_EQ(page->FailureText(), ResourceToolkit::Text(StringNames::OneOneFiveSignInExpired));
    EXPECT_TRUE(page->CanSignInAgain());
    EXPECT_FALSE(page->IsItemsEmpty());
}

// A drive sign-in that is over is told as one, with the QR sign-in offered; a configuration without
// the settings of the open API says which they are. None of them is a user name or password.
TEST_F(OneOneFiveFilesPageTest, ASignInThatIsOverSaysSoInTheDrivesTerms) {
    struct Case {
        const char* Name;
        // Runs after the settings are restored and before the page connects, so each case disturbs
        // a working setup.
        std::function<void()> Arrange;
        StringNames Text;
        bool SignIn;
        bool Asks;  // the drive is asked at all
    };
    // The first two refuse the renewal, once inside a reply and once by status, and must lead to
    // the same text and offer. The last two lack a setting, so the page has to stop before any
    // request, and a sign-in could not help.
    const Case cases[] = {
        {"renewal refused inside a reply", [this] { server.RefreshToken = "renewed-elsewhere"; },
         StringNames::OneOneFiveSignInExpired, true, true},
        {"renewal refused with 401",
         [this] {
             server.Handle("POST", "/open/refreshToken", [](const cloud115::test::SeenRequest&) {
                 return cloud115::test::FakeReply{401, R"({"state":0,"code":40140116,"message":"refresh token invalid"})"};
             });
         },
         StringNames::OneOneFiveSignInExpired, true, true},
        {"no API address", [] { SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, ""); },
         StringNames::OneOneFiveApiNotSetHint, false, false},
        {"no client id", [] { SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, ""); },
         StringNames::OneOneFiveApiNotSetHint, false, false},
    };
    // Gives each case its own configuration id, c1 to c4, so that none continues the connection of
    // the one before.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Undoes the blank address or client id of an earlier case. The server's changes remain,
        // which does no harm as the later cases send no request.
        SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, server.Url());
        SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "client-7");
        c.Arrange();
        const auto before = server.Requests().size();
        // The expired token makes the renewal the first thing the page needs from the drive.
        fixture.SetConfig(FilesFixture::MakeConfig("c" + std::to_string(++n), ConnectorType::OneOneFive, Detail(UnixNow() - 10)));
        Await(page->InitializeAsync());
        EXPECT_TRUE(page->IsConnectFailed());
        EXPECT_EQ(page->FailureText(), ResourceToolkit::Text(c.Text));
        EXPECT_NE(page->FailureText(), ResourceToolkit::Text(StringNames::FileLoginRefused));
        EXPECT_EQ(page->CanSignInAgain(), c.SignIn);
        EXPECT_EQ(page->ConnectFailedTitle(), ResourceToolkit::Text(StringNames::OneOneFiveConnectFailed));
        EXPECT_EQ(server.Requests().size() > before, c.Asks);
        EXPECT_TRUE(server.Requests("GET", "/open/ufile/files").empty());
    }
}

// Any other error the drive reports inside a 200 is a failure with a retry, never an empty folder.
TEST_F(OneOneFiveFilesPageTest, AnErrorInsideASuccessfulReplyIsAFailureNotAnEmptyFolder) {
    // The reply has an empty data array beside state false. Code that looked at the status and the
    // data alone would show an empty folder.
    server.Handle("GET", "/open/ufile/files", [](const cloud115::test::SeenRequest&) {
        return cloud115::test::FakeReply{200, R"({"state":false,"code":990002,"message":"busy","count":0,"data":[]})"};
    });
    Open(UnixNow() + 3600);
    EXPECT_FALSE(page->IsItemsEmpty());
    EXPECT_TRUE(page->IsLoadFailed());
    EXPECT_EQ(page->FailureText(), FileFailure(FileFailureKind::ServerError).Text());
    // This code does not mean a refused token, so the page must not spend a refresh on it.
    EXPECT_TRUE(server.Requests("POST", "/open/refreshToken").empty());
}

// A drive file opened from the media library or the recently played list plays with the media files
// of its own folder on the drive, whatever else the list holds; without a client it is not played.
class OneOneFiveListPlayTest : public OneOneFiveFilesPageTest {
protected:
    void SetUp() override {
        OneOneFiveFilesPageTest::SetUp();
        // Each addition tests one rule for the playlist: Bonus 10 and Bonus 2 the order, notes.txt
        // the choice by file type, and Sub.mkv that a folder is left out even when its name looks
        // like a video.
        server.Add(File("b10", "x", "Bonus 10.mkv"));
        server.Add(File("b2", "x", "Bonus 2.mkv"));
        server.Add(File("bt", "x", "notes.txt"));
        server.Add(Folder("xs", "x", "Sub.mkv"));
    }
    // The drive's record of a file, as the files page stores it.
    static std::string ItemJson(const std::string& id, const std::string& parent, const std::string& name) {
        cloud115::StorageItem item;
        item.FileId = id;
        item.ParentId = parent;
        item.FileName = name;
        item.FileCategory = "1";
        // Follows the server's pattern, so the stored record of b1 has the pick code pcb1.
        item.PickCode = "pc" + id;
        return json::Write(item, json::AppContract);
    }
    // Lists Bonus.mkv and Ep 2.mkv on the page of the kind and opens Bonus.mkv.
    void OpenBonus(FileList list) {
        auto store = fixture.Get<data::CoreDataService>();
        std::unique_ptr<MediaListPageViewModel> lister;
        if (list == FileList::Library) {
            // Ep 2.mkv lies in the root and not in x. If it turned up in the playlist, that would
            // have been built from the list instead of the drive's folder.
            store->SaveMaterialAsync("c115", "b1", false, "Bonus.mkv", ItemJson("b1", "x", "Bonus.mkv"));
            store->SaveMaterialAsync("c115", "e2", false, "Ep 2.mkv", ItemJson("e2", "0", "Ep 2.mkv"));
            lister = std::make_unique<OneOneFiveMediaPageViewModel>(fixture.Kernel(), ConnectorType::OneOneFive,
                                                                    "OneOneFiveMediaPageViewModel");
        } else {
            store->SaveHistoryAsync("c115", "b1", 5, 100, "Bonus.mkv", "b1", ItemJson("b1", "x", "Bonus.mkv"));
            store->SaveHistoryAsync("c115", "e2", 5, 100, "Ep 2.mkv", "e2", ItemJson("e2", "0", "Ep 2.mkv"));
            lister = std::make_unique<OneOneFiveRecentPageViewModel>(fixture.Kernel(), ConnectorType::OneOneFive,
                                                                     "OneOneFiveRecentPageViewModel");
        }
        // The list page is created here and needs its own recorder; the one from SetUp belongs to
        // the files page.
        lister->SetPlayerOpener([this](MediaSnapshotPtr snapshot) -> QCoro::Task<> {
            played.push_back(snapshot);
            co_return;
        });
        Await(lister->InitializeAsync());
        StorageItemViewModelBase* bonus = nullptr;
        for (auto* item : lister->Items().ItemsAs<StorageItemViewModelBase>())
            if (item->Name() == "Bonus.mkv") bonus = item;
        // A failed ASSERT leaves only this helper, not the test that called it, so the callers
        // check played themselves.
        ASSERT_TRUE(bonus);
        ASSERT_EQ(lister->Items().Count(), 2);
        Await(lister->OpenAsync(bonus));
    }
    // Expects drive records throughout, as each element is dereferenced as one.
    std::vector<std::string> PlaylistIds(const MediaSnapshot& request) const {
        std::vector<std::string> ids;
        for (const auto& element : request.Playlist) ids.push_back(ItemAs<cloud115::StorageItem>(element)->FileId.value_or(""));
        return ids;
    }
};

// The expected order is Bonus 2, Bonus 10, Bonus.mkv: 2 counts before 10, and the name without a
// number comes last.
TEST_F(OneOneFiveListPlayTest, TheOpenedFilesDriveFolderIsThePlaylist) {
    for (auto list : {FileList::Library, FileList::Recent}) {
        SCOPED_TRACE(list == FileList::Library ? "media library" : "recently played");
        Open(UnixNow() + 3600);
        played.clear();
        // Taken after Open, which lists the root itself, so that the difference is what playing
        // the file asked for.
        const auto before = server.Requests("GET", "/open/ufile/files").size();
        OpenBonus(list);
        ASSERT_EQ(played.size(), 1u);
        const auto& request = *played[0];
        EXPECT_EQ(request.Type, ConnectorType::OneOneFive);
        EXPECT_EQ(request.Name, "Bonus.mkv");
        ASSERT_TRUE(ItemAs<cloud115::StorageItem>(request.Data));
        EXPECT_EQ(ItemAs<cloud115::StorageItem>(request.Data)->PickCode, "pcb1");
        // Files of the folder only, media only, in the order people count; not Ep 2.mkv of the list.
        EXPECT_EQ(PlaylistIds(request), (std::vector<std::string>{"b2", "b10", "b1"}));
        auto asked = server.Requests("GET", "/open/ufile/files");
        // Exactly one listing, of the folder in the record's ParentId; the checks below pin down
        // its page and order.
        ASSERT_EQ(asked.size(), before + 1);
        EXPECT_EQ(asked.back().Param("cid"), "x");
        EXPECT_EQ(asked.back().Param("limit"), "1100");
        EXPECT_EQ(asked.back().Param("offset"), "0");
        EXPECT_EQ(asked.back().Param("o"), "file_name");
        EXPECT_EQ(asked.back().Param("asc"), "0");
        EXPECT_TRUE(fixture.Window().Tips.empty());
        // Both rounds share one store. Clearing it keeps the entries of this round out of the
        // next.
        auto store = fixture.Get<data::CoreDataService>();
        store->RemoveMaterialAsync("c115", "b1");
        store->RemoveMaterialAsync("c115", "e2");
        store->RemoveHistoryAsync("c115", "b1");
        store->RemoveHistoryAsync("c115", "e2");
    }
}

TEST_F(OneOneFiveListPlayTest, AFolderThatDoesNotListStillPlaysTheFileAlone) {
    // Connects while the server still answers normally, so a client exists and just the listing of
    // the file's folder fails afterwards.
    Open(UnixNow() + 3600);
    server.Handle("GET", "/open/ufile/files",
                  [](const cloud115::test::SeenRequest&) { return cloud115::test::FakeReply{500, "oops"}; });
    OpenBonus(FileList::Recent);
    ASSERT_EQ(played.size(), 1u);
    // The file itself travels in the snapshot's Data, so an empty playlist still plays it. The
    // failed listing is not reported, as nothing the user asked for was lost.
    EXPECT_TRUE(played[0]->Playlist.empty());
    EXPECT_TRUE(fixture.Window().Tips.empty());
}

TEST_F(OneOneFiveListPlayTest, WithoutAClientTheConnectionFailureIsShownAndNothingPlays) {
    for (auto list : {FileList::Library, FileList::Recent}) {
        SCOPED_TRACE(list == FileList::Library ? "media library" : "recently played");
        server.RefreshToken = "something-else";  // the expired token cannot be renewed
        // Set again in each round, because a refused renewal removes the tokens from the stored
        // entry. The files page is not initialized here, so the list page has to find out by
        // itself that there is no client.
        fixture.SetConfig(FilesFixture::MakeConfig("c115", ConnectorType::OneOneFive, Detail(UnixNow() - 10)));
        fixture.Window().Tips.clear();
        // Needs no clearing between rounds: the first saves materials and the second history, so
        // each list holds its two entries.
        OpenBonus(list);
        EXPECT_TRUE(played.empty());
        ASSERT_EQ(fixture.Window().Tips.size(), 1u);
        EXPECT_EQ(fixture.Window().Tips[0].first, ResourceToolkit::Text(StringNames::OneOneFiveConnectFailed));
        EXPECT_EQ(fixture.Window().Tips[0].second, kit::InfoType::Error);
        // Without a client the file's folder must not be asked for either.
        EXPECT_TRUE(server.Requests("GET", "/open/ufile/files").empty());
    }
}

}  // namespace
}  // namespace rz::app::test
