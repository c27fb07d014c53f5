/*
 * Loads the media library and recent pages from their QML into a real window and checks what a
 * person would meet there: which view or holder is shown, where the keyboard goes, how a hovered
 * card lifts. A test fills the store through the fixture, sets the layout on the view model, calls
 * Load, and then waits for the view model or a QML item to reach a state, since both settle
 * through the event loop. Items are found by objectName, so those names in the QML are part of
 * what is tested.
 */
#include <gtest/gtest.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <filesystem>
#include <functional>
#include <memory>

#include "MediaTestSupport.h"
#include "SambaServer.h"
#include "app/files/FilesModule.h"
#include "app/files/ItemWorkQueue.h"
#include "app/files/MediaLibraryPageViewModel.h"
#include "app/files/RecentPageViewModel.h"
#include "app/files/MediaRecentDependencies.h"
#include "app/shell/App.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ViewModels.h"
#include "support/CardLift.h"
#include "support/LaidOut.h"
#include "support/EventDrain.h"

namespace rz::app::mediatest {
namespace {

namespace fs = std::filesystem;

// The pages as the main frame shows them, in a window of their own. With RZ_SCREENSHOT_DIR set, each
// test also saves what it shows there.
class MediaQmlPageTest : public ::testing::Test {
protected:
    // Registration comes here, before a test can call Load. The two folders and six files on disk
    // bear the names that Library later saves as records. Their content is plain text, so a test
    // cannot count on a length or a picture read from them.
    MediaQmlPageTest() {
        InitializeAppModule(engine);
        InitializeFilesModule(engine);
        RegisterMediaRecentViewModels(f.Kernel());
        window.resize(1000, 680);
        window.setColor(QColor("#121317"));
        fs::create_directories(tree.Path() / "Season 1");
        fs::create_directories(tree.Path() / "Extras");
        for (auto name : {"Arrival (2016).mkv", "Blade Runner 2049.mkv", "Dune Part Two.mp4", "Her.mkv",
                          "Interstellar.mkv", "Moon.avi"})
            rz::test::WriteFile(tree.Path() / name, "not a video");
    }
    // The page goes first, while the window, the engine and the fixture are still there. Work
    // still queued on the item pool is drained next, so that it does not run on into a fixture
    // that is gone. The names are unregistered because kit::ViewModels is reached statically:
    // entries left there would outlive this fixture's kernel and meet the next test's
    // registration.
    ~MediaQmlPageTest() override {
        page.reset();
        rz::test::DrainEvents({&ItemWorkPool()});
        for (auto name : {"LocalMediaPageViewModel", "SmbMediaPageViewModel", "WebDavMediaPageViewModel",
                          "LocalRecentPageViewModel", "SmbRecentPageViewModel", "WebDavRecentPageViewModel",
                          "MediaPageViewModel", "RecentPageViewModel"})
            kit::ViewModels::Unregister(QString::fromLatin1(name));
    }

    // Returns null, with a failure recorded, when the component gives no QQuickItem, so callers
    // assert on the result before they go on. Setting the parent item is for display; the
    // unique_ptr keeps the ownership. The size is copied from the window once: a test that resizes
    // the window later must resize the page too.
    QQuickItem* Load(const QString& file) {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/RarezoRurozo/Files/%1.qml").arg(file)));
        page.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(page) << component.errorString().toStdString();
        if (!page) return nullptr;
        page->setParentItem(window.contentItem());
        page->setSize(window.size());
        window.show();
        return page.get();
    }
    template <class T = QQuickItem>
    T* Find(const char* name) const {
        // Searches the page's whole object tree by objectName. Null can mean no page, no such
        // name, or an object that is not a T.
        return page ? page->findChild<T*>(QString::fromLatin1(name)) : nullptr;
    }
    bool Shows(const char* name) const {
        // isVisible is the effective state, so it is false under a hidden parent too. An absent
        // item counts as not shown: EXPECT_FALSE(Shows(...)) holds both for a hidden item and for
        // one never created.
        auto* item = Find(name);
        return item && item->isVisible();
    }
    void Shot(const std::string& name) {
        auto dir = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        // The predicate never holds, so this waits out the 400 ms and gives animations time to end
        // before the grab. Without the variable the method has already returned, so no check may
        // rely on this pause.
        WaitFor([] { return false; }, std::chrono::milliseconds(400));
        window.grabWindow().save(dir + "/" + QString::fromStdString(name) + ".png");
    }
    std::string P(const std::string& name) const { return (tree.Path() / name).string(); }
    // Opens the configuration, then saves records under its id. Two folders and six files make the
    // eight entries the tests wait for, and so 7 is the last index.
    void Library() {
        f.Open(MakeConfig("local-1", ConnectorType::Local, LocalDetail(tree.Path())));
        for (auto name : {"Season 1", "Extras"}) f.Store().SaveMaterialAsync("local-1", P(name), true, name, {});
        for (auto name : {"Interstellar.mkv", "Arrival (2016).mkv", "Blade Runner 2049.mkv", "Moon.avi",
                          "Dune Part Two.mp4", "Her.mkv"})
            f.Store().SaveMaterialAsync("local-1", P(name), false, name, {});
    }

