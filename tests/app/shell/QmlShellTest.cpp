/*
 * Drives the application's real QML windows and controls through simulated keys, clicks and
 * pointer moves, then reads back QML properties, stored settings and the events the application
 * hooks recorded. Most tests follow one path: store a configuration, have the application reload
 * it, create a window through the factory, activate it, act on it and poll until the expected
 * state shows. View models and page types sit in process-wide registries, so a test registers them
 * before its window is made and removes them after the window is gone. One last scenario runs the
 * program's own container in a child process.
 */
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWindow>
#include <QFile>
#include <QTemporaryDir>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include "ShellTestSupport.h"
#include "support/Contrast.h"
#include "support/ButtonCaptions.h"
#include "support/LaidOut.h"
#include "app/common/AppIcon.h"
#include "app/shell/App.h"
#include "app/shell/NavigationViewModel.h"
#include "app/shell/QmlWindows.h"
#include "app/common/PageFrames.h"
#include "ui-kit/AppNavigationItemViewModel.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/common/BiliAccount.h"
#include "app/settings/BiliAccountSectionViewModel.h"
#include "app/startup/ConfigSwitcherViewModel.h"
#include "app/startup/StartupPageViewModel.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ViewModels.h"
#include "data-center/CoreDataService.h"
#include "app/library/items/KernelLibraryContext.h"
#include "app/library/items/ProductItemViewModel.h"
#include "app/servers/EmbyMediaServer.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyAuthInfo.h"
#include "clients/emby/EmbyKnownTokenAuthenticator.h"

namespace rz::app::test {
namespace {

// GoogleTest builds a new fixture for each test, so each gets its own shell and QML engine.
// Members are destroyed in reverse order: the engine goes before the shell fixture whose services
// its windows use. Windows and factories made in a test body are locals and go before both.
class QmlShellTest : public ::testing::Test {
protected:
    ShellFixture f;
    kit::QmlEngine engine;
    // A derived fixture that overrides this has to call it first: the windows and the inline QML
    // of the tests import modules that the engine must know by then.
    void SetUp() override { InitializeAppModule(engine); }
};

// Each control is created bare, with no property set, so it has to cope with having no item or
// frame yet. A type that does not compile gives a null object and the reason in errorString().
// EXPECT lets the loop go on, so one run reports every control that fails.
TEST_F(QmlShellTest, EveryControlOfTheModuleLoads) {
    for (const char* name : {"ShellIcon", "PaneItem", "FrameHost"}) {
        QQmlComponent component(&engine);
        component.setData(QByteArray("import QtQuick\nimport RarezoRurozo.App\n") + name + " {}", QUrl());
        std::unique_ptr<QObject> object(component.create());
        EXPECT_TRUE(object) << name << ": " << component.errorString().toStdString();
    }
}

// A popup of the main window's pages and title bar takes the keyboard while open: Escape closes it
// and does not reach the page under it (the shell goes back on Escape); the next Escape does.
TEST_F(QmlShellTest, EscapeClosesAnOpenPopupAndReachesNothingBehindIt) {
    // Import is the module the control comes from, Control the QML type put into the scene, and
    // Popup the objectName its popup is looked up by. A new row needs a popup that is a QObject
    // descendant of the control, has that name, and can be opened with open().
    const struct {
        const char* Name;
        const char* Import;
        const char* Control;
        const char* Popup;
    } cases[] = {
        {"sort", "RarezoRurozo.Library", "FilterButton", "filterFlyout"},
        {"tracks", "RarezoRurozo.Library", "TrackChoiceButton", "choiceList"},
        {"account", "RarezoRurozo.Startup", "OnlineUserAvatar", "AvatarFlyout"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        QQmlComponent component(&engine);
        // The control is a child of the item that counts Escapes. Qt Quick passes a key that
        // nobody accepts on to the parent item, so an Escape the popup lets through raises the
        // counter, whether focus is in the control or on the page.
        component.setData(QByteArray("import QtQuick\nimport QtQuick.Controls\nimport ") + c.Import +
                              "\nApplicationWindow { width: 640; height: 480; visible: true\n"
                              "  property int escapes: 0\n"
                              "  Item { objectName: 'page'; anchors.fill: parent; focus: true; Keys.onEscapePressed: escapes++\n"
                              "    " + c.Control + " { objectName: 'control'; x: 40; y: 40 } } }",
                          QUrl("qrc:/escape-test.qml"));
        std::unique_ptr<QObject> object(component.create());
        ASSERT_TRUE(object) << component.errorString().toStdString();
        auto* window = qobject_cast<QQuickWindow*>(object.get());
        ASSERT_TRUE(window);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        auto* page = window->findChild<QQuickItem*>(QStringLiteral("page"));
        // The page must hold the keyboard before the popup opens. Otherwise the later check that
        // focus came back to it would have nothing to come back to, and the second Escape would
        // not be counted.
        ASSERT_TRUE(QTest::qWaitFor([&] { return page->hasActiveFocus(); }));
        // A Qt Quick Controls popup is a QObject but not a QQuickItem, so it is searched for as a
        // plain QObject under the control.
        auto* popup = window->findChild<QQuickItem*>(QStringLiteral("control"))->findChild<QObject*>(QString::fromLatin1(c.Popup));
        ASSERT_TRUE(popup);
        QMetaObject::invokeMethod(popup, "open");
        // A popup's "opened" turns true once its enter transition has ended, while "visible" stays
        // true until the exit transition has ended. Waiting on the first before the key and on the
        // second after it keeps both keys out of the animations.
        ASSERT_TRUE(QTest::qWaitFor([&] { return popup->property("opened").toBool(); }));
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->property("visible").toBool(); }));
        // The counter must read 0 after the first Escape and 1 after the second. The second number
        // matters as much as the first: it shows that the page does receive Escape, so the 0 was
        // the popup's doing.
        EXPECT_EQ(object->property("escapes").toInt(), 0) << "Escape reached the page";
        EXPECT_TRUE(QTest::qWaitFor([&] { return page->hasActiveFocus(); })) << "the keyboard back on the page";
        QTest::keyClick(window, Qt::Key_Escape);
        EXPECT_EQ(object->property("escapes").toInt(), 1);
    }
}

// A page that comes into view takes the keyboard focus (a page hands it to its grid): when it is
// first made and each time it shows again, but not away from a text box the user types in.
TEST_F(QmlShellTest, APageShownTakesTheFocusButNotFromATextBox) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Writes a page as a QML file and returns its URL. The file is closed when the lambda returns,
    // so its text is on disk before a frame loads it. The checks are EXPECT because GoogleTest's
    // ASSERT macros need a function that returns void.
    auto page = [&](const QString& name) {
        QFile file(dir.filePath(name + ".qml"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The page's name becomes part of the grid's objectName, so page A holds "gridA" and page
        // B "gridB", and the focus checks can tell which page has the keyboard. The grid has focus
        // inside its FocusScope, so giving focus to the page passes it on to the grid.
        file.write(QStringLiteral("import QtQuick\nFocusScope { GridView { objectName: \"grid%1\"; focus: true; "
                                  "anchors.fill: parent } }")
                       .arg(name)
                       .toUtf8());
        return QUrl::fromLocalFile(file.fileName());
    };
    // The registry is shared by the whole process. Both names are taken out again at the end of
    // the test, so that later tests see the registry without them.
    PageRegistry::Instance().Register(QStringLiteral("FocusPageA"), PageType{page(QStringLiteral("A"))});
    PageRegistry::Instance().Register(QStringLiteral("FocusPageB"), PageType{page(QStringLiteral("B"))});
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.App\nimport RarezoRurozo.Common\n"
                      "Window { width: 400; height: 300; visible: true\n"
                      "  TextField { objectName: 'search'; width: 200 }\n"
                      "  MainFrame { id: frame; objectName: 'frame' }\n"
                      "  FrameHost { y: 60; width: 400; height: 240; frame: frame } }",
                      QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    // Active focus exists in an active window, so the window is activated and waited for before
    // any focus is checked.
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* frame = window->findChild<MainFrame*>(QStringLiteral("frame"));
    ASSERT_TRUE(frame);
    // Compares the name of the item that holds the keyboard now. No focused item at all counts as
    // not focused, so the lambda can be polled while focus is moving.
    auto focused = [&](const char* name) {
        auto* item = window->activeFocusItem();
        return item && item->objectName() == QLatin1String(name);
    };
    // A, then B, then A again: the first two steps show pages that are newly made, the third one a
    // page that has been shown before.
    ASSERT_TRUE(frame->navigateTo(QStringLiteral("FocusPageA")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused("gridA"); }));
    ASSERT_TRUE(frame->navigateTo(QStringLiteral("FocusPageB")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused("gridB"); }));
    ASSERT_TRUE(frame->navigateTo(QStringLiteral("FocusPageA")));
    EXPECT_TRUE(QTest::qWaitFor([&] { return focused("gridA"); })) << "a page shown again takes it again";

    auto* search = window->findChild<QQuickItem*>(QStringLiteral("search"));
    ASSERT_TRUE(search);
    // From here on the user is typing in the box. The switch to page B below is the same call that
    // moved the focus a moment ago, so what differs is just where the focus was.
    search->forceActiveFocus();
    ASSERT_TRUE(focused("search"));
    ASSERT_TRUE(frame->navigateTo(QStringLiteral("FocusPageB")));
    // Walks childItems(), the visual tree, because findChild() follows QObject parents and a page
    // inside a frame need not have one that leads to the window. It is a std::function so that the
    // lambda can call itself.
    std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
        if (item->objectName() == QLatin1String("gridB")) return item;
        for (auto* child : item->childItems())
            if (auto* found = find(child)) return found;
        return nullptr;
    };
    auto* gridB = find(window->contentItem());
    ASSERT_TRUE(gridB);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gridB->isVisible(); }));
    // That nothing happens cannot be waited for. Once the grid is visible, a few turns of the
    // event loop give a focus change queued by the page's showing the chance to run before the
    // check.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(focused("search")) << "typing in the text box goes on";
    // The window goes while its page types are still registered and their files still exist; the
    // temporary folder is deleted when the test returns.
    window.reset();
    PageRegistry::Instance().Unregister(QStringLiteral("FocusPageA"));
    PageRegistry::Instance().Unregister(QStringLiteral("FocusPageB"));
}

