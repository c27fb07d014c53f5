#include <gtest/gtest.h>

#include <QDir>
#include <QFont>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

#include <filesystem>

#include "QmlHarness.h"
#include "platform/PortalFolderChooser.h"
#include "WaitUntil.h"
#include "support/FakeFileChooserPortal.h"
#include "support/PeerTests.h"
#include "support/SessionBus.h"
#include "support/TempHome.h"

namespace rz::test {
namespace {

// Our folder chooser in a window, over a folder with "Videos" and "Empty Folder" in it (the first
// with a subfolder of its own).
class FolderChooserTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(dir.Path() / "Videos" / "Films");
        std::filesystem::create_directories(dir.Path() / "Empty Folder");
        WriteFile(dir.Path() / "notes.txt", "x");
        window = qobject_cast<QQuickWindow*>(qml.Create(
            "import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.Kit\n"
            "ApplicationWindow { width: 640; height: 480; visible: true\n"
            "  id: host\n  property url pickedFolder\n  property int rejections: 0\n"
            "  FolderChooserDialog { objectName: 'chooser'\n"
            "    onPicked: (folder) => host.pickedFolder = folder\n    onRejected: host.rejections++ } }"));
        ASSERT_NE(window, nullptr) << qml.Warnings().join("\n").toStdString();
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        chooser = QmlHarness::Find(window, "chooser");
        ASSERT_NE(chooser, nullptr);
        QMetaObject::invokeMethod(chooser, "openAt", Q_ARG(QVariant, QVariant(Url(dir.Path()))));
        ASSERT_TRUE(WaitUntil([&] { return Entries().size() == 2; })) << Entries().join(",").toStdString();
    }

    static QUrl Url(const std::filesystem::path& path) { return QUrl::fromLocalFile(QString::fromStdString(path.string())); }
    QQuickItem* Item(const char* name) const {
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
    void Click(QQuickItem* item) {
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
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
        WaitUntil([] { return false; }, 500);
        window->grabWindow().save(folder + "/" + name + ".png");
    }
    bool OpenEnabled() const { return Item("folderOpen") && Item("folderOpen")->isEnabled(); }
    QUrl Folder() const { return chooser->property("folder").toUrl(); }

    TempDir dir;
    QmlHarness qml;
    QQuickWindow* window = nullptr;
    QObject* chooser = nullptr;
};

TEST_F(FolderChooserTest, ShowsNamesAsTheyAreAndOpensATypedEmptyFolder) {
    EXPECT_EQ(Entries(), (QStringList{"Empty Folder", "Videos"}));
    EXPECT_EQ(Item("folderPath")->property("text").toString(), QString::fromStdString(dir.Path().string()));
    Shot();

    Type(QString::fromStdString((dir.Path() / "Empty Folder").string()));
    EXPECT_TRUE(OpenEnabled());
    EXPECT_EQ(Item("folderNotFound"), nullptr);
    Click(Item("folderOpen"));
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

TEST_F(FolderChooserTest, AMissingPathOrAFileIsSaidAndCannotBeOpened) {
    for (const auto& typed : {QString::fromStdString((dir.Path() / "gone").string()),
                              QString::fromStdString((dir.Path() / "notes.txt").string()), QStringLiteral("relative/path")}) {
        SCOPED_TRACE(typed.toStdString());
        Type(typed);
        EXPECT_FALSE(OpenEnabled());
        EXPECT_NE(Item("folderNotFound"), nullptr);
        QTest::keyClick(window, Qt::Key_Return);
        EXPECT_EQ(Folder(), Url(dir.Path())) << "Enter stays where it was";
    }
    Click(Item("folderCancel"));
    ASSERT_TRUE(WaitUntil([&] { return window->property("rejections").toInt() == 1; }));
    EXPECT_TRUE(window->property("pickedFolder").toUrl().isEmpty());
}

// A missing folder is said in its sentence alone, not beside "No folders here": opened at one, or typed
// while an empty folder is listed.
TEST_F(FolderChooserTest, AMissingFolderIsSaidWithoutTheEmptyListsLine) {
    const auto gone = dir.Path() / "gone";
    QMetaObject::invokeMethod(chooser, "openAt", Q_ARG(QVariant, QVariant(Url(gone))));
    ASSERT_TRUE(WaitUntil([&] { return Item("folderNotFound") != nullptr && Entries().isEmpty(); }));
    WaitUntil([&] { return Item("folderEmpty") != nullptr; }, 500);
    EXPECT_EQ(Item("folderEmpty"), nullptr);
    Shot("folder-chooser-missing");

    QMetaObject::invokeMethod(chooser, "openAt", Q_ARG(QVariant, QVariant(Url(dir.Path() / "Empty Folder"))));
    ASSERT_TRUE(WaitUntil([&] { return Item("folderEmpty") != nullptr; }));
    EXPECT_EQ(Item("folderNotFound"), nullptr);
    Type(QString::fromStdString(gone.string()));
    ASSERT_NE(Item("folderNotFound"), nullptr);
    EXPECT_EQ(Item("folderEmpty"), nullptr);
}

TEST_F(FolderChooserTest, ASelectedSubfolderOpensAndUpGoesToTheParent) {
    QQuickItem* videos = nullptr;
    std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
        if (item->objectName() == QLatin1String("folderEntry") && item->property("text").toString() == "Videos") return item;
        for (auto* child : item->childItems())
            if (auto* found = find(child)) return found;
        return nullptr;
    };
    ASSERT_TRUE(WaitUntil([&] { return (videos = find(Item("folderList"))) != nullptr; }));
    // Double click goes in; Up comes back.
    QTest::mouseDClick(window, Qt::LeftButton, {}, videos->mapToScene(QPointF(videos->width() / 2, videos->height() / 2)).toPoint());
    ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path() / "Videos"); }));
    ASSERT_TRUE(WaitUntil([&] { return Entries() == QStringList{"Films"}; }));
    Click(Item("folderUp"));
    ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path()) && Entries().size() == 2; }));
    // A click selects; Open takes the selection.
    ASSERT_TRUE(WaitUntil([&] { return (videos = find(Item("folderList"))) != nullptr; }));
    Click(videos);
    Click(Item("folderOpen"));
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    EXPECT_EQ(window->property("pickedFolder").toUrl(), Url(dir.Path() / "Videos"));
}