    // Members are destroyed from the last to the first, so the order matters: the page goes before
    // the window that shows it and the engine that made it, and the folder on disk goes last.
    rz::test::TempDir tree;
    MediaFixture f;
    kit::QmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> page;
};

TEST_F(MediaQmlPageTest, TheLocalLibraryShowsOneViewOfItsEntriesAndFollowsTheLayout) {
    Library();
    auto& vm = f.Get<LocalMediaPageViewModel>();
    vm.SetLayoutType(LayoutType::Grid);
    ASSERT_TRUE(Load("MediaPage"));
    // The count and the flag are waited for together. The count could be right while loading is
    // still on, and the checks below expect the loading sign to be gone.
    ASSERT_TRUE(WaitFor([&] { return vm.Items().Count() == 8 && !vm.IsLoading(); }));
    EXPECT_TRUE(Find("grid"));
    EXPECT_FALSE(Find("list")) << "only the view of the active layout exists";
    EXPECT_FALSE(Shows("emptyHolder"));
    EXPECT_FALSE(Shows("loading"));
    ASSERT_TRUE(Find("refreshButton"));
    EXPECT_TRUE(Find("refreshButton")->isEnabled());
    EXPECT_TRUE(Shows("layoutSelector"));
    Shot("media-local-grid");

    vm.SetLayoutType(LayoutType::List);
    ASSERT_TRUE(WaitFor([&] { return Find("list") != nullptr; }));
    // The new view may be there before the old one is deleted, so the removal gets a wait of its
    // own.
    EXPECT_TRUE(WaitFor([&] { return Find("grid") == nullptr; })) << "the grid goes when the list comes";
    EXPECT_TRUE(WaitFor([&] { return Find("list")->property("count").toInt() == 8; }));
    Shot("media-local-list");
}

TEST_F(MediaQmlPageTest, AnEmptyRecentListSaysWhatToDoAndTheGridOfPlayedFilesShowsThem) {
    f.Open(MakeConfig("local-1", ConnectorType::Local, LocalDetail(tree.Path())));
    auto& vm = f.Get<LocalRecentPageViewModel>();
    ASSERT_TRUE(Load("RecentPage"));
    // The empty flag is not the same as a count of zero: a cleared page can have no items and
    // still not report itself empty. The holder is checked once the flag is set and loading is
    // over.
    ASSERT_TRUE(WaitFor([&] { return vm.IsItemsEmpty() && !vm.IsLoading(); }));
    EXPECT_TRUE(Shows("emptyHolder"));
    EXPECT_TRUE(Shows("layoutSelector"));
    Shot("recent-local-empty");

    for (auto name : {"Moon.avi", "Her.mkv", "Interstellar.mkv", "Arrival (2016).mkv"})
        f.Store().SaveHistoryAsync("local-1", P(name), 600, 1800, name, P(name), {});
    // The page has already loaded an empty list, so the refresh is what brings in the four records
    // just saved.
    vm.RefreshCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return vm.Items().Count() == 4; }));
    EXPECT_FALSE(Shows("emptyHolder"));
    vm.SetLayoutType(LayoutType::Grid);
    Shot("recent-local-grid");
    vm.SetLayoutType(LayoutType::List);
    ASSERT_TRUE(WaitFor([&] { return Find("list") != nullptr; }));
    Shot("recent-local-list");
}

