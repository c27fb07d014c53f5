/*
 * Exercises the media library page for a local folder: listing, refreshing in place, opening,
 * removing, the layout choice and clearing. Tests write records straight into the store and then
 * initialise the page, which reads them; the page is not told of such writes. A first visit is a
 * full load that toggles the loading flag, while a repeat visit with the same configuration
 * reconciles the existing list quietly. Playback and tips are observed through the fixture's
 * records.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <variant>
#include <filesystem>

#include <SQLiteCpp/SQLiteCpp.h>

#include "MediaTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/shell/AppViewModel.h"
#include "app/common/SettingsToolkit.h"
#include "app/files/FilesPageViewModel.h"
#include "app/files/MediaLibraryPageViewModel.h"
#include "app/files/RecentPageViewModel.h"

namespace rz::app::mediatest {
namespace {

namespace fs = std::filesystem;

class MediaLocalPageTest : public ::testing::Test {
protected:
    MediaLocalPageTest() : page(f.Get<LocalMediaPageViewModel>()) {
        fs::create_directories(tree.Path() / "Shows");
        // Plain text is enough, because these tests depend on names and on the files being there,
        // not on their contents.
        for (auto name : {"a.mkv", "b.mkv", "0.mkv"}) rz::test::WriteFile(tree.Path() / name, "not a video");
        config = MakeConfig("local-1", ConnectorType::Local, LocalDetail(tree.Path()));
        f.Open(config);
    }

    std::string P(const std::string& name) const { return (tree.Path() / name).string(); }
    // Writes the record only; no file is created and the page is not involved, so an entry can
    // name something that does not exist.
    void Save(const std::string& name, bool isFolder) { f.Store().SaveMaterialAsync("local-1", P(name), isFolder, name, {}); }
    std::vector<std::string> Names() {
        std::vector<std::string> names;
        for (auto* item : page.Items().ItemsAs<LocalStorageItemViewModel>()) names.push_back(item->Name());
        return names;
    }
    LocalStorageItemViewModel* Item(const std::string& name) {
        for (auto* item : page.Items().ItemsAs<LocalStorageItemViewModel>())
            if (item->Name() == name) return item;
        return nullptr;
    }

    rz::test::TempDir tree;
    MediaFixture f;
    // Bound from f in the constructor's initializer list, so f must stay declared above it.
    LocalMediaPageViewModel& page;
    ConnectorConfig config;
};

TEST_F(MediaLocalPageTest, AnEmptyLibrarySaysSoAndStopsLoading) {
    QSignalSpy loading(&page, &MediaListPageViewModel::isLoadingChanged);
    f.Initialize(page);
    EXPECT_EQ(page.Items().Count(), 0);
    EXPECT_TRUE(page.IsItemsEmpty());
    EXPECT_FALSE(page.IsLoading());
    // The signal fires once for true and once for false, so a load that left the flag set would
    // count 1.
    EXPECT_EQ(loading.count(), 2) << "set for the first load, cleared after it";
}

TEST_F(MediaLocalPageTest, ListsExistingEntriesFoldersFirstAndReconcilesInPlace) {
    Save("b.mkv", false);
    // No such file was created, so the store ends up with four records while the page lists three.
    Save("gone.mkv", false);
    Save("Shows", true);
    Save("a.mkv", false);
    f.Initialize(page);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Shows", "a.mkv", "b.mkv"}));
    EXPECT_FALSE(page.IsItemsEmpty());
    EXPECT_EQ(f.Store().GetMaterialsAsync("local-1").size(), 4u) << "a missing file keeps its record";
    for (auto* item : page.Items().ItemsAs<LocalStorageItemViewModel>()) EXPECT_TRUE(item->IsInMediaLibrary());

    // QPointers show both outcomes of the refresh: Shows and a.mkv must keep their addresses,
    // while b turns null once its view model is deleted.
    QPointer<LocalStorageItemViewModel> shows = Item("Shows"), a = Item("a.mkv"), b = Item("b.mkv");
    f.Store().RemoveMaterialAsync("local-1", P("b.mkv"));  // removed elsewhere
    Save("0.mkv", false);                                 // sorts first among the files
    QSignalSpy loading(&page, &MediaListPageViewModel::isLoadingChanged);
    f.Initialize(page);  // the same configuration: a refresh without the loading flag
    // The refreshed list is waited for, since it need not be in place when Initialize returns.
    ASSERT_TRUE(WaitFor([&] { return Names() == std::vector<std::string>{"Shows", "0.mkv", "a.mkv"}; }))
        << testing::PrintToString(Names());
    EXPECT_EQ(loading.count(), 0);
    EXPECT_EQ(Item("Shows"), shows.data());
    EXPECT_EQ(Item("a.mkv"), a.data());
    EXPECT_TRUE(WaitFor([&] { return b.isNull(); })) << "the removed entry's view model is released";
}

TEST_F(MediaLocalPageTest, OpeningAFilePlaysItWithTheLibrarysFilesAndAFolderOpensTheFilesPage) {
    Save("Shows", true);
    Save("b.mkv", false);
    Save("a.mkv", false);
    f.Initialize(page);

    Await(page.OpenAsync(Item("b.mkv")));
    ASSERT_EQ(f.Played.size(), 1u);
    const auto& snapshot = *f.Played[0];
    EXPECT_EQ(snapshot.Path, P("b.mkv"));
    EXPECT_EQ(snapshot.Name, "b");
    EXPECT_EQ(snapshot.Type, ConnectorType::Local);
    EXPECT_EQ(snapshot.Config.Id, config.Id);
    // The library's files in listing order, not in the order they were saved; the Shows folder is
    // left out.
    std::vector<std::string> playlist;
    for (const auto& element : snapshot.Playlist) playlist.push_back(std::get<fs::path>(element).string());
    EXPECT_EQ(playlist, (std::vector<std::string>{P("a.mkv"), P("b.mkv")}));
    EXPECT_FALSE(snapshot.StartPosition);
    EXPECT_FALSE(snapshot.SourceResolver);

    Await(page.OpenAsync(Item("Shows")));
    EXPECT_EQ(f.Played.size(), 1u) << "a folder does not play";
    // The folder is handed over through RedirectPath, which the files page clears when it
    // initialises. Nothing initialises that page here, so the value can still be read.
    EXPECT_EQ(f.Get<LocalFilesPageViewModel>().RedirectPath, P("Shows"));
    EXPECT_EQ(f.CurrentPage(), "LocalFilesPage");
}

TEST_F(MediaLocalPageTest, RemovingDeletesTheRecordAndTheLastOneLeavesTheEmptyState) {
    Save("a.mkv", false);
    Save("b.mkv", false);
    f.Initialize(page);
    // Removal is tried from both ends, the entry's own command here and the page's below; each
    // must drop the row and the record, without a tip.
    Await(Item("a.mkv")->DeleteAsync());
    EXPECT_EQ(Names(), std::vector<std::string>{"b.mkv"});
    EXPECT_FALSE(page.IsItemsEmpty());
    EXPECT_FALSE(f.Store().IsInMaterialsAsync("local-1", P("a.mkv")));
    Await(page.RemoveAsync(Item("b.mkv")));
    EXPECT_TRUE(page.IsItemsEmpty());
    EXPECT_TRUE(f.Store().GetMaterialsAsync("local-1").empty());
    EXPECT_TRUE(f.Tips.empty());
}

// A store that refuses the removal: the entry stays and the tip is a sentence, not SQLite's text.
TEST_F(MediaLocalPageTest, ARemovalTheStoreRefusesIsSaidInASentence) {
    Save("a.mkv", false);
    f.Initialize(page);
    {
        // A separate connection installs a trigger that aborts every delete from the table. It is
        // closed at the end of the block, before the page attempts the removal.
        SQLite::Database db(AppViewModel::DatabasePath().string(), SQLite::OPEN_READWRITE);
        db.exec("CREATE TRIGGER refuse BEFORE DELETE ON MediaMaterial BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END");
    }
    Await(page.RemoveAsync(Item("a.mkv")));
    // The row may only go once the store has accepted the removal; otherwise the page would hide a
    // record that still exists.
    EXPECT_EQ(Names(), std::vector<std::string>{"a.mkv"});
    ASSERT_TRUE(WaitFor([&] { return !f.Tips.empty(); }));
    EXPECT_EQ(f.Tips[0].Text, ResourceToolkit::Text(StringNames::MediaRemoveFailed) + " " +
                                  ResourceToolkit::Text(StringNames::FailureTryAgainDetailsInLog));
    EXPECT_EQ(f.Tips[0].Type, kit::InfoType::Error);
}

TEST_F(MediaLocalPageTest, TheLayoutIsSharedWithTheOtherLocalPagesAndStored) {
    f.Initialize(page);
    EXPECT_TRUE(page.IsGridLayout());
    QSignalSpy changed(&page, &MediaListPageViewModel::layoutTypeChanged);
    // The numeric setter takes the enum's value; 1 selects the list layout, as the checks below
    // show.
    page.SetLayoutTypeValue(1);
    page.SetLayoutTypeValue(1);
    EXPECT_EQ(changed.count(), 1) << "the value it already has changes nothing";
    EXPECT_TRUE(page.IsListLayout());
    EXPECT_FALSE(page.IsGridLayout());
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<LayoutType>(SettingNames::LocalStorageLayoutType, LayoutType::Grid),
              LayoutType::List);
    auto& recent = f.Get<LocalRecentPageViewModel>();
    f.Initialize(recent);
    EXPECT_TRUE(recent.IsListLayout()) << "the recently-played page reads the shared choice";
    recent.SetLayoutType(LayoutType::Grid);
    // The change was made on the other page, and this one picks it up from the stored setting when
    // it is initialised, even though its configuration is the same.
    f.Initialize(page);
    EXPECT_TRUE(page.IsGridLayout()) << "and so does the media library on its next visit";
}

TEST_F(MediaLocalPageTest, ClearStateForgetsTheListAndTheNextVisitLoadsAgain) {
    Save("a.mkv", false);
    f.Initialize(page);
    ASSERT_EQ(page.Items().Count(), 1);
    page.ClearState();
    EXPECT_EQ(page.Items().Count(), 0);
    // Empty means loaded with nothing found, so a cleared page does not claim it.
    EXPECT_FALSE(page.IsItemsEmpty());
    EXPECT_FALSE(page.SourceConfig());
    QSignalSpy loading(&page, &MediaListPageViewModel::isLoadingChanged);
    f.Initialize(page);
    EXPECT_EQ(page.Items().Count(), 1);
    // With the configuration forgotten, the visit counts as a first one: two changes of the flag,
    // where a repeat visit gives none.
    EXPECT_EQ(loading.count(), 2) << "a full load, with the loading flag";
}

TEST_F(MediaLocalPageTest, ARefreshBeforeAnyInitialisationDoesNothing) {
    Save("a.mkv", false);
    // The fixture has opened the configuration, but the page only takes it over when initialised.
    // The saved record makes the check meaningful: a refresh that read the store would list one
    // entry.
    Await(page.RefreshAsync());
    EXPECT_EQ(page.Items().Count(), 0);
    EXPECT_FALSE(page.IsItemsEmpty());
}

}  // namespace
}  // namespace rz::app::mediatest