// The compact pane's entry names itself under the pointer for a moment only: the name goes on a
// press (the page changes under a resting pointer) and by itself after a while.
TEST_F(QmlShellTest, ThePanesNameTipGoesOnAPressAndByItself) {
    QQmlComponent component(&engine);
    // The tip is an attached property of the pane, awkward to reach from C++. The window's
    // tipShown binding turns it into an ordinary property that the test can read by name.
    component.setData("import QtQuick\nimport QtQuick.Controls\nimport RarezoRurozo.App\n"
                      "Window { width: 200; height: 120; visible: true\n"
                      "  readonly property bool tipShown: pane.ToolTip.visible\n"
                      "  PaneItem { id: pane; objectName: 'pane'; compact: true; hoverEnabled: true; width: 48 } }",
                      QUrl());
    std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
    ASSERT_TRUE(window) << component.errorString().toStdString();
    kit::AppNavigationItemViewModel item([](const QString&, const QVariant&) {}, QStringLiteral("Home"), QStringLiteral("Home"),
                                         QStringLiteral("Home"), false, {}, true);
    auto* pane = window->findChild<QQuickItem*>(QStringLiteral("pane"));
    ASSERT_TRUE(pane);
    pane->setProperty("item", QVariant::fromValue<QObject*>(&item));
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto shown = [&] { return window->property("tipShown").toBool(); };
    // Mouse events are sent in window coordinates, so the middle of the pane is mapped from the
    // pane to the scene.
    const QPoint center = pane->mapToScene(QPointF(pane->width() / 2, pane->height() / 2)).toPoint();
    QTest::mouseMove(window.get(), center);
    ASSERT_TRUE(QTest::qWaitFor(shown)) << "the name shows under the pointer; hovered "
                                         << pane->property("hovered").toBool();
    QTest::mouseClick(window.get(), Qt::LeftButton, {}, center);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(); }));
    // One pixel to the side is a real move that stays on the pane, like a hand resting on the
    // mouse. The event loop then gets a few turns, so a tip that wrongly came back would be seen.
    QTest::mouseMove(window.get(), center + QPoint(1, 0));
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
    EXPECT_FALSE(shown()) << "a press puts the name away while the pointer stays";
    // The pane is 48 wide and stands at the left edge of a window 200 wide, so x = 150 lies well
    // off it. The hover has to end before the pointer returns, or the return would not count as a
    // new entry.
    QTest::mouseMove(window.get(), QPoint(150, 100));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !pane->property("hovered").toBool(); }));
    QTest::mouseMove(window.get(), center);
    ASSERT_TRUE(QTest::qWaitFor(shown)) << "back under the pointer, the name shows again";
    // The pointer rests and nothing is pressed, so just the tip's own time limit can hide it. The
    // 10 seconds are an upper bound: the wait ends as soon as the tip is gone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown(); }, 10000)) << "and goes by itself";
}

// The selected pane's icon and mark are the accent's ink: on the light theme's tint of the accent the
// accent itself stood out at 2.2:1, under the 3:1 an icon needs.
TEST_F(QmlShellTest, TheSelectedPanesIconAndMarkStandOutFromItsTintInBothThemes) {
    // The values are given to Theme.elementTheme as numbers, 1 for light and 2 for dark. Each
    // round builds its own window, so no colour or picture is carried over from the other theme.
    for (int theme : {1, 2}) {
        SCOPED_TRACE(theme == 1 ? "light" : "dark");
        QQmlComponent component(&engine);
        component.setData(QStringLiteral("import QtQuick\nimport RarezoRurozo.Kit\nimport RarezoRurozo.App\n"
                                         "WindowBase { width: 240; height: 80\n"
                                         "  Component.onCompleted: Theme.elementTheme = %1\n"
                                         "  PaneItem { objectName: 'pane'; x: 8; y: 8; width: 200 } }")
                              .arg(theme)
                              .toUtf8(),
                          QUrl(QStringLiteral("qrc:/PaneScene.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component.create()));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        kit::AppNavigationItemViewModel item([](const QString&, const QVariant&) {}, QStringLiteral("Home"),
                                             QStringLiteral("Home"), QStringLiteral("Home"), true, {}, true);
        auto* pane = window->findChild<QQuickItem*>(QStringLiteral("pane"));
        ASSERT_TRUE(pane);
        // The item is set before the window is shown, so the picture taken later is of a pane that
        // had its icon and selected state from the first frame.
        pane->setProperty("item", QVariant::fromValue<QObject*>(&item));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // The icon's picture is in once its image is ready.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            // Status 1 is Image.Ready. An image that is loading, has failed or has no source keeps
            // the wait going, so a missing icon ends in a failure here and not in a misleading
            // contrast figure below. Hidden images are passed over.
            for (auto* image : pane->findChildren<QQuickItem*>())
                if (image->inherits("QQuickImage") && image->isVisible() && image->property("status").toInt() != 1)
                    return false;
            return true;
        }));
        const QImage picture = window->grabWindow();
        // Gives an item's area in the grabbed picture. toAlignedRect() rounds outwards, so an item
        // from 8.4 to 24.2 covers pixels 8 to 24, and the intersection cuts off what lies outside
        // the picture. Scene coordinates equal picture pixels at a device pixel ratio of 1.
        const auto rect = [&](QQuickItem* i) {
            return i->mapRectToScene(QRectF(0, 0, i->width(), i->height())).toAlignedRect() & picture.rect();
        };
        auto* background = pane->property("background").value<QQuickItem*>();
        auto* content = pane->property("contentItem").value<QQuickItem*>();
        ASSERT_TRUE(background && content && !background->childItems().isEmpty() && !content->childItems().isEmpty());
        // The tint is read from the rendered pixels and not from the theme's colour values, so
        // whatever blending the window did is part of the measurement.
        const QRgb tint = rz::test::MostCommon(picture, rect(background));
        // The icon is taken as the first child of the pane's content item and the mark as the
        // first child of its background. Putting another child in front of either in the pane's
        // QML makes this test measure that one instead.
        const struct {
            const char* Name;
            QQuickItem* Item;
        } marks[] = {{"icon", content->childItems().first()}, {"bar", background->childItems().first()}};
        for (const auto& mark : marks) {
            const auto [ratio, ink] = rz::test::MostContrasting(picture, rect(mark.Item), tint);
            EXPECT_GE(ratio, 3.0) << mark.Name << " " << std::hex << ink << " on " << tint;
        }
    }
}

// A window whose QML does not load fails with the reason; it never crashes.
TEST_F(QmlShellTest, AWindowThatDoesNotLoadFailsWithItsReason) {
    // The least a concrete window needs: the inherited constructors and a Kind(). This way the
    // base class's loading is tested by itself, without a real window's own set-up.
    struct AnyWindow : QmlWindow {
        using QmlWindow::QmlWindow;
        WindowKind Kind() const override { return WindowKind::Main; }
    };
    try {
        AnyWindow window(engine, "NoSuchWindow", {{"appName", "x"}}, nullptr);
        // Reaching this line means that the constructor did not throw. An exception of a type
        // other than runtime_error is not caught below and is reported by GoogleTest as a failure
        // too.
        ADD_FAILURE() << "the window loaded";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(QString(error.what()).contains("NoSuchWindow")) << error.what();
    }
}