// The local library's list and grid by the keys, at the smallest and a large size: the page hands the
// keyboard to its view, Down and End move the ring (in view) to the next and the last entry, Home
// back to the first, and the menu key opens the marked entry's menu.
TEST_F(MediaQmlPageTest, TheLibrarysListAndGridGoByTheKeys) {
    Library();
    auto& vm = f.Get<LocalMediaPageViewModel>();
    struct Case {
        LayoutType layout;
        const char* view;
        int width, height;
    };
    const Case cases[] = {{LayoutType::List, "list", 640, 480}, {LayoutType::List, "list", 1600, 1000},
                          {LayoutType::Grid, "grid", 640, 480}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.view) + " " + std::to_string(c.width));
        vm.SetLayoutType(c.layout);
        // The window is resized before Load, which copies its size to the page.
        window.resize(c.width, c.height);
        auto* shown = Load("MediaPage");
        ASSERT_TRUE(shown);
        window.requestActivate();
        // Keys reach an item through the focus of the active window, so the first key has to wait
        // for this.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        QQuickItem* view = nullptr;
        // The predicate also fills in view. Waiting for all eight entries matters for the End key,
        // which would otherwise stop at an entry that is last only for the moment.
        ASSERT_TRUE(WaitFor([&] {
            view = Find(c.view);
            return view && view->property("count").toInt() == 8 && view->property("currentItem").value<QQuickItem*>();
        }));
        shown->forceActiveFocus();
        ASSERT_TRUE(WaitFor([&] { return view->hasActiveFocus(); })) << "the page hands its focus to its view";
        auto index = [&] { return view->property("currentIndex").toInt(); };
        // True when the current entry and the visible ring both lie inside the view in scene
        // coordinates, with one pixel of slack on each side. The current item is read anew at each
        // call because the keys change it, and callers poll because scrolling can take time.
        auto markedInView = [&] {
            auto* current = view->property("currentItem").value<QQuickItem*>();
            // Walks the visual children depth first and stops at the first visible ring; a hidden
            // ring is passed over. The lambda calls itself by name, hence the std::function.
            std::function<QQuickItem*(QQuickItem*)> ring = [&](QQuickItem* item) -> QQuickItem* {
                if (item->objectName() == QLatin1String("keyboardRing") && item->isVisible()) return item;
                for (auto* child : item->childItems())
                    if (auto* found = ring(child)) return found;
                return nullptr;
            };
            auto* mark = ring(view);
            const QRectF area = rz::test::SceneRectOf(*view).adjusted(-1, -1, 1, 1);
            return current && mark && area.contains(rz::test::SceneRectOf(*current)) &&
                   area.contains(rz::test::SceneRectOf(*mark));
        };
        // Down moves by a whole row in a grid. For example, a view 600 wide with cells 180 wide
        // has int(3.33) = 3 columns, so Down goes from entry 0 to entry 3; in a list it goes to
        // entry 1.
        const int columns = c.layout == LayoutType::Grid ? int(view->width() / view->property("cellWidth").toReal()) : 1;
        QTest::keyClick(&window, Qt::Key_Down);
        EXPECT_EQ(index(), std::min(7, columns));
        EXPECT_TRUE(WaitFor(markedInView));
        QTest::keyClick(&window, Qt::Key_End);
        EXPECT_EQ(index(), 7);
        EXPECT_TRUE(WaitFor(markedInView));
        QTest::keyClick(&window, Qt::Key_Home);
        EXPECT_EQ(index(), 0);
        EXPECT_TRUE(WaitFor(markedInView));
        Shot(std::string("media-keys-") + c.view + "-" + std::to_string(c.width));
        // The menu key opens the menu of the entry marked.
        QTest::keyClick(&window, Qt::Key_Menu);
        auto* current = view->property("currentItem").value<QQuickItem*>();
        QObject* menu = nullptr;
        // Looking for the menu under the current entry ties it to the marked one. The popup's
        // opened property turns true when its opening has finished, so Escape is not sent halfway
        // through.
        ASSERT_TRUE(WaitFor([&] {
            menu = current->findChild<QObject*>(QStringLiteral("itemMenu"));
            return menu && menu->property("opened").toBool();
        })) << "the menu key opened no menu";
        QTest::keyClick(&window, Qt::Key_Escape);
        // (Where the keyboard goes then is the application window's: this window is a plain one.)
        EXPECT_TRUE(WaitFor([&] { return !menu->property("visible").toBool(); }));
        // Drops this round's page before the next round changes the layout. Load creates the new
        // page before it lets go of an old one, so without this both would exist for a while.
        page.reset();
    }
}

