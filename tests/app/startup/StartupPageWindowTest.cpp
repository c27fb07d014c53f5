/*
 * Drives the real startup window by mouse, keyboard and view model calls, and checks what its QML
 * shows, where items lie and what reaches the store. A typical test stores its sources, makes a
 * window through QmlWindowFactory, waits for the page to load, acts, reads items back by object
 * name, and finally closes and deletes the shell. Sources have to be stored before the window
 * loads them, or be followed by a reload. At the other end the window must be gone before the
 * test's engine, which TearDown checks. Positions are compared in scene coordinates, so items from
 * different parents can be measured against each other.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include <QDir>
#include <QIcon>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QTranslator>

#include <zip.h>

#include "StartupPageTestSupport.h"
#include "support/ButtonCaptions.h"
#include "support/CardLift.h"
#include "support/EventDrain.h"
#include "support/LaidOut.h"
#include "support/LockedRows.h"
#include "support/SilentListener.h"
#include "support/TempHome.h"
#include "app/shell/App.h"
#include "app/shell/QmlWindows.h"
#include "app/startup/ConnectorConfigItemViewModel.h"
#include "app/startup/EmbyConfigPanelViewModel.h"
#include "app/startup/JellyfinConfigPanelViewModel.h"
#include "app/startup/SmbConfigPanelViewModel.h"
#include "app/startup/WebDavConfigPanelViewModel.h"
#include "app/startup/ConfigPackageExporter.h"
#include "app/startup/ConfigPackageImporter.h"
#include "app/common/SettingsToolkit.h"
#include "core/Paths.h"
#include "ui-kit/QmlEngine.h"

namespace rz::app::test {
namespace {

// Grabs the window into $RZ_STARTUP_SHOTS/<name>.png when that folder is set (run under Xvfb to look).
void Shot(QQuickWindow* window, const char* name) {
    auto folder = qEnvironmentVariable("RZ_STARTUP_SHOTS");
    // An unset variable and an empty one both end here, so a normal run does not pay for the wait.
    // With a folder set, the 400 ms run the event loop, and timers such as those of the tips go on
    // meanwhile.
    if (folder.isEmpty()) return;
    QTest::qWait(400);  // a picture for a person: the transitions have run out
    window->grabWindow().save(folder + "/" + name + ".png");
}

// Delegates of views have no QObject parent: FindItem walks the visual tree.
using rz::app::test::FindItem;
QQuickItem* FindItem(QQuickWindow* window, const char* name) { return FindItem(window->contentItem(), name); }

// False for a hidden item and also for one that does not exist, so a check that something is not
// visible passes as well when it was never made. An item under a hidden parent counts as hidden.
bool Visible(QQuickWindow* window, const char* name) {
    auto* item = FindItem(window, name);
    return item && item->isVisible();
}

class StartupPageWindowTest : public ::testing::Test {
protected:
    void SetUp() override { InitializeAppModule(engine); }
    // A window left to the next test outlives the engine, whose items' animations then write to
    // properties whose storage went with it ("Cannot find member data").
    void TearDown() override {
        // A failed ASSERT leaves a test's body early and skips its closing lines, so this check
        // may then report the leftover window in addition to the first failure.
        for (auto* window : QGuiApplication::topLevelWindows())
            EXPECT_EQ(qobject_cast<QQuickWindow*>(window), nullptr) << "a window outlives the test's engine";
    }
    StartupFixture f;
    // Declared after `f`, so it is destroyed first: the engine goes while the fixture's view
    // models still exist.
    kit::QmlEngine engine;
};

// Takes one window through the list, an empty panel, the way back, an edit, the search header and
// the other kinds' panels. Each part starts from the state the one before left, so an added step
// has to bring the page back to the list.
TEST_F(StartupPageWindowTest, FixedWindowWithTheListAndTheMenu) {
    EmbyConnectorConfig emby;
    emby.Name = "Living room";
    emby.UserName = "alice@example.com";
    emby.Host = "http://nas";
    emby.Port = 8096;
    auto config = MakeConfig("e1", ConnectorType::Emby, json::Write(emby, json::AppContract));
    config.LastOpenTime = json::DateTimeOffset::Now();
    f.StoreConfig(config);
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    // 860 wide, and tall enough for every kind on this 1280 x 800 screen.
    EXPECT_EQ(window->width(), 860);
    EXPECT_GT(window->height(), 500);
    // Equal minimum and maximum sizes are what makes the window fixed.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_EQ(window->title(), Text(StringNames::AppName));
    EXPECT_EQ(f.App().ActivatedWindow(), shell);

    // The count is part of the condition so that the wait ends with the stored entry in the list,
    // not merely with no load running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().IsLoading() && f.Page().Configs().size() == 1; }, 5000));
    EXPECT_TRUE(Visible(window, "mainSection"));
    EXPECT_TRUE(Visible(window, "configRepeater"));
    EXPECT_FALSE(Visible(window, "backButton"));
    EXPECT_TRUE(Visible(window, "menuItem3"));
    EXPECT_TRUE(Visible(window, "menuItem6"));
    // "Import sources", not "IMPORT SOURCES": the style's buttons keep the captions' case.
    EXPECT_EQ(rz::test::UpperCasedButtonCaptions(window), std::vector<std::string>{});
    Shot(window, "list");

    // Choosing Emby in the menu opens its empty panel and the back button.
    f.Page().SetNeedModifyConfig(config);
    auto* embyItem = FindItem(window, "menuItem3");
    ASSERT_NE(embyItem, nullptr);
    // Invoking the signal runs its handlers within this call, as everything lives on one thread,
    // so the next lines can check at once. The pointer and the hit testing take no part.
    QMetaObject::invokeMethod(embyItem, "clicked");
    // An entry waiting to be edited was set just before. Choosing a kind from the menu has to drop
    // it, or the panel for a new source would open filled with the old one.
    EXPECT_FALSE(f.Page().NeedModifyConfig().has_value());
    EXPECT_TRUE(f.Page().IsEmbyVisible());
    EXPECT_TRUE(Visible(window, "embyConfigPanel"));
    EXPECT_FALSE(Visible(window, "mainSection"));
    EXPECT_TRUE(Visible(window, "backButton"));
    EXPECT_TRUE(f.Page().EmbyPanel().Host().isEmpty());
    Shot(window, "emby-panel");

    auto* titleBar = FindItem(window, "titleBar");
    ASSERT_NE(titleBar, nullptr);
    QMetaObject::invokeMethod(titleBar, "backRequested");
    EXPECT_TRUE(f.Page().IsMainVisible());
    EXPECT_FALSE(Visible(window, "backButton"));
    EXPECT_TRUE(f.Store().GetConnectorConfigsAsync().size() == 1);  // nothing saved

    // Editing an entry fills the panel.
    f.Page().Configs().front()->ModifyCommand()->execute();
    EXPECT_TRUE(Visible(window, "embyConfigPanel"));
    EXPECT_EQ(f.Page().EmbyPanel().Host(), "http://nas:8096/");
    EXPECT_EQ(f.Page().EmbyPanel().ConfigName(), "Living room");
    Shot(window, "emby-edit");
    // No chosen kind means the list is shown.
    f.Page().SetCurrentConnectorType(std::nullopt);

    // Many entries turn the header into a search box.
    for (int i = 0; i < 6; ++i)
        f.StoreConfig(MakeConfig("s" + std::to_string(i), ConnectorType::Smb,
                                 "{\"Name\":\"Share " + std::to_string(i) + "\",\"IP\":\"10.0.0." + std::to_string(i) + "\"}"));
    // The six shares were written straight into the store, so the page has to load again. With the
    // Emby entry there are now 1 + 6 = 7 sources.
    QCoro::waitFor(f.Page().ReloadConfigsAsync());
    EXPECT_TRUE(Visible(window, "searchBox"));
    EXPECT_FALSE(Visible(window, "splitHeader"));
    Shot(window, "many");
    f.Page().SetSearchKeyword("zzz");
    EXPECT_TRUE(Visible(window, "noResultHolder"));
    EXPECT_FALSE(Visible(window, "configRepeater"));
    Shot(window, "no-result");
    f.Page().SetSearchKeyword("");
    for (const char* panel : {"webDavConfigPanel", "smbConfigPanel", "jellyfinConfigPanel"}) {
        f.Page().clearModifyConfig();
        // The first letter picks the kind's number: 'w' gives 1, 's' gives 2, and whatever is left
        // gives 4, here the Jellyfin panel. Another name added to the loop needs a branch of its
        // own.
        f.Page().SetCurrentConnectorTypeValue(panel[0] == 'w' ? 1 : panel[0] == 's' ? 2 : 4);
        EXPECT_TRUE(Visible(window, panel)) << panel;
        EXPECT_EQ(rz::test::UpperCasedButtonCaptions(window), std::vector<std::string>{}) << panel;
        Shot(window, panel);
    }
    f.Page().SetCurrentConnectorType(std::nullopt);
    shell->Close();
    // Close takes the shell off the application's list of windows but does not delete it: the test
    // owns the object and deletes it next.
    EXPECT_FALSE(f.App().Windows().contains(shell));
    delete shell;
}

// The tips the window shows now (TipPopup items), as their kinds.
std::vector<int> ShownTipKinds(QQuickItem* root) {
    std::vector<int> kinds;
    if (!root) return kinds;
    // An item counts as a tip when it has a displayMs property. Its status is the kind as a
    // number; the tests below meet 4 for Loading, 3 for Success and 0 for Information. Kinds are
    // gathered in tree order, so comparing with a whole vector also checks the order of the tips.
    if (root->property("displayMs").isValid() && root->isVisible()) kinds.push_back(root->property("status").toInt());
    for (auto* child : root->childItems())
        for (int kind : ShownTipKinds(child)) kinds.push_back(kind);
    return kinds;
}

// A right click on a stored source's card opens its menu at the pointer and leaves the source
// closed; a left click then opens it.
TEST_F(StartupPageWindowTest, ARightClickOnASourceOffersItsMenuAndOpensNothing) {
    EmbyConnectorConfig emby;
    emby.Name = "Living room";
    emby.Host = "http://nas";
    emby.Port = 8096;
    f.StoreConfig(MakeConfig("e1", ConnectorType::Emby, json::Write(emby, json::AppContract)));
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().IsLoading() && Visible(window, "displayName"); }, 5000));
    auto* name = FindItem(window, "displayName");
    // The middle of the name in scene coordinates. Both clicks use this one point, so the only
    // difference between them is the button.
    const QPoint at = name->mapToScene(QPointF(name->width() / 2, name->height() / 2)).toPoint();
    QTest::mouseClick(window, Qt::RightButton, {}, at);
    // Climbs from the label to the button around it. The menu is then looked up below that card,
    // so a menu of the same name on another card cannot be taken for it.
    QQuickItem* card = name;
    while (card && !card->inherits("QQuickAbstractButton")) card = card->parentItem();
    ASSERT_NE(card, nullptr);
    auto* menu = card->findChild<QObject*>(QStringLiteral("configMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu->property("opened").toBool(); }, 5000));
    EXPECT_TRUE(Visible(window, "modifyItem"));
    // What the click set going has run once the events settle.
    rz::test::DrainEvents();
    EXPECT_EQ(f.Windows().CountOf(WindowKind::Main), 0) << "the right button opened the source";
    QTest::keyClick(window, Qt::Key_Escape);
    // The menu has to be gone before the left click, which could otherwise be spent on dismissing
    // it instead of opening the source.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !menu->property("visible").toBool(); }, 5000));
    QTest::mouseClick(window, Qt::LeftButton, {}, at);
    EXPECT_TRUE(QTest::qWaitFor([&] { return f.Windows().CountOf(WindowKind::Main) == 1; }, 5000));
    shell->Close();
    delete shell;
}

TEST_F(StartupPageWindowTest, AMinimisedWindowComesBackWhenActivated) {
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().IsLoading(); }, 5000));  // the page's load ends before the page does
    window->setWindowStates(Qt::WindowMinimized);
    // Guards the test itself: on a platform that ignored the request, the checks after Activate
    // would pass without showing anything.
    ASSERT_TRUE(window->windowStates() & Qt::WindowMinimized);
    shell->Activate();
    EXPECT_FALSE(window->windowStates() & Qt::WindowMinimized);
    EXPECT_TRUE(window->isVisible());
    shell->Close();
    delete shell;
}

TEST_F(StartupPageWindowTest, MenuDescriptionsAreWholeAndTheSearchTextIsNotCut) {
    // Seven sources turn the header into the search box that the second half of the test needs.
    for (int i = 0; i < 7; ++i)
        f.StoreConfig(MakeConfig("s" + std::to_string(i), ConnectorType::Smb,
                                 "{\"Name\":\"Share " + std::to_string(i) + "\",\"IP\":\"10.0.0." + std::to_string(i) + "\"}"));
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().IsLoading() && f.Page().Configs().size() == 7; }, 5000));
    for (int type : {0, 1, 2, 3, 4}) {
        auto* card = FindItem(window, ("menuItem" + std::to_string(type)).c_str());
        ASSERT_NE(card, nullptr) << type;
        auto* description = FindItem(card, QStringLiteral("description"));
        ASSERT_NE(description, nullptr) << type;
        EXPECT_FALSE(description->property("truncated").toBool())
            << description->property("text").toString().toStdString();
        // The lower edge of the description, in the card's coordinates. This catches a text that
        // is not elided, and so passes the check above, but runs out below its card.
        EXPECT_LE(description->mapToItem(card, QPointF(0, description->height())).y(), card->height()) << type;
    }

    auto* search = FindItem(window, "searchBox");
    ASSERT_TRUE(search && search->isVisible());
    // The text is set as a property, not typed. The next check shows that the field hands it to
    // the page at once, with no Enter.
    search->setProperty("text", QStringLiteral("Share"));
    EXPECT_EQ(f.Page().SearchKeyword(), "Share");
    // The typed line fits between the field's paddings.
    const double inner = search->height() - search->property("topPadding").toDouble() -
                         search->property("bottomPadding").toDouble();
    // Half a pixel is allowed for fractional line heights: for a line of 20, an inner height of
    // 19.6 passes and 19.4 does not.
    EXPECT_GE(inner + 0.5, search->property("contentHeight").toDouble());
    Shot(window, "search-typed");
    shell->Close();
    delete shell;
}

TEST_F(StartupPageWindowTest, TheWaitingTipEndsWhenTheImportEnds) {
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().IsLoading(); }, 5000));
    QCoro::waitFor(shell->ShowTipAsync(Text(StringNames::OperatingNeedTime), kit::InfoType::Loading));
    EXPECT_EQ(ShownTipKinds(window->contentItem()), std::vector<int>{4});
    QCoro::waitFor(shell->ShowTipAsync(Text(StringNames::Imported), kit::InfoType::Success));
    // The list is {3}, not {4, 3}: the next tip ends a waiting one, while finished tips stay
    // beside each other, as the {3, 0} below shows.
    EXPECT_EQ(ShownTipKinds(window->contentItem()), std::vector<int>{3});
    Shot(window, "imported-tip");
    QCoro::waitFor(shell->ShowTipAsync(QStringLiteral("Another"), kit::InfoType::Information));
    EXPECT_EQ(ShownTipKinds(window->contentItem()), (std::vector<int>{3, 0})) << "finished tips stay their time";
    // A long tip stays left of the kinds' cards, on its backing. Grabbing the window lays out what
    // it shows (the tips' column places the new tip) before the tips are measured.
    const QString locked = Text(StringNames::ConfigsLocked);
    QCoro::waitFor(shell->ShowTipAsync(locked, kit::InfoType::Warning));
    (void)window->grabWindow();
    auto* kinds = FindItem(window, "menuRepeater");
    ASSERT_NE(kinds, nullptr);
    // The area of the kinds' list in scene coordinates, since the tips have other parents and can
    // only be compared with it there.
    const QRectF cards = kinds->mapRectToScene(QRectF(0, 0, kinds->width(), kinds->height()));
    int longTips = 0;
    // A std::function, because the lambda has to call itself to walk the tree.
    std::function<void(QQuickItem*)> check = [&](QQuickItem* item) {
        if (item->property("displayMs").isValid() && item->isVisible()) {
            const QRectF tip = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            EXPECT_LE(tip.right(), cards.left()) << item->property("text").toString().toStdString();
            EXPECT_GE(tip.left(), 0);
            // Counts the long tip by its text and by a width above zero. Without the count, the
            // position checks above would pass also when no such tip was there or laid out.
            if (item->property("text").toString() == locked && tip.width() > 0) ++longTips;
        }
        for (auto* child : item->childItems()) check(child);
    };
    check(window->contentItem());
    EXPECT_EQ(longTips, 1) << "the long tip shows";
    Shot(window, "long-tip");
    shell->Close();
    delete shell;
}

// Every visible button's text under the item.
void ButtonTexts(QQuickItem* root, QStringList& texts) {
    // A hidden item ends the walk: nothing below it can be visible.
    if (!root || !root->isVisible()) return;
    if (root->inherits("QQuickAbstractButton")) texts << root->property("text").toString();
    for (auto* child : root->childItems()) ButtonTexts(child, texts);
}

TEST(StartupPageWindowChineseTest, TheFilePickerSpeaksTheInterfaceLanguage) {
    // The shared test class makes its fixture in English, so this test builds its own. `f` stands
    // before `engine` to keep the same order of destruction.
    StartupFixture f("zh-CN");
    kit::QmlEngine engine;
    InitializeAppModule(engine);
    ASSERT_TRUE(InstallQtTranslations(EnsureApplication(), "zh-CN"));
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().IsLoading(); }, 5000));
    Shot(window, "zh-list");
    auto* importDialog = window->findChild<QObject*>("importDialog");
    ASSERT_NE(importDialog, nullptr);
    QMetaObject::invokeMethod(importDialog, "accept");  // confirmed: the package picker opens
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Looked up again in each round, because the picker may not exist until the confirmation
        // has been handled.
        auto* chooser = window->findChild<QObject*>("fileDialog");
        return chooser && chooser->property("opened").toBool();
    }, 10000)) << "the package picker did not open";
    QStringList texts;
    ButtonTexts(window->contentItem()->parentItem(), texts);
    Shot(window, "zh-file-picker");
    // The translators hang on the application, which outlives this test. They are removed and
    // deleted before the checks, so later tests in the same process do not get Chinese texts from
    // Qt. The button texts were copied beforehand.
    for (auto* translator : EnsureApplication().findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
    }
    EXPECT_FALSE(texts.contains("Cancel")) << texts.join(", ").toStdString();
    EXPECT_FALSE(texts.contains("Open")) << texts.join(", ").toStdString();
    shell->Close();
    delete shell;
}

// The kinds' panels are made when first shown: a panel made then reacts to that first showing as
// one made before (the form is filled from the entry being edited), and is kept for the next time.
TEST_F(StartupPageWindowTest, APanelIsMadeWhenFirstShownAndFilledThen) {
    f.StoreConfig(MakeConfig("e1", ConnectorType::Emby, R"({"Name":"Living room","Host":"http://nas","Port":8096,"UserName":"ann"})"));
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().IsLoading() && f.Page().Configs().size() == 1; }, 5000));
    struct PanelCase {
        const char* Name;
        int Type;
    };
    const PanelCase panels[] = {{"webDavConfigPanel", 1}, {"smbConfigPanel", 2}, {"embyConfigPanel", 3},
                                {"jellyfinConfigPanel", 4}, {"biliBiliConfigPanel", 5}, {"oneOneFiveConfigPanel", 6}};
    for (const auto& panel : panels) {
        // Each name belongs to a slot that exists from the start; the form becomes the slot's only
        // child when it is first shown. That is how the test tells a form not yet made from one
        // that is merely hidden.
        auto* slot = FindItem(window, panel.Name);
        ASSERT_NE(slot, nullptr) << panel.Name;
        EXPECT_FALSE(slot->isVisible()) << panel.Name;
        EXPECT_TRUE(slot->childItems().isEmpty()) << panel.Name << " is made before it is shown";
    }
    EXPECT_EQ(window->findChild<QObject*>("fileDialog"), nullptr) << "the pickers wait for the first pick";

    // The first showing is an edit: the new form shows the entry.
    f.Page().Configs().front()->ModifyCommand()->execute();
    ASSERT_TRUE(Visible(window, "embyConfigPanel"));
    auto* emby = FindItem(window, "embyConfigPanel");
    auto* host = FindItem(emby, "hostBox");
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(f.Page().EmbyPanel().Host(), "http://nas:8096/");
    // Checks the box itself, not just the view model. A form made at this moment could miss a
    // change announced before it existed, and would then stay empty although Host() is right.
    EXPECT_EQ(host->property("text").toString(), "http://nas:8096/");
    EXPECT_EQ(FindItem(emby, "configNameBox")->property("text").toString(), "Living room");
    QMetaObject::invokeMethod(FindItem(window, "titleBar"), "backRequested");
    EXPECT_FALSE(Visible(window, "embyConfigPanel"));

    // Every panel shows when chosen, and the same one comes back the next time.
    for (const auto& panel : panels) {
        // Clears the entry being edited, so each form opens as one for a new source.
        f.Page().clearModifyConfig();
        f.Page().SetCurrentConnectorTypeValue(panel.Type);
        ASSERT_TRUE(Visible(window, panel.Name)) << panel.Name;
        auto* slot = FindItem(window, panel.Name);
        ASSERT_EQ(slot->childItems().size(), 1) << panel.Name;
        // A QPointer turns null when its item is destroyed. Had the form been thrown away while
        // hidden, a newly made one could not pass for it, not even at the same address.
        QPointer<QQuickItem> made = slot->childItems().front();
        f.Page().SetCurrentConnectorType(std::nullopt);
        EXPECT_FALSE(Visible(window, panel.Name)) << panel.Name;
        f.Page().SetCurrentConnectorTypeValue(panel.Type);
        ASSERT_TRUE(Visible(window, panel.Name)) << panel.Name;
        EXPECT_EQ(slot->childItems().value(0), made.data()) << panel.Name;
        f.Page().SetCurrentConnectorType(std::nullopt);
    }
    // The new Emby form shown empty is empty.
    f.Page().clearModifyConfig();
    f.Page().SetCurrentConnectorTypeValue(3);
    EXPECT_TRUE(FindItem(FindItem(window, "embyConfigPanel"), "hostBox")->property("text").toString().isEmpty());
    f.Page().SetCurrentConnectorType(std::nullopt);

    // The import's confirmation makes the pickers and opens the package picker.
    auto* importDialog = window->findChild<QObject*>("importDialog");
    ASSERT_NE(importDialog, nullptr);
    QMetaObject::invokeMethod(importDialog, "accept");
    // Not awaited: the confirmation makes the dialog within the call above, and just its showing
    // takes time.
    auto* fileDialog = window->findChild<QObject*>("fileDialog");
    ASSERT_NE(fileDialog, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return fileDialog->property("visible").toBool(); }, 5000));
    // Dismissed without a choice, so the window closes with no import begun.
    QMetaObject::invokeMethod(fileDialog, "reject");
    shell->Close();
    delete shell;
}

// Each box of every connection form takes the keyboard with the first click on it and keeps what is
// typed there, box after box, also a second time round.
TEST_F(StartupPageWindowTest, EveryFormsBoxesTakeWhatIsTypedAfterOneClick) {
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    // The window has to be on the screen before the first click, as the focus is checked right
    // after it with no further wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    const struct {
        const char* Name;
        int Type;
        // The base the panels' view models share, so that one loop can read back name, host, user
        // and password for any of the forms. The page owns the objects; these are plain pointers
        // into it.
        StartupPageControlBase* Panel;
    } forms[] = {{"webDavConfigPanel", 1, &f.Page().WebDavPanel()}, {"smbConfigPanel", 2, &f.Page().SmbPanel()},
                 {"embyConfigPanel", 3, &f.Page().EmbyPanel()}, {"jellyfinConfigPanel", 4, &f.Page().JellyfinPanel()}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.Name);
        f.Page().SetCurrentConnectorTypeValue(form.Type);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Visible(window, form.Name); }, 5000));
        auto* panel = FindItem(window, form.Name);
        // The second round clicks into boxes that already hold text and after the focus has been
        // through the whole form once.
        for (int round = 0; round < 2; ++round) {
            for (const char* box : {"configNameBox", "hostBox", "userNameBox", "passwordBox"}) {
                auto* field = FindItem(panel, box);
                ASSERT_NE(field, nullptr) << box;
                const auto centre = field->mapToScene(QPointF(field->width() / 2, field->height() / 2)).toPoint();
                QTest::mouseClick(window, Qt::LeftButton, {}, centre);
                ASSERT_TRUE(field->hasActiveFocus()) << box << " after one click";
                // Selects what the box holds, so typing replaces it. In the second round
                // "hostBox-0" becomes "hostBox-1"; without this the old text would remain beside
                // the new one.
                QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
                for (const QChar ch : QStringLiteral("%1-%2").arg(QLatin1String(box)).arg(round))
                    QTest::keyClick(window, ch.toLatin1());
            }
            // The boxes are read after all four have been typed into, and each text carries its
            // box's name and round. A key that landed in the wrong box therefore shows up in one
            // of the four comparisons.
            const auto typed = [&](const char* box) { return QStringLiteral("%1-%2").arg(QLatin1String(box)).arg(round); };
            EXPECT_EQ(form.Panel->ConfigName(), typed("configNameBox"));
            EXPECT_EQ(form.Panel->Host(), typed("hostBox"));
            EXPECT_EQ(form.Panel->UserName(), typed("userNameBox"));
            EXPECT_EQ(form.Panel->Password(), typed("passwordBox"));
        }
        f.Page().SetCurrentConnectorType(std::nullopt);
    }
    shell->Close();
    delete shell;
}

// Escape or the back arrow on a form goes back to the list; when the user typed into it, the app's
// question asks first:
// Cancel (the key Enter, on Cancel first, also in the question asked again after a Confirm) keeps the
// form with what was typed, Confirm leaves it.
TEST_F(StartupPageWindowTest, LeavingAFormAsksBeforeDiscardingWhatWasTyped) {
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The question while it shows (opened, or still closing).
    auto question = [&]() -> QObject* {
        auto* dialog = window->findChild<QObject*>("appQuestion");
        // Null stands both for a dialog that was never made and for one that is hidden. Waiting
        // for null therefore means waiting until the question has closed completely.
        return dialog && dialog->property("visible").toBool() ? dialog : nullptr;
    };
    auto click = [&](QQuickItem* item) {
        QTest::mouseClick(window, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    const struct {
        const char* Name;
        int Type;
        StartupPageControlBase* Panel;
    } forms[] = {{"webDavConfigPanel", 1, &f.Page().WebDavPanel()}, {"embyConfigPanel", 3, &f.Page().EmbyPanel()}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.Name);
        // Nothing typed: straight back.
        f.Page().SetCurrentConnectorTypeValue(form.Type);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Visible(window, form.Name); }, 5000));
        // The pointer is used again after the page has been back to the list, which works because
        // a form is kept once it has been made.
        auto* host = FindItem(FindItem(window, form.Name), "hostBox");
        ASSERT_NE(host, nullptr);
        // The click puts the keyboard into the form without changing anything, so Escape starts
        // there and a box that merely had the focus must not count as edited.
        click(host);
        QTest::keyClick(window, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.Page().IsMainVisible(); }, 5000));
        EXPECT_EQ(question(), nullptr);

        f.Page().SetCurrentConnectorTypeValue(form.Type);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Visible(window, form.Name); }, 5000));
        click(host);
        for (const char ch : std::string("nas.example")) QTest::keyClick(window, ch);
        QTest::keyClick(window, Qt::Key_Escape);
        // `visible` is true while the dialog is still coming in, `opened` when it has arrived. The
        // keys that follow need the second.
        ASSERT_TRUE(QTest::qWaitFor([&] { return question() && question()->property("opened").toBool(); }, 5000));
        Shot(window, "discard-form-question");
        // The keyboard on Cancel, also when the question opens again after a Confirm.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            return window->activeFocusItem() && window->activeFocusItem()->objectName() == "cancelButton";
        }, 5000));
        QTest::keyClick(window, Qt::Key_Return);  // on Cancel
        // Waits for the closing to end, so the question found after the click on the back arrow is
        // one that was opened again.
        ASSERT_TRUE(QTest::qWaitFor([&] { return question() == nullptr; }, 5000));
        EXPECT_FALSE(f.Page().IsMainVisible());
        EXPECT_EQ(form.Panel->Host(), "nas.example");

        // The title bar's back arrow asks as Escape does.
        auto* back = FindItem(window, "backButton");
        ASSERT_NE(back, nullptr);
        click(back);
        ASSERT_TRUE(QTest::qWaitFor([&] { return question() && question()->property("opened").toBool(); }, 5000));
        // The buttons are not inside the dialog's contentItem but beside it, so the search starts
        // one level higher, at the frame that holds both.
        auto* frame = question()->property("contentItem").value<QQuickItem*>()->parentItem();
        auto* confirm = FindItem(frame, QStringLiteral("confirmButton"));
        ASSERT_NE(confirm, nullptr);
        click(confirm);
        ASSERT_TRUE(QTest::qWaitFor([&] { return f.Page().IsMainVisible() && question() == nullptr; }, 5000));
        f.Page().SetCurrentConnectorTypeValue(form.Type);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Visible(window, form.Name); }, 5000));
        // The same form comes back with an empty host: Confirm threw away "nas.example" and did
        // not just hide it.
        EXPECT_EQ(form.Panel->Host(), "") << "a new form";
        f.Page().SetCurrentConnectorType(std::nullopt);
    }
    shell->Close();
    delete shell;
}

// Presses and releases at a point with the given times (ms), as a double click of a real mouse
// brings them: QTest's own clicks are kept apart in time so that they never make one.
void PressAndRelease(QQuickWindow* window, QPointF at, int pressTime) {
    const QPointF global = window->mapToGlobal(at);
    // The first button argument is the state after the event, the second the button that caused
    // it. So the press has Left twice, while the release has no button held and Left as its cause.
    qt_handleMouseEvent(window, at, global, Qt::LeftButton, Qt::LeftButton, QEvent::MouseButtonPress, {}, pressTime);
    // The release is stamped 40 ms after the press; no time really passes between them. Only the
    // stamps decide whether two presses make a double click.
    qt_handleMouseEvent(window, at, global, Qt::NoButton, Qt::LeftButton, QEvent::MouseButtonRelease, {}, pressTime + 40);
    QCoreApplication::processEvents();
}

// A double click on Save of a form whose save succeeds: the first click saves and the form closes;
// the second press must not reach the kind's card that is now under the pointer (the next "Add
// another source" would open on that kind's form).
TEST_F(StartupPageWindowTest, ADoubleClickOnSaveReachesNothingTheFormUncovers) {
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    f.InitializePage();
    const struct {
        const char* Name;
        int Type;
        StartupPageControlBase* Panel;
        const char* Host;
    } forms[] = {{"webDavConfigPanel", 1, &f.Page().WebDavPanel(), "http://127.0.0.1:1/dav"},
                 {"smbConfigPanel", 2, &f.Page().SmbPanel(), "127.0.0.1"}};
    for (const auto& form : forms) {
        SCOPED_TRACE(form.Name);
        // Counted anew for each form, because the saved entries stay: the first round goes from 0
        // to 1 and the second from 1 to 2.
        const auto stored = f.Store().GetConnectorConfigsAsync().size();
        f.Page().clearModifyConfig();
        f.Page().SetCurrentConnectorTypeValue(form.Type);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Visible(window, form.Name); }, 5000));
        form.Panel->SetConfigName("Shelf");
        form.Panel->SetHost(form.Host);
        auto* save = FindItem(FindItem(window, form.Name), "saveButton");
        // Save may become enabled only after name and host have been taken in. A press on a
        // disabled button would save nothing, and the wait for the list would run out.
        ASSERT_TRUE(save && QTest::qWaitFor([&] { return save->isEnabled(); }, 5000));
        const QPointF at = save->mapToScene(QPointF(save->width() / 2, save->height() / 2));

        // Starts one double click interval after the latest mouse event QTest sent, so this press
        // cannot pair with an earlier click.
        const int first = QTest::lastMouseTimestamp + QTest::mouseDoubleClickInterval;
        PressAndRelease(window, at, first);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Visible(window, "mainSection"); }, 10000));
        // The list is back and the entry is stored, so the first press has done all its work
        // before the second one is sent.
        ASSERT_EQ(f.Store().GetConnectorConfigsAsync().size(), stored + 1);
        // What the second press would reach: a kind's card lies there now.
        QQuickItem* under = nullptr;
        // Checks what the test stands on: a card has to lie where Save was, otherwise the second
        // press would hit nothing and prove nothing. `contains` takes the card's own coordinates,
        // hence the mapping from the scene.
        for (int type = 0; type <= 6; ++type) {
            auto* card = FindItem(window->contentItem(), QStringLiteral("menuItem%1").arg(type));
            if (card && card->isVisible() && card->contains(card->mapFromScene(at))) under = card;
        }
        ASSERT_NE(under, nullptr) << "no card under Save: the window's layout changed";
        // Same point, 150 ms after the first press by its stamp, which is what makes it the second
        // half of a double click.
        PressAndRelease(window, at, first + 150);
        // QTest does not see events sent past it, so its clock is moved by hand. Two intervals
        // beyond the second press, the next mouseClick has a later stamp and counts as a click of
        // its own.
        QTest::lastMouseTimestamp = first + 150 + 2 * QTest::mouseDoubleClickInterval;
        rz::test::DrainEvents();  // what the second press set going has run
        EXPECT_FALSE(f.Page().CurrentConnectorType().has_value()) << "the card under Save was chosen";
        EXPECT_TRUE(Visible(window, "mainSection"));

        // A click of its own on that card, after the double click, opens its form as always.
        QTest::mouseClick(window, Qt::LeftButton, {}, at.toPoint());
        EXPECT_TRUE(QTest::qWaitFor([&] { return f.Page().CurrentConnectorType().has_value(); }, 5000));
        f.Page().SetCurrentConnectorType(std::nullopt);
    }
    shell->Close();
    delete shell;
}

// A startup window made while its view model shows a panel (the page shown again over the main
// window) shows that panel whole, not an empty page under the title.
TEST_F(StartupPageWindowTest, AWindowMadeWhileAPanelIsChosenShowsThePanel) {
    QmlWindowFactory factory(engine, f.Kernel());
    const struct {
        const char* Name;
        int Type;
    } panels[] = {{"webDavConfigPanel", 1}, {"smbConfigPanel", 2}, {"embyConfigPanel", 3},
                  {"jellyfinConfigPanel", 4}, {"biliBiliConfigPanel", 5}, {"oneOneFiveConfigPanel", 6}};
    for (const auto& panel : panels) {
        SCOPED_TRACE(panel.Name);
        // The kind is chosen before the window exists. The window therefore gets no change to
        // react to and has to read the present state while it is being made.
        f.Page().SetCurrentConnectorTypeValue(panel.Type);
        auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
        ASSERT_NE(shell, nullptr);
        shell->Activate();
        auto* window = shell->Window();
        auto* slot = FindItem(window, panel.Name);
        ASSERT_NE(slot, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return slot->isVisible() && slot->childItems().size() == 1; }, 5000));
        EXPECT_FALSE(Visible(window, "mainSection"));
        f.Page().SetCurrentConnectorType(std::nullopt);
        EXPECT_TRUE(Visible(window, "mainSection"));
        // Closed in each round, so the next kind meets a window that has not shown a panel yet.
        shell->Close();
        delete shell;
    }
}

// Import, with no desktop chooser on the bus: the link asks, Confirm opens our file dialog in the home
// folder, which lists folders and packages only; the path typed, the package taken by the keys is
// imported, and Escape closes the dialog without an import.
TEST_F(StartupPageWindowTest, ImportTakesThePackageChosenInOurDialog) {
    const auto config =
        MakeConfig("e1", ConnectorType::Emby, R"({"Name":"Living room","Host":"http://nas","UserName":"ann"})");
    f.StoreConfig(config);
    // The space and the # are there for a reason: in a URL a bare # starts the fragment, so a
    // folder turned into a URL without encoding would be cut to "Backups ".
    const auto folder = f.Home() / "Backups #1";
    std::filesystem::create_directories(folder / "Old");
    // The package is written from the store while the source is in it, and the source is deleted
    // afterwards. Its return at the end of the test thus shows that the import took place.
    ConfigPackageExporter::Export(f.Store(), core::LocalFolder(), folder / "sources.xqv");
    // A file that is no package. The dialog has to leave it out, so the expected entries are just
    // "Old" and "sources.xqv".
    rz::test::WriteFile(folder / "notes.txt", "x");
    f.Store().DeleteConnectorConfigAsync(config);
    ASSERT_FALSE(f.Stored("e1"));
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().IsLoading(); }, 5000));
    auto click = [&](QQuickItem* item) {
        // An ASSERT inside a lambda leaves the lambda, not the test: after a null item the test is
        // marked as failed and goes on without the click.
        ASSERT_NE(item, nullptr);
        QTest::mouseClick(window, Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    auto shownButton = [&](const QString& text) -> QQuickItem* {
        std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
            // Hidden branches are skipped, because a closed dialog may keep a button with the same
            // caption.
            if (!item->isVisible()) return nullptr;
            if (item->inherits("QQuickAbstractButton") && item->property("text").toString() == text) return item;
            for (auto* child : item->childItems())
                if (auto* found = find(child)) return found;
            return nullptr;
        };
        return find(window->contentItem());
    };
    auto entries = [&] {
        QStringList names;
        std::function<void(QQuickItem*)> walk = [&](QQuickItem* item) {
            if (!item->isVisible()) return;
            if (item->objectName() == QLatin1String("folderEntry")) names << item->property("text").toString();
            for (auto* child : item->childItems()) walk(child);
        };
        walk(window->contentItem());
        // Sorted, so the comparison does not depend on the order in which the view keeps its rows.
        names.sort();
        return names;
    };
    // Goes the user's way: the link, the question, Confirm, the picker. Null comes back when the
    // question or the picker does not open, and the caller's ASSERT then stops the test.
    auto openDialog = [&]() -> QObject* {
        click(FindItem(window, "importLink"));
        auto* ask = window->findChild<QObject*>("importDialog");
        if (!ask || !QTest::qWaitFor([&] { return ask->property("opened").toBool(); }, 5000)) return nullptr;
        click(shownButton(Text(StringNames::Confirm)));
        auto* dialog = window->findChild<QObject*>("fileDialog");
        if (!dialog || !QTest::qWaitFor([&] { return dialog->property("opened").toBool(); }, 5000)) return nullptr;
        return dialog;
    };

    // The question opens with the keyboard on Cancel, marked; Enter there answers no.
    click(FindItem(window, "importLink"));
    auto* ask = window->findChild<QObject*>("importDialog");
    ASSERT_NE(ask, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ask->property("opened").toBool(); }, 5000));
    auto* cancel = FindItem(window, "importCancel");
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cancel->hasActiveFocus(); }, 5000));
    // The active focus says where the keys go, visualFocus whether the button is drawn as focused.
    // The user has to see what Enter will do, so both are checked.
    EXPECT_TRUE(QTest::qWaitFor([&] { return cancel->property("visualFocus").toBool(); }, 5000));
    Shot(window, "import-question");
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !ask->property("visible").toBool(); }, 5000));
    EXPECT_EQ(window->findChild<QObject*>("fileDialog"), nullptr) << "no picker after Cancel";

    auto* dialog = openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->property("title").toString(), Text(StringNames::PickFile));
    EXPECT_EQ(dialog->property("folder").toUrl().toString(), QUrl::fromLocalFile(QDir::homePath()).toString())
        << "the user's home at first";
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 5000));

    // The same dialog object opens again; closing it with Escape did not destroy it.
    ASSERT_EQ(openDialog(), dialog);
    auto* path = FindItem(window, "folderPath");
    ASSERT_TRUE(QTest::qWaitFor([&] { return path->hasActiveFocus(); }, 5000));
    // Selects the path already in the box, so the typed one replaces it instead of being added to
    // it.
    QTest::keyClick(window, Qt::Key_A, Qt::ControlModifier);
    for (const char ch : folder.string()) QTest::keyClick(window, ch);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return entries() == QStringList{"Old", "sources.xqv"};
        },
        5000))
        << entries().join(",").toStdString();
    Shot(window, "import-dialog");
    QTest::keyClick(window, Qt::Key_Tab);
    // Tab leaves the path box and the two Downs have to end on "sources.xqv". Return on the folder
    // "Old" would not bring e1 back, and the wait below would run out.
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Down);
    QTest::keyClick(window, Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.Stored("e1").has_value(); }, 10000)) << "the package chosen is imported";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !dialog->property("visible").toBool(); }, 5000));
    shell->Close();
    delete shell;
}

TEST_F(StartupPageWindowTest, LockedEntriesAndARefusedPackageSayWhy) {
    f.StoreConfig(MakeConfig("e1", ConnectorType::Emby, R"({"Name":"Living room","Host":"http://nas","UserName":"ann"})"));
    f.StoreConfig(MakeConfig("w1", ConnectorType::WebDav, R"({"Name":"Photos","Host":"https://dav.example"})"));
    // Locked after both sources are stored and before the window loads them. The load still lists
    // two entries, and a tip of kind 2 tells about the one that cannot be read.
    rz::test::LockConfigRow(AppViewModel::DatabasePath(), "e1");
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().IsLoading() && f.Page().Configs().size() == 2; }, 5000));
    EXPECT_EQ(ShownTipKinds(window->contentItem()), std::vector<int>{2});
    Shot(window, "locked");

    auto package = f.Home() / "broken.xqv";
    rz::test::WriteFile(package, "not a package");
    QCoro::waitFor(f.Page().ImportConfigAsync(QString::fromStdString(package.string())));
    auto kinds = ShownTipKinds(window->contentItem());
    // Counts single kinds instead of comparing the whole list, since the tip about the locked
    // entry may still be showing beside the refusal.
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 4), 0) << "the waiting tip has ended";
    EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 1), 1);
    Shot(window, "import-refused");

    // A package refused for a setting too long: its sentence stays past the other tips' time, until
    // the user acts.
    auto tooLong = f.Home() / "long.xqv";
    {
        int error = 0;
        zip_t* archive = zip_open(tooLong.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        // With 0 as its last argument zip_source_buffer does not take over the buffer, and libzip
        // reads it when zip_close writes the archive. The string therefore has to live until then,
        // which static storage guarantees.
        static const std::string settings =
            R"({"Values":{"TraktApiAddress":"https://)" + std::string(3000, 'a') + R"(.example"}})";
        zip_source_t* source = zip_source_buffer(archive, settings.data(), settings.size(), 0);
        // Once added, the source belongs to the archive and must not be freed here.
        ASSERT_GE(zip_file_add(archive, "settings.json", source, ZIP_FL_ENC_UTF_8), 0);
        ASSERT_EQ(zip_close(archive), 0);
    }
    // A click at the left edge, halfway down, counts as the user acting. The wait for an empty
    // list after it makes sure that the next comparison sees no tips from the first refusal.
    QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(2, window->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownTipKinds(window->contentItem()).empty(); }, 10000));
    QCoro::waitFor(f.Page().ImportConfigAsync(QString::fromStdString(tooLong.string())));
    QCoro::waitFor(shell->ShowTipAsync(QStringLiteral("Another"), kit::InfoType::Information));
    EXPECT_EQ(ShownTipKinds(window->contentItem()), (std::vector<int>{1, 0}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return ShownTipKinds(window->contentItem()) == std::vector<int>{1}; }, 10000))
        << "the other tip ends in its time";
    Shot(window, "import-refused-too-long");
    // Shift alone types nothing and starts nothing, yet it is an act of the user. The check
    // follows without a wait, so the tip has to go within the key event itself.
    QTest::keyClick(window, Qt::Key_Shift);
    EXPECT_TRUE(ShownTipKinds(window->contentItem()).empty()) << "gone once the user acts";
    shell->Close();
    delete shell;
}

TEST_F(StartupPageWindowTest, ALongTestShowsItsProgressWithAWayToCancel) {
    // A listening socket that never answers: the sign-in waits.
    rz::test::SilentListener silent;

    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    f.InitializePage();
    f.Page().clearModifyConfig();
    f.Page().SetCurrentConnectorType(ConnectorType::Emby);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Visible(window, "embyConfigPanel"); }, 5000));
    auto& panel = f.Page().EmbyPanel();
    // The Emby form's own controls (the Jellyfin form has the same names).
    auto* form = FindItem(window, "embyConfigPanel");
    ASSERT_NE(form, nullptr);
    auto control = [form](const char* name) { return FindItem(form, name); };
    auto shown = [&](const char* name) { return control(name) && control(name)->isVisible(); };
    panel.SetConfigName("Living room");
    panel.SetHost(QStringLiteral("http://127.0.0.1:%1").arg(silent.Port()));
    panel.SetUserName("alice");
    panel.TestCommand()->execute();
    // The command has returned while the sign-in is still waiting for an answer; this wait runs
    // the event loop, in which the form can show its progress.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("cancelConnectingButton"); }, 3000));
    // Testing and saving are both off while a test runs, so the form cannot start a second one or
    // save in the middle.
    EXPECT_FALSE(control("testConnectionButton")->isEnabled());
    EXPECT_FALSE(control("saveButton")->isEnabled());
    Shot(window, "emby-connecting");
    QMetaObject::invokeMethod(control("cancelConnectingButton"), "clicked");
    EXPECT_FALSE(panel.IsConnecting());
    // IsConnecting is false as soon as Cancel is clicked, but the command ends a little later. The
    // buttons are checked after that, since they come back with its end.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.TestCommand()->IsRunning(); }, 5000));
    EXPECT_FALSE(shown("cancelConnectingButton"));
    EXPECT_TRUE(control("testConnectionButton")->isEnabled());
    EXPECT_TRUE(control("saveButton")->isEnabled());
    Shot(window, "emby-cancelled");
    shell->Close();
    delete shell;
}

TEST_F(StartupPageWindowTest, EmptyListSaysWhatToDo) {
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    shell->Activate();
    // The fixture's home is new and nothing is stored here, so a finished load leaves the list
    // empty.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().IsLoading() && f.Page().IsConfigsEmpty(); }, 5000));
    EXPECT_TRUE(Visible(shell->Window(), "emptyHolder"));
    Shot(shell->Window(), "empty");
    shell->Close();
    delete shell;
}

}  // namespace
}  // namespace rz::app::test

namespace rz::app::test {
namespace {

QQuickItem* EnclosingFlickable(QQuickItem* item) {
    // Begins at the parent, so a scrolling view is never its own enclosing one, and the nearest of
    // several wins. Null means the item scrolls in nothing.
    for (auto* parent = item->parentItem(); parent; parent = parent->parentItem())
        if (parent->inherits("QQuickFlickable")) return parent;
    return nullptr;
}

// The item's bounds as they lie in the scene, with the scaling and moving of its parents included.
QRectF SceneRect(QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); }

// What a small window would cut: visible texts and controls that reach past the window's edges or
// are elided. In a scrolling list they must lie within the list's width (its rows scroll into view).
void CollectClipped(QQuickItem* item, const QRectF& bounds, QStringList& clipped) {
    // Ends the walk for the whole branch: children of a hidden item are hidden too, and an opacity
    // of 0 carries down to them.
    if (!item->isVisible() || item->opacity() == 0) return;
    const bool isText = item->inherits("QQuickText") || item->inherits("QQuickTextInput");
    const bool isControl = item->inherits("QQuickControl");
    // Items with no width or height draw no area that could be cut, so they are not measured.
    if ((isText || isControl) && item->width() > 0 && item->height() > 0) {
        const QRectF rect = SceneRect(item);
        // A finding is named by class and object name, or by its text where it has no object name,
        // so that a failure can be traced to an item.
        const QString name = QString::fromUtf8(item->metaObject()->className()) + " '" +
                             (item->objectName().isEmpty() ? item->property("text").toString() : item->objectName()) + "'";
        const auto where = QStringLiteral(" at (%1,%2 %3x%4)").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
        if (auto* flickable = EnclosingFlickable(item)) {
            const QRectF list = SceneRect(flickable);
            // Half a pixel is allowed for rounding. In a list that ends at 300, an item reaching
            // 300.4 passes and one reaching 300.6 is reported.
            if (rect.left() < list.left() - 0.5 || rect.right() > list.right() + 0.5) clipped << name + where + " is wider than its list";
        } else if (!bounds.adjusted(-0.5, -0.5, 0.5, 0.5).contains(rect)) {
            clipped << name + where;
        }
        // Asked apart from the position: a text that was shortened to fit lies within its bounds
        // and would pass the checks above.
        if (isText && item->property("truncated").toBool()) clipped << name + " is elided";
    }
    for (auto* child : item->childItems()) CollectClipped(child, bounds, clipped);
}

// The task bar and the window list show the program's icon even where the assets folder is missing.
TEST_F(StartupPageWindowTest, TheWindowCarriesTheProgramsIconWithoutTheAssetsFolder) {
    rz::test::TempDir empty;
    // The variable belongs to the whole process and is set once with the application. It points to
    // the empty folder just while the window is made and is put back before the first ASSERT could
    // leave the test.
    const QByteArray previous = qgetenv("RZ_ASSETS");
    qputenv("RZ_ASSETS", QByteArray::fromStdString(empty.Path().string()));
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    qputenv("RZ_ASSETS", previous);
    ASSERT_NE(shell, nullptr);
    const QIcon icon = shell->Window()->icon();
    ASSERT_FALSE(icon.isNull());
    // A QIcon made from a missing file is not null, so the check above is not enough. Asking for a
    // 64 x 64 picture shows that there is something to draw.
    EXPECT_FALSE(icon.pixmap(QSize(64, 64)).isNull());
    shell->Close();
    delete shell;
}

// The kinds' list's vertical scroll bar (the list's attached one).
QQuickItem* FindKindsBar(QQuickWindow* window) {
    auto* kinds = FindItem(window, "menuRepeater");
    if (!kinds) return nullptr;
    // Direct children are enough: an attached scroll bar becomes a child of the list itself, while
    // the cards lie deeper, in the list's content.
    for (auto* child : kinds->childItems())
        if (child->inherits("QQuickScrollBar")) return child;
    return nullptr;
}

// Adds no members; the separate suite name lets a test filter pick the tests that depend on the
// size of the screen.
class StartupWindowFitTest : public StartupPageWindowTest {};

// Run on the offscreen 1280 x 800 screen and, as rz_app_startup_small_screen, on a 640 x 480 X screen.
TEST_F(StartupWindowFitTest, FitsTheScreenItOpensOnAndCutsNothing) {
    f.StoreConfig(MakeConfig("s1", ConnectorType::Smb, "{\"Name\":\"Living room share\",\"IP\":\"10.0.0.1\"}"));
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().IsLoading() && f.Page().Configs().size() == 1; }, 5000));
    // Under a window manager the window is framed after it shows, and fitted again then.
    if (qEnvironmentVariableIsSet("RZ_WINDOW_MANAGER")) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->frameMargins().isNull(); }, 10000)) << "never framed";
    }
    ASSERT_TRUE(rz::test::WaitLaidOut(*window));
    // The work area leaves out task bars and docks. The frame is taken separately because width()
    // and height() cover the content alone, while the window manager's borders have to fit as
    // well.
    const QRect area = window->screen()->availableGeometry();
    const QMargins frame = window->frameMargins();
    SCOPED_TRACE(QStringLiteral("work area %1x%2").arg(area.width()).arg(area.height()).toStdString());
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(window->frameGeometry()); }, 5000))
        << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    // Without a frame, a work area 1280 wide gives min(860, 1280) = 860, and one 640 wide gives
    // 640.
    EXPECT_EQ(window->width(), std::min(860, area.width() - frame.left() - frame.right()));
    // As tall as the page's list of kinds needs (at least 500) where the work area allows: the last
    // kind's card is then whole without scrolling.
    const int wanted = std::max(500, static_cast<int>(std::ceil(window->property("contentHeight").toReal())));
    // Shows that the content really decides the height. A property that did not exist would read
    // as 0 and leave the floor of 500.
    EXPECT_GT(wanted, 500);
    EXPECT_EQ(window->height(), std::min(wanted, area.height() - frame.top() - frame.bottom()));
    // Only a window that got its full height has to show all kinds without scrolling; on a lower
    // screen the list may scroll. The one pixel is for rounding.
    if (wanted <= area.height() - frame.top() - frame.bottom()) {
        auto* kinds = FindItem(window, "menuRepeater");
        ASSERT_NE(kinds, nullptr);
        EXPECT_LE(kinds->property("contentHeight").toReal(), kinds->height() + 1);
    }
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    // Fixed at the size it was fitted to, not at the one it would have liked to have.
    EXPECT_EQ(window->minimumSize(), window->size());

    QStringList clipped;
    CollectClipped(window->contentItem(), QRectF(0, 0, window->width(), window->height()), clipped);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join("\n").toStdString();
    // Where the kinds go on past the window, their scroll bar lies beside the cards, over none.
    if (auto* bar = FindKindsBar(window); bar && bar->isVisible()) {
        const double barLeft = SceneRect(bar).left();
        for (int kind = 0; kind < 10; ++kind) {
            auto* card = FindItem(window, ("menuItem" + std::to_string(kind)).c_str());
            // Asks for more numbers than there need be kinds and passes over the missing ones, so
            // a new kind is covered as long as its number is below 10.
            if (!card || !card->isVisible()) continue;
            EXPECT_LE(SceneRect(card).right(), barLeft + 0.5) << "menuItem" << kind;
        }
    }
    Shot(window, area.width() < 860 ? "small-screen" : "large-screen");

    // A kind's panel fits as well.
    f.Page().SetCurrentConnectorTypeValue(2);
    ASSERT_TRUE(Visible(window, "smbConfigPanel"));
    // The panel has just been shown, so its items have to be laid out before they are measured.
    ASSERT_TRUE(rz::test::WaitLaidOut(*window));
    clipped.clear();
    CollectClipped(window->contentItem(), QRectF(0, 0, window->width(), window->height()), clipped);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join("\n").toStdString();
    Shot(window, area.width() < 860 ? "small-screen-smb" : "large-screen-smb");
    f.Page().SetCurrentConnectorType(std::nullopt);
    shell->Close();
    delete shell;
}

// A card lifts while the pointer is over it: the first one of each list, at the top of the list,
// stays whole inside the part of the window the list shows. Run on the 640 x 480 screen too.
TEST_F(StartupWindowFitTest, TheFirstCardOfEachListLiftsInsideIt) {
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.Page().IsLoading(); }, 5000));
    struct Case {
        const char* List;
        // Sources stored by then (more than a few turn the header into a search box), and the search.
        int Stored;
        const char* Search;
    };
    // Runs on through the cases, so each adds just the sources still missing: none, then one, then
    // up to LotsOfConfigs + 1 in all. The cases therefore have to stay in rising order of Stored.
    int stored = 0;
    for (const auto& c : std::vector<Case>{
             {"menuRepeater", 0, ""},
             {"configRepeater", 1, ""},
             {"searchRepeater", StartupPageViewModel::LotsOfConfigs + 1, "Share"},
         }) {
        SCOPED_TRACE(c.List);
        for (; stored < c.Stored; ++stored)
            f.StoreConfig(MakeConfig("s" + std::to_string(stored), ConnectorType::Smb,
                                     "{\"Name\":\"Share " + std::to_string(stored) + "\",\"IP\":\"10.0.0.1\"}"));
        // The sources went straight into the store, so the page loads them again before the list
        // is looked at.
        QCoro::waitFor(f.Page().ReloadConfigsAsync());
        f.Page().SetSearchKeyword(QString::fromUtf8(c.Search));
        auto* list = FindItem(window, c.List);
        ASSERT_NE(list, nullptr);
        QQuickItem* card = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            // Asked again in each round, since a reload can replace the items. itemAtIndex gives
            // null while the first row does not exist yet, and the wait then goes on.
            QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, card), Q_ARG(int, 0));
            // The stored sources' items are loaders: the card is what they loaded.
            if (card && !card->inherits("QQuickAbstractButton")) card = card->property("item").value<QQuickItem*>();
            return list->isVisible() && card && card->height() > 0 && rz::test::WaitLaidOut(*window, 0);
        }, 5000));
        const auto lifted = rz::test::HoverUntilLifted(*window, *card);
        ASSERT_TRUE(lifted) << "never lifted";
        const QRectF shown = rz::test::ShownArea(*card);
        // The first card lies at the top of its list, so a lift pushes it towards the upper edge.
        // If it rose past that edge by more than half a pixel, the list would cut it.
        EXPECT_GE(lifted->top(), shown.top() - 0.5) << "card at " << lifted->top() << ", shown from " << shown.top();
        Shot(window, (std::string(window->width() < 860 ? "small-screen-lifted-" : "large-screen-lifted-") + c.List).c_str());
    }
    shell->Close();
    delete shell;
}

// A package whose settings are as long as a package may carry: the question shows each one elided, and
// the dialog keeps its buttons on the window (it scrolls what does not fit). Run on the 640 x 480
// screen too.
TEST_F(StartupWindowFitTest, ALongSettingIsShownElidedAndTheQuestionKeepsItsButtons) {
    // Stored so that the end of the test can show that a cancelled import leaves the user's
    // settings as they were.
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::TraktClientSecret, "trakt-secret");
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::DanDanAppSecret, "dd-secret");
    const std::size_t limit = ConfigPackageImporter::MaxSettingLength;
    const std::string address = "https://" + std::string(limit - 8 - 4, 'a') + ".net";
    const std::string id(limit, 'c');
    std::string settings = R"({"Values":{)";
    // Three addresses here and two ids below make the five long settings the question has to
    // elide. Each address ends with a comma because the ids follow it.
    for (const char* key : {"TraktApiAddress", "DanDanApiAddress", "DanDanCustomEndpoint"})
        settings += std::string("\"") + key + "\":\"" + address + "\",";
    settings += R"("TraktClientId":")" + id + R"(","DanDanAppId":")" + id + R"("}})";
    const auto package = f.Home() / "long.xqv";
    {
        int error = 0;
        zip_t* archive = zip_open(package.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
        ASSERT_NE(archive, nullptr);
        // The archive reads `settings` when zip_close writes it, so the string must stay alive and
        // unchanged until then.
        ASSERT_GE(zip_file_add(archive, "settings.json", zip_source_buffer(archive, settings.data(), settings.size(), 0),
                               ZIP_FL_ENC_UTF_8),
                  0);
        ASSERT_EQ(zip_close(archive), 0);
    }
    QmlWindowFactory factory(engine, f.Kernel());
    auto* shell = dynamic_cast<StartupWindow*>(factory.CreateStartupWindow());
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    // Held, not awaited: the import stops at its question, and waiting for its end here would keep
    // the test from ever answering.
    auto import = f.Page().ImportConfigAsync(QString::fromStdString(package.string()));
    QObject* dialog = nullptr;
    ASSERT_TRUE(QTest::qWaitFor([&] {
        // Looked up in each round, as the dialog may be made only when the import asks.
        dialog = window->findChild<QObject*>("appQuestion");
        return dialog && dialog->property("opened").toBool();
    }, 10000));
    auto* content = dialog->property("contentItem").value<QQuickItem*>();
    ASSERT_NE(content, nullptr);
    // The frame around the content holds the buttons as well, so they are searched from here.
    auto* frame = content->parentItem();
    auto* text = FindItem(frame, QStringLiteral("question"));
    ASSERT_NE(text, nullptr);
    const auto shown = text->property("text").toString();
    // 0x2026 is the ellipsis character. Five of them mean one for each long setting, and the id
    // missing as a whole below confirms that the text was really shortened.
    EXPECT_EQ(shown.count(QChar(0x2026)), 5) << "each long setting is elided";
    EXPECT_FALSE(shown.contains(QString::fromStdString(id)));
    EXPECT_LT(shown.size(), 1500);
    // The text shows, as many lines as the window has room for.
    auto* view = text->parentItem() ? text->parentItem()->parentItem() : nullptr;  // the scrolling view
    ASSERT_NE(view, nullptr);
    const QRectF seen = view->mapRectToScene(QRectF(0, 0, view->width(), view->height()));
    // The buttons must not get their room by squeezing the text away: more than 100 pixels of it
    // stay in view, and the next check keeps them on the window.
    EXPECT_GT(seen.height(), 100);
    EXPECT_TRUE(QRectF(0, 0, window->width(), window->height()).contains(seen));
    const QRectF bounds(0, 0, window->width(), window->height());
    for (const char* name : {"confirmButton", "cancelButton"}) {
        auto* button = FindItem(frame, QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isVisible()) << name;
        // Being visible is not enough, since a button can be shown and still lie beyond the
        // window's edge on a low screen.
        EXPECT_TRUE(bounds.contains(button->mapRectToScene(QRectF(0, 0, button->width(), button->height())))) << name;
    }
    QStringList clipped;
    CollectClipped(window->contentItem(), bounds, clipped);
    EXPECT_TRUE(clipped.isEmpty()) << clipped.join("\n").toStdString();
    Shot(window, window->width() < 860 ? "small-screen-long-question" : "large-screen-long-question");
    auto* cancel = FindItem(frame, QStringLiteral("cancelButton"));
    QTest::mouseClick(window, Qt::LeftButton, {}, cancel->mapToScene(QPointF(cancel->width() / 2, cancel->height() / 2)).toPoint());
    // The click has answered the question, so the import can now run to its end. The task can be
    // moved but not copied, hence std::move.
    QCoro::waitFor(std::move(import));
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktClientSecret), "trakt-secret");
    // The package's address was not written and the stored secret is unchanged: after Cancel,
    // nothing of the package has been taken over.
    EXPECT_NE(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::TraktApiAddress), address);
    shell->Close();
    delete shell;
}

}  // namespace
}  // namespace rz::app::test
