/*
 * Drives the kit's folder chooser, file chooser and picker in real windows with synthetic mouse
 * and key events, over folders made on disk for the test. Three fixtures build a small QML host
 * whose properties record the dialog's signals, so a test acts on an item found by its objectName
 * and then polls with WaitUntil until a property or the list shows the result. Lookups skip hidden
 * items, which makes a null item the way a test says that something is not shown. The picker tests
 * also share one private session bus for the process, on which a fake portal is put for the test
 * and told how to answer before the picker is called.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <filesystem>
#include <thread>
#include <vector>

#include "QmlHarness.h"
#include "platform/PortalFolderChooser.h"
#include "WaitUntil.h"
#include "support/FakeFileChooserPortal.h"
#include "support/PeerTests.h"
#include "support/PoisonFreedMemory.h"
#include "support/SessionBus.h"
#include "support/TempHome.h"

namespace rz::test {
namespace {

// Our folder chooser in a window, over a folder with "Videos" and "Empty Folder" in it (the first
// with a subfolder of its own).
class FolderChooserTest : public ::testing::Test {
protected:
    // Leaves the test with an active window and the chooser listing the temporary folder. A failed
    // ASSERT here ends SetUp, and googletest then skips the test body, so the tests may use window
    // and chooser without checking them for null.
    void SetUp() override {
        // create_directories makes missing parents too, so one call gives both "Videos" and
        // "Films". The file "notes.txt" is there to be left out: the wait at the end of SetUp
        // accepts exactly the two folder names.
        std::filesystem::create_directories(dir.Path() / "Videos" / "Films");
        std::filesystem::create_directories(dir.Path() / "Empty Folder");
        WriteFile(dir.Path() / "notes.txt", "x");
        // The host's properties are how signals reach C++: pickedFolder stays an empty URL until
        // onPicked runs, and rejections counts the onRejected calls. If the QML fails to load or
        // its root is no window, the cast gives null and the QML warnings are printed.
        window = qobject_cast<QQuickWindow*>(qml.Create(
            "import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.Kit\n"
            "ApplicationWindow { width: 640; height: 480; visible: true\n"
            "  id: host\n  property url pickedFolder\n  property int rejections: 0\n"
            "  FolderChooserDialog { objectName: 'chooser'\n"
            "    onPicked: (folder) => host.pickedFolder = folder\n    onRejected: host.rejections++ } }"));
        ASSERT_NE(window, nullptr) << qml.Warnings().join("\n").toStdString();
        // hasActiveFocus() is true only in the active window, so the focus checks of the tests
        // depend on waiting for activation here.
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        chooser = QmlHarness::Find(window, "chooser");
        ASSERT_NE(chooser, nullptr);
        // Functions written in QML with untyped parameters take QVariant, so the URL is wrapped in
        // one for the call to match. The return value is not looked at; a call that did not match
        // would show as the wait below running out.
        QMetaObject::invokeMethod(chooser, "openAt", Q_ARG(QVariant, QVariant(Url(dir.Path()))));
        // By name: before the folder's listing comes, the list may show the process's working folder.
        ASSERT_TRUE(WaitUntil([&] { return Entries() == QStringList{"Empty Folder", "Videos"}; }))
            << Entries().join(",").toStdString();
    }

    // fromLocalFile treats the whole string as a path, so '#', '?' and '%' in a name stay part of
    // it instead of starting a fragment, a query or an escape. The tests of odd names compare
    // against these URLs.
    static QUrl Url(const std::filesystem::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }
    // Searches depth first from the window's root and returns the first visible item of that name,
    // or null. isVisible() also takes hidden ancestors into account, so an item in a closed dialog
    // counts as not shown.
    QQuickItem* Item(const char* name) const {
        // A std::function rather than a plain lambda, because the lambda has to call itself
        // through a name it can capture.
        std::function<QQuickItem*(QQuickItem*)> search = [&](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == QLatin1String(name) && item->isVisible()) return item;
            for (auto* child : item->childItems())
                if (auto* found = search(child)) return found;
            return nullptr;
        };
        return search(window->contentItem());
    }
    // The names the list shows, in order, as drawn (with the font's case applied).
    QStringList Entries() const {
        // The result is sorted by text before it is returned, so comparisons here say which names
        // are shown and not where they stand in the list. Upper case is applied where the font
        // asks for it: "Videos" drawn in an all-uppercase font would come back as "VIDEOS" and
        // fail the comparison. Without a visible list the result is empty, the same as for an
        // empty folder.
        QStringList names;
        auto* list = Item("folderList");
        if (!list) return names;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("folderEntry") && item->isVisible()) {
                auto font = item->property("font").value<QFont>();
                auto text = item->property("text").toString();
                names << (font.capitalization() == QFont::AllUppercase ? text.toUpper() : text);
            }
            for (auto* child : item->childItems()) walk(child);
        };
        walk(list);
        names.sort();
        return names;
    }
    // Clicks the middle of the item, mapped from its own coordinates to the window's: an item 100
    // wide and 20 high whose corner is at (50, 30) is clicked at (100, 40). A null item fails the
    // test, but the ASSERT returns only from this helper and the caller goes on with its next
    // line.
    void Click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // Replaces the text of the path field the way a user would: click for focus, select all,
    // delete, then one key per character, so whatever the field does on each edit runs for every
    // prefix of the path. toLatin1() gives 0 for a character outside Latin-1, so the text,
    // including the temporary folder's path, has to stay within it.
    void Type(const QString& text) {
        auto* field = Item("folderPath");
        ASSERT_NE(field, nullptr);
        Click(field);
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        for (const QChar ch : text) QTest::keyClick(window, ch.toLatin1());
    }
    // Into $RZ_SCREENSHOT_DIR/<name>.png when that folder is set.
    void Shot(const QString& name = QStringLiteral("folder-chooser")) {
        auto folder = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        // A condition that never holds makes WaitUntil run to its limit, which serves as a pause
        // for the drawing to settle before the window is grabbed. The false it returns is expected
        // and ignored.
        WaitUntil([] { return false; }, 500);
        window->grabWindow().save(folder + "/" + name + ".png");
    }
    // Also false when the button is not shown at all, so an EXPECT_FALSE on it does not tell a
    // disabled button from a missing one.
    bool OpenEnabled() const { return Item("folderOpen") && Item("folderOpen")->isEnabled(); }
    QUrl Folder() const { return chooser->property("folder").toUrl(); }

    // Members are destroyed in reverse order, so dir outlives qml and the folder object is still
    // there while the QML objects are torn down.
    TempDir dir;
    QmlHarness qml;
    QQuickWindow* window = nullptr;
    QObject* chooser = nullptr;
};

// The path field shows a plain local path, not a URL, and accepts one typed in. The checks after
// typing do not wait: the button and the message must be right as soon as the last key is handled.
TEST_F(FolderChooserTest, ShowsNamesAsTheyAreAndOpensATypedEmptyFolder) {
    EXPECT_EQ(Entries(), (QStringList{"Empty Folder", "Videos"}));
    EXPECT_EQ(Item("folderPath")->property("text").toString(), QString::fromStdString(dir.Path().string()));
    Shot();

    Type(QString::fromStdString((dir.Path() / "Empty Folder").string()));
    EXPECT_TRUE(OpenEnabled());
    EXPECT_EQ(Item("folderNotFound"), nullptr);
    Click(Item("folderOpen"));
    // pickedFolder is empty until the first answer, so its becoming non-empty marks that onPicked
    // has run.
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    EXPECT_EQ(window->property("pickedFolder").toUrl(), Url(dir.Path() / "Empty Folder"));
}

TEST_F(FolderChooserTest, EnterGoesToTheTypedFolderWhereOpenTakesItEvenEmpty) {
    // A pasted address and a path with a trailing slash name folders too.
    struct Case {
        QString typed;
        std::filesystem::path folder;
    } cases[] = {{Url(dir.Path() / "Videos").toString(), dir.Path() / "Videos"},
                 {QString::fromStdString((dir.Path() / "Empty Folder").string()) + "/", dir.Path() / "Empty Folder"}};
    // The order of the cases matters. Both run in the same open dialog, and the checks after the
    // loop rely on the last one having left it in "Empty Folder".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        Type(c.typed);
        QTest::keyClick(window, Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(c.folder); }));
    }
    // In the empty folder: nothing listed, and Open takes the folder itself.
    ASSERT_TRUE(WaitUntil([&] { return Item("folderEmpty") != nullptr; }));
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_TRUE(OpenEnabled());
    Shot("folder-chooser-empty");
    Click(Item("folderOpen"));
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    EXPECT_EQ(window->property("pickedFolder").toUrl(), Url(dir.Path() / "Empty Folder"));
}

// The list shows a scroll bar only where its entries do not fit: none over an empty folder, also
// under the pointer, and one beside a long folder.
TEST_F(FolderChooserTest, TheListHasAScrollBarOnlyWhenItsEntriesDoNotFit) {
    // With "Films" this makes 41 entries in "Videos", far more than fit into a window 480 high.
    for (int i = 0; i < 40; ++i) std::filesystem::create_directories(dir.Path() / "Videos" / ("Part " + std::to_string(i)));
    struct Case {
        std::filesystem::path Folder;
        bool Bar;
    } cases[] = {{dir.Path() / "Empty Folder", false}, {dir.Path() / "Videos", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Folder.string());
        QMetaObject::invokeMethod(chooser, "openAt", Q_ARG(QVariant, QVariant(Url(c.Folder))));
        // The folder property alone is not enough, since the listing can arrive after it. For the
        // long folder more than 10 entries are asked for and not all 41, because Entries() counts
        // only rows that exist as visible items.
        ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(c.Folder) && (c.Bar ? Entries().size() > 10 : Item("folderEmpty") != nullptr); }));
        auto* list = Item("folderList");
        ASSERT_NE(list, nullptr);
        // A point 6 pixels inside the list's right edge at half its height, where a bar at that
        // side would lie. The pointer first goes 20 pixels to the left of it, so that reaching the
        // point is a real movement across the list.
        const QPoint inside = list->mapToScene(QPointF(list->width() - 6, list->height() / 2)).toPoint();
        QTest::mouseMove(window, inside - QPoint(20, 0));
        QTest::mouseMove(window, inside);
        // Gives a bar that appears on hover time to show up. Without the pause the empty folder's
        // case could pass merely by looking too early.
        WaitUntil([] { return false; }, 300);
        EXPECT_EQ(Item("folderScrollBar") != nullptr, c.Bar);
        Shot(c.Bar ? "folder-chooser-long" : "folder-chooser-empty-hovered");
    }
}

// A file's path says it is a file, not that nothing is there.
TEST_F(FolderChooserTest, AMissingPathOrAFileIsSaidAndCannotBeOpened) {
    // The problem is compared as the key the item's text holds, not as a sentence. The relative
    // path must be refused as not found, whatever the process's working folder is.
    struct Case {
        QString typed;
        const char* problem;
    } cases[] = {{QString::fromStdString((dir.Path() / "gone").string()), "FileFolderNotFound"},
                 {QString::fromStdString((dir.Path() / "notes.txt").string()), "FolderChooserNotAFolder"},
                 {Url(dir.Path() / "notes.txt").toString(), "FolderChooserNotAFolder"},
                 {QStringLiteral("relative/path"), "FileFolderNotFound"}};
    for (const auto& [typed, problem] : cases) {
        SCOPED_TRACE(typed.toStdString());
        Type(typed);
        // Typed text is judged while it is typed: the button is off and the reason shown before
        // Enter is pressed. Enter must then change nothing, so the folder is still the one opened
        // in SetUp, and the next case starts from the same place.
        EXPECT_FALSE(OpenEnabled());
        ASSERT_NE(Item("folderNotFound"), nullptr);
        EXPECT_EQ(Item("folderNotFound")->property("text").toString(), problem);
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(Folder(), Url(dir.Path())) << "Enter stays where it was";
    }
    Click(Item("folderCancel"));
    // Exactly one rejection, the one from Cancel: had an Enter on a bad path rejected the dialog,
    // the count would be higher.
    ASSERT_TRUE(WaitUntil([&] { return window->property("rejections").toInt() == 1; }));
    EXPECT_TRUE(window->property("pickedFolder").toUrl().isEmpty());
}

// A missing folder is said in its sentence alone, not beside "No folders here": opened at one (in the
// list's place), or typed while an empty folder is listed (above the list).
TEST_F(FolderChooserTest, AMissingFolderIsSaidWithoutTheEmptyListsLine) {
    const auto gone = dir.Path() / "gone";
    QMetaObject::invokeMethod(chooser, "openAt", Q_ARG(QVariant, QVariant(Url(gone))));
    ASSERT_TRUE(WaitUntil([&] { return Item("folderProblem") != nullptr && Entries().isEmpty(); }));
    // Waits for the wrong line to appear and ignores the result. The expectation after it then
    // means that the line stayed away for the whole time, not just at the first look.
    WaitUntil([&] { return Item("folderEmpty") != nullptr; }, 500);
    EXPECT_EQ(Item("folderEmpty"), nullptr);
    Shot("folder-chooser-missing");

    QMetaObject::invokeMethod(chooser, "openAt", Q_ARG(QVariant, QVariant(Url(dir.Path() / "Empty Folder"))));
    ASSERT_TRUE(WaitUntil([&] { return Item("folderEmpty") != nullptr; }));
    EXPECT_EQ(Item("folderNotFound"), nullptr);
    Type(QString::fromStdString(gone.string()));
    // Read directly after typing: the missing path's sentence has to replace the empty folder's
    // line at once, although the folder listed is still "Empty Folder".
    ASSERT_NE(Item("folderNotFound"), nullptr);
    EXPECT_EQ(Item("folderEmpty"), nullptr);
}

TEST_F(FolderChooserTest, ASelectedSubfolderOpensAndUpGoesToTheParent) {
    QQuickItem* videos = nullptr;
    // Finds the row itself, where Entries() gives only names. It compares the entry's text exactly
    // and does not ask whether the row is visible.
    std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
        if (item->objectName() == QLatin1String("folderEntry") && item->property("text").toString() == "Videos") return item;
        for (auto* child : item->childItems())
            if (auto* found = find(child)) return found;
        return nullptr;
    };
    // The condition also stores the row it finds, so videos is set once the wait succeeds. Rows
    // are made when the listing comes, which is why one look is not enough.
    ASSERT_TRUE(WaitUntil([&] { return (videos = find(Item("folderList"))) != nullptr; }));
    // Double click goes in; Up comes back.
    QTest::mouseDClick(window, Qt::LeftButton, {}, videos->mapToScene(QPointF(videos->width() / 2, videos->height() / 2)).toPoint());
    ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path() / "Videos"); }));
    ASSERT_TRUE(WaitUntil([&] { return Entries() == QStringList{"Films"}; }));
    Click(Item("folderUp"));
    ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path()) && Entries().size() == 2; }));
    // A click selects; Open takes the selection.
    ASSERT_TRUE(WaitUntil([&] { return (videos = find(Item("folderList"))) != nullptr; }));
    // The row was looked up again above because the list was refilled twice since the first
    // lookup, and the earlier pointer may belong to a row that is gone.
    Click(videos);
    Click(Item("folderOpen"));
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    EXPECT_EQ(window->property("pickedFolder").toUrl(), Url(dir.Path() / "Videos"));
}

// Names that are no URL: '#', '?', '%' and a trailing blank, reached by typing the path and through
// the list, each listing its own subfolder.
TEST_F(FolderChooserTest, NamesThatAreNoUrlListTheirOwnFolders) {
    const char* names[] = {"Ep #1", "#hash", "Who?", "100%", "Trailing "};
    // Every folder gets one subfolder named after it, so the listing proves which folder was read.
    // If "#hash" were taken for a URL fragment, the parent's entries would be listed in place of
    // "in #hash".
    for (const char* name : names) std::filesystem::create_directories(dir.Path() / name / (std::string("in ") + name));
    for (const char* name : names) {
        SCOPED_TRACE(name);
        const auto folder = dir.Path() / name;
        Type(QString::fromStdString(folder.string()));
        EXPECT_TRUE(OpenEnabled());
        QTest::keyClick(window, Qt::Key_Return);
        ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(folder); }));
        ASSERT_TRUE(WaitUntil([&] { return Entries() == QStringList{QStringLiteral("in ") + name}; }))
            << Entries().join(",").toStdString();
        Click(Item("folderUp"));
        // Seven entries: the five made here plus "Empty Folder" and "Videos" from SetUp. Waiting
        // for them ensures that the next round does not start on the old listing.
        ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path()) && Entries().size() == 7; }));
    }
    // Through the list: a double click on "#hash" goes into it, not to its parent.
    QQuickItem* hash = nullptr;
    // Matches the whole text of the entry, so the subfolder "in #hash" cannot be taken for
    // "#hash".
    std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
        if (item->objectName() == QLatin1String("folderEntry") && item->property("text").toString() == "#hash") return item;
        for (auto* child : item->childItems())
            if (auto* found = find(child)) return found;
        return nullptr;
    };
    ASSERT_TRUE(WaitUntil([&] { return (hash = find(Item("folderList"))) != nullptr; }));
    QTest::mouseDClick(window, Qt::LeftButton, {}, hash->mapToScene(QPointF(hash->width() / 2, hash->height() / 2)).toPoint());
    ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path() / "#hash"); }));
    ASSERT_TRUE(WaitUntil([&] { return Entries() == QStringList{"in #hash"}; })) << Entries().join(",").toStdString();
}

// The keyboard alone: Tab reaches Up, the path, the list and the buttons, each showing its focus;
// the arrows select, Enter goes in and Enter presses the focused button.
TEST_F(FolderChooserTest, TheKeyboardReachesEveryPartAndShowsWhereItIs) {
    // False also when the item is not shown, so a wait on it covers both the dialog opening and
    // the focus arriving.
    auto focused = [&](const char* name) {
        auto* item = Item(name);
        return item && item->hasActiveFocus();
    };
    ASSERT_TRUE(WaitUntil([&] { return focused("folderPath"); }));
    QTest::keyClick(window, Qt::Key_Backtab);
    ASSERT_TRUE(focused("folderUp"));
    // Qt's controls set visualFocus only when the focus came by the keyboard, such as by Tab or
    // Backtab. A focus set by a click would leave it false, so the test must not use the mouse on
    // the way here.
    EXPECT_TRUE(Item("folderUp")->property("visualFocus").toBool());
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(focused("folderPath"));
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(focused("folderList"));
    EXPECT_EQ(chooser->property("selectedIndex").toInt(), -1) << "passing by Tab selects nothing";
    Shot("folder-chooser-list-focus");
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(chooser->property("selectedIndex").toInt(), 0) << "Down from none: the first";
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(chooser->property("selectedIndex").toInt(), 1);
    QTest::keyClick(window, Qt::Key_Return);  // "Videos", the second by name
    ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path() / "Videos"); }));
    ASSERT_TRUE(WaitUntil([&] { return Entries() == QStringList{"Films"}; }));

    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(WaitUntil([&] { return focused("folderCancel") || focused("folderOpen"); }));
    // Either button may come first. If it is Cancel, one more Tab leads to Open; if it is Open,
    // the focus is already where the rest of the test needs it.
    const char* first = focused("folderCancel") ? "folderCancel" : "folderOpen";
    EXPECT_TRUE(Item(first)->property("visualFocus").toBool());
    if (std::string(first) == "folderCancel") QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(focused("folderOpen"));
    EXPECT_TRUE(Item("folderOpen")->property("visualFocus").toBool());
    Shot("folder-chooser-open-focus");
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    // Nothing was selected inside "Videos" after going in, so Open answers with the folder shown
    // and not with its entry "Films".
    EXPECT_EQ(window->property("pickedFolder").toUrl(), Url(dir.Path() / "Videos"));
}

// A typed path stays the answer while Tab passes the list to Open (a folder whose name holds '#').
TEST_F(FolderChooserTest, TabbingPastTheListKeepsTheTypedPath) {
    std::filesystem::create_directories(dir.Path() / "#hash");
    std::filesystem::create_directories(dir.Path() / "Films #2");
    QMetaObject::invokeMethod(chooser, "openAt", Q_ARG(QVariant, QVariant(Url(dir.Path()))));
    // Four entries: "#hash", "Empty Folder", "Films #2" and "Videos". The list has to hold rows
    // before the Tab keys pass it, or a selection made on focus could not show.
    ASSERT_TRUE(WaitUntil([&] { return Entries().size() == 4; })) << Entries().join(",").toStdString();
    Type(QString::fromStdString((dir.Path() / "Films #2").string()));
    auto focused = [&](const char* name) { return Item(name) && Item(name)->hasActiveFocus(); };
    // Stops at the first press that reaches Open, and after six at the latest, so a focus chain
    // that never gets there fails the next line instead of looping for ever.
    for (int i = 0; i < 6 && !focused("folderOpen"); ++i) QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(focused("folderOpen"));
    // A list that selected its first row on receiving focus would make index 0 the answer, and
    // Open would then take that row instead of the typed "Films #2".
    EXPECT_EQ(chooser->property("selectedIndex").toInt(), -1);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    EXPECT_EQ(window->property("pickedFolder").toUrl(), Url(dir.Path() / "Films #2"));
}

// Our file chooser in a window, over a folder with a subfolder, files of the type shown and others.
class FileChooserTest : public ::testing::Test {
protected:
    // Builds the window but does not open the dialog; a test calls this first and OpenAt after it.
    // It is not a SetUp because the mode and the window's size differ between tests. The default
    // size is large, and one test asks for 640 by 480.
    void Make(const char* mode, int width = 1600, int height = 1000) {
        std::filesystem::create_directories(dir.Path() / "Videos" / "Films");
        // Under the filter "*.xqv" the top folder shows three entries: the folder "Videos",
        // "Old.XQV" whose extension differs in case, and "sources.xqv". The waits for a size of 3
        // rest on this, and on the mp4 and txt files being left out. "Videos" itself shows two,
        // "Films" and "inner.xqv".
        for (const char* file : {"sources.xqv", "Old.XQV", "movie.mp4", "notes.txt", "Videos/inner.xqv"})
            WriteFile(dir.Path() / file, "x");
        // The arg() calls fill %1, %2 and %3 in this order with width, height and mode. The host
        // counts picks besides keeping the last one, because a dialog that answers twice with the
        // same file would not show in the URL alone.
        window = qobject_cast<QQuickWindow*>(qml.Create(
            QStringLiteral("import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.Kit\n"
                           "ApplicationWindow { width: %1; height: %2; visible: true\n"
                           "  id: host\n  property url picked\n  property int picks: 0\n  property int rejections: 0\n"
                           "  FileChooserDialog { objectName: 'chooser'; mode: '%3'; nameFilters: ['*.xqv']\n"
                           "    onPicked: (url) => { host.picked = url; host.picks++ }\n"
                           "    onRejected: host.rejections++ } }")
                .arg(width)
                .arg(height)
                .arg(QLatin1String(mode))));
        ASSERT_NE(window, nullptr) << qml.Warnings().join("\n").toStdString();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        chooser = QmlHarness::Find(window, "chooser");
        ASSERT_NE(chooser, nullptr);
    }
    // Returns when the dialog reports itself opened, which says nothing about the listing: tests
    // that need rows wait for Entries() or Entry() afterwards. The name is the one offered in a
    // save and is left empty for an open.
    void OpenAt(const std::filesystem::path& folder, const QString& name = {}) {
        QMetaObject::invokeMethod(chooser, "openNamed", Q_ARG(QVariant, QVariant(Url(folder))),
                                  Q_ARG(QVariant, QVariant(name)));
        ASSERT_TRUE(WaitUntil([&] { return chooser->property("opened").toBool(); }));
    }
    static QUrl Url(const std::filesystem::path& path) {
        return QUrl::fromLocalFile(QString::fromStdString(path.string()));
    }
    QQuickItem* Item(const char* name) const { return FindShown(window->contentItem(), name); }
    // Leaves out a hidden item together with everything under it, and takes a null item as not
    // found. Otherwise the first match in depth-first order is returned.
    static QQuickItem* FindShown(QQuickItem* item, const char* name) {
        if (!item || !item->isVisible()) return nullptr;
        if (item->objectName() == QLatin1String(name)) return item;
        for (auto* child : item->childItems())
            if (auto* found = FindShown(child, name)) return found;
        return nullptr;
    }
    // Gives the row with exactly this text, case included, or null when the list is not shown or
    // no such row has been made yet. Tests therefore wait for it before they click.
    QQuickItem* Entry(const QString& text) const {
        std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == QLatin1String("folderEntry") && item->property("text").toString() == text)
                return item;
            for (auto* child : item->childItems())
                if (auto* found = find(child)) return found;
            return nullptr;
        };
        auto* list = Item("folderList");
        return list ? find(list) : nullptr;
    }
    // The names the list shows, in its order.
    QStringList Entries() const {
        // The order of child items need not be the order on screen, so the rows are sorted by
        // their y position. Unlike its namesake in FolderChooserTest it keeps the list's own
        // order, which lets a test check that folders come first, and it returns the text without
        // applying the font's case.
        QList<QQuickItem*> items;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("folderEntry") && item->isVisible()) items << item;
            for (auto* child : item->childItems()) walk(child);
        };
        if (auto* list = Item("folderList")) walk(list);
        std::sort(items.begin(), items.end(), [](QQuickItem* a, QQuickItem* b) { return a->y() < b->y(); });
        QStringList names;
        for (auto* item : items) names << item->property("text").toString();
        return names;
    }
    void Click(QQuickItem* item, bool twice = false) {
        ASSERT_NE(item, nullptr);
        const auto centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        if (twice)
            QTest::mouseDClick(window, Qt::LeftButton, {}, centre);
        else
            QTest::mouseClick(window, Qt::LeftButton, {}, centre);
    }
    // Types over whatever the named field holds, with the same limit to Latin-1 characters as any
    // text sent through toLatin1(). Empty text just clears the field.
    void TypeInto(const char* field, const QString& text) {
        ASSERT_NE(Item(field), nullptr) << field;
        Click(Item(field));
        QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(window, Qt::Key_Backspace);
        for (const QChar ch : text) QTest::keyClick(window, ch.toLatin1());
    }
    bool Focused(const char* name) const {
        auto* item = Item(name);
        return item && item->hasActiveFocus();
    }
    // A control shows its focus: a button by its visual focus, a field or the list by its frame.
    bool ShowsFocus(const char* name) const {
        // property() gives an invalid QVariant for a name the item does not have, and that decides
        // the way taken: an item with visualFocus answers by it, others by the border of their
        // background. A border of width 2 or more counts as focus, so a resting frame of width 1
        // does not. An item with neither a frame nor a border reports false.
        auto* item = Item(name);
        if (!item) return false;
        if (item->property("visualFocus").isValid()) return item->property("visualFocus").toBool();
        QObject* frame = item->property("background").value<QObject*>();
        if (!frame && item->parentItem()) frame = item->parentItem();  // the list's frame holds it
        auto* border = frame ? frame->property("border").value<QObject*>() : nullptr;
        return border && border->property("width").toInt() >= 2;
    }
    QUrl Folder() const { return chooser->property("folder").toUrl(); }
    int Picks() const { return window->property("picks").toInt(); }
    QUrl Picked() const { return window->property("picked").toUrl(); }
    void Shot(const QString& name) {
        auto folder = qEnvironmentVariable("RZ_SCREENSHOT_DIR");
        if (folder.isEmpty()) return;
        WaitUntil([] { return false; }, 500);
        window->grabWindow().save(folder + "/" + name + ".png");
    }

    TempDir dir;
    QmlHarness qml;
    // Null until Make has run, and replaced when a test calls Make again.
    QQuickWindow* window = nullptr;
    QObject* chooser = nullptr;
};

// Each row draws its kind's kit icon, also while the list is refilled again and again (rows made and
// dropped in one frame, the highlighted row's colour changing) with every core busy and freed memory
// poisoned.
TEST_F(FileChooserTest, RowsDrawTheirIconsWhileTheListRefillsUnderLoad) {
    Make("open");
    struct Folder {
        std::filesystem::path Path;
        int Folders, Files;
    };
    // The totals differ, 52 and 10, so the list's count alone tells which folder's listing has
    // arrived. The files get the extension ".xqv" because the filter would drop them otherwise.
    const Folder folders[] = {{dir.Path() / "Many", 12, 40}, {dir.Path() / "Few", 3, 7}};
    for (const auto& f : folders) {
        for (int i = 0; i < f.Folders; ++i) std::filesystem::create_directories(f.Path / ("dir " + std::to_string(i)));
        for (int i = 0; i < f.Files; ++i) WriteFile(f.Path / ("file " + std::to_string(i) + ".xqv"), "x");
    }
    OpenAt(folders[0].Path);
    // The rows made now: each one's name, its icon's name and whether the icon's picture is drawn.
    struct Row {
        QString Name, Icon;
        bool Drawn;
    };
    // Takes a snapshot of the rows that exist now. Each entry's item tree is searched for the
    // icon's name and for an image that has loaded from the kit's icon source; an icon item whose
    // picture never arrived leaves Drawn false.
    auto rows = [&] {
        std::vector<Row> out;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("folderEntry") && item->isVisible()) {
                Row row{item->property("text").toString(), {}, false};
                std::function<void(QQuickItem*)> look = [&](QQuickItem* child) {
                    if (child->objectName() == QLatin1String("entryIcon")) row.Icon = child->property("name").toString();
                    if (child->inherits("QQuickImage") && child->property("status").toInt() == 1 &&
                        child->property("source").toString().startsWith(QLatin1String("image://kiticon/")))
                        row.Drawn = true;
                    for (auto* c : child->childItems()) look(c);
                };
                look(item);
                out.push_back(row);
            }
            for (auto* child : item->childItems()) walk(child);
        };
        if (auto* list = Item("folderList")) walk(list);
        return out;
    };
    // Counts all entries of the list, also those no row has been made for, which rows() cannot
    // see. A list that is not shown gives -1, a value no expected total can equal.
    auto listed = [&] { return Item("folderList") ? Item("folderList")->property("count").toInt() : -1; };
    // The flag only tells the threads to stop and guards no other data, so relaxed loads are
    // enough.
    std::atomic<bool> busy{true};
    std::vector<std::thread> load;
    // A quarter of the hardware threads, but at least two: 16 give 4, 8 give 2, and the 0 that
    // hardware_concurrency() may return gives 2 as well.
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency() / 4); ++i)
        load.emplace_back([&busy] {
            // volatile makes every pass a real read and write, so the loop keeps its thread
            // working.
            volatile std::uint64_t spin = 0;
            while (busy.load(std::memory_order_relaxed)) spin = spin + 1;
        });
    {
        // Lives in a block of its own so that it covers the refill rounds only and ends before the
        // threads are stopped and the settled rows are read.
        rz::test::PoisonFreedMemory poison;
        for (int round = 0; round < 60; ++round) {
            // Even rounds show "Many", odd ones "Few", so every round replaces the whole listing.
            const auto& f = folders[round % 2];
            QMetaObject::invokeMethod(chooser, "show", Q_ARG(QVariant, QVariant(Url(f.Path))));
            // The selection is set once while the new listing may still be on its way, and once
            // more after it has come, so the highlight changes in both states. The indices stay
            // within 0 to 4 and 0 to 6, and even "Few" has 10 entries. Round 5, for example, sets
            // 0 and then 0 again, round 6 sets 1 and then 1, round 0 sets 0 and then 2.
            chooser->setProperty("selectedIndex", round % 5);
            ASSERT_TRUE(WaitUntil([&] { return listed() == f.Folders + f.Files && !rows().empty(); })) << round;
            chooser->setProperty("selectedIndex", (round + 2) % 7);
        }
    }
    busy = false;
    for (auto& t : load) t.join();
    // Settled: every row made shows its kind's icon, drawn.
    std::vector<Row> made;
    // Round 59 was the last and an odd one, so "Few" is shown: 3 folders, then 7 files. Asking for
    // at least five rows therefore guarantees at least two file rows for the check on "Document"
    // below. The snapshot that passes is kept in made, so the checks read the same rows the wait
    // accepted.
    ASSERT_TRUE(WaitUntil([&] {
        made = rows();
        return made.size() >= 5u && std::all_of(made.begin(), made.end(), [](const Row& r) { return r.Drawn; });
    }));
    for (const auto& row : made)
        EXPECT_EQ(row.Icon, row.Name.startsWith(QLatin1String("dir ")) ? "Folder" : "Document") << row.Name.toStdString();
    EXPECT_TRUE(std::any_of(made.begin(), made.end(), [](const Row& r) { return r.Icon == "Document"; }));
    // Looks at the warnings of the whole run, so a binding that failed in any of the 60 rounds is
    // caught although the final rows look right.
    EXPECT_TRUE(qml.Warnings().isEmpty()) << qml.Warnings().join("\n").toStdString();
    Shot("file-chooser-icons");
}

// Folders first, then only the files of the type (any case), by their names as they are; the
// highlighted row is readable; a double click goes into a folder and takes a file.
TEST_F(FileChooserTest, OpenListsFoldersAndTheFilesOfItsTypeAndTakesAFile) {
    Make("open");
    OpenAt(dir.Path());
    ASSERT_TRUE(WaitUntil([&] { return Entries().size() == 3; })) << Entries().join(",").toStdString();
    // The order counts here: the folder stands first although "Videos" sorts after both "Old.XQV"
    // and "sources.xqv" by name.
    EXPECT_EQ(Entries(), (QStringList{"Videos", "Old.XQV", "sources.xqv"}));
    EXPECT_EQ(Entry("Old.XQV")->property("font").value<QFont>().capitalization(), QFont::MixedCase);
    EXPECT_EQ(chooser->property("title").toString(), "PickFile");
    EXPECT_EQ(Item("folderOpen")->property("text").toString(), "FolderChooserOpen");
    EXPECT_FALSE(Item("folderOpen")->isEnabled()) << "nothing chosen yet";
    EXPECT_EQ(Item("fileName"), nullptr) << "an open takes no typed name";
    EXPECT_NE(Item("fileTypes"), nullptr);

    Click(Entry("sources.xqv"));
    ASSERT_TRUE(WaitUntil([&] { return Entry("sources.xqv")->property("highlighted").toBool(); }));
    // The highlighted row: the accent behind text in the accent's own text colour.
    auto* row = Entry("sources.xqv");
    // The row's fill is read from the control's background item, and the text's colour from the
    // label inside the row, because the two are separate items and only together show whether the
    // row can be read.
    auto* background = row->property("background").value<QQuickItem*>();
    ASSERT_NE(background, nullptr);
    const auto fill = background->property("color").value<QColor>();
    QColor text;
    // Finds the label by its item class and its text, since the row may hold other text items.
    std::function<void(QQuickItem*)> findLabel = [&](QQuickItem* item) {
        if (item->inherits("QQuickText") && item->property("text").toString() == "sources.xqv")
            text = item->property("color").value<QColor>();
        for (auto* child : item->childItems()) findLabel(child);
    };
    findLabel(row);
    ASSERT_TRUE(text.isValid());
    // Lightness runs from 0 to 1. White text at 1.0 on a fill of 0.4 differs by 0.6 and passes; on
    // a fill of 0.6 the difference is 0.4 and the test fails.
    EXPECT_GT(std::abs(fill.lightnessF() - text.lightnessF()), 0.5) << "text on the highlight is readable";
    Shot("file-chooser-open");

    Click(Entry("Videos"), true);
    ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path() / "Videos"); }));
    ASSERT_TRUE(WaitUntil([&] {
        return Entries() == QStringList{"Films", "inner.xqv"};
    })) << Entries().join(",").toStdString();
    ASSERT_TRUE(WaitUntil([&] { return Entry("inner.xqv") != nullptr; }));
    Click(Entry("inner.xqv"), true);
    ASSERT_TRUE(WaitUntil([&] { return Picks() == 1; }));
    EXPECT_EQ(Picked(), Url(dir.Path() / "Videos" / "inner.xqv"));
    ASSERT_TRUE(WaitUntil([&] { return !chooser->property("visible").toBool(); }));
    // Counted again after the dialog has closed: a double click is more than one press, and the
    // second must not produce another answer.
    EXPECT_EQ(Picks(), 1);
}

// The keyboard alone: Tab reaches Up, the path, the list and the buttons, each showing its focus;
// the arrows select, Enter goes into a folder or takes a file, Backspace and Alt+Up go up.
TEST_F(FileChooserTest, TheKeyboardMovesOpensGoesUpAndTakesAFile) {
    Make("open");
    OpenAt(dir.Path());
    ASSERT_TRUE(WaitUntil([&] { return Entries().size() == 3; }));
    ASSERT_TRUE(WaitUntil([&] { return Focused("folderPath"); }));
    EXPECT_TRUE(ShowsFocus("folderPath"));
    QTest::keyClick(window, Qt::Key_Backtab);
    ASSERT_TRUE(Focused("folderUp"));
    EXPECT_TRUE(ShowsFocus("folderUp"));
    QTest::keyClick(window, Qt::Key_Tab);
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(Focused("folderList"));
    EXPECT_TRUE(ShowsFocus("folderList"));
    EXPECT_EQ(chooser->property("selectedIndex").toInt(), -1) << "passing by Tab selects nothing";
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(chooser->property("selectedIndex").toInt(), 0);
    QTest::keyClick(window, Qt::Key_Return);  // "Videos"
    ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path() / "Videos"); }));
    // "Films" and "inner.xqv". Waiting for the listing keeps Backspace from being sent while the
    // list is still changing; the list must still have the focus, as the key would delete text in
    // a field.
    ASSERT_TRUE(WaitUntil([&] { return Entries().size() == 2; }));
    QTest::keyClick(window, Qt::Key_Backspace);
    ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path()); }));
    ASSERT_TRUE(WaitUntil([&] { return Entries().size() == 3; }));
    QTest::keyClick(window, Qt::Key_Up, Qt::AltModifier);
    // This step leaves the temporary folder for its parent, whose contents the test does not know,
    // so only the folder is checked and no entries.
    ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path().parent_path()); }));
    QTest::keyClick(window, Qt::Key_Backtab);
    QTest::keyClick(window, Qt::Key_Backtab);  // Up is to the left of the path
    ASSERT_TRUE(Focused("folderUp"));
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(Focused("folderPath"));
    // Leads back by typing the path, which also puts the focus into the path field, so that one
    // Tab afterwards reaches the list.
    TypeInto("folderPath", QString::fromStdString(dir.Path().string()));
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path()) && Entries().size() == 3; }));
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(Focused("folderList"));
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    // Three presses go from -1 over 0 and 1 to 2: "Videos", "Old.XQV", "sources.xqv". The last is
    // the file expected as the answer at the end.
    EXPECT_EQ(chooser->property("selectedIndex").toInt(), 2);
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(WaitUntil([&] { return Focused("folderCancel") || Focused("folderOpen"); }));
    // As in the folder chooser, whichever button comes first is accepted and Cancel is stepped
    // over.
    const char* first = Focused("folderCancel") ? "folderCancel" : "folderOpen";
    EXPECT_TRUE(ShowsFocus(first));
    if (std::string(first) == "folderCancel") QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(Focused("folderOpen"));
    EXPECT_TRUE(ShowsFocus("folderOpen"));
    Shot("file-chooser-keyboard");
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return Picks() == 1; }));
    EXPECT_EQ(Picked(), Url(dir.Path() / "sources.xqv"));
}

// A save says Save, takes a typed name with the filter's extension added where it is missing, and asks
// before it replaces a file: Cancel there keeps the dialog, Replace takes the file. A second press on
// Save while it closes gives no second answer.
TEST_F(FileChooserTest, SaveAddsTheExtensionAndAsksBeforeReplacing) {
    Make("save");
    OpenAt(dir.Path(), "sources");
    EXPECT_EQ(chooser->property("title").toString(), "Save");
    EXPECT_EQ(Item("folderOpen")->property("text").toString(), "Save");
    ASSERT_TRUE(WaitUntil([&] { return Focused("fileName"); })) << "a save starts in the name";
    EXPECT_TRUE(ShowsFocus("fileName"));
    EXPECT_EQ(Item("fileName")->property("text").toString(), "sources");
    ASSERT_TRUE(WaitUntil([&] { return Entries().size() == 3; }));
    Shot("file-chooser-save");

    // "sources" is "sources.xqv", which exists: the question comes.
    Click(Item("folderOpen"));
    ASSERT_TRUE(WaitUntil([&] { return Item("replaceConfirm") != nullptr; }));
    Shot("file-chooser-replace");
    Click(Item("replaceCancel"));
    ASSERT_TRUE(WaitUntil([&] { return Item("replaceConfirm") == nullptr; }));
    // Refusing the replacement is neither an answer nor a rejection: the save dialog stays open,
    // and the same name can be tried again.
    EXPECT_EQ(Picks(), 0);
    EXPECT_TRUE(chooser->property("visible").toBool());
    QTest::keyClick(window, Qt::Key_Return);  // the question by Enter in the name, then Escape closes only it
    ASSERT_TRUE(WaitUntil([&] { return Item("replaceConfirm") != nullptr; }));
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(WaitUntil([&] { return Item("replaceConfirm") == nullptr; }));
    EXPECT_TRUE(chooser->property("visible").toBool());
    Click(Item("folderOpen"));
    ASSERT_TRUE(WaitUntil([&] { return Item("replaceConfirm") != nullptr; }));
    Click(Item("replaceConfirm"));
    ASSERT_TRUE(WaitUntil([&] { return Picks() == 1; }));
    EXPECT_EQ(Picked(), Url(dir.Path() / "sources.xqv"));
    // The two refused questions must not have been counted as rejections of the dialog itself.
    EXPECT_EQ(window->property("rejections").toInt(), 0);

    // The extension is added unless the name ends with it in any letter case: "backup" becomes
    // "backup.xqv", "Backup.XQV" stays, and "list.json" becomes "list.json.xqv" because another
    // extension does not count. A name with a slash is taken relative to the folder shown, so
    // "Videos/in" saves into the subfolder. None of these files exists, so no question comes
    // between.
    struct Case {
        QString typed;
        std::filesystem::path file;
    } cases[] = {{"backup", dir.Path() / "backup.xqv"},
                 {"Backup.XQV", dir.Path() / "Backup.XQV"},
                 {"list.json", dir.Path() / "list.json.xqv"},
                 {"Ep #1?", dir.Path() / "Ep #1?.xqv"},
                 {"Videos/in", dir.Path() / "Videos" / "in.xqv"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        OpenAt(dir.Path());
        TypeInto("fileName", c.typed);
        const int before = Picks();
        // Looked up once and used for both clicks: the second has to go to the same spot even if
        // the closing dialog has hidden the button by then, when a new lookup would give null.
        auto* save = Item("folderOpen");
        Click(save);
        Click(save);
        ASSERT_TRUE(WaitUntil([&] { return Picks() == before + 1; }));
        EXPECT_EQ(Picked(), Url(c.file));
        ASSERT_TRUE(WaitUntil([&] { return !chooser->property("visible").toBool(); }));
        // Checked after the dialog is gone, so that an answer from the second click would have
        // arrived by now.
        EXPECT_EQ(Picks(), before + 1);
    }
    // No name, or one that names no file, saves nothing.
    OpenAt(dir.Path());
    // In turn: no text, only blanks, a name that means the parent folder, and a file in a folder
    // that does not exist. The button must be off right after the typing.
    for (const QString typed : {"", "   ", "..", "gone/x"}) {
        TypeInto("fileName", typed);
        EXPECT_FALSE(Item("folderOpen")->isEnabled()) << typed.toStdString();
    }
    // A click on a file takes its name; a folder selected goes in with Save.
    ASSERT_TRUE(WaitUntil([&] { return Entry("Videos") != nullptr; }));
    Click(Entry("Videos"));
    Click(Item("folderOpen"));
    ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path() / "Videos"); }));
    // With a folder selected the button navigates, so the dialog must still be open.
    EXPECT_TRUE(chooser->property("visible").toBool());
}

// Escape closes the dialog from every part, and so does Cancel: each a rejection, no answer.
TEST_F(FileChooserTest, EscapeAndCancelClose) {
    Make("save");
    // Counts along with the host. It is raised inside the comparison, so every round must add
    // exactly one rejection, neither none nor two.
    int rejections = 0;
    for (const char* part : {"folderPath", "folderList", "fileName", "folderCancel"}) {
        SCOPED_TRACE(part);
        OpenAt(dir.Path());
        ASSERT_TRUE(WaitUntil([&] { return Entries().size() == 3; }));
        if (std::string(part) == "folderCancel") {
            Click(Item(part));
        } else {
            if (std::string(part) == "folderList") {
                // The list gets the focus directly, because a click on it could land on a row and
                // change the selection.
                Item("folderList")->forceActiveFocus(Qt::TabFocusReason);
            } else {
                Click(Item(part));
            }
            ASSERT_TRUE(WaitUntil([&] { return Focused(part); }));
            QTest::keyClick(window, Qt::Key_Escape);
        }
        ASSERT_TRUE(WaitUntil([&] { return !chooser->property("visible").toBool(); }));
        EXPECT_EQ(window->property("rejections").toInt(), ++rejections);
    }
    EXPECT_EQ(Picks(), 0);
}

// A folder that is gone says so, not that it is empty, and Up still leads out.
TEST_F(FileChooserTest, AMissingFolderSaysSo) {
    Make("open");
    OpenAt(dir.Path() / "Downloads");
    ASSERT_TRUE(WaitUntil([&] { return Item("folderProblem") != nullptr; }));
    EXPECT_EQ(Item("folderProblem")->property("text").toString(), "FileChooserMissing");
    EXPECT_EQ(Item("folderEmpty"), nullptr);
    Shot("file-chooser-missing");
    // The missing folder's parent is worked out from its path alone and does exist, so its three
    // entries appear and the problem line has to go.
    Click(Item("folderUp"));
    ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path()) && Entries().size() == 3; }));
    EXPECT_EQ(Item("folderProblem"), nullptr);
    // An empty folder is empty.
    std::filesystem::create_directories(dir.Path() / "Nothing");
    OpenAt(dir.Path() / "Nothing");
    ASSERT_TRUE(WaitUntil([&] { return Item("folderEmpty") != nullptr; }));
    EXPECT_EQ(Item("folderEmpty")->property("text").toString(), "FileChooserEmpty");
}

// Names that are no URL: files and folders with '#', '?', '%' and a trailing blank are listed and
// taken as they are.
TEST_F(FileChooserTest, NamesThatAreNoUrlAreTakenAsTheyAre) {
    Make("open");
    const char* names[] = {"Ep #1", "#hash", "Who?", "100%", "Trailing "};
    for (const char* name : names) {
        std::filesystem::create_directories(dir.Path() / name);
        // The file carries its folder's odd name, so both the step into the folder and the answer
        // are tested with the same characters. It is also the only entry there, and its listing
        // shows that the right folder was read.
        WriteFile(dir.Path() / name / (std::string(name) + ".xqv"), "x");
    }
    for (const char* name : names) {
        SCOPED_TRACE(name);
        OpenAt(dir.Path());
        const QString folder = QString::fromUtf8(name), file = folder + ".xqv";
        ASSERT_TRUE(WaitUntil([&] { return Entry(folder) != nullptr; })) << Entries().join(",").toStdString();
        // The double click goes into the folder, and the one on the file further down answers and
        // closes the dialog, which is why every round opens it anew.
        Click(Entry(folder), true);
        ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path() / name); }));
        ASSERT_TRUE(WaitUntil([&] { return Entries() == QStringList{file}; })) << Entries().join(",").toStdString();
        const int before = Picks();
        Click(Entry(file), true);
        ASSERT_TRUE(WaitUntil([&] { return Picks() == before + 1; }));
        EXPECT_EQ(Picked(), Url(dir.Path() / name / (std::string(name) + ".xqv")));
    }
}

// A path typed into an open: a file of the types shown is the answer (by Enter or Open, any letter
// case, an address too), a folder is gone into, and anything else says why and takes nothing.
TEST_F(FileChooserTest, ATypedPathIsTakenGoneIntoOrSaidWhyNot) {
    Make("open");
    const auto path = [&](const std::filesystem::path& p) { return QString::fromStdString(p.string()); };
    enum class By { Enter, Open };
    // Exactly one of picked, folder and problem is set in a row, and the loop takes its path by
    // which one it is. A bare "sources.xqv" is reported missing although a file of that name is
    // listed: a typed path is not looked up in the folder shown. The address of "Old.XQV" covers
    // both a URL and an extension in capitals.
    struct Case {
        QString typed;
        By by;
        std::filesystem::path picked;  // the answer, or none
        std::filesystem::path folder;  // else the folder shown afterwards, or none
        const char* problem;           // else the sentence shown
    } cases[] = {
        {path(dir.Path() / "sources.xqv"), By::Enter, dir.Path() / "sources.xqv", {}, nullptr},
        {Url(dir.Path() / "Old.XQV").toString(), By::Open, dir.Path() / "Old.XQV", {}, nullptr},
        {path(dir.Path() / "Videos" / "inner.xqv"), By::Open, dir.Path() / "Videos" / "inner.xqv", {}, nullptr},
        {path(dir.Path() / "Videos"), By::Enter, {}, dir.Path() / "Videos", nullptr},
        {path(dir.Path() / "Videos") + "/", By::Open, {}, dir.Path() / "Videos", nullptr},
        {path(dir.Path() / "gone.xqv"), By::Enter, {}, {}, "FileChooserPathMissing"},
        {"sources.xqv", By::Enter, {}, {}, "FileChooserPathMissing"},
        {path(dir.Path() / "notes.txt"), By::Enter, {}, {}, "FileChooserWrongType"},
        {path(dir.Path() / "movie.mp4"), By::Open, {}, {}, "FileChooserWrongType"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        OpenAt(dir.Path());
        // Some rows leave the dialog in "Videos" or with a bad path still typed, so the listing of
        // the starting folder is awaited before typing.
        ASSERT_TRUE(WaitUntil([&] { return Entries().size() == 3; }));
        TypeInto("folderPath", c.typed);
        const int before = Picks();
        // The refused paths. The button has to be disabled in all of them; the rows marked Enter
        // also press the key, which must neither navigate, close nor answer.
        if (c.problem) {
            ASSERT_NE(Item("folderNotFound"), nullptr);
            EXPECT_EQ(Item("folderNotFound")->property("text").toString(), c.problem);
            EXPECT_FALSE(Item("folderOpen")->isEnabled());
            if (c.by == By::Enter) QTest::keyClick(window, Qt::Key_Return);
            Shot(QStringLiteral("file-chooser-typed-%1").arg(QLatin1String(c.problem)));
            EXPECT_EQ(Folder(), Url(dir.Path())) << "stays where it was";
            EXPECT_TRUE(chooser->property("visible").toBool());
            EXPECT_EQ(Picks(), before);
            continue;
        }
        EXPECT_EQ(Item("folderNotFound"), nullptr);
        ASSERT_TRUE(Item("folderOpen")->isEnabled());
        if (c.by == By::Enter)
            QTest::keyClick(window, Qt::Key_Return);
        else
            Click(Item("folderOpen"));
        // An empty path in picked means that the row expects navigation. Then the listing must be
        // that of "Videos", with no answer given and the dialog still open.
        if (!c.picked.empty()) {
            ASSERT_TRUE(WaitUntil([&] { return Picks() == before + 1; }));
            EXPECT_EQ(Picked(), Url(c.picked));
            ASSERT_TRUE(WaitUntil([&] { return !chooser->property("visible").toBool(); }));
        } else {
            ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(c.folder); }));
            ASSERT_TRUE(WaitUntil([&] { return Entries() == QStringList{"Films", "inner.xqv"}; }))
                << Entries().join(",").toStdString();
            EXPECT_EQ(Picks(), before);
            EXPECT_TRUE(chooser->property("visible").toBool());
        }
    }
    EXPECT_EQ(window->property("rejections").toInt(), 0);
}

// A save by a typed path to a file that exists takes its folder and name and asks before replacing
// it; No keeps the dialog with both filled in.
TEST_F(FileChooserTest, ASaveByATypedFilesPathAsksBeforeReplacingIt) {
    Make("save");
    // Starts in another folder and under another name than the typed path has, so both must change
    // for the checks below to hold.
    OpenAt(dir.Path() / "Videos", "draft");
    ASSERT_TRUE(WaitUntil([&] { return Entries().size() == 2; }));
    TypeInto("folderPath", QString::fromStdString((dir.Path() / "sources.xqv").string()));
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return Item("replaceConfirm") != nullptr; }));
    EXPECT_EQ(Folder(), Url(dir.Path()));
    EXPECT_EQ(Item("fileName")->property("text").toString(), "sources.xqv");
    Click(Item("replaceCancel"));
    ASSERT_TRUE(WaitUntil([&] { return Item("replaceConfirm") == nullptr; }));
    EXPECT_EQ(Picks(), 0);
    EXPECT_TRUE(chooser->property("visible").toBool());
    // Saving again without retyping brings up the same question, which shows that the folder and
    // name taken from the path survived the refusal.
    Click(Item("folderOpen"));
    ASSERT_TRUE(WaitUntil([&] { return Item("replaceConfirm") != nullptr; }));
    Click(Item("replaceConfirm"));
    ASSERT_TRUE(WaitUntil([&] { return Picks() == 1; }));
    EXPECT_EQ(Picked(), Url(dir.Path() / "sources.xqv"));
}

// At 640 x 480 every part lies inside the window.
TEST_F(FileChooserTest, NothingIsCutAtTheSmallestWindow) {
    for (const char* mode : {"open", "save"}) {
        SCOPED_TRACE(mode);
        // Builds a second window in the same test: the files are simply written again, folders
        // that exist are accepted, and window and chooser then point to the new objects.
        Make(mode, 640, 480);
        OpenAt(dir.Path());
        ASSERT_TRUE(WaitUntil([&] { return Entries().size() == 3; }));
        ASSERT_TRUE(WaitUntil([&] { return chooser->property("opened").toBool(); }));
        const QRectF inside(0, 0, 640, 480);
        for (const char* part : {"folderUp", "folderPath", "folderList", "fileTypes", "folderCancel", "folderOpen"}) {
            auto* item = Item(part);
            ASSERT_NE(item, nullptr) << part;
            // The item's full rectangle in window coordinates, so a part that sticks out by one
            // edge fails even if its centre is inside. contains() accepts a box that touches the
            // window's edge.
            const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_TRUE(inside.contains(box)) << part;
            // A part squeezed to a thin strip would lie inside the window too, so a minimum height
            // is asked for as well.
            EXPECT_GT(box.height(), 10) << part;
        }
        if (std::string(mode) == "save") {
            auto* name = Item("fileName");
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(inside.contains(name->mapRectToScene(QRectF(0, 0, name->width(), name->height()))));
        }
        Shot(QStringLiteral("file-chooser-%1-640x480").arg(QLatin1String(mode)));
        // The dialog and its window are closed so that the next round's window can become the
        // active one.
        QMetaObject::invokeMethod(chooser, "close");
        window->close();
    }
}

// The kit's FilePicker picks a folder in the desktop's chooser where the session bus has the portal,
// in ours where it has none or the portal fails.
class FilePickerFolderTest : public ::testing::Test {
protected:
    // One private bus for the process, before anything uses the session bus.
    static PrivateSessionBus& Bus() {
        // A function's static is built on the first call and lives until the process ends, so all
        // tests of this fixture share the bus. SetUp asks for it before it creates the window,
        // which keeps the order described above.
        static PrivateSessionBus bus;
        return bus;
    }
    void SetUp() override {
        // An empty address means that no bus was started. This has to be settled before any QML is
        // made.
        if (Bus().Address().isEmpty()) RZ_PEER_UNAVAILABLE("dbus-daemon cannot be started (package dbus)");
        window = qobject_cast<QQuickWindow*>(qml.Create(
            "import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.Kit\n"
            "ApplicationWindow { id: host; width: 640; height: 480; visible: true\n"
            "  property url pickedFolder\n  property int cancels: 0\n"
            "  FilePicker { objectName: 'picker'\n"
            "    onPicked: (folder) => host.pickedFolder = folder\n    onCancelled: host.cancels++ } }"));
        ASSERT_NE(window, nullptr) << qml.Warnings().join("\n").toStdString();
        picker = QmlHarness::Find(window, "picker");
        ASSERT_NE(picker, nullptr);
    }
    // Recognises our own dialog by its visible path field, an item that a choice made through the
    // portal never brings up.
    bool OursShows() const {
        std::function<bool(QQuickItem*)> search = [&](QQuickItem* item) {
            if (item->objectName() == QLatin1String("folderPath") && item->isVisible()) return true;
            for (auto* child : item->childItems())
                if (search(child)) return true;
            return false;
        };
        return search(window->contentItem());
    }

    TempDir dir;
    QmlHarness qml;
    QQuickWindow* window = nullptr;
    QObject* picker = nullptr;
};

TEST_F(FilePickerFolderTest, WithoutAPortalOursOpens) {
    // No fake portal has been put on the bus in this test, so the picker finds nobody to ask.
    QMetaObject::invokeMethod(picker, "pickFolder");
    EXPECT_TRUE(WaitUntil([&] { return OursShows(); }));
}

TEST_F(FilePickerFolderTest, ThePortalsChoiceIsPickedAndAFailingPortalFallsBackToOurs) {
    FakeFileChooserPortal portal(Bus().Address());
    ASSERT_TRUE(portal.Serving());
    const auto folder = QString::fromStdString(dir.Path().string());
    // Set tells the fake what to do with calls from now on. The test changes it between calls and
    // keeps one portal throughout, so the recorded calls add up.
    portal.Set(FakeFileChooserPortal::Answer::Folder, folder);
    QMetaObject::invokeMethod(picker, "pickFolder");
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    EXPECT_EQ(window->property("pickedFolder").toUrl(), QUrl::fromLocalFile(folder));
    EXPECT_FALSE(OursShows());
    // Over the picker's window, where the platform names windows to the portal.
    ASSERT_EQ(portal.Parents().size(), 1u);
    // Compared with what ParentWindowOf gives for this window instead of a fixed text, as the
    // identifier depends on the platform the test runs on.
    EXPECT_EQ(portal.Parents()[0], platform::PortalFolderChooser::ParentWindowOf(window));

    portal.Set(FakeFileChooserPortal::Answer::Cancel);
    QMetaObject::invokeMethod(picker, "pickFolder");
    ASSERT_TRUE(WaitUntil([&] { return window->property("cancels").toInt() == 1; }));
    EXPECT_FALSE(OursShows());

    portal.Set(FakeFileChooserPortal::Answer::Refuse);
    QMetaObject::invokeMethod(picker, "pickFolder");
    EXPECT_TRUE(WaitUntil([&] { return OursShows(); }));
    // All three requests reached the portal, the refused one included: ours opened because of the
    // refusal and not because the portal was passed over.
    EXPECT_EQ(portal.Calls().size(), 3u);
}

// Files too: the desktop's chooser opens a file or saves one (saying Save, the types offered, over the
// picker's window); without a portal Qt's dialog does, saying Save for a save.
TEST_F(FilePickerFolderTest, FilesArePickedAndSavedInTheDesktopsChooser) {
    FakeFileChooserPortal portal(Bus().Address());
    ASSERT_TRUE(portal.Serving());
    // The fake returns the path it is given as its choice, so Answer::Folder serves for files too.
    // The file is never created: only the handing on of its path is tested here.
    const auto file = QString::fromStdString((dir.Path() / "sources.xqv").string());
    portal.Set(FakeFileChooserPortal::Answer::Folder, file);
    QMetaObject::invokeMethod(picker, "pickFile", Q_ARG(QVariant, QVariant(".xqv")));
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    EXPECT_EQ(window->property("pickedFolder").toUrl(), QUrl::fromLocalFile(file));
    // Cleared so that the next wait cannot be satisfied by the answer to the open before it.
    window->setProperty("pickedFolder", QUrl());
    QMetaObject::invokeMethod(picker, "saveFile", Q_ARG(QVariant, QVariant(".xqv")), Q_ARG(QVariant, QVariant("sources.xqv")));
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    EXPECT_EQ(window->property("pickedFolder").toUrl(), QUrl::fromLocalFile(file));

    EXPECT_EQ(portal.Methods(), (std::vector<QString>{"OpenFile", "SaveFile"}));
    const auto calls = portal.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].first, "Save");
    EXPECT_EQ(calls[1].second.value("current_name").toString(), "sources.xqv");
    // A recorded call is the title together with the options sent. A missing "directory" reads as
    // false as well, so this check accepts the option being left out, while the filters and the
    // starting folder must be there.
    for (const auto& [title, options] : calls) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_TRUE(options.contains("filters"));
        EXPECT_FALSE(options.value("directory").toBool());
        EXPECT_FALSE(options.value("current_folder").toByteArray().isEmpty()) << "the home or the last folder";
    }
    EXPECT_EQ(portal.Parents().at(1), platform::PortalFolderChooser::ParentWindowOf(window));
}

// The desktop's chooser asks before it replaces the name it returns; a name returned without the
// type's extension gets it, and where that names a file that exists, the picker asks first: Cancel
// saves nothing, Replace takes the file. The question shows its focus on Cancel.
TEST_F(FilePickerFolderTest, ASaveInTheDesktopsChooserAsksBeforeTheAddedExtensionReplacesAFile) {
    FakeFileChooserPortal portal(Bus().Address());
    ASSERT_TRUE(portal.Serving());
    WriteFile(dir.Path() / "old.xqv", "earlier package");
    WriteFile(dir.Path() / "kept.xqv", "earlier package");
    // The question's Cancel button is checked for active focus, which needs an active window; the
    // fixture's SetUp does not see to that.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The shown one of its name (our dialog holds a question of its own).
    auto button = [&](const char* name) -> QQuickItem* {
        std::function<QQuickItem*(QQuickItem*)> search = [&](QQuickItem* item) -> QQuickItem* {
            if (item->objectName() == QLatin1String(name) && item->isVisible()) return item;
            for (auto* child : item->childItems())
                if (auto* found = search(child)) return found;
            return nullptr;
        };
        return search(window->contentItem());
    };
    auto question = [&] { return button("replaceConfirm"); };
    enum class Then { Picked, AskCancel, AskReplace };
    // The question depends on whether the extension had to be added and the resulting file exists.
    // "old" becomes "old.xqv", which is there, so it is asked; "new" becomes "new.xqv", which is
    // not. "KEPT.XQV" counts as having the extension and is handed on unchanged. "old" comes
    // twice, to refuse the replacement first and then to accept it.
    struct Case {
        const char* returned;  // what the desktop's chooser answers
        const char* picked;    // what the picker hands on (empty: nothing)
        Then then;
    } cases[] = {
        {"new", "new.xqv", Then::Picked},
        {"kept.xqv", "kept.xqv", Then::Picked},  // its own name: the desktop's chooser asked
        {"KEPT.XQV", "KEPT.XQV", Then::Picked},
        {"old", "", Then::AskCancel},
        {"old", "old.xqv", Then::AskReplace},
        {"list.json", "list.json.xqv", Then::Picked},
    };
    int cancels = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.returned);
        window->setProperty("pickedFolder", QUrl());
        portal.Set(FakeFileChooserPortal::Answer::Folder, QString::fromStdString((dir.Path() / c.returned).string()));
        QMetaObject::invokeMethod(picker, "saveFile", Q_ARG(QVariant, QVariant(".xqv")),
                                  Q_ARG(QVariant, QVariant("sources.xqv")));
        if (c.then != Then::Picked) {
            ASSERT_TRUE(WaitUntil([&] { return question() != nullptr; })) << "asked before replacing old.xqv";
            auto* cancel = button("replaceCancel");
            ASSERT_NE(cancel, nullptr);
            ASSERT_TRUE(WaitUntil([&] { return cancel->hasActiveFocus(); }));
            EXPECT_TRUE(WaitUntil([&] { return cancel->property("visualFocus").toBool(); })) << "the focused Cancel shows it";
            EXPECT_TRUE(window->property("pickedFolder").toUrl().isEmpty());
            // Cancel or Replace, as the case wants. The point is worked out once and clicked
            // twice, so the second click falls on the same place while the question closes; it
            // must not bring a second answer, which the counts below would show.
            auto* press = c.then == Then::AskCancel ? cancel : question();
            const auto centre = press->mapToScene(QPointF(press->width() / 2, press->height() / 2)).toPoint();
            QTest::mouseClick(window, Qt::LeftButton, {}, centre);
            QTest::mouseClick(window, Qt::LeftButton, {}, centre);
            ASSERT_TRUE(WaitUntil([&] { return question() == nullptr; }));
        }
        if (c.then == Then::AskCancel) {
            // The local count follows the host's, so this waits for exactly one more cancel than
            // before. Later cases compare with it again, and a late extra cancel would fail there.
            ASSERT_TRUE(WaitUntil([&] { return window->property("cancels").toInt() == cancels + 1; }));
            ++cancels;
            EXPECT_TRUE(window->property("pickedFolder").toUrl().isEmpty());
            continue;
        }
        ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
        EXPECT_EQ(window->property("pickedFolder").toUrl(),
                  QUrl::fromLocalFile(QString::fromStdString((dir.Path() / c.picked).string())));
        EXPECT_EQ(window->property("cancels").toInt(), cancels) << "one answer only";
    }
    // Holds even though Replace was chosen in one case: the picker only hands on the path and
    // leaves the writing to its caller.
    EXPECT_EQ(ReadFile(dir.Path() / "old.xqv"), "earlier package") << "the picker writes nothing itself";
}

// A portal that takes the request and shows nothing: while the program keeps the focus, ours opens
// after the show limit; a press a while after the first also opens ours at once. The desktop's
// request is closed each time, and the picker works again afterwards.
TEST_F(FilePickerFolderTest, APortalThatShowsNothingGivesWayToOurs) {
    FakeFileChooserPortal portal(Bus().Address());
    ASSERT_TRUE(portal.Serving());
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // The limit is set on the class and not on one picker, so it holds until it is set again. This
    // test goes through a short, a very long and finally a moderate one.
    platform::PortalFolderChooser::SetShowLimit(400);
    auto* dialog = picker->findChild<QObject*>("fileDialog");
    ASSERT_NE(dialog, nullptr);
    portal.Set(FakeFileChooserPortal::Answer::Silent);
    QMetaObject::invokeMethod(picker, "pickFile", Q_ARG(QVariant, QVariant(".srt,.ass")));
    // Waits up to 5000, well above the limit of 400, so a slow machine does not fail the test.
    ASSERT_TRUE(WaitUntil([&] { return dialog->property("opened").toBool(); }, 5000)) << "ours after the limit";
    EXPECT_EQ(portal.Closes(), 1);
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(WaitUntil([&] { return !dialog->property("visible").toBool(); }));

    // Pressed again a while later: ours at once, no time-out waited for.
    platform::PortalFolderChooser::SetShowLimit(60000);
    // The limit is now 60000, far beyond the 2000 waited below, so if ours opens in that time the
    // repeated press has done it and not the limit.
    QMetaObject::invokeMethod(picker, "pickFile", Q_ARG(QVariant, QVariant(".srt")));
    QMetaObject::invokeMethod(picker, "pickFile", Q_ARG(QVariant, QVariant(".srt")));  // a double click
    // The second press came right after the first and must be ignored; otherwise a plain double
    // click would already open ours beside the desktop's chooser.
    EXPECT_FALSE(dialog->property("visible").toBool());
    QTest::qWait(800);  // the double-click guard's own time runs out
    QMetaObject::invokeMethod(picker, "pickFile", Q_ARG(QVariant, QVariant(".srt")));
    ASSERT_TRUE(WaitUntil([&] { return dialog->property("opened").toBool(); }, 2000));
    // The count runs through the whole test: one close from the time-out before, one now for the
    // request given up by the later press.
    EXPECT_TRUE(WaitUntil([&] { return portal.Closes() == 2; }));
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(WaitUntil([&] { return !dialog->property("visible").toBool(); }));

    // A portal that answers is used again.
    platform::PortalFolderChooser::SetShowLimit(5000);
    const auto file = QString::fromStdString((dir.Path() / "a.srt").string());
    portal.Set(FakeFileChooserPortal::Answer::Folder, file);
    QMetaObject::invokeMethod(picker, "pickFile", Q_ARG(QVariant, QVariant(".srt")));
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    EXPECT_EQ(window->property("pickedFolder").toUrl(), QUrl::fromLocalFile(file));
    // The three are the first open, the one from the double click and the last one that was
    // answered. The press that opened ours went to no portal.
    EXPECT_EQ(portal.Methods().size(), 3u) << "the double click asked once, the press after it none";
}

// A portal slower than the show limit to take the call (one still starting): ours opens, and the
// request the portal makes when it takes the call is closed, its answer not taken.
TEST_F(FilePickerFolderTest, APortalThatTakesTheCallLateHasItsRequestClosed) {
    FakeFileChooserPortal portal(Bus().Address());
    ASSERT_TRUE(portal.Serving());
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    platform::PortalFolderChooser::SetShowLimit(400);
    // A destructor restores the limit on every way out, also when a failed ASSERT returns early,
    // so the short limit does not leak into later tests in the same process.
    struct Restore {
        ~Restore() { platform::PortalFolderChooser::SetShowLimit(5000); }
    } restore;
    auto* dialog = picker->findChild<QObject*>("fileDialog");
    ASSERT_NE(dialog, nullptr);
    portal.Set(FakeFileChooserPortal::Answer::Held, QString::fromStdString((dir.Path() / "late.srt").string()));
    QMetaObject::invokeMethod(picker, "pickFile", Q_ARG(QVariant, QVariant(".srt")));
    ASSERT_TRUE(WaitUntil([&] { return dialog->property("opened").toBool(); }, 5000)) << "ours after the limit";
    // The call has arrived and is held back, so ours opened while the portal had not yet replied
    // to it. Releasing it now produces the late request.
    ASSERT_EQ(portal.Held(), 1u);
    portal.Release();
    // A close can only be sent once the request exists, so the picker must still follow the call
    // after having given up on it. Waiting for this close also gives the late answer time to do
    // harm before the checks below.
    EXPECT_TRUE(WaitUntil([&] { return portal.Closes() == 1; }));
    EXPECT_TRUE(dialog->property("visible").toBool()) << "ours stays";
    EXPECT_TRUE(window->property("pickedFolder").toUrl().isEmpty()) << "the portal's answer is not taken";
    QMetaObject::invokeMethod(dialog, "reject");
    ASSERT_TRUE(WaitUntil([&] { return !dialog->property("visible").toBool(); }));
}

TEST_F(FilePickerFolderTest, WithoutAPortalOursOpensFilesAndSavesThem) {
    // A save: titled and saying Save, in the home folder, offering the name, under the type given.
    QMetaObject::invokeMethod(picker, "saveFile", Q_ARG(QVariant, QVariant(".xqv")),
                              Q_ARG(QVariant, QVariant("sources")));
    auto* dialog = picker->findChild<QObject*>("fileDialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return dialog->property("opened").toBool(); }));
    EXPECT_EQ(dialog->property("title").toString(), "Save");
    EXPECT_EQ(dialog->property("mode").toString(), "save");
    // The picker turns the extension ".xqv" into the pattern "*.xqv" that the dialog filters by.
    EXPECT_EQ(dialog->property("nameFilters").toStringList(), QStringList{"*.xqv"});
    EXPECT_EQ(dialog->property("folder").toUrl(), QUrl::fromLocalFile(QDir::homePath()));
    auto* save = QmlHarness::Find(window, "folderOpen");
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->property("text").toString(), "Save");
    // Calls the dialog's function directly instead of pressing Save. The offered "sources" gets
    // its extension and the home folder in front, which makes the path expected below.
    QMetaObject::invokeMethod(dialog, "finish");
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    EXPECT_EQ(window->property("pickedFolder").toUrl(), QUrl::fromLocalFile(QDir::homePath() + "/sources.xqv"));
    // The same dialog object serves the open that follows, so it has to be hidden first: otherwise
    // the next wait for opened could be met by the save still closing.
    ASSERT_TRUE(WaitUntil([&] { return !dialog->property("visible").toBool(); }));

    // An open: titled for choosing; Cancel is a cancel.
    QMetaObject::invokeMethod(picker, "pickFile", Q_ARG(QVariant, QVariant(".xqv")));
    ASSERT_TRUE(WaitUntil([&] { return dialog->property("opened").toBool(); }));
    EXPECT_EQ(dialog->property("title").toString(), "PickFile");
    EXPECT_EQ(dialog->property("mode").toString(), "open");
    QMetaObject::invokeMethod(dialog, "reject");
    // One cancel in total, so the finished save before it did not count as one.
    ASSERT_TRUE(WaitUntil([&] { return window->property("cancels").toInt() == 1; }));
}

}  // namespace
}  // namespace rz::test