TEST_F(QmlShellTest, MainWindowShowsTheMenuOfTheConfiguration) {
    f.StoreConfig(MakeConfig("l", ConnectorType::Local, R"({"Path":"/srv/Films"})"));
    // The configuration is stored, named as the last one open and then loaded, all before the
    // window is made, because the window takes its menu from the configuration that is open at
    // that time.
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "l");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("l")));
    QmlWindowFactory factory(engine, *f.Kernel());
    auto* window = dynamic_cast<MainWindow*>(factory.CreateMainWindow());
    ASSERT_NE(window, nullptr);
    window->Activate();
    auto nav = f.Kernel()->GetRequiredService<NavigationViewModel>();
    ASSERT_EQ(nav->MenuItems().size(), 3);
    // Nothing was remembered for this fresh home, and the second of the three entries is the one
    // selected. The selection is stored right away under a key that begins with the source's kind,
    // here "Local_LastSelectedPage".
    EXPECT_TRUE(nav->MenuItems()[1]->IsSelected());
    EXPECT_EQ(SettingsToolkit::Shared()->ReadLocalSetting<std::string>("Local_LastSelectedPage", ""), "LocalFilesPage");
    auto* root = window->Window();
    EXPECT_NE(root->findChild<QQuickItem*>("NavView"), nullptr);
    auto* empty = root->findChild<QQuickItem*>("emptyFrame");
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible()) << "no page type is registered yet, so the frame shows its empty state";
    EXPECT_EQ(window->Window()->minimumWidth(), 640);
    // The window list and the task bar show the program's icon, as for the other windows.
    EXPECT_FALSE(window->Window()->icon().isNull());
    EXPECT_EQ(f.App().MainWindow(), window);
    // The check is that the tip's coroutine finishes while a main window is up: waitFor() runs the
    // event loop until it does.
    QCoro::waitFor(f.App().ShowTipAsync("hello", kit::InfoType::Information));
    // CreateMainWindow() hands over a window that the caller has to delete. It is deleted here,
    // before the factory and the engine it was made with; other tests hold it in a unique_ptr for
    // the same effect.
    delete window;
}

void Shot(QQuickWindow* window, const QString& name);

// A main window over two stored local sources, whose pages are named labels, with the switcher's
// view model; the switcher's first-start tip opens with it.
struct SwitcherTipWindow {
    // A constructor cannot use the ASSERT macros, so trouble is recorded with EXPECT and the
    // pointers may stay null. A test has to assert that Tip is set before it uses this object.
    explicit SwitcherTipWindow(ShellFixture& f, kit::QmlEngine& engine) : SwitcherModel(*f.Kernel()), Factory(engine, *f.Kernel()) {
        EXPECT_TRUE(Dir.isValid());
        // Each key gets a small page that shows its own name, registered before the window is made
        // so that the first page can load. TipOverPage is the one the tests open over the menu's
        // pages.
        for (const auto& key : Keys) {
            QFile file(Dir.filePath(key + ".qml"));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("import QtQuick\nimport QtQuick.Controls\nItem { Label { x: 16; y: 16; text: \"%1\"; "
                                      "font.pixelSize: 28 } }")
                           .arg(key)
                           .toUtf8());
            file.close();
            PageRegistry::Instance().Register(key, PageType{QUrl::fromLocalFile(file.fileName())});
        }
        f.StoreConfig(MakeConfig("l", ConnectorType::Local, R"({"Path":"/srv/Films"})"));
        f.StoreConfig(MakeConfig("m", ConnectorType::Local, R"({"Path":"/srv/Music"})"));
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "l");
        EXPECT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("l")));
        // The window's QML asks for this view model by name while it is built, so the registration
        // has to come first. The lambda returns a pointer into this object, which is why the
        // destructor removes it.
        kit::ViewModels::Register(QStringLiteral("ConfigSwitcherViewModel"), [this] { return &SwitcherModel; });
        Window.reset(dynamic_cast<MainWindow*>(Factory.CreateMainWindow()));
        EXPECT_NE(Window, nullptr);
        if (!Window) return;
        Window->Activate();
        Root = Window->Window();
        Switcher = Root->findChild<QQuickItem*>("ConfigSwitcher");
        EXPECT_NE(Switcher, nullptr);
        // The tip opens by itself after the window shows and may not exist yet on the first look.
        // Each poll therefore searches anew and leaves what it found in Tip; without a switcher,
        // Tip stays null and the wait runs out.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            Tip = Switcher ? Switcher->findChild<QObject*>("ConfigSwitcherTip") : nullptr;
            return Tip && Tip->property("opened").toBool();
        }, 10000));
    }
    // The window goes first, while the view model and the page types it uses are still registered.
    // The registrations follow, and then the members in reverse order, with the temporary folder
    // last.
    ~SwitcherTipWindow() {
        Window.reset();
        kit::ViewModels::Unregister(QStringLiteral("ConfigSwitcherViewModel"));
        for (const auto& key : Keys) PageRegistry::Instance().Unregister(key);
    }
    // Needs a non-null Tip. It returns true once the tip is fully open, with its enter transition
    // over, so the caller can send a key or close it at once.
    bool Reopen() {
        QMetaObject::invokeMethod(Tip, "open");
        return QTest::qWaitFor([&] { return Tip->property("opened").toBool(); });
    }

    QTemporaryDir Dir;
    const QStringList Keys{QStringLiteral("LocalRecentPage"), QStringLiteral("LocalFilesPage"),
                           QStringLiteral("LocalMediaPage"), QStringLiteral("TipOverPage")};
    // Declared before Factory and Window, so it outlives both: the window's QML holds a plain
    // pointer to it.
    ConfigSwitcherViewModel SwitcherModel;
    QmlWindowFactory Factory;
    std::unique_ptr<MainWindow> Window;
    // Root, Switcher and Tip point at objects the window owns. They are good for as long as Window
    // is set.
    QQuickWindow* Root = nullptr;
    QQuickItem* Switcher = nullptr;
    QObject* Tip = nullptr;
};

// The switcher's first-start tip hangs under the title bar: it goes when another page shows (a menu
// page, a page over it such as the search's, going back), and Escape closes it before it goes back
// from a page over the menu's.
TEST_F(QmlShellTest, TheSwitchersTipGoesWhenAnotherPageShowsAndOnEscape) {
    SwitcherTipWindow shown(f, engine);
    ASSERT_TRUE(shown.Tip);
    auto* root = shown.Root;
    auto* tip = shown.Tip;
    auto nav = f.Kernel()->GetRequiredService<NavigationViewModel>();
    Shot(root, "switcher-tip-over-page");
    auto reopen = [&] { return shown.Reopen(); };
    // The order of the cases matters. The first moves to LocalRecentPage, the second puts
    // TipOverPage over it, and the third goes back from it; without the second there would be
    // nothing to go back from.
    struct Case {
        const char* Name;
        std::function<void()> Change;
    } cases[] = {
        {"a menu page", [&] { nav->navigateTo(QStringLiteral("LocalRecentPage")); }},
        {"a page over it", [&] { nav->navigateToOverlay(QStringLiteral("TipOverPage"), QStringLiteral("x")); }},
        {"back", [&] { nav->back(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The first round finds the tip still open from the window's start; later rounds find it
        // closed by the round before and open it again.
        if (!tip->property("opened").toBool()) {
            ASSERT_TRUE(reopen());
        }
        c.Change();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !tip->property("visible").toBool(); }));
    }
    // Escape closes the tip first; the next one goes back.
    nav->navigateToOverlay(QStringLiteral("TipOverPage"), QStringLiteral("y"));
    // The page over the menu is opened before the tip, because showing a page closes the tip, as
    // the cases above check. In the other order there would be no open tip left for Escape to
    // close.
    ASSERT_TRUE(nav->IsOverlayOpen());
    ASSERT_TRUE(reopen());
    QTest::keyClick(root, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tip->property("visible").toBool(); }));
    EXPECT_TRUE(nav->IsOverlayOpen()) << "Escape went back instead of closing the tip";
    QTest::keyClick(root, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !nav->IsOverlayOpen(); }));
}

// The switcher's tip covers none of the page, in the smallest window as in a large one: the page
// shows below it while it is open and takes its room back once it closes. The tip lies whole inside
// the window, beside the switcher it points at.
TEST_F(QmlShellTest, TheSwitchersTipCoversNoneOfThePage) {
    SwitcherTipWindow shown(f, engine);
    ASSERT_TRUE(shown.Tip);
    auto* root = shown.Root;
    auto* page = root->findChild<QQuickItem*>("MainFrame");
    auto* bar = root->findChild<QQuickItem*>("MainTitleBar");
    ASSERT_TRUE(page && bar);
    // Items have their own coordinate systems, so the page, the bar and the tip are all compared
    // as rectangles in the scene.
    auto sceneRect = [](QQuickItem* item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())); };
    for (const QSize size : {QSize(640, 480), QSize(2560, 1440)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        root->resize(size);
        // A resize reaches the QML layout later, through the event loop. Once the title bar is as
        // wide as the window was asked to be, the positions below belong to the new size and not
        // to the old one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return bar->width() == size.width(); }));
        if (!shown.Tip->property("opened").toBool()) {
            ASSERT_TRUE(shown.Reopen());
        }
        // The popup itself is no item and has no place in the scene. Its background item stands
        // for the area it covers.
        auto* face = shown.Tip->property("background").value<QQuickItem*>();
        ASSERT_NE(face, nullptr);
        // The layout may take a few frames to move the page down, so the condition is polled and
        // the rectangles are taken afresh each time. Touching is allowed: a page that starts
        // exactly where the tip ends passes.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sceneRect(page).top() >= sceneRect(face).bottom(); }))
            << "the page starts at " << sceneRect(page).top() << ", the tip ends at " << sceneRect(face).bottom();
        EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(size)).contains(sceneRect(face)));
        // Right under the bar: near the switcher it points at.
        EXPECT_LE(sceneRect(face).top(), sceneRect(bar).bottom() + 24);
        Shot(root, QStringLiteral("switcher-tip-%1x%2").arg(size.width()).arg(size.height()));
        QTest::keyClick(root, Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !shown.Tip->property("visible").toBool(); }));
        // With the tip gone the page has to start exactly at the bar's lower edge. Any room still
        // kept for the tip would show up as a difference here.
        EXPECT_TRUE(QTest::qWaitFor([&] { return sceneRect(page).top() == sceneRect(bar).bottom(); }))
            << "the page starts at " << sceneRect(page).top() << " under a bar ending at " << sceneRect(bar).bottom();
    }
}

