/*
 * Drives the local files page against a real folder tree and a real data store, from listing and
 * path bar to playback, thumbnails and the media library. SetUp makes the tree, turns it into the
 * current configuration and replaces the player with a recorder, but leaves InitializeAsync to
 * each test so that a redirect or a history record can be put in place first. Listing is finished
 * when the awaited call returns; lengths, covers and progress arrive later and are waited for.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <filesystem>
#include <string>
#include <vector>

#include <SQLiteCpp/SQLiteCpp.h>

#include "FilesTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/shell/AppViewModel.h"
#include "app/files/FileFailure.h"
#include "app/common/SettingsToolkit.h"
#include "app/files/FilesPageViewModel.h"
#include "media/VideoThumbnail.h"
#include "data-center/CoreDataService.h"

namespace rz::app::test {
namespace {

namespace fs = std::filesystem;

std::string LocalDetail(const fs::path& folder) { return "{\"Path\":\"" + folder.string() + "\"}"; }

// An unloaded page and an empty folder both give an empty vector here; tests that must tell them
// apart look at Items() itself.
std::vector<std::string> Names(const LocalFilesPageViewModel& page) {
    std::vector<std::string> names;
    if (page.Items())
        for (auto* item : *page.Items()) names.push_back(item->Name());
    return names;
}

std::vector<std::string> SegmentData(const LocalFilesPageViewModel& page) {
    std::vector<std::string> data;
    for (auto* segment : page.Segments()) data.push_back(segment->Data());
    return data;
}

// Items() is dereferenced unchecked, so the page must have listed a folder first. A name that is
// not listed gives null.
LocalStorageItemViewModel* Find(const LocalFilesPageViewModel& page, const std::string& name) {
    for (auto* item : *page.Items())
        if (item->Name() == name) return item;
    return nullptr;
}

class LocalFilesPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fixture.Home() / "Videos";
        MakeTree(root);
        fixture.SetConfig(FilesFixture::MakeConfig("local-1", ConnectorType::Local, LocalDetail(root)));
        page = fixture.Get<LocalFilesPageViewModel>();
        // The recorder never suspends, so the snapshot is already in the vector when the awaited
        // OpenAsync returns.
        page->SetOpenPlayer([this](MediaSnapshotPtr snapshot) -> QCoro::Task<> {
            played.push_back(snapshot);
            co_return;
        });
    }

    // Declared first and therefore destroyed last: the page and the snapshots are released before
    // the fixture takes its container down.
    FilesFixture fixture;
    fs::path root;
    std::shared_ptr<LocalFilesPageViewModel> page;
    std::vector<MediaSnapshotPtr> played;
};

TEST_F(LocalFilesPageTest, ListsFoldersFirstInNaturalOrderWithoutHiddenOrOtherFiles) {
    Await(page->InitializeAsync());
    // Six of the ten entries in the root remain: .hidden, .secret.mp4, notes.txt and the .srt file
    // are left out. Numbers compare by value, so Episode 2 precedes Episode 10, although plain
    // text order would put "1" before "2". Movie.MKV shows that the case of the extension does not
    // matter.
    EXPECT_EQ(Names(*page), (std::vector<std::string>{"Extras", "Season 1", "电影", "Episode 2.mkv", "Episode 10.mkv",
                                                      "Movie.MKV"}));
    EXPECT_EQ(SegmentData(*page), std::vector<std::string>{root.string()});
    EXPECT_EQ(page->Segments().front()->Name(), "Videos");
    EXPECT_FALSE(page->IsLoading());
    EXPECT_FALSE(page->IsItemsEmpty());
    EXPECT_TRUE(page->IsGridLayout());
}

TEST_F(LocalFilesPageTest, PathBarFollowsFoldersInAndOut) {
    Await(page->InitializeAsync());
    Await(page->OpenAsync(Find(*page, "电影")));
    EXPECT_EQ(SegmentData(*page), (std::vector<std::string>{root.string(), (root / "电影").string()}));
    EXPECT_EQ(page->Segments().back()->Name(), "电影");
    EXPECT_EQ(Names(*page), std::vector<std::string>{"第一集.mkv"});

    // The last segment again: the bar stays; the root segment: the bar shrinks to it.
    Await(page->LoadPathAsync((root / "电影").string()));
    EXPECT_EQ(page->Segments().size(), 2u);
    Await(page->LoadPathAsync(root.string()));
    EXPECT_EQ(SegmentData(*page), std::vector<std::string>{root.string()});
    EXPECT_EQ(Names(*page).size(), 6u);
}

TEST_F(LocalFilesPageTest, RedirectTwoLevelsDownBuildsEveryLevelAndIsConsumed) {
    fs::create_directories(root / "A" / "B");
    page->RedirectPath = (root / "A" / "B").string();
    Await(page->InitializeAsync());
    EXPECT_EQ(SegmentData(*page),
              (std::vector<std::string>{root.string(), (root / "A").string(), (root / "A" / "B").string()}));
    EXPECT_TRUE(page->RedirectPath.empty());
    EXPECT_TRUE(page->IsItemsEmpty());

    // The same configuration again: nothing reloads.
    Await(page->InitializeAsync());
    // The redirect is used up, so a reload would start at the root with one segment; three
    // segments mean the path was left alone.
    EXPECT_EQ(page->Segments().size(), 3u);
}

TEST_F(LocalFilesPageTest, MissingFolderShowsAnErrorTipAndTheReasonAndClearsLoading) {
    Await(page->InitializeAsync());
    Await(page->LoadPathAsync((root / "gone").string()));
    EXPECT_FALSE(page->IsLoading());
    // Not an empty folder: the reason shows instead.
    EXPECT_FALSE(page->IsItemsEmpty());
    ASSERT_TRUE(page->IsLoadFailed());
    EXPECT_EQ(page->Failure()->Kind, FileFailureKind::FolderNotFound);
    EXPECT_EQ(page->FailureText(), FileFailure(FileFailureKind::FolderNotFound).Text());
    // After a failure the list is absent, not empty, which is why IsItemsEmpty() is false above.
    EXPECT_FALSE(page->Items().has_value());
    ASSERT_EQ(fixture.Window().Tips.size(), 1u);
    EXPECT_EQ(fixture.Window().Tips[0].second, kit::InfoType::Error);
    EXPECT_EQ(fixture.Window().Tips[0].first, page->FailureText());

    // The folder appears; the retry lists it.
    fs::create_directories(root / "gone");
    fs::copy_file(FixtureVideo(), root / "gone" / "a.mp4");
    // The refresh takes no path, so the page must have remembered the folder that failed to load.
    Await(page->RefreshAsync());
    EXPECT_FALSE(page->IsLoadFailed());
    EXPECT_TRUE(page->FailureText().isEmpty());
    EXPECT_EQ(Names(*page), std::vector<std::string>{"a.mp4"});
}

TEST_F(LocalFilesPageTest, PlayingAFileSendsTheFolderMediaFilesAsPlaylist) {
    Await(page->InitializeAsync());
    Await(page->OpenAsync(Find(*page, "Episode 10.mkv")));
    ASSERT_EQ(played.size(), 1u);
    const auto& snapshot = *played[0];
    EXPECT_EQ(snapshot.Path, (root / "Episode 10.mkv").string());
    EXPECT_EQ(snapshot.Name, "Episode 10");
    EXPECT_EQ(snapshot.Type, ConnectorType::Local);
    EXPECT_EQ(snapshot.Config.Id, "local-1");
    // The playlist holds the folder's own media files in listing order, including the one being
    // played. Subfolders and their contents stay out, so Bonus 1.mp4 is missing. std::get throws
    // if an element is anything but a path.
    std::vector<std::string> playlist;
    for (const auto& element : snapshot.Playlist) playlist.push_back(std::get<fs::path>(element).string());
    EXPECT_EQ(playlist, (std::vector<std::string>{(root / "Episode 2.mkv").string(), (root / "Episode 10.mkv").string(),
                                                  (root / "Movie.MKV").string()}));
}

TEST_F(LocalFilesPageTest, EntriesLoadLengthProgressAndThumbnail) {
    auto store = fixture.Get<data::CoreDataService>();
    // Saved before the page lists the folder, so that the entry finds it: position 1.5 of 3.0
    // seconds gives the 50 percent expected below.
    store->SaveHistoryAsync("local-1", (root / "Movie.MKV").string(), 1.5, 3.0, "Movie", (root / "Movie.MKV").string(), std::nullopt);
    Await(page->InitializeAsync());
    auto* movie = Find(*page, "Movie.MKV");
    ASSERT_TRUE(WaitUntil([&] { return movie->Duration() > 0 && !movie->Cover().isEmpty(); }));
    // The length is read from the encoded clip, so it gets a tolerance, unlike the progress.
    EXPECT_NEAR(movie->Duration(), 3.0, 0.2);
    EXPECT_EQ(movie->DurationText(), "00:00:03");
    ASSERT_TRUE(WaitUntil([&] { return movie->Progress() > 0; }));
    EXPECT_DOUBLE_EQ(movie->Progress(), 50.0);
    // The cover is the freedesktop cache file of the video.
    EXPECT_TRUE(movie->Cover().endsWith(
        QString::fromStdString(media::VideoThumbnail::CacheFileOf(root / "Movie.MKV", "large").filename().string())));
    auto* folder = Find(*page, "Extras");
    EXPECT_EQ(folder->Duration(), 0);
    EXPECT_TRUE(folder->Cover().isEmpty());
}

TEST_F(LocalFilesPageTest, LayoutChoiceIsStoredAndTheListLoadsNoCovers) {
    Await(page->InitializeAsync());
    page->SetLayoutType(LayoutType::List);
    EXPECT_TRUE(page->IsListLayout());
    EXPECT_FALSE(page->IsGridLayout());
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<LayoutType>(SettingNames::LocalStorageLayoutType, LayoutType::Grid),
              LayoutType::List);
    // The first listing was made in the grid layout, where covers load. Loading again gives
    // entries created under the list layout, and the pointer must be fetched after that.
    Await(page->LoadPathAsync(root.string()));
    auto* movie = Find(*page, "Movie.MKV");
    ASSERT_TRUE(WaitUntil([&] { return movie->Duration() > 0; }));
    // The predicate never holds, so this just runs the event loop for 300 ms, giving an unwanted
    // cover time to turn up. The false result is expected and ignored.
    WaitUntil([] { return false; }, std::chrono::milliseconds(300));
    EXPECT_TRUE(movie->Cover().isEmpty());
    // The same entry gets its cover now: changing the layout is enough, without another load.
    page->SetLayoutType(LayoutType::Grid);
    EXPECT_TRUE(WaitUntil([&] { return !movie->Cover().isEmpty(); }));
}

TEST_F(LocalFilesPageTest, AddingToTheMediaLibraryTwiceWarnsTheSecondTime) {
    Await(page->InitializeAsync());
    auto* folder = Find(*page, "Extras");
    Await(folder->AddToMediaLibraryAsync());
    Await(folder->AddToMediaLibraryAsync());
    auto& tips = fixture.Window().Tips;
    ASSERT_EQ(tips.size(), 2u);
    EXPECT_EQ(tips[0].second, kit::InfoType::Success);
    EXPECT_EQ(tips[1].second, kit::InfoType::Warning);
    auto materials = fixture.Get<data::CoreDataService>()->GetMaterialsAsync("local-1");
    // The second attempt only warns; it must not leave a duplicate record.
    ASSERT_EQ(materials.size(), 1u);
    EXPECT_EQ(materials[0].MediaId, (root / "Extras").string());
    EXPECT_EQ(materials[0].IsDirectory, true);
}

// A store that refuses the entry: the tip says what did not happen in a sentence, not SQLite's text.
TEST_F(LocalFilesPageTest, AnAdditionTheStoreRefusesIsSaidInASentence) {
    Await(page->InitializeAsync());
    {
        // A second connection adds a trigger that aborts each insert into the table, so the page's
        // own store meets a real SQLite error. The block closes this connection before the page
        // writes.
        SQLite::Database db(AppViewModel::DatabasePath().string(), SQLite::OPEN_READWRITE);
        db.exec("CREATE TRIGGER refuse BEFORE INSERT ON MediaMaterial BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END");
    }
    Await(Find(*page, "Extras")->AddToMediaLibraryAsync());
    auto& tips = fixture.Window().Tips;
    ASSERT_EQ(tips.size(), 1u);
    EXPECT_EQ(tips[0].first, ResourceToolkit::Text(StringNames::AddToMediaLibraryFailed) + " " +
                                 ResourceToolkit::Text(StringNames::FailureTryAgainDetailsInLog));
    EXPECT_EQ(tips[0].second, kit::InfoType::Error);
}

TEST_F(LocalFilesPageTest, ClearStateStartsAgainAtTheRoot) {
    Await(page->InitializeAsync());
    Await(page->OpenAsync(Find(*page, "Extras")));
    page->ClearState();
    EXPECT_TRUE(page->Segments().empty());
    EXPECT_FALSE(page->Items().has_value());
    // Initialising again with an unchanged configuration normally reloads nothing, so a listing at
    // the root shows that ClearState also forgot which configuration was loaded.
    Await(page->InitializeAsync());
    EXPECT_EQ(SegmentData(*page), std::vector<std::string>{root.string()});
}

}  // namespace
}  // namespace rz::app::test