// Names that are no URL: '#', '?', '%' and a trailing blank, reached by typing the path and through
// the list, each listing its own subfolder.
TEST_F(FolderChooserTest, NamesThatAreNoUrlListTheirOwnFolders) {
    const char* names[] = {"Ep #1", "#hash", "Who?", "100%", "Trailing "};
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
        ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path()) && Entries().size() == 7; }));
    }
    // Through the list: a double click on "#hash" goes into it, not to its parent.
    QQuickItem* hash = nullptr;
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
    auto focused = [&](const char* name) {
        auto* item = Item(name);
        return item && item->hasActiveFocus();
    };
    ASSERT_TRUE(WaitUntil([&] { return focused("folderPath"); }));
    QTest::keyClick(window, Qt::Key_Backtab);
    ASSERT_TRUE(focused("folderUp"));
    EXPECT_TRUE(Item("folderUp")->property("visualFocus").toBool());
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(focused("folderPath"));
    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(focused("folderList"));
    EXPECT_EQ(chooser->property("selectedIndex").toInt(), 0) << "coming in selects the first folder";
    Shot("folder-chooser-list-focus");
    QTest::keyClick(window, Qt::Key_Down);
    EXPECT_EQ(chooser->property("selectedIndex").toInt(), 1);
    QTest::keyClick(window, Qt::Key_Return);  // "Videos", the second by name
    ASSERT_TRUE(WaitUntil([&] { return Folder() == Url(dir.Path() / "Videos"); }));
    ASSERT_TRUE(WaitUntil([&] { return Entries() == QStringList{"Films"}; }));

    QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(WaitUntil([&] { return focused("folderCancel") || focused("folderOpen"); }));
    const char* first = focused("folderCancel") ? "folderCancel" : "folderOpen";
    EXPECT_TRUE(Item(first)->property("visualFocus").toBool());
    if (std::string(first) == "folderCancel") QTest::keyClick(window, Qt::Key_Tab);
    ASSERT_TRUE(focused("folderOpen"));
    EXPECT_TRUE(Item("folderOpen")->property("visualFocus").toBool());
    Shot("folder-chooser-open-focus");
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    EXPECT_EQ(window->property("pickedFolder").toUrl(), Url(dir.Path() / "Videos"));
}