// Grabs the window into $RZ_SHELL_SHOTS/<name>.png when that folder is set (run under Xvfb to look).
void Shot(QQuickWindow* window, const QString& name) {
    // Without the variable this returns at once, so the calls spread over the tests cost nothing
    // in an ordinary run. The folder has to exist already: saving an image does not create it.
    auto folder = qEnvironmentVariable("RZ_SHELL_SHOTS");
    if (folder.isEmpty()) return;
    // Lets pending resizes and property changes reach the scene before the picture is taken.
    QCoreApplication::processEvents();
    window->grabWindow().save(folder + "/" + name + ".png");
}

// The main window opens whole on its screen, frame included: on a fresh home and with a place and
// size saved on a larger screen. Run on a 640 x 480 screen under openbox too
// (rz_app_windows_small_screen_wm), where the frame comes after the window shows.
class WindowPlacementTest : public QmlShellTest, public ::testing::WithParamInterface<bool> {};

TEST_P(WindowPlacementTest, TheMainWindowOpensWholeOnItsScreen) {
    // The saved window would reach to 900 + 1600 = 2500 across and 600 + 1000 = 1600 down. On a
    // 640 x 480 screen even its left edge, at 900, lies off the screen, so both place and size
    // have to give way. The other run stores nothing and gets the defaults.
    if (GetParam()) {
        SettingsToolkit::WriteLocalSetting<int>(SettingNames::MainWindowPositionLeft, 900);
        SettingsToolkit::WriteLocalSetting<int>(SettingNames::MainWindowPositionTop, 600);
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MainWindowWidth, 1600);
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MainWindowHeight, 1000);
    }
    f.StoreConfig(MakeConfig("l", ConnectorType::Local, R"({"Path":"/srv/Films"})"));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "l");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("l")));
    QmlWindowFactory factory(engine, *f.Kernel());
    std::unique_ptr<MainWindow> shell(dynamic_cast<MainWindow*>(factory.CreateMainWindow()));
    ASSERT_NE(shell, nullptr);
    shell->Activate();
    auto* window = shell->Window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000));
    // Under a window manager the frame is added after the window is shown, and the margins are
    // null until then. Measuring earlier would pass a window whose title bar ends up off the
    // screen. Without the variable no frame is expected, and none is waited for.
    if (qEnvironmentVariableIsSet("RZ_WINDOW_MANAGER")) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !window->frameMargins().isNull(); }, 10000)) << "never framed";
    }
    // The available area leaves out panels and docks. The saved size is checked further down on
    // areas of at least 1700 x 1100, which leaves 100 pixels each way around 1600 x 1000. An area
    // of 1920 x 1080 is too low for that, so there the window just has to lie inside.
    const QRect area = window->screen()->availableGeometry();
    SCOPED_TRACE(QStringLiteral("work area %1x%2, frame %3 %4 %5 %6")
                     .arg(area.width()).arg(area.height()).arg(window->frameMargins().left())
                     .arg(window->frameMargins().top()).arg(window->frameMargins().right())
                     .arg(window->frameMargins().bottom()).toStdString());
    // Polled, because a window manager applies a move or a resize some time after it was asked
    // for. The frame's geometry is compared and not the window's, so title bar and borders have to
    // fit as well.
    EXPECT_TRUE(QTest::qWaitFor([&] { return area.contains(window->frameGeometry()); }, 5000))
        << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    // A saved size is kept where it fits.
    if (GetParam() && area.width() >= 1700 && area.height() >= 1100) { EXPECT_EQ(window->size(), QSize(1600, 1000)); }
    Shot(window, QStringLiteral("main-window-%1-%2x%3").arg(GetParam() ? "saved" : "fresh").arg(area.width()).arg(area.height()));
}

// Bool() runs the test with false and with true; the function turns these into readable test
// names, which must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Homes, WindowPlacementTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "SavedOnALargerScreen" : "FreshHome"; });

// The main window of the open Bilibili account, with the view models its window asks for.
struct BiliSourceWindow {
    // Both view models are registered before the window is made. The section is captured as a
    // shared pointer, so its registration keeps it alive, while the switcher is reached through
    // this object. As in any constructor, failure is reported with EXPECT, so a test checks Window
    // before using it.
    BiliSourceWindow(ShellFixture& f, kit::QmlEngine& engine)
        : Switcher(*f.Kernel()), Section(std::make_shared<BiliAccountSectionViewModel>(*f.Kernel())), Factory(engine, *f.Kernel()) {
        kit::ViewModels::Register(QStringLiteral("ConfigSwitcherViewModel"), [this] { return &Switcher; });
        kit::ViewModels::Register(QStringLiteral("BiliAccountSectionViewModel"), [section = Section] { return section.get(); });
        Window.reset(dynamic_cast<MainWindow*>(Factory.CreateMainWindow()));
        if (Window) Window->Activate();
        EXPECT_NE(Window, nullptr);
    }
    // The window has to go while the view models its QML points at are alive; after that no
    // registration may be left that returns a pointer into this object.
    ~BiliSourceWindow() {
        Window.reset();
        kit::ViewModels::Unregister(QStringLiteral("ConfigSwitcherViewModel"));
        kit::ViewModels::Unregister(QStringLiteral("BiliAccountSectionViewModel"));
    }
    ConfigSwitcherViewModel Switcher;
    // This is the very object the window's QML gets, so a command a test runs on it, such as
    // signing out, acts on what the window shows.
    std::shared_ptr<BiliAccountSectionViewModel> Section;
    QmlWindowFactory Factory;
    std::unique_ptr<MainWindow> Window;
};

