/*
 * Drives the real files page in a window against a local folder, SMB and WebDAV servers and a fake
 * 115 drive. A test sets the configuration on its fixture, takes the view model, opens a
 * PageWindow and then polls with WaitUntil, since listings arrive and items are laid out while the
 * event loop runs. Input goes in as mouse and key events or as commands of the view model, and
 * results are read from the view model, the QML items or the server's records. Servers are
 * declared before the fixture and the fixture before the window, so they are destroyed in the
 * opposite order.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QThread>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "ApacheDavServer.h"
#include "EndlessFolderPeer.h"
#include "FilesTestSupport.h"
#include "SambaServer.h"
#include "app/files/FileFailure.h"
#include "app/files/FilesModule.h"
#include "app/files/FilesPageViewModel.h"
#include "app/shell/App.h"
#include "fileshare/smb2/SMB2Client.h"
#include "support/CardLift.h"
#include "support/LaidOut.h"
#include "support/PeerTests.h"

#include "FakeOneOneFiveServer.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "ui-kit/QmlEngine.h"

namespace rz::app::test {
namespace {

namespace fs = std::filesystem;

// Hosts one files page in a window of the application's look; saves a screenshot of it when
// RZ_FILES_SHOTS names a folder (run under a real X server for that).
class PageWindow {
public:
    // The page's type name is put into a small QML document, so one class can host whichever page
    // a test names. Both modules are initialized before setData, because the document's imports
    // are resolved from there on.
    PageWindow(const QString& page, int width = 1000, int height = 640) {
        InitializeAppModule(_engine);
        InitializeFilesModule(_engine);
        QQmlComponent component(&_engine);
        component.setData(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Controls.Material\n"
                                         "import RarezoRurozo.Kit\nimport RarezoRurozo.Files\n"
                                         "ApplicationWindow { width: %1; height: %2; visible: true\n"
                                         "  Material.theme: Theme.materialTheme; Material.accent: Theme.accent\n"
                                         "  color: Theme.background\n  %3 { anchors.fill: parent } }")
                              .arg(width)
                              .arg(height)
                              .arg(page)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/test/%1.qml").arg(page)));
        _window.reset(qobject_cast<QQuickWindow*>(component.create()));
        // create gives null when the QML doesn't compile or its root is no window. Throwing the
        // component's errors makes the test report the reason instead of failing later on a null
        // window.
        if (!_window) throw std::runtime_error(component.errorString().toStdString());
    }
    QQuickWindow& Window() { return *_window; }
    QQmlEngine& Engine() { return _engine; }
    // Looks by object name through the tree of QObject parents and gives null when nothing
    // matches. Some states are made only when first shown, so null is an expected answer in
    // places.
    template <class T = QQuickItem>
    T* Find(const QString& name) {
        return _window->findChild<T*>(name);
    }
    void Shot(const QString& name) {
        QString folder = qEnvironmentVariable("RZ_FILES_SHOTS");
        if (folder.isEmpty()) return;
        // The condition is never true, so this is a plain wait of 600 ms that lets animations and
        // images settle before the picture is taken. Without a folder for the pictures the
        // function has already returned, and normal runs don't pay for it.
        WaitUntil([] { return false; }, std::chrono::milliseconds(600));
        QDir().mkpath(folder);
        _window->grabWindow().save(folder + "/" + name + ".png");
    }

private:
    // Declared before the window, so that it is destroyed after it: the window's items still need
    // their engine while they go.
    kit::QmlEngine _engine;
    std::unique_ptr<QQuickWindow> _window;
};

// The view the local page's body loader shows.
QQuickItem* BodyView(PageWindow& window) {
    // The loader swaps its item when the layout changes between grid and list. Callers therefore
    // ask again after a change rather than keep the old pointer.
    auto* body = window.Find("body");
    return body ? body->property("item").value<QQuickItem*>() : nullptr;
}

int CountDelegates(QQuickItem* view) {
    // -1 stands for "no view yet", which differs from 0 for a view without entries. Conditions
    // that test the count first can read other properties of the view after it, because a matching
    // count proves that the view exists.
    return view ? view->property("count").toInt() : -1;
}

// The bar is recognised by its class name, which spares the test a private Qt header. Null means
// the view has no bar among its direct children.
QQuickItem* ScrollBarOf(QQuickItem* view) {
    for (auto* child : view->childItems())
        if (child->inherits("QQuickScrollBar")) return child;
    return nullptr;
}

// The right edge of the rightmost delegate, in the view's coordinates.
qreal DelegatesRight(QQuickItem* view) {
    auto* content = view->property("contentItem").value<QQuickItem*>();
    // 0 remains when no delegate is laid out yet, so a test waits for a value above 0 before it
    // compares edges. Hidden children and those without a width don't count.
    qreal right = 0;
    for (auto* child : content->childItems())
        if (child->isVisible() && child->width() > 0) right = std::max(right, child->mapToItem(view, QPointF(child->width(), 0)).x());
    return right;
}

// The first card (it has a target state) of a view's first cell.
QQuickItem* FirstCard(QQuickItem* view) {
    QQuickItem* cell = nullptr;
    // itemAtIndex gives null while the cell isn't created, and cell then stays null. The result is
    // null in that case too, so callers can poll this function.
    if (view) QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, cell), Q_ARG(int, 0));
    // The search goes depth first and takes the first item with a "targetState" property. It is a
    // std::function because a lambda held by auto could not name itself in its own body.
    std::function<QQuickItem*(QQuickItem*)> cardIn = [&](QQuickItem* item) -> QQuickItem* {
        if (item->property("targetState").isValid()) return item;
        for (auto* child : item->childItems())
            if (auto* card = cardIn(child)) return card;
        return nullptr;
    };
    return cell ? cardIn(cell) : nullptr;
}

// The click goes to the middle of the item in scene coordinates, whatever lies there. The item has
// to be visible and laid out by then; without a size the point falls on its corner and may hit a
// neighbour.
void Click(PageWindow& window, QQuickItem* item) {
    QTest::mouseClick(&window.Window(), Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
}

// An item of the visual tree by its object name (delegates have no object parent to find them by).
QQuickItem* FindItem(QQuickItem* root, const QString& name) {
    // Accepting null lets a caller pass the result of Find straight in, and a wait then simply
    // goes on until the root exists.
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    for (auto* child : root->childItems())
        if (auto* found = FindItem(child, name)) return found;
    return nullptr;
}

// The path bar's button of the segment at `index`.
QQuickItem* Segment(PageWindow& window, int index) {
    return FindItem(window.Find("pathBar"), QStringLiteral("segment%1").arg(index));
}

// An item can be visible and enabled before its first layout. The width tells the two states
// apart, so a click is sent only once this holds.
bool Shown(QQuickItem* item) { return item && item->isVisible() && item->isEnabled() && item->width() > 0; }

// Key events reach an item through the focus of the active window, so tests that press keys call
// this first.
bool Activate(QQuickWindow& window) {
    window.requestActivate();
    return QTest::qWaitForWindowActive(&window);
}

TEST(FilesPagesView, LocalPageShowsTheGridThenTheList) {
    FilesFixture fixture;
    auto root = fixture.Home() / "Videos";
    MakeTree(root);
    fixture.SetConfig(FilesFixture::MakeConfig("local-v", ConnectorType::Local, "{\"Path\":\"" + root.string() + "\"}"));
    auto vm = fixture.Get<LocalFilesPageViewModel>();
    PageWindow window(QStringLiteral("FilesPage"));
    ASSERT_TRUE(WaitUntil([&] { return vm->Items() && !vm->IsLoading(); }));
    // The count is tested before the name, so objectName is never read through a null view.
    ASSERT_TRUE(WaitUntil([&] { return CountDelegates(BodyView(window)) == 6 && BodyView(window)->objectName() == "grid"; }));
    // The result of this wait is deliberately not asserted: the covers matter to the screenshot
    // only, so a cover that doesn't come costs time but fails nothing.
    WaitUntil([&] {
        for (auto* item : *vm->Items())
            if (!item->IsFolder() && item->Cover().isEmpty()) return false;
        return true;
    });
    window.Shot("local-grid");

    vm->SetLayoutType(LayoutType::List);
    ASSERT_TRUE(WaitUntil([&] { return CountDelegates(BodyView(window)) == 6 && BodyView(window)->objectName() == "list"; }));
    window.Shot("local-list");

    // Into a folder by its card, out by the root segment of the path bar.
    QMetaObject::invokeMethod(vm.get(), [&] { vm->Items()->front()->ActivateCommand()->execute(); });
    // Two segments mean the root and the folder that was opened. The number of segments is how
    // these tests tell which level the page shows.
    ASSERT_TRUE(WaitUntil([&] { return vm->Segments().size() == 2 && vm->Items() && !vm->IsLoading(); }));
    window.Shot("local-list-folder");
    vm->LoadPathCommand()->execute(QString::fromStdString(root.string()));
    ASSERT_TRUE(WaitUntil([&] { return vm->Segments().size() == 1 && vm->Items() && vm->Items()->size() == 6; }));

    // An empty folder shows the empty state, not a blank page.
    fs::create_directories(root / "Season 1");
    vm->LoadPathCommand()->execute(QString::fromStdString((root / "Season 1").string()));
    ASSERT_TRUE(WaitUntil([&] { return vm->IsItemsEmpty() && !vm->IsLoading(); }));
    auto* empty = window.Find("emptyHolder");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    window.Shot("local-empty");
    vm->SetLayoutType(LayoutType::Grid);
}

TEST(FilesPagesView, TheScrollBarHasItsOwnGutterBesideTheCards) {
    FilesFixture fixture;
    auto root = fixture.Home() / "Videos";
    MakeTree(root);
    // With the six entries of the tree this makes 30, more than a 640 by 480 window can show at
    // once, so there is something to scroll.
    for (int i = 0; i < 24; ++i) fs::copy_file(FixtureVideo(), root / ("Clip " + std::to_string(i) + ".mp4"));
    fixture.SetConfig(FilesFixture::MakeConfig("local-s", ConnectorType::Local, "{\"Path\":\"" + root.string() + "\"}"));
    auto vm = fixture.Get<LocalFilesPageViewModel>();
    for (auto layout : {LayoutType::Grid, LayoutType::List}) {
        SCOPED_TRACE(layout == LayoutType::Grid ? "grid" : "list");
        vm->SetLayoutType(layout);
        PageWindow window(QStringLiteral("FilesPage"), 640, 480);
        ASSERT_TRUE(WaitUntil([&] { return CountDelegates(BodyView(window)) == 30 && !vm->IsLoading(); }));
        auto* view = BodyView(window);
        auto* bar = ScrollBarOf(view);
        ASSERT_NE(bar, nullptr);
        // The bar and the delegates appear in later turns of the event loop. Comparing at once
        // could pass on a right edge of 0, which lies left of the bar without proving anything.
        ASSERT_TRUE(WaitUntil([&] { return bar->isVisible() && DelegatesRight(view) > 0; }));
        // Both values are in the view's coordinates, so they compare directly: the rightmost card
        // has to end where the bar begins, or before.
        EXPECT_LE(DelegatesRight(view), bar->x());
        // And the cards still use the width: no more than the gutter and a small gap is left.
        EXPECT_GT(DelegatesRight(view), bar->x() - 2 * bar->width());
        window.Shot(layout == LayoutType::Grid ? "local-grid-scroll" : "local-list-scroll");
    }
    vm->SetLayoutType(LayoutType::Grid);
}

// A hovered card lifts out of its place: the first one of the grid and of the list, at the view's top,
// stays whole inside what the page shows; at rest it stays where it was.
TEST(FilesPagesView, TheFirstCardLiftsInsideTheGridAndTheList) {
    FilesFixture fixture;
    auto root = fixture.Home() / "Videos";
    MakeTree(root);
    fixture.SetConfig(FilesFixture::MakeConfig("local-l", ConnectorType::Local, "{\"Path\":\"" + root.string() + "\"}"));
    auto vm = fixture.Get<LocalFilesPageViewModel>();
    for (auto layout : {LayoutType::Grid, LayoutType::List}) {
        SCOPED_TRACE(layout == LayoutType::Grid ? "grid" : "list");
        vm->SetLayoutType(layout);
        PageWindow window(QStringLiteral("FilesPage"), 640, 480);
        QQuickItem* card = nullptr;
        ASSERT_TRUE(WaitUntil([&] {
            // The card is looked up afresh at each poll, and only when all six entries are there
            // and nothing loads, because a view that is still filling may replace its delegates.
            card = CountDelegates(BodyView(window)) == 6 && !vm->IsLoading() ? FirstCard(BodyView(window)) : nullptr;
            return card && card->height() > 0 && rz::test::WaitLaidOut(window.Window(), 0);
        }));
        // At rest the card's top is where the body starts (a grid's cell keeps its margin, Theme.spacingSmall).
        const double margin = layout == LayoutType::Grid ? 4 : 0;
        const double bodyTop = rz::test::SceneRectOf(*window.Find("body")->parentItem()).top();
        // Half a pixel of tolerance allows for positions that don't fall on whole pixels.
        EXPECT_NEAR(rz::test::SceneRectOf(*card).top(), bodyTop + margin, 0.5);
        // The view, reaching higher than its cards, leaves the buttons above uncovered.
        EXPECT_GE(rz::test::SceneRectOf(*BodyView(window)).top(),
                  rz::test::SceneRectOf(*window.Find("refresh")).bottom());
        const auto lifted = rz::test::HoverUntilLifted(window.Window(), *card);
        ASSERT_TRUE(lifted) << "never lifted";
        const QRectF shown = rz::test::ShownArea(*card);
        // The top of the scene grows downwards, so a lifted card with a smaller top than the shown
        // area would be cut off at its upper edge.
        EXPECT_GE(lifted->top(), shown.top() - 0.5) << "card at " << lifted->top() << ", shown from " << shown.top();
        window.Shot(layout == LayoutType::Grid ? "local-grid-lifted" : "local-list-lifted");
    }
    vm->SetLayoutType(LayoutType::Grid);
}

TEST(FilesPagesView, BackspaceAndAltUpOpenTheFolderAbove) {
    FilesFixture fixture;
    auto root = fixture.Home() / "Videos";
    MakeTree(root);
    fixture.SetConfig(FilesFixture::MakeConfig("local-k", ConnectorType::Local, "{\"Path\":\"" + root.string() + "\"}"));
    auto vm = fixture.Get<LocalFilesPageViewModel>();
    PageWindow window(QStringLiteral("FilesPage"));
    ASSERT_TRUE(WaitUntil([&] { return vm->Items() && !vm->IsLoading(); }));
    ASSERT_TRUE(Activate(window.Window()));
    const QString extras = QString::fromStdString((root / "Extras").string());
    for (auto [key, modifiers] : {std::pair{Qt::Key_Backspace, Qt::NoModifier}, std::pair{Qt::Key_Up, Qt::AltModifier}}) {
        SCOPED_TRACE(key);
        // Each key starts from the same place: the round before ended at the root, so the folder
        // has to be opened again.
        vm->LoadPathCommand()->execute(extras);
        ASSERT_TRUE(WaitUntil([&] { return vm->Segments().size() == 2 && vm->Items() && !vm->IsLoading(); }));
        QTest::keyClick(&window.Window(), key, modifiers);
        ASSERT_TRUE(WaitUntil([&] { return vm->Segments().size() == 1 && vm->Items() && vm->Items()->size() == 6; }));
    }
    // Backspace in a text box edits the text and stays in the folder.
    vm->LoadPathCommand()->execute(extras);
    ASSERT_TRUE(WaitUntil([&] { return vm->Segments().size() == 2 && vm->Items() && !vm->IsLoading(); }));
    QQmlComponent field(&window.Engine());
    field.setData("import QtQuick.Controls\nTextField { text: \"abc\" }", QUrl());
    std::unique_ptr<QQuickItem> box(qobject_cast<QQuickItem*>(field.create()));
    ASSERT_TRUE(box) << field.errorString().toStdString();
    // This sets the visual parent only. The unique_ptr still owns the box, which is why the test
    // can remove it later with reset.
    box->setParentItem(window.Window().contentItem());
    box->forceActiveFocus();
    // With the cursor behind the "c", one Backspace must leave "ab". At position 0 the key would
    // change nothing and the test would say little.
    box->setProperty("cursorPosition", 3);
    QTest::keyClick(&window.Window(), Qt::Key_Backspace);
    // Something that must not happen can't be waited for. The pause gives a wrong step to the
    // folder above time to show before the segments are counted.
    WaitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(box->property("text").toString(), "ab");
    EXPECT_EQ(vm->Segments().size(), 2u);
    // The box goes before the last part, so that the next Backspace no longer ends in a text
    // field.
    box.reset();
    vm->LoadPathCommand()->execute(QString::fromStdString(root.string()));
    ASSERT_TRUE(WaitUntil([&] { return vm->Segments().size() == 1 && vm->Items() && !vm->IsLoading(); }));

    // At the root there is nothing above.
    QTest::keyClick(&window.Window(), Qt::Key_Backspace);
    WaitUntil([] { return false; }, std::chrono::milliseconds(100));
    EXPECT_EQ(vm->Segments().size(), 1u);
    EXPECT_FALSE(vm->IsLoading());
}

// The files grid takes the page's focus and goes by the keys as the library's card grid does: the
// arrows move a ring from card to card and Enter opens the card it is on.
TEST(FilesPagesView, TheGridMovesAndOpensByTheKeys) {
    FilesFixture fixture;
    auto root = fixture.Home() / "Videos";
    MakeTree(root);
    fixture.SetConfig(FilesFixture::MakeConfig("local-g", ConnectorType::Local, "{\"Path\":\"" + root.string() + "\"}"));
    auto vm = fixture.Get<LocalFilesPageViewModel>();
    vm->SetLayoutType(LayoutType::Grid);
    PageWindow window(QStringLiteral("FilesPage"), 640, 480);
    ASSERT_TRUE(WaitUntil([&] { return CountDelegates(BodyView(window)) == 6 && BodyView(window)->objectName() == "grid"; }));
    ASSERT_TRUE(Activate(window.Window()));
    auto* grid = BodyView(window);
    window.Find("FilesPage")->forceActiveFocus();
    ASSERT_TRUE(WaitUntil([&] { return grid->hasActiveFocus(); })) << "the page hands its focus to the grid";
    // The ring belongs to the keyboard: focus alone doesn't show it, the first arrow does.
    EXPECT_FALSE(Shown(FindItem(grid, QStringLiteral("keyboardRing"))));
    auto index = [&] { return grid->property("currentIndex").toInt(); };
    // The number of columns follows from the window's width, so it is read from the grid instead
    // of being written into the test. At least two are needed, or Right and Down would lead to the
    // same card.
    const int columns = grid->property("columns").toInt();
    ASSERT_GE(columns, 2);
    QTest::keyClick(&window.Window(), Qt::Key_Right);
    EXPECT_EQ(index(), 1);
    QTest::keyClick(&window.Window(), Qt::Key_Down);
    // Down goes one row on, but not past the last card. With three columns 1 becomes 4; with five
    // it would be 6 and is held at 5, the last of six.
    EXPECT_EQ(index(), std::min(5, 1 + columns));
    QTest::keyClick(&window.Window(), Qt::Key_Up);
    EXPECT_EQ(index(), 1);
    EXPECT_TRUE(grid->hasActiveFocus()) << "the arrows keep the focus on the grid";
    EXPECT_TRUE(WaitUntil([&] { return Shown(FindItem(grid, QStringLiteral("keyboardRing"))); }));
    window.Shot("local-grid-keys-640x480");
    window.Window().resize(1600, 1000);
    // The resize takes effect later. Once it has, the columns may differ, but the current card has
    // to be the same one.
    ASSERT_TRUE(WaitUntil([&] { return grid->width() > 1000; }));
    EXPECT_EQ(index(), 1);
    window.Shot("local-grid-keys-1600x1000");
    // The name is taken before Enter is pressed, because opening the folder replaces the items it
    // is read from.
    const auto folder = (*vm->Items())[1]->NameText();
    QTest::keyClick(&window.Window(), Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return vm->Segments().size() == 2 && !vm->IsLoading(); }));
    EXPECT_EQ(vm->Segments().back()->NameText(), folder);
}

// A card's context menu is made by its first right click (the folder's cards make none before),
// shows the entries of its item and is the same menu at the next opening, in both layouts.
TEST(FilesPagesView, ACardMakesItsMenuOnTheFirstRightClickAndKeepsIt) {
    FilesFixture fixture;
    auto root = fixture.Home() / "Videos";
    MakeTree(root);
    fixture.SetConfig(FilesFixture::MakeConfig("local-m", ConnectorType::Local, "{\"Path\":\"" + root.string() + "\"}"));
    auto vm = fixture.Get<LocalFilesPageViewModel>();
    for (auto layout : {LayoutType::Grid, LayoutType::List}) {
        SCOPED_TRACE(layout == LayoutType::Grid ? "grid" : "list");
        vm->SetLayoutType(layout);
        PageWindow window(QStringLiteral("FilesPage"), 640, 480);
        ASSERT_TRUE(WaitUntil([&] { return CountDelegates(BodyView(window)) == 6 && !vm->IsLoading(); }));
        ASSERT_TRUE(Activate(window.Window()));
        // The cards by their items.
        std::map<QObject*, QQuickItem*> cards;
        std::function<void(QQuickItem*)> collect = [&](QQuickItem* item) {
            // The class name of a type written in QML gets a suffix at run time, so the comparison
            // looks at its beginning only. The two names are the cards of the grid and of the
            // list.
            const QString type = item->metaObject()->className();
            if (type.startsWith("LocalStorageGridItem") || type.startsWith("StorageItemRow"))
                cards[item->property("item").value<QObject*>()] = item;
            for (auto* child : item->childItems()) collect(child);
        };
        ASSERT_TRUE(WaitUntil([&] {
            // Cleared at each poll, so the map never keeps a card from an earlier one that the
            // view may have destroyed since.
            cards.clear();
            collect(BodyView(window));
            return cards.size() == 6;
        }));
        for (auto& [item, card] : cards) EXPECT_EQ(card->findChild<QObject*>("itemMenu"), nullptr);

        QObject* folder = nullptr;
        QObject* file = nullptr;
        for (auto* item : *vm->Items()) {
            // Keeps the first folder and the first file. They are tested apart because their menus
            // differ in one entry.
            if (item->IsFolder() && !folder) folder = item;
            if (!item->IsFolder() && !file) file = item;
        }
        ASSERT_TRUE(folder && file);
        for (auto* item : {folder, file}) {
            const bool isFolder = item == folder;
            SCOPED_TRACE(isFolder ? "folder" : "file");
            auto* card = cards[item];
            ASSERT_TRUE(WaitUntil([&] { return card->isVisible() && card->width() > 0; }));
            QObject* menu = nullptr;
            for (int opening = 0; opening < 2; ++opening) {
                QTest::mouseClick(&window.Window(), Qt::RightButton, Qt::NoModifier,
                                  card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint());
                QObject* shown = nullptr;
                ASSERT_TRUE(WaitUntil([&] {
                    shown = card->findChild<QObject*>("itemMenu");
                    return shown && shown->property("opened").toBool();
                }));
                // The first opening stores the menu, the second compares with it. A menu made anew
                // each time would differ here or raise the count below to two.
                if (!menu) menu = shown;
                EXPECT_EQ(shown, menu) << "the second opening shows the first one's menu";
                EXPECT_EQ(card->findChildren<QObject*>("itemMenu").size(), 1);
                auto entryShown = [&](const char* name) {
                    auto* entry = shown->findChild<QQuickItem*>(name);
                    return entry && entry->isVisible();
                };
                EXPECT_TRUE(entryShown("addToMediaLibrary"));
                EXPECT_TRUE(entryShown("openInFileExplorer"));
                // Only a file can be opened with another program, so a folder's menu must hide
                // this entry.
                EXPECT_EQ(entryShown("openWith"), !isFolder);
                QTest::keyClick(&window.Window(), Qt::Key_Escape);
                // The next right click has to wait until the menu is gone, as it would otherwise
                // meet one that is still closing.
                ASSERT_TRUE(WaitUntil([&] { return !shown->property("visible").toBool(); }));
            }
        }
        // The other cards still made none.
        int made = 0;
        // Each comparison adds 0 or 1. The one folder and the one file that were clicked make 2,
        // so the other four cards still have no menu.
        for (auto& [item, card] : cards) made += card->findChild<QObject*>("itemMenu") != nullptr;
        EXPECT_EQ(made, 2);
    }
    vm->SetLayoutType(LayoutType::Grid);
}

TEST(FilesPagesView, AFolderThatCannotBeListedShowsWhyAndARetry) {
    FilesFixture fixture;
    auto root = fixture.Home() / "Videos";
    MakeTree(root);
    fixture.SetConfig(FilesFixture::MakeConfig("local-f", ConnectorType::Local, "{\"Path\":\"" + root.string() + "\"}"));
    auto vm = fixture.Get<LocalFilesPageViewModel>();
    PageWindow window(QStringLiteral("FilesPage"), 640, 480);
    ASSERT_TRUE(WaitUntil([&] { return vm->Items() && !vm->IsLoading(); }));
    // The failure's state is made when it first shows.
    EXPECT_EQ(window.Find("failureHolder"), nullptr);
    EXPECT_EQ(window.Find("connectFailedHolder"), nullptr);
    // Nothing has made "Later" yet, so the listing fails with FolderNotFound. The folder is
    // created further down, before the retry, which then has exactly one file to list.
    vm->LoadPathCommand()->execute(QString::fromStdString((root / "Later").string()));
    ASSERT_TRUE(WaitUntil([&] { return vm->IsLoadFailed() && !vm->IsLoading(); }));
    auto* holder = window.Find("failureHolder");
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->isVisible());
    EXPECT_FALSE(window.Find("emptyHolder")->isVisible());
    auto* description = holder->findChild<QQuickItem*>("description");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->property("text").toString(), FileFailure(FileFailureKind::FolderNotFound).Text());
    window.Shot("local-failed-640x480");

    fs::create_directories(root / "Later");
    fs::copy_file(FixtureVideo(), root / "Later" / "a.mp4");
    auto* retry = holder->findChild<QQuickItem*>("retry");
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return retry->isVisible() && retry->width() > 0; }));
    QTest::mouseClick(&window.Window(), Qt::LeftButton, Qt::NoModifier,
                      retry->mapToScene(QPointF(retry->width() / 2, retry->height() / 2)).toPoint());
    ASSERT_TRUE(WaitUntil([&] { return !vm->IsLoadFailed() && vm->Items() && vm->Items()->size() == 1; }));
    EXPECT_FALSE(holder->isVisible());

    // A second failure shows the same state again, with its own reason.
    vm->LoadPathCommand()->execute(QString::fromStdString((root / "Gone").string()));
    // The holder's visibility is part of the condition because it follows the view model's state.
    // Since the same holder comes back, the description found earlier can still be read.
    ASSERT_TRUE(WaitUntil([&] { return vm->IsLoadFailed() && !vm->IsLoading() && holder->isVisible(); }));
    EXPECT_EQ(window.Find("failureHolder"), holder);
    EXPECT_EQ(description->property("text").toString(), FileFailure(FileFailureKind::FolderNotFound).Text());
}

// A files page whose folder could not be listed, or whose server could not be reached, asks again
// when it shows again (the frame's initialize): once the folder is there or the server is up, it
// lists without a press on Try again. A page that listed keeps its listing.
TEST(FilesPagesView, AFailedPageListsAgainWhenItShowsAgain) {
    std::string reason;
    const bool samba = smb2::test::SambaServer::CanRunSamba(reason);
    // Without Samba the test still runs its local case on a developer's machine and skips the
    // other one in the loop. Under CI it fails instead, so that the gap is noticed.
    if (!samba && rz::test::IsCi()) FAIL() << "A test peer cannot start under CI: " << reason;
    // Open sets up a source that can't be listed yet, Failed tells when the page has noticed, and
    // Mend removes the cause. The two cases fail in different ways: a missing folder is a failed
    // load, a silent server a failed connection.
    struct Case {
        const char* Name;
        std::function<std::shared_ptr<FilesPageViewModel>(FilesFixture&)> Open;
        std::function<void()> Mend;
        std::function<bool(FilesPageViewModel&)> Failed;
    };
    // These two outlive the calls: Open fills them and Mend uses them later through the captured
    // references. They have to be declared before the cases.
    std::unique_ptr<smb2::test::SambaServer> server;
    fs::path folder;
    const Case cases[] = {
        {"a local folder made later",
         [&](FilesFixture& fixture) -> std::shared_ptr<FilesPageViewModel> {
             folder = fixture.Home() / "Later";
             fixture.SetConfig(FilesFixture::MakeConfig("local-l", ConnectorType::Local,
                                                        "{\"Path\":\"" + folder.string() + "\"}"));
             return fixture.Get<LocalFilesPageViewModel>();
         },
         [&] { MakeTree(folder); }, [](FilesPageViewModel& vm) { return vm.IsLoadFailed(); }},
        {"an SMB server started later",
         [&](FilesFixture& fixture) -> std::shared_ptr<FilesPageViewModel> {
             smb2::test::SambaConfig config;
             config.Shares.push_back({"Movies", "movies", {}});
             // Built but not started. The port is known already and goes into the configuration,
             // while nothing answers on it until Mend calls Start.
             server = std::make_unique<smb2::test::SambaServer>(config);
             MakeTree(server->Folder("movies"));
             fixture.SetConfig(FilesFixture::MakeConfig(
                 "smb-l", ConnectorType::Smb,
                 "{\"Name\":\"nas\",\"IP\":\"127.0.0.1\",\"ProxyPort\":" + std::to_string(server->Port()) +
                     ",\"UserName\":\"" + config.User + "\",\"Password\":\"" + config.Password + "\"}"));
             return fixture.Get<SmbFilesPageViewModel>();
         },
         [&] { server->Start(); }, [](FilesPageViewModel& vm) { return vm.IsConnectFailed(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        if (!samba && std::string(c.Name).find("SMB") != std::string::npos) continue;
        // A fresh fixture for each case, so the second one doesn't start from the view model or
        // the configuration of the first.
        FilesFixture fixture;
        auto vm = c.Open(fixture);
        PageWindow window(QStringLiteral("FilesPage"), 640, 480);
        ASSERT_TRUE(WaitUntil([&] { return c.Failed(*vm) && !vm->IsLoading(); }));
        c.Mend();
        auto* page = window.Find(QStringLiteral("FilesPage"));
        ASSERT_NE(page, nullptr);
        QMetaObject::invokeMethod(page, "initialize");
        ASSERT_TRUE(WaitUntil([&] { return !c.Failed(*vm) && !vm->IsLoading() && !vm->ItemObjects().isEmpty(); }));
        EXPECT_FALSE(vm->IsLoadFailed());
        EXPECT_FALSE(vm->IsConnectFailed());
        // The second initialize must leave a good listing alone. Comparing the lists of objects
        // shows this better than a count would, since a new listing of the same folder could have
        // the same size.
        const auto listed = vm->ItemObjects();
        QMetaObject::invokeMethod(page, "initialize");
        QCoreApplication::processEvents();
        EXPECT_FALSE(vm->IsLoading());
        EXPECT_EQ(vm->ItemObjects(), listed);
    }
}

TEST(FilesPagesView, SmbPageListsSharesAndFolders) {
    std::string reason;
    if (!smb2::test::SambaServer::CanRunSamba(reason)) RZ_PEER_UNAVAILABLE(reason);
    smb2::test::SambaConfig config;
    config.Shares.push_back({"Movies", "movies", {}});
    smb2::test::SambaServer server(config);
    MakeTree(server.Folder("movies"));
    server.Start();
    FilesFixture fixture;
    fixture.SetConfig(FilesFixture::MakeConfig(
        "smb-v", ConnectorType::Smb,
        "{\"Name\":\"nas\",\"IP\":\"127.0.0.1\",\"ProxyPort\":" + std::to_string(server.Port()) + ",\"UserName\":\"" +
            config.User + "\",\"Password\":\"" + config.Password + "\"}"));
    auto vm = fixture.Get<SmbFilesPageViewModel>();
    PageWindow window(QStringLiteral("FilesPage"));
    ASSERT_TRUE(WaitUntil([&] { return vm->Items() && !vm->IsLoading(); }));
    window.Shot("smb-shares");
    vm->LoadPathCommand()->execute(QStringLiteral("Movies"));
    // The tree made by MakeTree gives eight rows here, against six on the local page, so the two
    // numbers aren't interchangeable.
    ASSERT_TRUE(WaitUntil([&] { return CountDelegates(window.Find("list")) == 8 && !vm->IsLoading(); }));
    window.Shot("smb-folder");
}

TEST(FilesPagesView, SmbPageShowsWhenTheServerCannotBeReached) {
    FilesFixture fixture;
    // FreePort gives a port on which nothing is expected to listen, so connecting to it fails.
    fixture.SetConfig(FilesFixture::MakeConfig(
        "smb-x", ConnectorType::Smb,
        "{\"Name\":\"nas\",\"IP\":\"127.0.0.1\",\"ProxyPort\":" + std::to_string(smb2::test::SambaServer::FreePort()) +
            ",\"UserName\":\"u\",\"Password\":\"p\"}"));
    auto vm = fixture.Get<SmbFilesPageViewModel>();
    PageWindow window(QStringLiteral("FilesPage"));
    ASSERT_TRUE(WaitUntil([&] { return vm->IsConnectFailed(); }));
    auto* holder = window.Find("connectFailedHolder");
    ASSERT_NE(holder, nullptr);
    EXPECT_TRUE(holder->isVisible());
    auto* description = holder->findChild<QQuickItem*>("description");
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->property("text").toString(), FileFailure(FileFailureKind::Unreachable).Text());
    auto* retry = holder->findChild<QQuickItem*>("retry");
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isVisible());
    // The path bar and its refresh button stay, so the user can go elsewhere or try again from there.
    auto* pathBar = window.Find("pathBar");
    auto* refresh = window.Find("refresh");
    ASSERT_TRUE(pathBar && refresh);
    EXPECT_TRUE(pathBar->isVisible());
    ASSERT_TRUE(WaitUntil([&] { return Shown(Segment(window, 0)) && Shown(refresh); }));
    window.Shot("smb-failed");
    // The page already shows the failure, so its state alone can't prove that a click did
    // anything. Each new attempt adds a tip: the refresh button must raise the count above tips,
    // the path segment above tips + 1.
    const std::size_t tips = fixture.Window().Tips.size();
    Click(window, refresh);
    ASSERT_TRUE(WaitUntil([&] { return fixture.Window().Tips.size() > tips && vm->IsConnectFailed() && !vm->IsLoading(); }));
    EXPECT_TRUE(holder->isVisible());
    EXPECT_TRUE(pathBar->isVisible());
    Click(window, Segment(window, 0));
    ASSERT_TRUE(WaitUntil([&] { return fixture.Window().Tips.size() > tips + 1 && vm->IsConnectFailed() && !vm->IsLoading(); }));
}

TEST(FilesPagesView, SmbPageLeavesOrRefreshesAFolderThatStillLoads) {
    EndlessFolderPeer peer;
    FilesFixture fixture;
    // The stalled listing must still run when the test clicks, however late a loaded machine gets
    // there: the client waits for an answer longer than any of the test's waits.
    fixture.Get<smb2::SMB2Client>()->SetResponseTimeout(std::chrono::minutes(10));
    fixture.SetConfig(FilesFixture::MakeConfig("smb-e", ConnectorType::Smb, peer.ConfigDetail()));
    auto vm = fixture.Get<SmbFilesPageViewModel>();
    // Set before the window opens, so that the page's first listing is this folder. It becomes the
    // peer's folder number 1, with the two files of an ordinary folder.
    vm->RedirectPath = "Media\\Other";
    PageWindow window(QStringLiteral("FilesPage"), 640, 480);
    ASSERT_TRUE(WaitUntil([&] { return !vm->IsLoading() && CountDelegates(window.Find("list")) == 2; }));

    // A folder whose listing has not ended: the page loads, and its refresh button and path bar work.
    vm->LoadPathCommand()->execute(QStringLiteral("Media\\Other\\Stalled"));
    // Folder 2 is the first opening of "Stalled". After three answers its fourth query stays open,
    // so the page is sure to be loading.
    ASSERT_TRUE(WaitUntil([&] { return peer.Answered(2, EndlessFolderPeer::StalledAfter) && window.Find("loading")->isVisible(); }));
    auto* refresh = window.Find("refresh");
    // Segment 0 is the root, 1 the share "Media", 2 "Other" and 3 "Stalled".
    ASSERT_TRUE(WaitUntil([&] { return Shown(refresh) && Shown(Segment(window, 2)); }));
    window.Shot("smb-stalled-loading-640x480");
    Click(window, refresh);
    // The refresh opens the same folder again as number 3, although the listing of number 2 never
    // ended.
    ASSERT_TRUE(WaitUntil([&] { return peer.Answered(3, EndlessFolderPeer::StalledAfter); }));
    // The reload made the path bar's segments anew; they lie on top of each other at its start until
    // it lays them out, and a click there would reach the last one.
    ASSERT_TRUE(WaitUntil([&] {
        auto* other = Segment(window, 2);
        auto* stalled = Segment(window, 3);
        // The layout is done when the right edge of "Other" is no further right than the left edge
        // of "Stalled".
        return Shown(other) && stalled &&
               other->mapToScene(QPointF(other->width(), 0)).x() <= stalled->mapToScene(QPointF(0, 0)).x();
    }));
    Click(window, Segment(window, 2));
    ASSERT_TRUE(WaitUntil([&] { return !vm->IsLoading() && vm->Segments().size() == 3 && CountDelegates(window.Find("list")) == 2; }));
    ASSERT_TRUE(WaitUntil([&] {
        auto folders = peer.Folders();
        // Four openings: Other, Stalled, Stalled, Other. ClosedAfter is -1 until the handle is
        // closed, so this waits until both abandoned listings have given theirs back.
        return folders.size() == 4 && folders[1].ClosedAfter >= 0 && folders[2].ClosedAfter >= 0;
    }));
    for (std::size_t i : {1u, 2u}) {
        SCOPED_TRACE(i);
        // The peer sees paths within the share, so "Media" isn't part of them.
        EXPECT_EQ(peer.Folders()[i].Path, "Other\\Stalled");
        // Exactly the three answered queries came before the close: the listing was dropped, not
        // read further.
        EXPECT_EQ(peer.Folders()[i].ClosedAfter, EndlessFolderPeer::StalledAfter);
    }

    // Run to its bound, the listing says so beside the path bar, and the retry lists again.
    vm->LoadPathCommand()->execute(QStringLiteral("Media\\Other\\Endless"));
    // The peer would go on for twice as many replies as the client's entry bound allows, so it is
    // the bound that ends this listing and not the end of the folder.
    ASSERT_TRUE(WaitUntil([&] { return vm->IsLoadFailed() && !vm->IsLoading(); }));
    auto* holder = window.Find("failureHolder");
    ASSERT_TRUE(WaitUntil([&] { return holder->isVisible(); }));
    EXPECT_EQ(holder->findChild<QQuickItem*>("description")->property("text").toString(), vm->FailureText());
    EXPECT_TRUE(Shown(Segment(window, 2)));
    window.Shot("smb-listing-bound-640x480");
    auto* retry = holder->findChild<QQuickItem*>("retry");
    ASSERT_TRUE(WaitUntil([&] { return Shown(retry); }));
    Click(window, retry);
    // "Endless" was the fifth folder opened, so a sixth proves that the retry asked the server
    // again. The failed state alone was there before the click.
    ASSERT_TRUE(WaitUntil([&] { return peer.Folders().size() == 6 && vm->IsLoadFailed() && !vm->IsLoading(); }));
}

TEST(FilesPagesView, WebDavPageListsTheBaseFolder) {
    rz::test::ApacheDavServer server([](const fs::path& root) { MakeTree(root / "media"); });
    FilesFixture fixture;
    fixture.SetConfig(FilesFixture::MakeConfig(
        "dav-v", ConnectorType::WebDav,
        "{\"Id\":\"d\",\"Name\":\"d\",\"Host\":\"http://127.0.0.1\",\"Path\":\"/media\",\"Port\":" +
            std::to_string(server.Port()) + ",\"UserName\":\"user\",\"Password\":\"pw\"}"));
    auto vm = fixture.Get<WebDavFilesPageViewModel>();
    PageWindow window(QStringLiteral("FilesPage"), 640, 480);
    ASSERT_TRUE(WaitUntil([&] { return vm->Items() && !vm->IsLoading(); }));
    // The rows are compared with the view model's own count, so the test doesn't depend on how
    // many entries the server lists for the tree.
    ASSERT_TRUE(WaitUntil([&] { return CountDelegates(window.Find("list")) == static_cast<int>(vm->Items()->size()); }));
    window.Shot("webdav-640x480");
}

// Opens a 115 configuration whose client talks to the fake drive; its files page.
std::shared_ptr<OneOneFiveFilesPageViewModel> OpenDrive(FilesFixture& fixture,
                                                        const cloud115::test::FakeOneOneFiveServer& server) {
    // The address and the client id are written before the view model is fetched, so that they are
    // in place when it first needs a client.
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, server.Url());
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "client-7");
    fixture.SetConfig(FilesFixture::MakeConfig(
        "c115", ConnectorType::OneOneFive, R"({"AccessToken":"access-1","RefreshToken":"r","ExpiresTime":9999999999})"));
    return fixture.Get<OneOneFiveFilesPageViewModel>();
}

TEST(FilesPagesView, OneOneFivePageListsTheDrive) {
    cloud115::test::FakeOneOneFiveServer server;
    server.Add(cloud115::test::Folder("x", "0", "Extras"));
    server.Add(cloud115::test::File("e2", "0", "Episode 2.mkv", 100, "1425"));
    // The long name is there for the screenshot, where the row has to cut it at 640 pixels.
    server.Add(cloud115::test::File("e10", "0", "Episode 10 with a title long enough to be cut at the edge.mkv"));
    FilesFixture fixture;
    auto vm = OpenDrive(fixture, server);
    PageWindow window(QStringLiteral("FilesPage"), 640, 480);
    ASSERT_TRUE(WaitUntil([&] { return vm->Items() && !vm->IsLoading(); }));
    ASSERT_EQ(vm->Items()->size(), 3u);
    ASSERT_TRUE(WaitUntil([&] { return CountDelegates(window.Find("list")) == 3; }));
    window.Shot("115-640x480");
}

// A drive that no longer takes the QR sign-in, not even renewed: the page says so, in the drive's
// terms, and offers the sign-in again, which goes back to the startup page.
TEST(FilesPagesView, OneOneFivePageOffersTheQrSignInAgainWhenTheSignInExpired) {
    cloud115::test::FakeOneOneFiveServer server;
    server.RefreshToken = "renewed-elsewhere";  // the stored one is refused
    FilesFixture fixture;
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveApiAddressKey, server.Url());
    SettingsToolkit::Shared()->WriteLocalSetting<std::string>(kOneOneFiveClientIdKey, "client-7");
    std::vector<std::string> events;
    auto& hooks = fixture.App().Hooks();
    // The hooks take the place of starting and ending the process, which would end the test run.
    // They note the order of the calls, and the true from the first reports a successful start.
    hooks.StartNewProcess = [&] {
        events.push_back("start");
        return true;
    };
    hooks.ExitApplication = [&](int) { events.push_back("exit"); };
    fixture.SetConfig(FilesFixture::MakeConfig("c115", ConnectorType::OneOneFive,
                                               R"({"AccessToken":"access-1","RefreshToken":"r","ExpiresTime":1})"));
    // Stored so that the check at the end means something: signing in again has to remove this
    // key.
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "c115");
    auto vm = fixture.Get<OneOneFiveFilesPageViewModel>();
    PageWindow window(QStringLiteral("FilesPage"), 640, 480);
    ASSERT_TRUE(WaitUntil([&] { return vm->IsConnectFailed() && !vm->IsLoading(); }));
    auto* holder = window.Find("connectFailedHolder");
    ASSERT_TRUE(holder && holder->isVisible());
    EXPECT_EQ(holder->findChild<QQuickItem*>("title")->property("text").toString(),
              ResourceToolkit::Text(StringNames::OneOneFiveConnectFailed));
    EXPECT_EQ(holder->findChild<QQuickItem*>("description")->property("text").toString(),
              ResourceToolkit::Text(StringNames::OneOneFiveSignInExpired));
    auto* signIn = holder->findChild<QQuickItem*>("signInAgain");
    auto* retry = holder->findChild<QQuickItem*>("retry");
    ASSERT_TRUE(signIn && retry);
    ASSERT_TRUE(WaitUntil([&] { return Shown(signIn) && Shown(retry); }));
    EXPECT_EQ(signIn->property("text").toString(), ResourceToolkit::Text(StringNames::ReSignIn));
    window.Shot("115-sign-in-expired");

    // Counted before the click, because the failed state is already shown. One more renewal
    // request is the proof that the retry went to the server.
    const auto renewals = server.Requests("POST", "/open/refreshToken").size();
    Click(window, retry);
    ASSERT_TRUE(WaitUntil([&] { return server.Requests("POST", "/open/refreshToken").size() > renewals; }));
    ASSERT_TRUE(WaitUntil([&] { return vm->IsConnectFailed() && !vm->IsLoading() && Shown(signIn); }));
    // The row of buttons lays itself out again once the button is back.
    QPointF last(-1, -1);
    ASSERT_TRUE(WaitUntil([&] {
        const auto at = signIn->mapToScene(QPointF(0, 0));
        // The button counts as still when two polls, at least 50 ms apart, find it at the same
        // place. A click sent while the row still moves could land beside it.
        const bool still = at == last;
        last = at;
        QThread::msleep(50);
        return still;
    }));
    // The retry must not have restarted anything; only the sign-in button may.
    EXPECT_TRUE(events.empty());
    Click(window, signIn);
    ASSERT_TRUE(WaitUntil([&] { return !events.empty(); }));
    // The new process has to be started before this one exits.
    EXPECT_EQ(events, (std::vector<std::string>{"start", "exit"}));
    EXPECT_FALSE(SettingsToolkit::IsSettingKeyExist(SettingNames::LastOpenConfig)) << "the startup page opens";
    // ... on this configuration's QR sign-in.
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::SignInAgainConfig, ""), "c115");
}

// The first delegate shown at the top of a list view (below the room it keeps above its cards).
int TopIndex(QQuickItem* list) {
    int index = -1;
    // contentY alone may point into the empty margin above the cards. At the very top, contentY is
    // minus the margin, so the sum is 5, a point just inside the first card. Where no delegate
    // lies, indexAt gives -1.
    const qreal y = list->property("contentY").toReal() + list->property("topMargin").toReal() + 5;
    QMetaObject::invokeMethod(list, "indexAt", Q_RETURN_ARG(int, index), Q_ARG(qreal, 20), Q_ARG(qreal, y));
    return index;
}

// A page of a 115 folder of 1500 clips, listed 1100 at a time, from `offset`.
cloud115::test::FakeReply ClipsPage(int offset) {
    std::string data;
    // Numbers run from 1 while the offset counts from 0: offset 0 gives clips 1 to 1100, offset
    // 1100 the remaining 400, up to 1500. From 1500 on the page is empty.
    for (int i = offset + 1; i <= std::min(1500, offset + 1100); ++i) {
        const auto id = std::to_string(i);
        // The number is filled up to four digits, so that sorting by name gives the order of the
        // numbers: "Clip 0002" comes before "Clip 0010". The ids reach 1500 at most, so the count
        // of zeros never falls below 0.
        data += (data.empty() ? "" : ",") + std::string(R"({"fid":"c)") + id + R"(","fc":"1","fn":"Clip )" +
                std::string(4 - id.size(), '0') + id + R"(.mkv"})";
    }
    // count is the size of the whole folder on every page, not the number of entries in this one.
    return cloud115::test::FakeReply{200, R"({"state":true,"count":1500,"data":[)" + data + "]}"};
}

TEST(FilesPagesView, OneOneFivePageLoadsTheNextPageNearTheEndInPlace) {
    for (auto [width, height] : {std::pair{640, 480}, std::pair{1600, 1000}}) {
        const QString size = QStringLiteral("%1x%2").arg(width).arg(height);
        SCOPED_TRACE(size.toStdString());
        // The second page waits until the test has seen the list asking for it.
        std::atomic<bool> release = false;
        cloud115::test::FakeOneOneFiveServer server;
        // An ASSERT that fails leaves the test early, while a handler may still be waiting for the
        // flag. This object sets it on each way out and, declared after the server, is destroyed
        // before it, so the server doesn't go down with a handler stuck in its loop.
        struct Release {
            std::atomic<bool>& Flag;
            ~Release() { Flag = true; }
        } releaseOnExit{release};
        // Requests with an offset above 0 are held back until the test sets the flag. It is atomic
        // because the handler must be able to see it change while the test goes on.
        server.Handle("GET", "/open/ufile/files", [&](const cloud115::test::SeenRequest& r) {
            while (r.Param("offset") != "0" && !release) QThread::msleep(5);
            return ClipsPage(std::stoi(r.Param("offset")));
        });
        FilesFixture fixture;
        auto vm = OpenDrive(fixture, server);
        PageWindow window(QStringLiteral("FilesPage"), width, height);
        ASSERT_TRUE(WaitUntil([&] { return vm->Items() && !vm->IsLoading(); }));
        auto* list = window.Find("list");
        ASSERT_TRUE(list);
        ASSERT_TRUE(WaitUntil([&] { return CountDelegates(list) == 1100; }));
        EXPECT_EQ(server.Requests("GET", "/open/ufile/files").size(), 1u) << "the first page only";
        window.Shot("115-scroll-top-" + size);

        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        ASSERT_TRUE(WaitUntil([&] { return vm->IsIncrementLoading(); })) << "the end of the list asks for more";
        // The pause lets the list come to rest, as its place is measured next and compared after
        // the page has arrived.
        WaitUntil([] { return false; }, std::chrono::milliseconds(100));
        // Measured while the second page is held back, with 1100 rows in the list. The 400 rows
        // that are added later must not move this one.
        const int top = TopIndex(list);
        EXPECT_GT(top, 1000);
        auto* more = window.Find("moreLoading");
        ASSERT_TRUE(more);
        EXPECT_TRUE(more->isVisible());
        window.Shot("115-scroll-loading-" + size);

        release = true;
        ASSERT_TRUE(WaitUntil([&] { return !vm->IsIncrementLoading() && CountDelegates(list) == 1500; }));
        WaitUntil([] { return false; }, std::chrono::milliseconds(100));
        EXPECT_EQ(TopIndex(list), top) << "the list keeps its place";
        EXPECT_FALSE(more->isVisible());
        window.Shot("115-scroll-more-" + size);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        WaitUntil([] { return false; }, std::chrono::milliseconds(100));
        // With all 1500 clips loaded, reaching the end again must send no third request.
        EXPECT_EQ(server.Requests("GET", "/open/ufile/files").size(), 2u) << "the folder has ended";
    }
}

// End in a folder listed in pages, by the keys at the smallest and a large size: the list follows the
// folder to its last entry, which it marks with its ring in view; a next page that fails ends the
// chase at the last entry that came, with the folder asked no more.
TEST(FilesPagesView, EndFollowsAFolderListedInPagesToItsLastEntry) {
    struct Case {
        const char* name;
        bool failing;  // the pages after the first fail
        int width, height;
    };
    const Case cases[] = {{"served", false, 640, 480}, {"failing", true, 1600, 1000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        cloud115::test::FakeOneOneFiveServer server;
        server.Handle("GET", "/open/ufile/files", [&](const cloud115::test::SeenRequest& r) {
            const int offset = std::stoi(r.Param("offset"));
            // Only pages after the first fail, so the list always starts with 1100 entries.
            if (c.failing && offset > 0) return cloud115::test::FakeReply{500, "{}"};
            return ClipsPage(offset);
        });
        FilesFixture fixture;
        auto vm = OpenDrive(fixture, server);
        PageWindow window(QStringLiteral("FilesPage"), c.width, c.height);
        ASSERT_TRUE(WaitUntil([&] { return vm->Items() && !vm->IsLoading() && CountDelegates(window.Find("list")) == 1100; }));
        ASSERT_TRUE(Activate(window.Window()));
        auto* list = window.Find("list");
        window.Find("FilesPage")->forceActiveFocus();
        ASSERT_TRUE(WaitUntil([&] { return list->hasActiveFocus(); })) << "the page hands its focus to the list";
        auto asked = [&] { return server.Requests("GET", "/open/ufile/files").size(); };
        ASSERT_EQ(asked(), 1u);
        QTest::keyClick(&window.Window(), Qt::Key_Down);
        // One step down first shows that the keys reach the list, before End is put to the test.
        EXPECT_EQ(list->property("currentIndex").toInt(), 1);
        QTest::keyClick(&window.Window(), Qt::Key_End);
        // The index of the last entry that can arrive: 1499 when both pages come, 1099 when only
        // the first one does.
        const int last = c.failing ? 1099 : 1499;
        // True only when both the current entry and its ring lie fully inside the list. The list's
        // rectangle is widened by one pixel on each side, so that rounding at the edges doesn't
        // count as out of view.
        auto markedInView = [&] {
            auto* current = list->property("currentItem").value<QQuickItem*>();
            auto* ring = FindItem(list, QStringLiteral("keyboardRing"));
            if (!current || !Shown(ring)) return false;
            const QRectF shown = rz::test::SceneRectOf(*list).adjusted(-1, -1, 1, 1);
            return shown.contains(rz::test::SceneRectOf(*current)) && shown.contains(rz::test::SceneRectOf(*ring));
        };
        ASSERT_TRUE(WaitUntil([&] {
            // Two requests are right in both cases: the second brings the rest of the folder or
            // fails. All conditions stand in one wait because the index, the loading and the
            // scrolling settle at different moments.
            return !vm->IsIncrementLoading() && asked() == 2u && list->property("currentIndex").toInt() == last &&
                   markedInView();
        })) << "at " << list->property("currentIndex").toInt() << " of " << CountDelegates(list) << " after " << asked()
            << " pages";
        EXPECT_EQ(CountDelegates(list), last + 1);
        // A wait that has to time out: a third request within half a second, such as a repeat of
        // the failed one, makes the check fail.
        EXPECT_FALSE(WaitUntil([&] { return asked() > 2u; }, std::chrono::milliseconds(500))) << "asked again";
        window.Shot(QStringLiteral("115-end-%1-%2x%3").arg(c.name).arg(c.width).arg(c.height));
        // Home comes back to the first entry.
        QTest::keyClick(&window.Window(), Qt::Key_Home);
        EXPECT_EQ(list->property("currentIndex").toInt(), 0);
        EXPECT_TRUE(WaitUntil(markedInView));
    }
}

}  // namespace
}  // namespace rz::app::test
