/*
 * Puts each QML snippet of a table inside a WindowBase, lets it run, draws it twice and expects no
 * warnings from start to end. A second group of tests reads QML sources from disk without running
 * them: one compares the module's file names with the table, the others search the program's QML
 * text with regular expressions. The two groups meet in the table, since a new QML file in the
 * module's folder fails the coverage test until an entry carries its name. The folders to read
 * come from macros that the build must define as string literals.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>

#include <gtest/gtest.h>

#include "QmlHarness.h"
#include "WaitUntil.h"

namespace rz::kit {
namespace {

// Name serves twice: as the suffix of the gtest name, so it must be unique and hold only letters,
// digits and underscores, and as the file name without ".qml" that the coverage test looks for. An
// entry may also match no file, as a second case for a component.
struct Case {
    const char* Name;
    const char* Qml;  // placed inside a WindowBase
};

// Every component of the module, shown in a window for a few frames.
const std::vector<Case> Components = {
    {"WindowBase", ""},
    {"Theme", "Rectangle { width: Theme.grid * 4; height: Theme.titleSize; color: Theme.accent }"},
    {"KitIcon", "Row { KitIcon { name: 'ChevronLeft' } KitIcon { name: 'Warning'; size: 24 } KitIcon { name: 'NoSuchIcon' } }"},
    {"PathIcon", "Row { PathIcon { path: 'M4 12 L20 12'; color: 'red'; strokeWidth: 2 } PathIcon { path: 'M8 5v14l11-7z'; color: 'white'; size: 32 } PathIcon {} }"},
    {"LayoutItem", "LayoutItem { width: 10; height: 10 }"},
    {"Shimmer", "Shimmer { width: 200; height: 40 }"},
    {"StatusTip", "Column { StatusTip { text: 'Info' } StatusTip { text: 'Busy'; status: StatusTip.Loading } StatusTip { text: 'Bad'; status: StatusTip.Error } }"},
    {"TipPopup", "TipPopup { text: 'Saved'; Component.onCompleted: show(StatusTip.Success) }"},
    {"TipShadow", "Rectangle { width: 200; height: 40; layer.enabled: true; layer.effect: TipShadow {} }"},
    {"EmptyHolder", "EmptyHolder { emoji: '📭'; title: 'Nothing here'; description: 'Add a server to start.'; width: 400; actionElement: Component { Button { text: 'Add' } } }"},
    {"IconTextBlock", "IconTextBlock { symbol: 'Search'; text: 'Search' }"},
    {"TrimTextBlock", "TrimTextBlock { width: 120; maxLines: 2; text: 'A long text that certainly needs more than two lines in a narrow block.' }"},
    {"LoadingWidget", "LoadingWidget { text: 'Loading' }"},
    {"KitBusyIndicator", "Row { KitBusyIndicator { running: true } KitBusyIndicator { running: false; width: 24; height: 24 } }"},
    {"CachedImage", "CachedImage { width: 120; height: 180 }"},
    {"ImageEx", "ImageEx { width: 40; height: 40 }"},
    {"KitDropShadow", "Item { width: 200; height: 60; Rectangle { id: box; anchors.fill: parent; radius: 8; visible: false } KitDropShadow { anchors.fill: box; source: box; radius: 8; samples: 17; color: '#80000000' } }"},
    {"FilePicker", "FilePicker {}"},
    {"FileChooserDialog", "FileChooserDialog { mode: 'save'; nameFilters: ['*.xqv']; Component.onCompleted: openNamed(FilePickerSupport.startFolder(), 'sources') }"},
    {"ReplaceFileQuestion", "ReplaceFileQuestion { Component.onCompleted: openFor(FilePickerSupport.startFolder()) }"},
    {"FolderChooserDialog", "FolderChooserDialog { Component.onCompleted: openAt(FilePickerSupport.startFolder()) }"},
    {"NumberBox", "NumberBox { decimals: 2; from: -500; to: 500; value: 125 }"},
    {"CardControl", "CardControl { width: 200; height: 100; contentItem: Label { text: 'Card' } }"},
    {"CardGridView", "CardGridView { width: 300; height: 200; cellWidth: 100; cellHeight: 100; model: 4; "
                     "delegate: CardControl { width: 90; height: 90 } }"},
    {"CardRowView", "CardRowView { width: 300; height: 100; cellTop: 4; model: 6; "
                    "delegate: CardControl { width: 90; height: 90; y: 4 } }"},
    {"PageFlickable", "PageFlickable { width: 300; height: 200; contentHeight: 900; Column { ThemeButton { text: 'Top' } } }"},
    {"RetryButton", "Row { RetryButton { text: 'Try again' } RetryButton { text: 'Try again'; running: true; asked: true } }"},
    {"CardViewFocus", "ListView { id: view; width: 200; height: 100; model: 3; delegate: CardControl { width: 60; height: 60 } "
                      "readonly property CardViewFocus keys: CardViewFocus { view: view } }"},
    {"FocusRing", "Rectangle { width: 120; height: 80; FocusRing { inset: 4 } }"},
    {"ContextMenuArea", "CardControl { width: 200; height: 100; ContextMenuArea { onRequested: (x, y) => console.log(x, y) } }"},
    {"AppToggleCard", "AppToggleCard { width: 200; height: 60; checked: true }"},
    {"SettingsCard", "Column { width: 500; SettingsCard { width: parent.width; header: 'Theme'; description: 'Light or dark'; headerIcon: 'Refresh'; Switch {} } SettingsCard { width: 260; header: 'Narrow'; isClickEnabled: true; ComboBox { model: ['a', 'b'] } } }"},
    {"SettingsExpander", "SettingsExpander { width: 500; header: 'Player'; isExpanded: true; items: [ SettingsCard { header: 'One'; Layout.fillWidth: true } ] }"},
    {"SettingsExpanderSource", "SettingsExpander { width: 500; header: 'Lines'; isExpanded: true; itemsSource: ['a', 'b']; itemTemplate: Component { SettingsCard { header: modelData } } }"},
    {"AppTitleBar", "AppTitleBar { width: 600; title: 'Player'; subtitle: 'Home'; isBackButtonVisible: true; isPaneToggleButtonVisible: true; content: Component { TextField { placeholderText: 'Search' } } }"},
    {"ProgressPie", "ProgressPie { width: 40; height: 40; color: Theme.accent; progress: 0.4 }"},
    {"ThemeButton", "Row { ThemeButton { text: 'Try again'; highlighted: true } ThemeButton { text: 'Sign in' } ThemeButton { text: 'Off'; enabled: false } }"},
    {"KitMenu", "KitMenu { Component.onCompleted: open(); MenuItem { text: 'Play' } MenuItem { text: 'Match danmaku again' } }"},
    {"AppDialog", "AppDialog { title: 'Delete'; standardButtons: Dialog.Ok | Dialog.Cancel; Component.onCompleted: open(); Label { text: 'Delete this line?' } }"},
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Case. Without
// it a failure would print the bytes of the struct instead of the name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.Name; }

class QmlSmokeTest : public ::testing::TestWithParam<Case> {};

// Each case makes its own harness, so the warnings of one component can't fail another.
TEST_P(QmlSmokeTest, LoadsAndShowsWithoutWarnings) {
    test::QmlHarness harness;
    // The snippet replaces %1 on a line of its own, and an empty one tests the bare window. The
    // text is decoded as UTF-8 because a snippet may hold characters beyond ASCII, such as the
    // emoji of EmptyHolder.
    auto qml = QStringLiteral(
                   "import QtQuick\nimport QtQuick.Controls\nimport QtQuick.Layouts\nimport RarezoRurozo.Kit\n"
                   "WindowBase { width: 800; height: 600; visible: true\n%1\n}\n")
                   .arg(QString::fromUtf8(GetParam().Qml));
    QObject* root = harness.Create(qml);
    ASSERT_NE(root, nullptr) << harness.Warnings().join("\n").toStdString();
    // The cast gives null for a root that is no window, and grabWindow() below needs one.
    auto* window = qobject_cast<QQuickWindow*>(root);
    ASSERT_NE(window, nullptr);
    // Let bindings, loaders and animations run, and render the scene twice.
    test::WaitUntil([] { return false; }, 100);
    EXPECT_FALSE(window->grabWindow().isNull());
    // The condition is never true, so the wait runs to its limit while events are handled; the
    // second picture then shows the scene after it has moved on from the first.
    test::WaitUntil([] { return false; }, 100);
    EXPECT_FALSE(window->grabWindow().isNull());
    // Checked last, so that warnings raised while loading, while waiting and by both renders all
    // count.
    EXPECT_TRUE(harness.Warnings().isEmpty()) << harness.Warnings().join("\n").toStdString();
}

// The lambda names the tests after the entries, as in
// Kit/QmlSmokeTest.LoadsAndShowsWithoutWarnings/KitIcon, so one component can be run with a
// filter.
INSTANTIATE_TEST_SUITE_P(Kit, QmlSmokeTest, ::testing::ValuesIn(Components),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(QmlSmokeCoverageTest, EveryQmlFileOfTheModuleIsCovered) {
    QDir folder(QStringLiteral(RZ_KIT_QML_DIR));
    // The listing doesn't go into subfolders: only files directly in the folder need a case.
    auto files = folder.entryList({"*.qml"}, QDir::Files);
    // With an empty list the loop below would check nothing and the test would pass.
    ASSERT_FALSE(files.isEmpty());
    for (const auto& file : files) {
        auto name = QFileInfo(file).baseName().toStdString();
        // A std::string on the left makes this compare text, not pointers. The match is exact,
        // including case.
        bool covered = std::any_of(Components.begin(), Components.end(), [&](const Case& c) { return name == c.Name; });
        EXPECT_TRUE(covered) << name << " has no smoke case";
    }
}

// The style's own busy ring fades in and out on the UI thread (see KitBusyIndicator): every page,
// dialog and player control takes the kit's.
// The program's QML files, with their text.
std::vector<std::pair<QString, QString>> ProgramQml() {
    std::vector<std::pair<QString, QString>> files;
    for (QDirIterator it(QStringLiteral(RZ_SOURCE_DIR), {"*.qml"}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        QFile file(path);
        // EXPECT and not ASSERT, because ASSERT returns without a value and doesn't compile in a
        // function that returns one.
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        files.emplace_back(path, QString::fromUtf8(file.readAll()));
    }
    // The callers look for text that must not occur, so a wrong or nearly empty folder would let
    // them pass. At least 101 files are needed here.
    EXPECT_GT(files.size(), 100u);
    return files;
}

TEST(QmlSmokeCoverageTest, EveryBusyRingIsTheKits) {
    // The character before the name must not be a letter, digit, underscore or dot, so
    // "KitBusyIndicator {" doesn't match, while a name after a space, a brace or a line break
    // does.
    const QRegularExpression styleRing(QStringLiteral("(^|[^\\w.])BusyIndicator\\s*\\{"));
    for (const auto& [path, text] : ProgramQml()) {
        if (QFileInfo(path).fileName() == QLatin1String("KitBusyIndicator.qml")) continue;
        EXPECT_FALSE(styleRing.match(text).hasMatch()) << path.toStdString() << " shows the style's busy ring";
    }
}

// Where the windows draw in software the style named is the kit's software style; a file importing
// Material by name without an alias would draw with Material's own controls there.
TEST(QmlSmokeCoverageTest, EveryMaterialImportIsAliased) {
    // With MultilineOption the anchors bind at each line, so an import is found anywhere in the
    // file. "import QtQuick.Controls.Material as M" doesn't match, because text follows the module
    // name.
    const QRegularExpression plain(QStringLiteral("^import QtQuick\\.Controls\\.Material\\s*$"),
                                   QRegularExpression::MultilineOption);
    for (const auto& [path, text] : ProgramQml())
        EXPECT_FALSE(plain.match(text).hasMatch()) << path.toStdString() << " imports Material's controls";
}

// The style's menu is 200 wide whatever its entries say: a menu is the kit's, or sets its own width
// before its first entry.
TEST(QmlSmokeCoverageTest, EveryMenuFitsItsEntries) {
    const QRegularExpression styleMenu(QStringLiteral("(^|[^\\w.])Menu\\s*\\{"));
    const QRegularExpression firstEntry(QStringLiteral("\\b(MenuItem|Repeater|Instantiator|MenuSeparator)\\b"));
    // The search text begins right after the menu's brace, so a width that comes first on the same
    // line is found as well as one that starts a later line. "implicitWidth:" doesn't count.
    const QRegularExpression ownWidth(QStringLiteral("^\\s*width:"), QRegularExpression::MultilineOption);
    for (const auto& [path, text] : ProgramQml()) {
        if (QFileInfo(path).fileName() == QLatin1String("KitMenu.qml")) continue;
        for (auto found = styleMenu.globalMatch(text); found.hasNext();) {
            const auto menu = found.next();
            const auto entry = firstEntry.match(text, menu.capturedEnd());
            // Only the text between the brace and the first entry is searched, so an entry's width
            // isn't taken for the menu's. In "Menu { width: 240; MenuItem {} }" the brace ends at
            // 6 and the entry starts at 19, which gives 13 characters. Without an entry, -1 takes
            // the rest of the file.
            const QString head = text.mid(menu.capturedEnd(), entry.hasMatch() ? entry.capturedStart() - menu.capturedEnd() : -1);
            const int line = text.left(menu.capturedStart()).count(QLatin1Char('\n')) + 1;
            EXPECT_TRUE(ownWidth.match(head).hasMatch()) << path.toStdString() << ":" << line << " cuts its entries at 200";
        }
    }
}

}  // namespace
}  // namespace rz::kit