// A Bilibili account has no pages: its window says what the account is for and leads on to another
// source (the startup page, in this process) or to the Bilibili settings. It says whether the account
// is signed in as the settings do: signed out there, it says so too.
TEST_F(QmlShellTest, ABilibiliAccountsWindowSaysWhatItIsForAndWhereToGo) {
    f.StoreConfig(MakeConfig("b", ConnectorType::BiliBili, R"({"UserName":"bili-user"})"));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "b");
    bilibili::BiliToken token;
    token.UserId = 42;
    token.AccessToken = "acc-1";
    // The token is stored before the configuration is loaded, so the account counts as signed in
    // when its window is built and the window starts with the signed-in text.
    BiliAccount::Of(*f.Kernel())->Tokens->SaveToken(token);
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("b")));
    BiliSourceWindow bili(f, engine);
    ASSERT_NE(bili.Window, nullptr);
    auto& factory = bili.Factory;
    auto& section = bili.Section;
    auto* root = bili.Window->Window();
    auto* empty = root->findChild<QQuickItem*>("emptyFrame");
    ASSERT_TRUE(empty && empty->isVisible());
    auto* title = empty->findChild<QQuickItem*>("title");
    auto* description = empty->findChild<QQuickItem*>("description");
    ASSERT_TRUE(title && description);
    // Title and description must both match in the same poll, so a window caught between two
    // states does not pass. The expected words come from the resources, which keeps the check
    // independent of the language in use.
    auto says = [&](StringNames heading, StringNames text) {
        return QTest::qWaitFor([&] {
            return title->property("text").toString() == ResourceToolkit::Text(heading) &&
                   description->property("text").toString() == ResourceToolkit::Text(text);
        }, 5000);
    };
    EXPECT_TRUE(says(StringNames::BiliSourceTitle, StringNames::BiliSourceDescription))
        << title->property("text").toString().toStdString();
    QQuickItem* add = nullptr;
    QQuickItem* settings = nullptr;
    // The buttons may be made after the window itself, so each poll looks them up again. The
    // pointers found last are used for the rest of the test.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        add = root->findChild<QQuickItem*>("biliAddSourceButton");
        settings = root->findChild<QQuickItem*>("biliSettingsButton");
        return add && settings && add->isVisible() && settings->isVisible();
    }, 5000));
    for (int side : {640, 1600}) {
        root->resize(side, side == 640 ? 480 : 1000);
        QCoreApplication::processEvents();
        Shot(root, QStringLiteral("bili-main-%1").arg(side));
    }
    // Whole at the smallest size.
    root->resize(640, 480);
    for (auto* button : {add, settings}) {
        // Reads the window's size on each poll, since the resize just above may not have arrived
        // yet. A button cut off by a single pixel is not contained and fails.
        auto whole = [&] {
            const QRectF inWindow(0, 0, root->width(), root->height());
            return inWindow.contains(button->mapRectToScene(QRectF(0, 0, button->width(), button->height())));
        };
        EXPECT_TRUE(QTest::qWaitFor(whole, 5000)) << button->objectName().toStdString();
    }
    // Signed out in the settings: the window says so at once, and again when it shows anew.
    section->SignOutCommand()->execute();
    EXPECT_TRUE(says(StringNames::BiliSourceSignedOutTitle, StringNames::BiliSourceSignedOutDescription))
        << title->property("text").toString().toStdString();
    EXPECT_FALSE(section->IsSignedIn());
    for (int side : {1600, 640}) {
        const QSize size(side, side == 640 ? 480 : 1000);
        root->resize(size);
        // The window's own size and that of its content follow one another, so both are waited for
        // before the picture is taken.
        EXPECT_TRUE(QTest::qWaitFor([&] { return root->size() == size && root->contentItem()->size() == QSizeF(size); }, 5000));
        Shot(root, QStringLiteral("bili-main-signed-out-%1").arg(side));
    }
    root->resize(640, 480);
    // Enter on the focused button goes to the settings page.
    settings->forceActiveFocus(Qt::TabFocusReason);
    QTest::keyClick(root, Qt::Key_Return);
    EXPECT_EQ(SettingsToolkit::Shared()->ReadLocalSetting<std::string>("BiliBili_LastSelectedPage", ""), "SettingsPage");
    // The other leads to the startup page in this process, as the switcher's "Add another source"
    // does: the main window hides behind it and comes back when the page is closed; nothing restarts.
    f.App().SetWindowFactory(&factory);
    // Takes the factory away from the application on every way out of the test, a failed ASSERT
    // included. It is declared after the window holder, so it runs before the factory inside that
    // holder is destroyed.
    struct Unset {
        AppViewModel& app;
        ~Unset() { app.SetWindowFactory(nullptr); }
    } unset{f.App()};
    QMetaObject::invokeMethod(add, "clicked");
    // Looks through the application's windows each time and returns null when there is no startup
    // window. The result is not kept, because closing the page deletes the window behind it.
    auto startup = [&]() -> StartupWindow* {
        for (auto* w : f.App().Windows())
            if (w->Kind() == WindowKind::Startup) return dynamic_cast<StartupWindow*>(w);
        return nullptr;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return startup() && startup()->Window()->isVisible(); }, 5000));
    EXPECT_FALSE(root->isVisible());
    // The fixture records requests to restart or to exit in Events, so an empty list shows that
    // the startup page opened inside the running program.
    EXPECT_TRUE(f.Events.empty()) << "restarted";
    // Opening the page must not forget the current source: the account is still the one to open
    // next time until another is chosen.
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<std::string>(SettingNames::LastOpenConfig, ""), "b");
    // A QPointer turns null when its object is destroyed, so the test can see that the closed
    // page's window was really deleted and not just hidden.
    QPointer<QQuickWindow> page = startup()->Window();
    page->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->isVisible() && startup() == nullptr; }, 5000));
    EXPECT_TRUE(f.Events.empty()) << "the program ended with the page";
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 5000)) << "the page's window is kept";

    // A source of the open kind chosen on the page opens in place, in this main window.
    f.StoreConfig(MakeConfig("b2", ConnectorType::BiliBili, R"({"UserName":"other-user"})"));
    QMetaObject::invokeMethod(add, "clicked");
    ASSERT_TRUE(QTest::qWaitFor([&] { return startup() && !root->isVisible(); }, 5000));
    page = startup()->Window();
    // The same call opens the source, brings the main window back and ends the startup page. The
    // new account is of the same kind as the open one, which is the case that needs no other
    // window.
    EXPECT_TRUE(QCoro::waitFor(f.App().OpenConfigOverMainWindowAsync("b2")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return root->isVisible() && startup() == nullptr; }, 5000));
    EXPECT_EQ(f.App().Config()->Id, "b2");
    EXPECT_TRUE(f.Events.empty()) << "restarted";
    // The page's window goes once the main window took over, before this test's engine does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.isNull(); }, 5000));
}

// A Bilibili account's settings page (its only page) goes back to the account's window by each way
// back: the title bar's arrow, Escape, Alt+Left and the mouse's back button; a box typed into keeps
// what was typed. Opened again, it goes back again.
TEST_F(QmlShellTest, ABilibiliAccountsSettingsGoBackToItsWindowEveryWay) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString stub = folder.filePath(QStringLiteral("StubSettings.qml"));
    {
        // The inner block closes the file, so its text is written out before a window loads the
        // page.
        QFile file(stub);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The text box stores its text in the application's organization name when editing
        // finishes, that is on Enter or when it loses the focus. The value outlives the page, so
        // it can still be read after the window has gone back and the box may no longer exist.
        file.write("import QtQuick\nimport QtQuick.Controls\n"
                   "Item { objectName: 'stubSettings'\n"
                   "  TextField { objectName: 'stubBox'; width: 200; onEditingFinished: Qt.application.organization = text } }\n");
    }
    // The guard below removes the name when the test ends. If another page were registered under
    // it, the test would replace that page and then take it away.
    const bool known = PageRegistry::Instance().Find(QStringLiteral("SettingsPage")) != nullptr;
    ASSERT_FALSE(known) << "the shell's tests register no settings page";
    PageRegistry::Instance().Register(QStringLiteral("SettingsPage"), {QUrl::fromLocalFile(stub)});
    f.StoreConfig(MakeConfig("b", ConnectorType::BiliBili, R"({"UserName":"bili-user"})"));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "b");
    // Removes the stub on every way out of the test. It is declared before the window holder, so
    // the window is gone by the time this runs, and after the folder, so the file still exists
    // until then.
    struct Unregister {
        ~Unregister() { PageRegistry::Instance().Unregister(QStringLiteral("SettingsPage")); }
    } unregister;
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("b")));
    BiliSourceWindow bili(f, engine);
    ASSERT_NE(bili.Window, nullptr);
    auto* root = bili.Window->Window();
    root->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(root));
    auto* empty = root->findChild<QQuickItem*>("emptyFrame");
    auto* titleBar = root->findChild<QQuickItem*>("MainTitleBar");
    ASSERT_TRUE(empty && titleBar);
    auto* back = titleBar->findChild<QQuickItem*>("backButton");
    ASSERT_TRUE(back);
    // Waits for the layout first, because the point to click is worked out from where the item is
    // now. A failed ASSERT in here leaves the lambda and not the test; the checks after each call
    // catch a click that did not happen.
    auto click = [&](QQuickItem* item) {
        ASSERT_TRUE(rz::test::WaitLaidOut(*root));
        QTest::mouseClick(root, Qt::LeftButton, {}, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    };
    // Pages of the frames are delegates, with no QObject parent: they are found in the visual tree.
    std::function<QQuickItem*(QQuickItem*, const char*)> inTree = [&](QQuickItem* item, const char* name) -> QQuickItem* {
        if (item->objectName() == QLatin1String(name)) return item;
        for (auto* child : item->childItems())
            if (auto* found = inTree(child, name)) return found;
        return nullptr;
    };
    // Both sides are checked: the stub has to be visible and the account's own view hidden. A page
    // that still exists but is no longer shown does not count.
    auto settingsShown = [&] {
        auto* page = inTree(root->contentItem(), "stubSettings");
        return page && page->isVisible() && !empty->isVisible();
    };
    EXPECT_FALSE(back->isVisible()) << "nothing to go back to";
    enum class Way { Arrow, Escape, AltLeft, MouseBack };
    const std::pair<Way, const char*> ways[] = {
        {Way::Arrow, "arrow"}, {Way::Escape, "escape"}, {Way::AltLeft, "alt+left"}, {Way::MouseBack, "mouse back"}};
    // Each round starts and ends in the account's window, so later rounds also show that the
    // settings can be opened again after having been left in another way.
    for (const auto& [way, name] : ways) {
        SCOPED_TRACE(name);
        QQuickItem* settings = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] {
            settings = root->findChild<QQuickItem*>("biliSettingsButton");
            return settings && settings->isVisible();
        }, 5000));
        click(settings);
        ASSERT_TRUE(QTest::qWaitFor(settingsShown, 5000));
        EXPECT_TRUE(back->isVisible());
        if (way == Way::Arrow) Shot(root, QStringLiteral("bili-settings-back"));
        auto* box = inTree(root->contentItem(), "stubBox");
        ASSERT_TRUE(box);
        // The box is given the focus and some text on purpose: Escape and Alt+Left then reach the
        // text box first, and have to get past it to the shell.
        click(box);
        ASSERT_TRUE(box->hasActiveFocus());
        // Each round types its own name, so a value left by an earlier round cannot pass for this
        // one's. The box has to start empty too: with old text kept, the second round would store
        // more than "escape".
        for (const char ch : std::string(name)) QTest::keyClick(root, ch);
        // The organization name belongs to the whole process. It is remembered before the page
        // overwrites it and put back at the end of the round.
        const QString organization = QCoreApplication::organizationName();
        switch (way) {
        case Way::Arrow: click(back); break;
        case Way::Escape: QTest::keyClick(root, Qt::Key_Escape); break;
        case Way::AltLeft: QTest::keyClick(root, Qt::Key_Left, Qt::AltModifier); break;
        // Over the box, which takes the presses of every button.
        case Way::MouseBack:
            QTest::mouseClick(root, Qt::BackButton, {}, box->mapToScene(QPointF(box->width() / 2, box->height() / 2)).toPoint());
            break;
        }
        EXPECT_TRUE(QTest::qWaitFor([&] { return empty->isVisible(); }, 5000)) << "back in the account's window";
        // A clicked arrow keeps its place, dimmed, until the pointer leaves it.
        QTest::mouseMove(root, QPoint(root->width() / 2, root->height() - 4));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !back->isVisible(); }, 5000));
        EXPECT_EQ(QCoreApplication::organizationName(), QString::fromLatin1(name)) << "the typed text was stored first";
        QCoreApplication::setOrganizationName(organization);
    }
}

