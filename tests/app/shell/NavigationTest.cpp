/*
 * Tests the shell's navigation from the menus down to the two page stacks. NavigationViewModel
 * builds the menu for a connector type and, once Initialize has given it a MainFrame and an
 * OverlayFrame, routes page keys to them: primary pages go to the main frame, pages opened over
 * them to the overlay. Both frames accept only keys known to the process-wide PageRegistry, so the
 * fixtures register test pages and remove them again. The last page is remembered through
 * SettingsToolkit, which links navigating to the selection in the menu.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <functional>

#include "ShellTestSupport.h"
#include "app/shell/NavigationViewModel.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"

namespace rz::app::test {
namespace {

// Expected menu of one connector type: the page keys in display order and the one selected when no
// page has been remembered.
struct MenuCase {
    ConnectorType Type;
    std::vector<QString> Keys;
    QString DefaultSelected;  // empty: none
};

class MenuTest : public ::testing::TestWithParam<MenuCase> {};

TEST_P(MenuTest, MenuAndDefaultSelectionFollowTheConnectorType) {
    ShellFixture f;
    auto nav = f.Kernel()->GetRequiredService<NavigationViewModel>();
    const auto& c = GetParam();
    auto items = nav->GetMenuItems(c.Type);
    std::vector<QString> keys;
    QString selected;
    for (auto* item : items) {
        keys.push_back(item->PageKey());
        // Appending instead of assigning exposes a double selection: two selected items give a
        // joined key that matches no case, and no selection leaves the string empty.
        if (item->IsSelected()) selected += item->PageKey();
    }
    EXPECT_EQ(keys, c.Keys);
    EXPECT_EQ(selected, c.DefaultSelected);
}

// File sources have three pages, and Smb is the one among them that starts on its recent page.
// Jellyfin lacks the box set and playlist pages Emby has. BiliBili has no menu, so nothing is
// selected.
INSTANTIATE_TEST_SUITE_P(
    Types, MenuTest,
    ::testing::Values(
        MenuCase{ConnectorType::Local, {"LocalRecentPage", "LocalFilesPage", "LocalMediaPage"}, "LocalFilesPage"},
        MenuCase{ConnectorType::WebDav, {"WebDavRecentPage", "WebDavFilesPage", "WebDavMediaPage"}, "WebDavFilesPage"},
        MenuCase{ConnectorType::Smb, {"SmbRecentPage", "SmbFilesPage", "SmbMediaPage"}, "SmbRecentPage"},
        MenuCase{ConnectorType::Emby,
                 {"MediaHomePage", "MediaFavoritesPage", "MediaMoviePage", "MediaSeriesPage", "MediaBoxSetPage",
                  "MediaPlaylistPage"},
                 "MediaHomePage"},
        MenuCase{ConnectorType::Jellyfin,
                 {"MediaHomePage", "MediaFavoritesPage", "MediaMoviePage", "MediaSeriesPage"},
                 "MediaHomePage"},
        MenuCase{ConnectorType::OneOneFive,
                 {"OneOneFiveRecentPage", "OneOneFiveFilesPage", "OneOneFiveMediaPage"},
                 "OneOneFiveFilesPage"},
        MenuCase{ConnectorType::BiliBili, {}, ""}));

TEST(MenuTitlesTest, FileSourcesNameEachPageAsThePageTitlesIt) {
    ShellFixture f;
    auto nav = f.Kernel()->GetRequiredService<NavigationViewModel>();
    for (auto type : {ConnectorType::Local, ConnectorType::WebDav, ConnectorType::Smb, ConnectorType::OneOneFive}) {
        // The loop runs the same check for four types; the trace adds the type's number to a
        // failure message.
        SCOPED_TRACE(static_cast<int>(type));
        std::vector<QString> titles;
        for (auto* item : nav->GetMenuItems(type)) titles.push_back(item->Title());
        EXPECT_EQ(titles, (std::vector<QString>{ResourceToolkit::Text(StringNames::RecentPlay),
                                                ResourceToolkit::Text(StringNames::FileLibrary),
                                                ResourceToolkit::Text(StringNames::Favorites)}));
    }
}

TEST(MenuSelectionTest, RememberedPageWinsAndHiddenFirstItemIsSkipped) {
    ShellFixture f;
    auto nav = f.Kernel()->GetRequiredService<NavigationViewModel>();
    // The key starts with the connector type's name, so each type remembers its own page.
    // MediaSeriesPage is item 3 of the Emby menu and takes the selection from the default item 0.
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>("Emby_LastSelectedPage", "MediaSeriesPage");
    auto items = nav->GetMenuItems(ConnectorType::Emby);
    EXPECT_TRUE(items[3]->IsSelected());
    EXPECT_FALSE(items[0]->IsSelected());

    // Jellyfin has no remembered page here: its menu has MediaSeriesPage at index 3 too, yet the
    // selection falls on item 1, the first one after the hidden home page. The hidden page stays
    // in the list at index 0.
    SettingsToolkit::Shared()->WriteLocalSetting<bool>("IsMediaHomePageVisible", false);
    auto jellyfin = nav->GetMenuItems(ConnectorType::Jellyfin);
    EXPECT_FALSE(jellyfin[0]->IsSelected());
    EXPECT_TRUE(jellyfin[1]->IsSelected());
    EXPECT_EQ(nav->GetFooterItems(ConnectorType::Emby)[0]->PageKey(), "SettingsPage");
}

// Supplies three registered page keys for the frame tests. The registry is shared by the whole
// process, so TearDown has to take out what SetUp put in, or later tests would find these pages.
class FramesTest : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureApplication();
        for (auto key : {"PageA", "PageB", "PageC"})
            PageRegistry::Instance().Register(key, {QUrl("qrc:/none.qml"), true, true, true});
    }
    void TearDown() override {
        for (auto key : {"PageA", "PageB", "PageC"}) PageRegistry::Instance().Unregister(key);
    }
};

TEST_F(FramesTest, MainFrameKeepsOnePagePerTypeAndInitialisesItOnReturn) {
    MainFrame frame;
    QSignalSpy init(&frame, &PageFrameModel::initializeRequested);
    ASSERT_TRUE(frame.navigateTo("PageA", 1));
    // A page that has just been created gets no initialise request; the signal is for pages that
    // already exist.
    EXPECT_EQ(init.count(), 0);
    ASSERT_TRUE(frame.navigateTo("PageB"));
    ASSERT_TRUE(frame.navigateTo("PageA", 2));
    // PageA keeps row 0 on its return instead of being added again. The current row moves back to
    // it, the new parameter 2 replaces 1, and the single initialise request comes from this
    // return.
    EXPECT_EQ(frame.PageKeys(), (QStringList{"PageA", "PageB"}));
    EXPECT_EQ(init.count(), 1);
    EXPECT_EQ(frame.CurrentRow(), 0);
    EXPECT_EQ(frame.ParameterAt(0), QVariant(2));
    EXPECT_FALSE(frame.IsVisibleAt(1));
}

TEST_F(FramesTest, MainFrameIgnoresPageTypesItCannotCreate) {
    MainFrame frame;
    frame.navigateTo("PageA");
    // An unknown key and an empty one are both refused by returning false, and the page already
    // shown stays current.
    EXPECT_FALSE(frame.navigateTo("NoSuchPage"));
    EXPECT_FALSE(frame.navigateTo(""));
    EXPECT_EQ(frame.Count(), 1);
    EXPECT_EQ(frame.CurrentRow(), 0);
}

TEST_F(FramesTest, OverlayFrameBringsAReopenedPageToTheTopWithoutInitialising) {
    OverlayFrame frame;
    QSignalSpy init(&frame, &PageFrameModel::initializeRequested);
    frame.navigateTo("PageA", 1);
    frame.navigateTo("PageB");
    frame.navigateTo("PageC");
    // Reopening moves the existing page rather than adding a second one: A, B, C becomes B, C, A.
    // It takes the new parameter 9, and in contrast to the main frame no initialise request
    // follows.
    frame.navigateTo("PageA", 9);
    EXPECT_EQ(frame.PageKeys(), (QStringList{"PageB", "PageC", "PageA"}));
    EXPECT_EQ(frame.ParameterAt(2), QVariant(9));
    EXPECT_TRUE(frame.IsVisibleAt(2));
    EXPECT_FALSE(frame.IsVisibleAt(0));
    EXPECT_FALSE(frame.IsVisibleAt(1));
    EXPECT_EQ(init.count(), 0);
    frame.goBack();
    EXPECT_EQ(frame.PageKeys(), (QStringList{"PageB", "PageC"}));
    EXPECT_TRUE(frame.IsVisibleAt(1));
    // Two pages are left and goBack runs three times, so the last call meets an empty stack and
    // must do nothing.
    frame.goBack();
    frame.goBack();
    frame.goBack();
    EXPECT_TRUE(frame.IsEmpty());
}

// Adds the view model and its two frames to the registered pages. Members are initialised in the
// order written, so f has to come first: nav and window are both obtained from it. GoogleTest
// calls SetUp only after that, which means the pages are registered when the view model already
// exists. Each test calls Initialize itself, since some need the state before it.
class NavigationTest : public FramesTest {
protected:
    ShellFixture f;
    std::shared_ptr<NavigationViewModel> nav = f.Kernel()->GetRequiredService<NavigationViewModel>();
    MainFrame main;
    OverlayFrame overlay;
    FakeWindow* window = f.Windows().Make(WindowKind::Main);
};

TEST_F(NavigationTest, CallsBeforeInitialisationFail) {
    EXPECT_THROW(nav->navigateTo("PageA"), std::logic_error);
    EXPECT_THROW(nav->navigateToOverlay("PageA"), std::logic_error);
    EXPECT_THROW(nav->search("x"), std::logic_error);
    // Going back is the exception: with no frames set there is nothing to leave, so it does
    // nothing instead of throwing.
    EXPECT_NO_THROW(nav->back());
}

TEST_F(NavigationTest, TheFailuresBeforeInitialisationCarryTheirTableTexts) {
    // Returns the text of the logic_error, or an empty string if the call did not throw, so a
    // missing exception fails the comparison as well.
    auto message = [](const std::function<void()>& call) {
        try {
            call();
        } catch (const std::logic_error& error) {
            return std::string(error.what());
        }
        return std::string();
    };
    EXPECT_EQ(message([&] { nav->navigateTo("PageA"); }),
              ResourceToolkit::GetLocalizedString(StringNames::NavigationFrameNotInitialized));
    EXPECT_EQ(message([&] { nav->navigateToOverlay("PageA"); }),
              ResourceToolkit::GetLocalizedString(StringNames::OverlayFrameNotInitialized));
    // The Chinese table holds the texts as they were given.
    std::ifstream in(std::filesystem::path(RZ_SOURCE_ASSETS) / "strings" / "zh-CN.json");
    // Reading the JSON from the source assets checks this table directly, whatever language the
    // fixture's own texts are in. A file that cannot be read makes parse throw, which fails the
    // test.
    auto zh = nlohmann::json::parse(in);
    EXPECT_EQ(zh["NavigationFrameNotInitialized"], "导航框架未初始化.");
    EXPECT_EQ(zh["OverlayFrameNotInitialized"], "叠加框架未初始化.");
}

TEST_F(NavigationTest, NavigatingRemembersTheLastPageOfTheConnectorType) {
    nav->Initialize(&main, &overlay, ConnectorType::Emby);
    nav->navigateTo("PageA");
    // This is the key GetMenuItems reads to restore the selection, so writer and reader must agree
    // on how it is built.
    EXPECT_EQ(SettingsToolkit::Shared()->ReadLocalSetting<std::string>("Emby_LastSelectedPage", ""), "PageA");
    EXPECT_EQ(main.PageKeys(), QStringList{"PageA"});
    EXPECT_GE(window->Activations, 1);
}

// A switch of configuration takes the primary pages away before their states are cleared and then
// makes only the page shown again, with its parameter; without a closed page the shown one initialises.
TEST_F(NavigationTest, ASwitchClosesThePrimaryPagesAndMakesTheShownOneAgain) {
    nav->Initialize(&main, &overlay, ConnectorType::Emby);
    nav->navigateTo("PageA");
    nav->navigateTo("PageB", 7);
    // Created after both navigations, so it counts only the signals caused by closing and
    // reinitialising.
    QSignalSpy init(&main, &PageFrameModel::initializeRequested);
    nav->ClosePrimaryPages();
    EXPECT_TRUE(main.IsEmpty());
    // Closing again with no page left must not wipe the remembered PageB and its parameter 7,
    // which the next call still needs.
    nav->ClosePrimaryPages();
    nav->ReinitializePrimaryPage();
    EXPECT_EQ(main.PageKeys(), QStringList{"PageB"});
    EXPECT_EQ(main.CurrentRow(), 0);
    EXPECT_EQ(main.ParameterAt(0), QVariant(7));
    EXPECT_EQ(init.count(), 0) << "a page made anew initialises itself as it loads";
    // Now the page is on screen, so the same call asks it to initialise in place: one signal and
    // still one page.
    nav->ReinitializePrimaryPage();
    EXPECT_EQ(init.count(), 1);
    EXPECT_EQ(main.Count(), 1);
}

TEST_F(NavigationTest, ChoosingTheShownPageRefreshesItWithATip) {
    nav->Initialize(&main, &overlay, ConnectorType::Emby);
    nav->navigateTo("PageA");
    QSignalSpy refresh(&main, &PageFrameModel::refreshRequested);
    nav->navigateTo("PageA");
    ASSERT_EQ(refresh.count(), 1);
    // The signal's second argument is true when the user chose the page that is already shown; the
    // tip on the window goes with it.
    EXPECT_EQ(refresh[0][1].toBool(), true);
    ASSERT_EQ(window->Tips.size(), 1u);
    EXPECT_EQ(window->Tips[0].second, kit::InfoType::Information);
    EXPECT_EQ(main.Count(), 1);
}

TEST_F(NavigationTest, BackClosesTheOverlayOnlyWhenItsStackIsEmpty) {
    nav->Initialize(&main, &overlay, ConnectorType::Emby);
    nav->navigateTo("PageA");
    nav->navigateToOverlay("PageB");
    nav->navigateToOverlay("PageC");
    EXPECT_TRUE(nav->IsOverlayOpen());
    EXPECT_EQ(nav->CurrentOverlayPageType(), "PageC");
    // The first back removes only PageC, so the overlay stays open with PageB on top.
    nav->back();
    EXPECT_TRUE(nav->IsOverlayOpen());
    EXPECT_EQ(nav->CurrentOverlayPageType(), "PageB");
    // Created just before the back that empties the overlay, so the one refresh counted is the one
    // the main page gets when it is uncovered.
    QSignalSpy refresh(&main, &PageFrameModel::refreshRequested);
    nav->back();
    EXPECT_FALSE(nav->IsOverlayOpen());
    EXPECT_EQ(refresh.count(), 1);
}

// A source without pages of its own (Bilibili) shows its settings as its only page: back closes it to
// the source's own window, and can go back again once it is opened anew. A source with pages goes
// back from an overlay only.
TEST_F(NavigationTest, ASourceWithoutPagesGoesBackFromTheFootersPage) {
    nav->Initialize(&main, &overlay, ConnectorType::BiliBili);
    ASSERT_TRUE(nav->MenuItems().isEmpty());
    EXPECT_FALSE(nav->CanGoBack());
    QSignalSpy changed(nav.get(), &NavigationViewModel::canGoBackChanged);
    // The second round shows that the page can be opened and left again. Each round turns
    // CanGoBack on and then off, so two rounds give at least the four change signals expected
    // below.
    for (int time = 0; time < 2; ++time) {
        nav->navigateTo("PageA");
        ASSERT_EQ(main.Count(), 1);
        EXPECT_TRUE(nav->CanGoBack());
        nav->back();
        EXPECT_TRUE(main.IsEmpty()) << "back to the source's own window";
        EXPECT_FALSE(nav->CanGoBack());
    }
    EXPECT_GE(changed.count(), 4);
    // With nothing open, another back must leave the empty frame alone.
    nav->back();
    EXPECT_TRUE(main.IsEmpty());

    // Its overlay goes first, then the page.
    nav->navigateTo("PageA");
    nav->navigateToOverlay("PageB");
    nav->back();
    EXPECT_FALSE(nav->IsOverlayOpen());
    EXPECT_EQ(main.Count(), 1);
    nav->back();
    EXPECT_TRUE(main.IsEmpty());

    // A second view model is built directly because nav keeps its first Initialize and could not
    // be switched to Emby. It gets frames of its own so that the pages opened above do not count.
    NavigationViewModel emby(*f.Kernel());
    MainFrame embyMain;
    OverlayFrame embyOverlay;
    emby.Initialize(&embyMain, &embyOverlay, ConnectorType::Emby);
    emby.navigateTo("PageA");
    EXPECT_FALSE(emby.CanGoBack()) << "its menu leads away";
    emby.navigateToOverlay("PageB");
    EXPECT_TRUE(emby.CanGoBack());
    emby.back();
    EXPECT_FALSE(emby.CanGoBack());
    EXPECT_EQ(embyMain.Count(), 1);
}

TEST_F(NavigationTest, NavigatingToAPrimaryPageClosesTheOverlay) {
    nav->Initialize(&main, &overlay, ConnectorType::Local);
    nav->navigateToOverlay("PageB");
    // The overlay's stack must be emptied, not just hidden, or its old pages would come back at
    // the next opening.
    nav->navigateTo("PageA");
    EXPECT_FALSE(nav->IsOverlayOpen());
    EXPECT_TRUE(overlay.IsEmpty());
}

TEST_F(NavigationTest, SearchTrimsAndIgnoresBlanks) {
    nav->Initialize(&main, &overlay, ConnectorType::Emby);
    // The fixture registers only its three test pages; without this entry the overlay would refuse
    // the search page's key. The entry is removed at the end of the test.
    PageRegistry::Instance().Register("EmbySearchPage", {QUrl("qrc:/none.qml"), true, false, false});
    // Return in the box hands the keyboard to the results page (the frame's focus request).
    int focusRequests = 0;
    QObject::connect(&overlay, &OverlayFrame::focusRequested, [&] { ++focusRequests; });
    // After trimming nothing is left, so neither the overlay nor the focus request may follow.
    nav->search("   ");
    EXPECT_FALSE(nav->IsOverlayOpen());
    EXPECT_EQ(focusRequests, 0);
    nav->search("  matrix ");
    EXPECT_EQ(nav->Keyword(), "matrix");
    EXPECT_TRUE(nav->IsOverlayOpen());
    // The results page receives the trimmed keyword as its parameter, the same text Keyword
    // returns.
    EXPECT_EQ(overlay.ParameterAt(0), QVariant("matrix"));
    EXPECT_EQ(focusRequests, 1);
    // The results page is already open this time, but the keyboard still has to move from the box
    // to it.
    nav->search("dune");  // again from the results
    EXPECT_EQ(focusRequests, 2);
    PageRegistry::Instance().Unregister("EmbySearchPage");
}

// The search box empties once the search is left: by going back past it or by opening a primary
// page; a page opened from the results keeps it. While the search is open no menu page shows as the
// current one; leaving it shows the primary page again.
TEST_F(NavigationTest, LeavingTheSearchClearsItsKeywordAndTheMenuShowsThePageAgain) {
    // This test needs a page that is also in the Emby menu, which PageA is not. The real page may
    // already be registered in this process, so the test adds it only if it is missing and later
    // removes only what it added.
    const bool homeKnown = PageRegistry::Instance().Find("MediaHomePage") != nullptr;
    if (!homeKnown) PageRegistry::Instance().Register("MediaHomePage", {QUrl("qrc:/none.qml"), true, true, true});
    nav->Initialize(&main, &overlay, ConnectorType::Emby);
    PageRegistry::Instance().Register("EmbySearchPage", {QUrl("qrc:/none.qml"), true, false, false});
    // Joins the keys of all selected items: empty means none is selected, and two selections would
    // show as a joined string.
    auto selected = [&] {
        QString keys;
        for (auto* item : nav->MenuItems())
            if (item->IsSelected()) keys += item->PageKey();
        return keys;
    };
    nav->navigateTo("MediaHomePage");
    EXPECT_EQ(selected(), "MediaHomePage");
    nav->search("matrix");
    EXPECT_EQ(selected(), "");
    // PageB now lies on top of the search page, so the search is still open underneath. The first
    // back returns to the results with the keyword kept and the menu still unselected; the second
    // one leaves the search, which clears the keyword and selects the home page again.
    nav->navigateToOverlay("PageB");
    EXPECT_EQ(nav->Keyword(), "matrix");
    nav->back();
    EXPECT_EQ(nav->Keyword(), "matrix");
    EXPECT_EQ(selected(), "");
    nav->back();
    EXPECT_FALSE(nav->IsOverlayOpen());
    EXPECT_EQ(nav->Keyword(), "");
    EXPECT_EQ(selected(), "MediaHomePage");
    if (!homeKnown) PageRegistry::Instance().Unregister("MediaHomePage");

    // The other way out: opening a primary page closes the overlay and has to clear the keyword
    // too.
    nav->search("dune");
    nav->navigateTo("PageA");
    EXPECT_EQ(nav->Keyword(), "");
    PageRegistry::Instance().Unregister("EmbySearchPage");
}

TEST_F(NavigationTest, OnlyTheFirstInitialisationCounts) {
    nav->Initialize(&main, &overlay, ConnectorType::Smb);
    MainFrame other;
    nav->Initialize(&other, &overlay, ConnectorType::Emby);
    EXPECT_EQ(nav->GetMainFrame(), &main);
    // Three items are the Smb menu; had the second call counted, there would be the six of Emby.
    EXPECT_EQ(nav->MenuItems().size(), 3);
}

}  // namespace
}  // namespace rz::app::test