// The kit's FilePicker picks a folder in the desktop's chooser where the session bus has the portal,
// in ours where it has none or the portal fails.
class FilePickerFolderTest : public ::testing::Test {
protected:
    // One private bus for the process, before anything uses the session bus.
    static PrivateSessionBus& Bus() {
        static PrivateSessionBus bus;
        return bus;
    }
    void SetUp() override {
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
    QMetaObject::invokeMethod(picker, "pickFolder");
    EXPECT_TRUE(WaitUntil([&] { return OursShows(); }));
}

TEST_F(FilePickerFolderTest, ThePortalsChoiceIsPickedAndAFailingPortalFallsBackToOurs) {
    FakeFileChooserPortal portal(Bus().Address());
    ASSERT_TRUE(portal.Serving());
    const auto folder = QString::fromStdString(dir.Path().string());
    portal.Set(FakeFileChooserPortal::Answer::Folder, folder);
    QMetaObject::invokeMethod(picker, "pickFolder");
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    EXPECT_EQ(window->property("pickedFolder").toUrl(), QUrl::fromLocalFile(folder));
    EXPECT_FALSE(OursShows());
    // Over the picker's window, where the platform names windows to the portal.
    ASSERT_EQ(portal.Parents().size(), 1u);
    EXPECT_EQ(portal.Parents()[0], platform::PortalFolderChooser::ParentWindowOf(window));

    portal.Set(FakeFileChooserPortal::Answer::Cancel);
    QMetaObject::invokeMethod(picker, "pickFolder");
    ASSERT_TRUE(WaitUntil([&] { return window->property("cancels").toInt() == 1; }));
    EXPECT_FALSE(OursShows());

    portal.Set(FakeFileChooserPortal::Answer::Refuse);
    QMetaObject::invokeMethod(picker, "pickFolder");
    EXPECT_TRUE(WaitUntil([&] { return OursShows(); }));
    EXPECT_EQ(portal.Calls().size(), 3u);
}

// Files too: the desktop's chooser opens a file or saves one (saying Save, the types offered, over the
// picker's window); without a portal Qt's dialog does, saying Save for a save.
TEST_F(FilePickerFolderTest, FilesArePickedAndSavedInTheDesktopsChooser) {
    FakeFileChooserPortal portal(Bus().Address());
    ASSERT_TRUE(portal.Serving());
    const auto file = QString::fromStdString((dir.Path() / "sources.xqv").string());
    portal.Set(FakeFileChooserPortal::Answer::Folder, file);
    QMetaObject::invokeMethod(picker, "pickFile", Q_ARG(QVariant, QVariant(".xqv")));
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    EXPECT_EQ(window->property("pickedFolder").toUrl(), QUrl::fromLocalFile(file));
    window->setProperty("pickedFolder", QUrl());
    QMetaObject::invokeMethod(picker, "saveFile", Q_ARG(QVariant, QVariant(".xqv")), Q_ARG(QVariant, QVariant("sources.xqv")));
    ASSERT_TRUE(WaitUntil([&] { return !window->property("pickedFolder").toUrl().isEmpty(); }));
    EXPECT_EQ(window->property("pickedFolder").toUrl(), QUrl::fromLocalFile(file));

    EXPECT_EQ(portal.Methods(), (std::vector<QString>{"OpenFile", "SaveFile"}));
    const auto calls = portal.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].first, "Save");
    EXPECT_EQ(calls[1].second.value("current_name").toString(), "sources.xqv");
    for (const auto& [title, options] : calls) {
        SCOPED_TRACE(title.toStdString());
        EXPECT_TRUE(options.contains("filters"));
        EXPECT_FALSE(options.value("directory").toBool());
        EXPECT_FALSE(options.value("current_folder").toByteArray().isEmpty()) << "the home or the last folder";
    }
    EXPECT_EQ(portal.Parents().at(1), platform::PortalFolderChooser::ParentWindowOf(window));
}

TEST_F(FilePickerFolderTest, WithoutAPortalTheSaveDialogSaysSave) {
    QMetaObject::invokeMethod(picker, "saveFile", Q_ARG(QVariant, QVariant(".xqv")), Q_ARG(QVariant, QVariant("")));
    auto* dialog = picker->findChild<QObject*>("fileDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), "Save");
    EXPECT_EQ(dialog->property("acceptLabel").toString(), "Save");
    EXPECT_EQ(dialog->property("nameFilters").toStringList(), QStringList{"*.xqv"});
    QMetaObject::invokeMethod(dialog, "close");
}

}  // namespace
}  // namespace rz::test