// One kind of source and what its main window should show. Detail is the configuration as JSON,
// Box the objectName of the search box. Box and Placeholder are checked for kinds that have a
// search box, so the values in the Local row have no effect.
struct SearchCase {
    ConnectorType Type;
    const char* Detail;
    const char* Box;
    StringNames Placeholder;
    QString Subtitle;
};

class MainWindowSearchTest : public QmlShellTest, public ::testing::WithParamInterface<SearchCase> {};

// The title bar names the kind, and a media server's window searches it with its own box.
TEST_P(MainWindowSearchTest, TheTitleBarAndSearchBoxFollowTheKind) {
    const auto& c = GetParam();
    f.StoreConfig(MakeConfig("s", c.Type, c.Detail));
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("s")));
    QmlWindowFactory factory(engine, *f.Kernel());
    auto* window = dynamic_cast<MainWindow*>(factory.CreateMainWindow());
    ASSERT_NE(window, nullptr);
    window->Activate();
    auto* root = window->Window();
    // For a local source this result is not looked at: that branch asks for both search boxes by
    // name and expects neither to exist.
    auto* box = root->findChild<QQuickItem*>(c.Box);
    if (c.Type == ConnectorType::Local) {
        // A source that does not search makes no box.
        EXPECT_EQ(root->findChild<QQuickItem*>("EmbySearchBox"), nullptr);
        EXPECT_EQ(root->findChild<QQuickItem*>("JellyfinSearchBox"), nullptr);
    } else {
        ASSERT_NE(box, nullptr) << c.Box;
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->property("placeholderText").toString(), ResourceToolkit::Text(c.Placeholder));
    }
    auto* title = root->findChild<QQuickItem*>("MainTitleBar");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->property("subtitle").toString(), c.Subtitle);
    Shot(root, QString("main-%1").arg(static_cast<int>(c.Type)));
    delete window;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, MainWindowSearchTest,
    ::testing::Values(
        SearchCase{ConnectorType::Emby,
                   R"({"Name":"Home","UserName":"u","UserId":"1","Host":"http://127.0.0.1","Port":8096,"Path":"","AccessToken":"t"})",
                   "EmbySearchBox", StringNames::EmbySearchPlaceholder, "Emby"},
        SearchCase{ConnectorType::Jellyfin,
                   R"({"Name":"JF","UserName":"u","Host":"http://127.0.0.1","Port":8096,"Path":"","AccessToken":"t"})",
                   "JellyfinSearchBox", StringNames::JellyfinSearchPlaceholder, "Jellyfin"},
        SearchCase{ConnectorType::Local, R"({"Path":"/srv/Films"})", "JellyfinSearchBox",
                   StringNames::EmbySearchPlaceholder, "Local files"}));

// Closing twice must ask for one exit. The first Close() saves the geometry, tells the application
// and detaches the window from it; the object itself stays until the test deletes it, so the
// second call still has a window to act on.
TEST_F(QmlShellTest, ClosingTheMainWindowSavesItAndExitsOnce) {
    f.StoreConfig(MakeConfig("l", ConnectorType::Local, R"({"Path":"/srv/Films"})"));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "l");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("l")));
    QmlWindowFactory factory(engine, *f.Kernel());
    auto* window = dynamic_cast<MainWindow*>(factory.CreateMainWindow());
    window->Activate();
    window->Window()->setGeometry(50, 60, 900, 700);
    window->Close();
    window->Close();
    EXPECT_EQ(f.Events, std::vector<std::string>{"exit:0"});
    EXPECT_TRUE(f.App().IsClosed());
    EXPECT_EQ(f.App().MainWindow(), nullptr);
    // The default given here is 0, so reading 900 proves that the width was written on closing and
    // matches the geometry set above.
    EXPECT_EQ(SettingsToolkit::ReadLocalSetting<double>(SettingNames::MainWindowWidth, 0), 900);
    delete window;
}

// A start without a source opens the startup page first: it takes the chosen theme as the main
// window does.
TEST_F(QmlShellTest, TheStartupPageOpensInTheChosenTheme) {
    // Stored before the window is made, since the window is expected to have the theme from the
    // start and nothing here changes it later.
    SettingsToolkit::WriteLocalSetting<kit::ElementTheme>(SettingNames::AppTheme, kit::ElementTheme::Light);
    QmlWindowFactory factory(engine, *f.Kernel());
    std::unique_ptr<IShellWindow> startup(factory.CreateStartupWindow());
    auto* page = dynamic_cast<StartupWindow*>(startup.get());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->Window()->property("elementTheme").toInt(), static_cast<int>(kit::ElementTheme::Light));
    page->Close();
}

// The main window's action (the player's library) waits for that window's first frame; the first
// window's (the tray) runs after whichever window draws first, here the startup page.
TEST_F(QmlShellTest, TheActionsAfterTheFirstFramesWaitForTheirWindowsAndRunOnce) {
    f.StoreConfig(MakeConfig("l", ConnectorType::Local, R"({"Path":"/srv/Films"})"));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "l");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("l")));
    int runs = 0;
    int firstWindowRuns = 0;
    // The callbacks hold references to local counters, so they are replaced by null at the end of
    // the test. Both are set before any window is made, or the first frame could come before they
    // are in place.
    SetAfterFirstFrame([&runs] { ++runs; });
    SetAfterFirstWindowFrame([&firstWindowRuns] { ++firstWindowRuns; });
    QmlWindowFactory factory(engine, *f.Kernel());
    // The startup page's frames leave the main window's action for the main window's.
    {
        std::unique_ptr<IShellWindow> startup(factory.CreateStartupWindow());
        auto* page = dynamic_cast<StartupWindow*>(startup.get());
        ASSERT_TRUE(page);
        int pageFrames = 0;
        // The window is also given as the context object. With a threaded render loop the signal
        // comes from the render thread, and the context makes the lambda run on the window's own
        // thread, so the plain counter needs no lock.
        QObject::connect(page->Window(), &QQuickWindow::frameSwapped, page->Window(), [&pageFrames] { ++pageFrames; });
        page->Activate();
        EXPECT_EQ(firstWindowRuns, 0);  // nothing before a frame
        ASSERT_TRUE(QTest::qWaitFor([&] { return pageFrames >= 1 && firstWindowRuns == 1; }, 20000));
        // One frame may not tell the whole story, so another is asked for. After two frames of the
        // startup page the counts must be runs = 0 and firstWindowRuns = 1.
        page->Window()->update();
        ASSERT_TRUE(QTest::qWaitFor([&] { return pageFrames >= 2; }, 20000));
        EXPECT_EQ(runs, 0);
        page->Close();
    }
    std::unique_ptr<IShellWindow> first(factory.CreateMainWindow());
    auto* window = dynamic_cast<MainWindow*>(first.get());
    ASSERT_TRUE(window);
    int frames = 0;
    QObject::connect(window->Window(), &QQuickWindow::frameSwapped, window->Window(), [&frames] { ++frames; });
    window->Activate();
    EXPECT_EQ(runs, 0);  // nothing before a frame
    ASSERT_TRUE(QTest::qWaitFor([&] { return runs == 1 && frames >= 1; }, 20000));
    // The second frame of the main window must not run its action again: runs goes from 0 to 1
    // with the first frame and stays there, and firstWindowRuns is still the 1 it got from the
    // startup page.
    window->Window()->update();
    ASSERT_TRUE(QTest::qWaitFor([&] { return frames >= 2; }, 20000));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(firstWindowRuns, 1);
    SetAfterFirstFrame(nullptr);
    SetAfterFirstWindowFrame(nullptr);
    window->Close();
}