// A hovered card lifts out of its place: the first one of each page's list and grid, at the view's
// top, stays whole inside what the page shows; at rest it stays where it was.
TEST_F(MediaQmlPageTest, TheFirstCardOfEachListLiftsInsideIt) {
    Library();
    for (auto name : {"Moon.avi", "Her.mkv"})
        f.Store().SaveHistoryAsync("local-1", P(name), 600, 1800, name, P(name), {});
    struct Case {
        const char* Page;
        LayoutType Layout;
    };
    for (const auto& c : std::vector<Case>{{"MediaPage", LayoutType::List},
                                           {"MediaPage", LayoutType::Grid},
                                           {"RecentPage", LayoutType::List}}) {
        const bool list = c.Layout == LayoutType::List;
        SCOPED_TRACE(std::string(c.Page) + (list ? " list" : " grid"));
        if (std::string(c.Page) == "MediaPage") f.Get<LocalMediaPageViewModel>().SetLayoutType(c.Layout);
        else f.Get<LocalRecentPageViewModel>().SetLayoutType(c.Layout);
        ASSERT_TRUE(Load(QString::fromLatin1(c.Page)));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QQuickItem* card = nullptr;
        // itemAtIndex gives null until the view has created that delegate, so the way from view to
        // cell to card is walked again at each poll. Without the height and layout conditions, the
        // positions measured below could come from an unfinished layout.
        ASSERT_TRUE(WaitFor([&] {
            auto* view = Find(list ? "list" : "grid");
            QQuickItem* cell = nullptr;
            if (view) QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(int, 0));
            card = cell ? rz::test::FirstCardIn(cell) : nullptr;
            return card && card->height() > 0 && card->isVisible() && rz::test::WaitLaidOut(window, 0);
        }));
        // At rest the card's top is where the body starts (a grid's cell keeps its margin, Theme.spacingSmall).
        EXPECT_NEAR(rz::test::SceneRectOf(*card).top(), rz::test::SceneRectOf(*Find("body")).top() + (list ? 0 : 4),
                    0.5);
        // The view, reaching higher than its cards, leaves the header's buttons uncovered.
        EXPECT_GE(rz::test::SceneRectOf(*Find(list ? "list" : "grid")).top(),
                  rz::test::SceneRectOf(*Find("refreshButton")).bottom());
        const auto lifted = rz::test::HoverUntilLifted(window, *card);
        ASSERT_TRUE(lifted) << "never lifted";
        const QRectF shown = rz::test::ShownArea(*card);
        // Half a pixel is allowed for fractional positions: with the shown area starting at 100, a
        // card lifted to 99.6 passes and one at 99.4 fails.
        EXPECT_GE(lifted->top(), shown.top() - 0.5) << "card at " << lifted->top() << ", shown from " << shown.top();
        Shot(std::string("lifted-") + c.Page + (list ? "-list" : "-grid"));
        page.reset();
    }
}

TEST_F(MediaQmlPageTest, AFailedSmbConnectionHidesTheListBehindItsHolder) {
    // The port was just found free, so nobody answers there and the failure needs neither Samba
    // nor a network.
    f.Open(MakeConfig("smb-1", ConnectorType::Smb,
                      R"({"Name":"nas","IP":"127.0.0.1","ProxyPort":)" +
                          std::to_string(smb2::test::SambaServer::FreePort()) + "}"));
    auto& vm = f.Get<SmbMediaPageViewModel>();
    ASSERT_TRUE(Load("MediaPage"));
    ASSERT_TRUE(WaitFor([&] { return vm.IsConnectFailed() && !vm.IsLoading(); }));
    EXPECT_TRUE(Shows("connectFailedHolder"));
    EXPECT_FALSE(Shows("body"));
    EXPECT_FALSE(Shows("layoutSelector"));
    Shot("media-smb-failed");
    // The retry takes the page's dark palette: the accent behind the theme's text on the accent.
    auto* retry = Find("retry");
    ASSERT_TRUE(retry && retry->isVisible());
    // background and contentItem are the two parts of a Qt Quick control. Their colours are read
    // as properties by name, since QQuickItem itself has none.
    auto* back = retry->property("background").value<QQuickItem*>();
    auto* label = retry->property("contentItem").value<QQuickItem*>();
    ASSERT_TRUE(back && label);
    EXPECT_EQ(back->property("color").value<QColor>(), QColor("#4FA3F7"));
    EXPECT_EQ(label->property("color").value<QColor>(), QColor("#0B1A2A"));
    for (QSize size : {QSize(640, 480), QSize(1600, 1000)}) {
        // Load gave the page its size once, so the window and the page are both resized here. The
        // wait covers a window system that applies the new size later.
        window.resize(size);
        page->setSize(size);
        ASSERT_TRUE(WaitFor([&] { return window.width() == size.width() && window.height() == size.height(); }));
        const QRectF shown = retry->mapRectToScene(QRectF(0, 0, retry->width(), retry->height()));
        EXPECT_TRUE(QRectF(0, 0, size.width(), size.height()).contains(shown)) << size.width();
        Shot("media-smb-failed-" + std::to_string(size.width()) + "x" + std::to_string(size.height()));
    }
    // The checks follow without a wait, so the page has to react to the view model at once. Both
    // items are looked at, as a hidden holder with a hidden body would leave the page blank.
    vm.ClearState();
    EXPECT_FALSE(Shows("connectFailedHolder"));
    EXPECT_TRUE(Shows("body"));
}

}  // namespace
}  // namespace rz::app::mediatest