// The windows show the built-in logo at once; after the first frame the icon theme's "rarezorurozo",
// where the theme has one, becomes the program's icon and that of the windows still showing the logo.
TEST_F(QmlShellTest, TheIconThemesIconReplacesTheBuiltInLogoWhereTheThemeHasOne) {
    QTemporaryDir themes;
    ASSERT_TRUE(themes.isValid());
    // QIcon's theme name and search paths are global to the process, so both are remembered here
    // and put back at the end.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString themeName = QIcon::themeName();
    // Writes the smallest icon theme Qt can read: an index that lists one folder of 48-pixel
    // icons. Without an icon it stops after the index, which gives a valid theme that simply lacks
    // the program's icon.
    auto writeTheme = [&](const QString& name, bool withIcon) {
        QDir root(themes.filePath(name));
        ASSERT_TRUE(root.mkpath(QStringLiteral("48x48/apps")));
        QFile index(root.filePath(QStringLiteral("index.theme")));
        ASSERT_TRUE(index.open(QIODevice::WriteOnly));
        index.write("[Icon Theme]\nName=" + name.toUtf8() +
                    "\nDirectories=48x48/apps\n\n[48x48/apps]\nSize=48\nType=Fixed\n");
        index.close();
        if (!withIcon) return;
        // A plain red picture, so that one pixel from the middle of the adopted icon, at 24, 24,
        // is enough to tell that it came from this theme.
        QImage picture(48, 48, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        ASSERT_TRUE(picture.save(root.filePath(QStringLiteral("48x48/apps/rarezorurozo.png"))));
    };
    writeTheme(QStringLiteral("without"), false);
    writeTheme(QStringLiteral("with"), true);
    QIcon::setThemeSearchPaths({themes.path()});

    // Two windows that are not shown are enough, as just their icons are compared. One carries the
    // program's icon and stands for the application's windows, the other has a blue one of its
    // own.
    QWindow ours;
    ours.setIcon(AppIcon());
    QWindow other;
    QPixmap otherPicture(16, 16);
    otherPicture.fill(Qt::blue);
    other.setIcon(QIcon(otherPicture));
    // Copies of a QIcon share their data and have the same cache key. Comparing keys therefore
    // tells whether a window holds this very icon, without comparing pictures.
    const qint64 logo = AppIcon().cacheKey();
    const qint64 otherIcon = other.icon().cacheKey();
    EXPECT_FALSE(AppIcon().isNull());

    // The theme without the icon has to come first. Once an icon has been adopted, AppIcon() no
    // longer returns the logo, and it could not be shown that a theme lacking the icon leaves it
    // alone.
    QIcon::setThemeName(QStringLiteral("without"));
    EXPECT_FALSE(AdoptThemeAppIcon());
    EXPECT_EQ(AppIcon().cacheKey(), logo);
    EXPECT_EQ(ours.icon().cacheKey(), logo);

    QIcon::setThemeName(QStringLiteral("with"));
    ASSERT_TRUE(AdoptThemeAppIcon());
    EXPECT_NE(AppIcon().cacheKey(), logo);
    EXPECT_EQ(AppIcon().pixmap(48).toImage().pixelColor(24, 24), QColor(Qt::red));
    EXPECT_EQ(ours.icon().cacheKey(), AppIcon().cacheKey());
    EXPECT_EQ(QGuiApplication::windowIcon().cacheKey(), AppIcon().cacheKey());
    EXPECT_EQ(other.icon().cacheKey(), otherIcon) << "a window with an icon of its own keeps it";

    QIcon::setThemeSearchPaths(searchPaths);
    QIcon::setThemeName(themeName);
}

// A launch into a stored configuration starts loading the main window's types before it reads the
// configuration; the window made then, before or after they have loaded, is the whole window.
TEST_F(QmlShellTest, APreparedMainWindowIsTheWholeWindow) {
    f.StoreConfig(MakeConfig("l", ConnectorType::Local, R"({"Path":"/srv/Films"})"));
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("l")));
    for (bool loaded : {false, true}) {
        SCOPED_TRACE(loaded ? "types loaded" : "types still loading");
        // An engine keeps the types it has loaded, so each round gets its own. With the fixture's
        // engine, the second round would find the types already loaded by the first, whatever the
        // preparation did.
        kit::QmlEngine own;
        InitializeAppModule(own);
        QmlWindowFactory factory(own, *f.Kernel());
        factory.PrepareMainWindow();
        if (loaded) {
            // A second component for the same URL shares the loading that PrepareMainWindow()
            // started in this engine, so its being ready means that the types are loaded. The
            // other round goes straight on and makes the window while loading may still be under
            // way.
            QQmlComponent ready(&own, QUrl(QStringLiteral("qrc:/qt/qml/RarezoRurozo/App/MainWindow.qml")),
                                QQmlComponent::Asynchronous);
            ASSERT_TRUE(QTest::qWaitFor([&] { return !ready.isLoading(); }, 20000));
            ASSERT_TRUE(ready.isReady()) << ready.errorString().toStdString();
        }
        std::unique_ptr<IShellWindow> made(factory.CreateMainWindow());
        auto* window = dynamic_cast<MainWindow*>(made.get());
        ASSERT_TRUE(window);
        window->Activate();
        auto* root = window->Window();
        EXPECT_NE(root->findChild<QQuickItem*>("NavView"), nullptr);
        EXPECT_NE(root->findChild<QQuickItem*>("MainTitleBar"), nullptr);
        auto* empty = root->findChild<QQuickItem*>("emptyFrame");
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->isVisible());
        window->Close();
        made.reset();
    }
}

TEST_F(QmlShellTest, HideOnCloseNeedsATrayAndIsSkippedByTrayExit) {
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::HideWhenCloseWindow, true);
    f.StoreConfig(MakeConfig("l", ConnectorType::Local, R"({"Path":"/srv/Films"})"));
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "l");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("l")));
    QmlWindowFactory factory(engine, *f.Kernel());
    auto* window = dynamic_cast<MainWindow*>(factory.CreateMainWindow());
    window->Activate();
    // Hiding takes both the setting and a tray to come back from. With both given, the first
    // Close() hides the window and records no event.
    f.App().SetIsTraySupported(true);
    window->Close();
    EXPECT_TRUE(f.Events.empty());
    EXPECT_FALSE(window->Window()->isVisible());
    // Leaving by the tray overrides the setting, which is still on: the same Close() now ends the
    // program, and "exit:0" is the one event after both calls.
    f.App().SetExitFromTray(true);
    window->Close();
    EXPECT_EQ(f.Events, std::vector<std::string>{"exit:0"});
    delete window;
}


// The main window answers the application's questions with its dialog.
class AppQuestionWindowTest : public QmlShellTest {
protected:
    // The window is made here and not in a constructor because the engine has to know the
    // application's modules first, which the base SetUp() sees to. A failed ASSERT in SetUp()
    // keeps the test body from running.
    void SetUp() override {
        QmlShellTest::SetUp();
        f.StoreConfig(MakeConfig("l", ConnectorType::Local, R"({"Path":"/srv/Films"})"));
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "l");
        ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("l")));
        factory = std::make_unique<QmlWindowFactory>(engine, *f.Kernel());
        window.reset(dynamic_cast<MainWindow*>(factory->CreateMainWindow()));
        ASSERT_NE(window, nullptr);
        window->Activate();
        window->Window()->setGeometry(40, 40, 640, 480);
        // Clicks are worked out from item positions, so the content must have taken the new size
        // before a test presses anything.
        ASSERT_TRUE(Until([&] { return window->Window()->contentItem()->width() == 640; }));
        // The dialog is made with the first question.
        ASSERT_EQ(window->Window()->findChild<QObject*>("appQuestion"), nullptr);
    }
    // The question's dialog, null before the first question; every question shows the same one.
    QObject* Question() {
        // Remembers the first dialog it finds and compares later ones with it, so a second dialog,
        // or a new one made for a later question, fails whichever test calls this.
        auto dialogs = window->Window()->findChildren<QObject*>("appQuestion");
        if (dialogs.empty()) return nullptr;
        EXPECT_EQ(dialogs.size(), 1);
        if (!question) question = dialogs.front();
        EXPECT_EQ(dialogs.front(), question);
        return dialogs.front();
    }
    bool Opened() {
        auto* dialog = Question();
        return dialog && dialog->property("opened").toBool();
    }

    // Runs the event loop until the condition holds or 20 seconds have passed. The condition is
    // tested before the deadline, so one that holds already returns true at once. Each turn
    // handles events for at most 20 ms, which keeps the polling close.
    static bool Until(const std::function<bool()>& done) {
        QDeadlineTimer deadline(20000);
        while (!done()) {
            if (deadline.hasExpired()) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    // The shown item of the name under the item (a popup's parts are no QObject children of it).
    static QQuickItem* Shown(QQuickItem* item, const QString& name) {
        // isVisible() is false for an item under a hidden parent as well, so hidden branches can
        // be skipped whole. A null item is allowed and gives null, which lets the result of
        // Dialog() be passed in unchecked.
        if (!item || !item->isVisible()) return nullptr;
        if (item->objectName() == name) return item;
        for (auto* child : item->childItems())
            if (auto* found = Shown(child, name)) return found;
        return nullptr;
    }
    // Waits for the dialog to stand open, then presses its button of the name.
    void Press(const char* button) {
        // Before the dialog is fully open its buttons may still be moving, and a click at a
        // computed point could miss. A failed ASSERT ends this method and not the test that called
        // it.
        ASSERT_TRUE(Until([&] { return Opened(); }));
        auto* item = Shown(Dialog(), QString::fromLatin1(button));
        ASSERT_NE(item, nullptr) << button;
        QTest::mouseClick(window->Window(), Qt::LeftButton, {},
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    // The dialog's frame: its content, header and footer.
    QQuickItem* Dialog() {
        // The dialog is no item, but its content is. The content's visual parent also holds the
        // header and footer, so a search from there finds the buttons. Returns null while there is
        // no dialog.
        auto* dialog = Question();
        auto* content = dialog ? dialog->property("contentItem").value<QQuickItem*>() : nullptr;
        return content ? content->parentItem() : nullptr;
    }
    // Needs a question to have been asked: with no dialog made yet it does not count as closed,
    // and the wait runs out and gives false.
    bool Closes() {
        return Until([&] {
            auto* dialog = Question();
            return dialog && !dialog->property("visible").toBool();
        });
    }

    // Members are destroyed in reverse order, so the window goes before its factory, and both go
    // before the engine and shell fixture of the base class. The question pointer belongs to the
    // window.
    std::unique_ptr<QmlWindowFactory> factory;
    std::unique_ptr<MainWindow> window;
    QObject* question = nullptr;
};

TEST_F(AppQuestionWindowTest, ConfirmAnswersYesAndCancelNo) {
    KernelLibraryContext context(*f.Kernel(), {});
    // The call returns a task while the question is open. It is awaited after the button has been
    // pressed: awaiting it first would wait for an answer that this same thread is still to give.
    auto yes = context.ConfirmAsync("Tip", "This series has no episodes yet. Open it anyway?");
    ASSERT_TRUE(Until([&] { return Opened(); }));
    EXPECT_EQ(Question()->property("title").toString(), "Tip");
    auto* text = Shown(Dialog(), "question");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->property("text").toString(), "This series has no episodes yet. Open it anyway?");
    Shot(window->Window(), "main-question-640x480");
    // No button caption of the window may be in capitals; the helper returns the ones that are, so
    // a failure prints them.
    EXPECT_EQ(rz::test::UpperCasedButtonCaptions(window->Window()), std::vector<std::string>{});
    Press("confirmButton");
    EXPECT_TRUE(QCoro::waitFor(std::move(yes)));
    // One dialog serves all the questions, so each has to be closed completely before the next is
    // asked. Otherwise a later wait for an open dialog could be met by the one that is still
    // going.
    EXPECT_TRUE(Closes());

    auto no = context.ConfirmAsync("Tip", "Again?");
    Press("cancelButton");
    EXPECT_FALSE(QCoro::waitFor(std::move(no)));
    EXPECT_TRUE(Closes());

    auto escaped = context.ConfirmAsync("Tip", "Once more?");
    ASSERT_TRUE(Until([&] { return Opened(); }));
    QTest::keyClick(window->Window(), Qt::Key_Escape);
    EXPECT_FALSE(QCoro::waitFor(std::move(escaped)));
    EXPECT_TRUE(Closes());
}

TEST_F(AppQuestionWindowTest, ClosingTheWindowAnswersNo) {
    KernelLibraryContext context(*f.Kernel(), {});
    auto open = context.ConfirmAsync("Tip", "Open it anyway?");
    ASSERT_TRUE(Until([&] { return Opened(); }));
    // The question is still open when the window closes. It has to be answered with no, or the
    // coroutine that asked would wait for ever, as would waitFor() below.
    window->Close();
    EXPECT_FALSE(QCoro::waitFor(std::move(open)));
}

// An empty Emby series asks in the main window before it opens, and opens its detail page on Confirm.
TEST_F(AppQuestionWindowTest, AnEmptySeriesOpensItsDetailPageAfterConfirm) {
    // Collects the pages the card asks to open, in order. The navigation callback writes here in
    // place of a real frame, so nothing but the name of the page is checked.
    std::vector<QString> opened;
    auto context = std::make_shared<KernelLibraryContext>(
        *f.Kernel(), [&](const QString& page, const QVariant&) { opened.push_back(page); });
    emby::EmbyAuthInfo info("u", "RarezoRurozo", "host", "dev-1", "1.2.3.4");
    EmbyMediaServer server(std::make_shared<emby::ApiClient>(
                               "http://127.0.0.1:9", std::make_shared<emby::EmbyKnownTokenAuthenticator>(info, "tok"),
                               "RarezoRurozo/1.2.3.4"),
                           "u");
    MediaItem item;
    item.Id = "s1";
    item.Name = "Pilot Season";
    item.Kind = MediaItemKind::Series;
    // A series with a child count of 0 is what makes the card empty, and with it the question
    // appear. This is asserted below, because otherwise the test would wait for a dialog that does
    // not come.
    item.ChildCount = 0;
    ProductItemViewModel card(context, server, item);
    ASSERT_TRUE(card.IsEmpty());

    auto declined = card.ActivateAsync();
    Press("cancelButton");
    QCoro::waitFor(std::move(declined));
    EXPECT_TRUE(opened.empty());
    ASSERT_TRUE(Closes());

    auto activated = card.ActivateAsync();
    Press("confirmButton");
    QCoro::waitFor(std::move(activated));
    // Exactly one entry: the confirmed activation added it, and the one declined before added
    // nothing, not even late.
    EXPECT_EQ(opened, std::vector<QString>{library_pages::kDetail});
}

}  // namespace
}  // namespace rz::app::test

namespace rz::app::test {
namespace {

// The program's own container and windows: a click on a stored source of the startup page opens the
// main window in this process (no new process starts, nothing exits) and the startup page goes.
// 0 when it did; otherwise the reason is written to stderr.
int OpenASourceFromTheStartupPage() {
    // The order counts: the application object comes first, then the temporary home, and then the
    // container, whose services may read settings and stores as soon as they are built.
    EnsureApplication();
    rz::test::TempHome home;
    auto kernel = GlobalDependencies::Initialize();
    auto app = kernel->GetRequiredService<AppViewModel>();
    std::vector<std::string> events;
    // The hooks that would release the instance, start a process or end the program are replaced
    // by ones that write down the request. A wrong turn then shows up in events, and the test
    // process neither multiplies nor quits.
    auto& hooks = app->Hooks();
    hooks.ReleaseInstanceKey = [&] { events.push_back("release"); };
    hooks.StartNewProcess = [&] {
        events.push_back("start");
        return true;
    };
    hooks.ExitApplication = [&](int code) { events.push_back("exit:" + std::to_string(code)); };
    // Prints the reason and returns 1, which becomes the child process's exit code. It prints
    // before it returns, so a reason taken from a temporary string with c_str() is still valid.
    auto fail = [](const char* reason) {
        std::fprintf(stderr, "%s\n", reason);
        return 1;
    };
    kit::QmlEngine engine;
    InitializeAppModule(engine);
    QmlWindowFactory factory(engine, *kernel);
    // The launch makes its window through this factory, so it has to be set before LaunchAsync()
    // is called.
    app->SetWindowFactory(&factory);
    QCoro::waitFor(app->LaunchAsync());  // nothing stored yet: the startup page
    auto* startup = app->Windows().size() == 1 ? dynamic_cast<StartupWindow*>(app->Windows().front()) : nullptr;
    if (!startup) return fail("the launch did not open the startup window alone");
    QPointer<QQuickWindow> startupWindow = startup->Window();

    auto store = kernel->GetRequiredService<data::CoreDataService>();
    store->AddOrUpdateConnectorConfigAsync(MakeConfig("films", ConnectorType::Local, R"({"Path":"/srv/Films"})"));
    // The page was filled when no source was stored, so it has to read the list again before a
    // card can appear.
    QCoro::waitFor(kernel->GetRequiredService<StartupPageViewModel>()->ReloadConfigsAsync());
    // Views' delegates have no QObject parent: the visual tree is walked.
    std::function<QQuickItem*(QQuickItem*)> find = [&](QQuickItem* item) -> QQuickItem* {
        if (item->objectName() == "configRepeater") return item;
        for (auto* child : item->childItems())
            if (auto* found = find(child)) return found;
        return nullptr;
    };
    auto* list = find(startupWindow->contentItem());
    if (!list) return fail("the startup page has no list");
    QQuickItem* card = nullptr;
    if (!QTest::qWaitFor(
            [&] {
                // Called by name because the view's C++ class is not public. The card is null
                // until the view has made its delegate, and it needs a width before its middle can
                // be clicked. Index 0 is the one source stored above.
                QMetaObject::invokeMethod(list, "itemAtIndex", Q_RETURN_ARG(QQuickItem*, card), Q_ARG(int, 0));
                return card && card->isVisible() && card->width() > 0;
            },
            20000))
        return fail("the stored source has no card");
    QTest::mouseClick(startupWindow, Qt::LeftButton, {},
                      card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint());

    // Waits for both halves of the change: a main window exists, and the startup window has been
    // deleted, which clears the QPointer. A request recorded by the hooks is reported as the
    // likelier reason when this fails.
    if (!QTest::qWaitFor([&] { return app->MainWindow() && !startupWindow; }, 20000))
        return fail(events.empty() ? "no main window opened, or the startup window stayed"
                                   : ("the program asked for: " + events.front()).c_str());
    auto* main = dynamic_cast<MainWindow*>(app->MainWindow());
    if (!main || !main->Window()->isVisible()) return fail("the main window is not shown");
    if (app->Windows().size() != 1) return fail("other windows stayed open");
    if (!app->Config() || app->Config()->Id != "films") return fail("the source opened is not the current one");
    // Looked at last, when all the windows have settled, so a request made at any time since the
    // launch is found, even if the right window opened.
    if (!events.empty()) return fail(("the program asked for: " + events.front()).c_str());
    return 0;
}

// In a process of its own: the program's container is built once per process.
TEST(ProgramWindowsTest, ASourceOpenedFromTheStartupPageOpensTheMainWindowInThisProcess) {
    // In this style the child starts the test program anew and runs just this test. It does not
    // continue from a fork, which would lack the other threads Qt may have started in the parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The function has returned by the time _Exit() is called, so its windows, container and
    // temporary home are gone already. _Exit() then skips static destructors and exit handlers and
    // passes the result on: 0 for success, 1 with the reason on stderr.
    EXPECT_EXIT(std::_Exit(OpenASourceFromTheStartupPage()), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace rz::app::test
