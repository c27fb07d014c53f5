/*
 * Exercises player window placement on a real test display, from pure frame arithmetic up to whole
 * players that take the main window's place. The placement tests drive a bare window through
 * presenter changes and saves, reading the results back from the window and from the local
 * settings. The back button test uses the player harness and runs once with integration off and
 * once with it on. The hand-over tests build the kernel, main window and players as the program
 * does, swapping in the harness's fakes for sources and connectors. Window changes arrive
 * asynchronously, so most checks poll with WaitFor, and a check made without waiting demands that
 * the effect is immediate.
 */
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPointer>
#include <QQmlIncubationController>
#include <QQmlEngine>

#include "MpvFixtures.h"
#include "PlayerWindowTestSupport.h"
#include "app/shell/App.h"
#include "app/common/AppToolkit.h"
#include "app/shell/AppViewModel.h"
#include "app/shell/GlobalDependencies.h"
#include "app/shell/NavigationViewModel.h"
#include "app/shell/NotificationViewModel.h"
#include "app/shell/QmlWindows.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "data-center/CoreDataService.h"
#include "support/DataStore.h"
#include "ui-kit/QmlEngine.h"
#include "ui-kit/ShareDependencies.h"
#include "support/AppToolkits.h"
#include "support/EventDrain.h"

namespace rz::app::test {
namespace {

using mpv::test::MpvFixtures;

const std::filesystem::path SourceAssets = std::filesystem::path(RZ_SOURCE_ASSETS);

// Both directions are checked. In the first row a frame of 1128x774 at 100,50 loses 4 on the left,
// right and bottom and 30 on top, which leaves 1120x740 at 104,80. The last row starts off screen
// at -8,-8 and must come out at 0,0.
TEST(PlayerWindowFrameTest, GeometryForFrameTakesTheMarginsOff) {
    struct Case {
        QRect Frame;
        QMargins Margins;
        QRect Geometry;
    } cases[] = {
        {{100, 50, 1128, 774}, {4, 30, 4, 4}, {104, 80, 1120, 740}},
        {{100, 50, 1120, 740}, {}, {100, 50, 1120, 740}},
        {{-8, -8, 1936, 1056}, {8, 8, 8, 8}, {0, 0, 1920, 1040}},
    };
    for (const auto& c : cases) {
        QRect geometry = PlayerWindow::GeometryForFrame(c.Frame, c.Margins);
        // The top margin differs in each row (30, 0, 8), so printing it is enough to tell which
        // case failed.
        EXPECT_EQ(geometry, c.Geometry) << c.Margins.top();
        // What the window then reports as its frame is the rectangle handed over.
        EXPECT_EQ(geometry.marginsAdded(c.Margins), c.Frame);
    }
}

// A bare player window (no view model) on the test display.
class PlayerWindowPlacementTest : public ::testing::Test {
protected:
    // Replaces any earlier window; the new one is constructed before the old one is destroyed. The
    // ASSERT returns from this helper only, so a caller carries on after a failure here. The last
    // wait has a predicate that is never true and so spends its full 400 ms.
    void ShowAt(const QRect& geometry) {
        Window = std::make_unique<PlayerWindow>();
        Window->View()->setGeometry(geometry);
        // With true, Show brings back the stored placement, which the saving test relies on. Here
        // the geometry has just been set by hand and must stand.
        Window->Show(false);
        ASSERT_TRUE(WaitFor([&] { return Window->View()->isExposed() && Window->View()->geometry() == geometry; }, 3s));
        // The coalesced save has run: the placement is stored and the normal geometry known.
        WaitFor([] { return false; }, 400ms);
    }
    // All three values must hold at the same moment. The presenter can change at once while the
    // geometry follows later, so checking them one by one could pass on a half-finished change.
    bool Settles(const QRect& geometry, Qt::WindowStates states, WindowPresenterKind presenter) {
        return WaitFor([&] {
            return Window->View()->geometry() == geometry && Window->View()->windowStates() == states &&
                   Window->Presenter() == presenter;
        }, 3s);
    }
    // Plays the window manager's part, which Xvfb has none of: a maximised or full-screen window
    // takes the screen.
    void TakeScreen() {
        // The result of the wait is dropped, so a screen-sized geometry that does not arrive in
        // time shows up only in the caller's later checks.
        Window->View()->setGeometry(QGuiApplication::primaryScreen()->geometry());
        WaitFor([&] { return Window->View()->geometry() == QGuiApplication::primaryScreen()->geometry(); }, 2s);
    }
    QString Describe() const {
        auto g = Window->View()->geometry();
        return QStringLiteral("%1,%2 %3x%4 states %5 presenter %6")
            .arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())
            .arg(int(Window->View()->windowStates()))
            .arg(int(Window->Presenter()));
    }

    // Declared before Window and so destroyed after it: a window saves its placement as it is
    // destroyed, and the temporary home must still be there then.
    rz::test::TempHome home;
    std::unique_ptr<PlayerWindow> Window;
    const QRect Normal{120, 90, 800, 500};
};

// Each row runs on a fresh window and ends with an exit step, because the check after the loop
// expects the overlapped presenter. Going from full screen to compact and leaving compact must
// lead straight back to the normal window, not to full screen.
TEST_F(PlayerWindowPlacementTest, PresenterRoundTripsRestoreGeometryAndStates) {
    enum Step { FullScreen, ExitFullScreen, Compact, ExitCompact };
    struct Case {
        const char* Name;
        bool Maximized;
        std::vector<Step> Steps;
    } cases[] = {
        {"full screen and back", false, {FullScreen, ExitFullScreen}},
        {"compact from full screen, then back", false, {FullScreen, Compact, ExitCompact}},
        {"compact and back", false, {Compact, ExitCompact}},
        {"full screen from compact, then back", false, {Compact, FullScreen, ExitFullScreen}},
        {"maximised: full screen and back", true, {FullScreen, ExitFullScreen}},
        {"maximised: compact and back", true, {Compact, ExitCompact}},
        {"maximised: compact from full screen, then back", true, {FullScreen, Compact, ExitCompact}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        ShowAt(Normal);
        Qt::WindowStates start = c.Maximized ? Qt::WindowMaximized : Qt::WindowNoState;
        // ShowAt has already let the normal geometry be recorded. From here on the view reports
        // the screen's rectangle, so the normal one can come back only from what the window
        // remembered.
        if (c.Maximized) {
            Window->View()->setWindowStates(Qt::WindowMaximized);
            TakeScreen();
        }
        for (Step step : c.Steps) {
            switch (step) {
            case FullScreen:
                // The presenter must change within the call. Taking the screen afterwards gives
                // the exit something to undo; a window still at 800x500 would pass the final check
                // without restoring anything.
                Window->EnterFullScreen();
                ASSERT_EQ(Window->Presenter(), WindowPresenterKind::FullScreen);
                TakeScreen();
                break;
            case Compact: {
                // The expected rectangle keeps the corner at 120,90 and takes the minimum size,
                // even when the window filled the screen just before.
                Window->EnterCompactOverlay();
                // Shrunk at the normal position, whatever the window was before.
                QRect compact(Normal.topLeft(), QSize(PlayerWindow::WindowMinWidth, PlayerWindow::WindowMinHeight));
                ASSERT_TRUE(Settles(compact, Qt::WindowNoState, WindowPresenterKind::CompactOverlay)) << Describe().toStdString();
                EXPECT_TRUE(Window->View()->flags().testFlag(Qt::WindowStaysOnTopHint));
                break;
            }
            // Nothing is checked here, as this is the last step in every row that uses it and the
            // check after the loop covers it.
            case ExitFullScreen: Window->ExitFullScreen(); break;
            case ExitCompact:
                Window->ExitCompactOverlay();
                EXPECT_FALSE(Window->View()->flags().testFlag(Qt::WindowStaysOnTopHint));
                break;
            }
        }
        // Back to the overlapped presenter in the normal geometry, maximised again when it was.
        EXPECT_TRUE(Settles(Normal, start, WindowPresenterKind::Overlapped)) << Describe().toStdString();
        // Destroyed here so that the next row does not begin with this window still on the
        // display.
        Window.reset();
    }
}

// The stages share one settings store and build on each other: each compares against the placement
// that the stage before it, or its own ShowAt, left behind.
TEST_F(PlayerWindowPlacementTest, SavingIsCoalescedAndFlushedOnCloseAndDestruction) {
    // Sizes are stored as doubles and positions as 32-bit integers. A missing key reads as 0,
    // giving 0x0 or 0,0, which matches none of the values expected below.
    auto savedSize = [] {
        return QSize(int(SettingsToolkit::ReadLocalSetting<double>(SettingNames::PlayerWindowWidth, 0)),
                     int(SettingsToolkit::ReadLocalSetting<double>(SettingNames::PlayerWindowHeight, 0)));
    };
    auto savedPosition = [] {
        return QPoint(SettingsToolkit::ReadLocalSetting<std::int32_t>(SettingNames::PlayerWindowPositionLeft, 0),
                      SettingsToolkit::ReadLocalSetting<std::int32_t>(SettingNames::PlayerWindowPositionTop, 0));
    };
    ShowAt(Normal);
    // The stored size must be 800x500 before the burst, or the check that nothing was written
    // during it would have no baseline.
    ASSERT_TRUE(WaitFor([&] { return savedSize() == Normal.size(); }, 2s));

    // A burst of resizes writes nothing until it has settled, then the last size once.
    QElapsedTimer burst;
    burst.start();
    // Seven resizes, from 700 to 760 in steps of 10. Waiting for each width makes the window see
    // seven separate changes instead of one merged change.
    for (int width = 700; width <= 760; width += 10) {
        Window->View()->resize(width, 480);
        WaitFor([&] { return Window->View()->width() == width; }, 1s);
    }
    // On a slow machine the gaps between resizes can be long enough for a save to run, so the
    // check counts only when the whole burst took under 250 ms.
    if (burst.elapsed() < 250) { EXPECT_EQ(savedSize(), Normal.size()); }
    ASSERT_TRUE(WaitFor([&] { return savedSize() == QSize(760, 480); }, 2s));
    // Only the size changed, so the stored position must still be 120,90.
    EXPECT_EQ(savedPosition(), Normal.topLeft());

    // Closing saves at once.
    Window->View()->setGeometry(200, 150, 640, 400);
    WaitFor([&] { return Window->View()->geometry() == QRect(200, 150, 640, 400); }, 1s);
    // The settings are read straight after the call with no wait, so a save left to the delayed
    // path would still show 760x480.
    Window->Close();
    EXPECT_EQ(savedSize(), QSize(640, 400));
    EXPECT_EQ(savedPosition(), QPoint(200, 150));
    EXPECT_TRUE(Window->IsClosed());

    // So does destruction without a close (the view model's disposal).
    ShowAt(Normal);
    Window->View()->setGeometry(60, 40, 900, 600);
    WaitFor([&] { return Window->View()->geometry() == QRect(60, 40, 900, 600); }, 1s);
    // Again there is no wait: the destructor itself must write the pending 900x600 at 60,40.
    Window.reset();
    EXPECT_EQ(savedSize(), QSize(900, 600));
    EXPECT_EQ(savedPosition(), QPoint(60, 40));

    // A maximised window writes only its flag; the next restore puts it back maximised.
    ShowAt(Normal);
    Window->View()->setWindowStates(Qt::WindowMaximized);
    TakeScreen();
    ASSERT_TRUE(WaitFor([] { return SettingsToolkit::ReadLocalSetting<bool>(SettingNames::IsPlayerWindowMaximized, false); }, 2s));
    // The view now covers the screen, yet 800x500 must stay stored; overwriting it would lose the
    // size to return to when the window is no longer maximised.
    EXPECT_EQ(savedSize(), Normal.size());
    Window.reset();
    Window = std::make_unique<PlayerWindow>();
    Window->Show(true);
    EXPECT_TRUE(Window->IsMaximized());
    // Nothing on this display enlarges a maximised window, so the view still shows the normal
    // rectangle that was restored beneath the maximised state.
    EXPECT_EQ(Window->View()->geometry(), Normal);
}

TEST_F(PlayerWindowPlacementTest, WindowIconIsTheLogo) {
    QByteArray previous = qgetenv("RZ_ASSETS");
    // The variable is needed only while the constructor runs. It is put back before the first
    // assertion, so a failure cannot leak it into other tests.
    qputenv("RZ_ASSETS", QByteArray::fromStdString(SourceAssets.string()));
    Window = std::make_unique<PlayerWindow>();
    // qgetenv gives an empty array both for an unset variable and for an empty one, so either ends
    // up unset.
    if (previous.isEmpty()) qunsetenv("RZ_ASSETS");
    else qputenv("RZ_ASSETS", previous);
    QIcon icon = Window->View()->icon();
    ASSERT_FALSE(icon.isNull());
    // A QIcon made from a file name is not null even when the file cannot be read, so only a
    // rendered pixmap proves that the image loaded.
    EXPECT_FALSE(icon.pixmap(QSize(64, 64)).isNull());
}

TEST_F(PlayerWindowTest, MouseBackButtonIsHandledOnlyInIntegratedMode) {
    for (bool integrated : {false, true}) {
        SCOPED_TRACE(integrated);
        SettingsToolkit::WriteLocalSetting<bool>(SettingNames::HideMainWindowOnPlay, integrated);
        SettingsToolkit::WriteLocalSetting<bool>(SettingNames::UseIntegrationWhenSinglePlayWindow, integrated);
        // The first pass ends with its view model disposed, so the second needs a new one, built
        // after the settings are written. The window pointer still refers to the first pass's
        // window and is cleared.
        if (integrated) {
            h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
            Window = nullptr;
        }
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(MpvFixtures::Get().Rich)));
        ASSERT_TRUE(WaitPlaying("rich")) << h.ViewModel->ErrorMessage().toStdString();
        ASSERT_EQ(h.ViewModel->UseIntegrationOperation(), integrated);
        QPointF at(100, 100);
        // Outside integrated mode both buttons must be passed over. In integrated mode only the
        // back button is tried, because handling it closes the window.
        for (auto button : {Qt::BackButton, Qt::ForwardButton}) {
            QMouseEvent release(QEvent::MouseButtonRelease, at, at, Window->View()->mapToGlobal(at), button, Qt::NoButton,
                                Qt::NoModifier);
            // Calling through QObject, where eventFilter is public, reaches the window's override
            // directly and returns its verdict; true means that the event goes no further.
            bool handled = static_cast<QObject*>(Window)->eventFilter(Window->View(), &release);
            EXPECT_EQ(handled, integrated);
            if (integrated) break;  // the back command closed the window
        }
        if (integrated) {
            ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }));
            EXPECT_FALSE(h.ViewModel->UseIntegrationOperation());
        } else {
            // Uses up the full 300 ms, so that a close wrongly set off by the buttons has time to
            // show.
            WaitFor([] { return false; }, 300ms);
            EXPECT_FALSE(Window->IsClosed());
            EXPECT_FALSE(h.ViewModel->IsDisposed());
            Window->Close();
            ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }));
        }
    }
}

// The real main window of the shell and players built by the composition root: while a player
// plays, the main window is hidden and the player takes its place; closing the player gives the
// place back.
class MainWindowHandOverTest : public ::testing::Test {
protected:
    // The order matters: the player setup goes into the builder before Build, the kernel is shared
    // and the settings written before the app module is initialised, and the view model gets its
    // window factory before the main window is created.
    void SetUp() override {
        kit::KernelBuilder builder;
        rz::test::AddAppToolkits(builder, SourceAssets)
            .AddSingleton<data::CoreDataService>([](kit::Kernel&) { return rz::test::NewDataStore(); })
            .AddSingleton<AppViewModel>()
            .AddSingleton<NavigationViewModel>()
            .AddSingleton<INotificationViewModel, NotificationViewModel>();
        GlobalDependencies::AddShellInterfaces(builder);
        PlayerSetup setup;
        // Runs when a player is built, not during SetUp. The factory's own source resolver is
        // copied out before the fake one overwrites it, so that a test can still call the real
        // one.
        setup.AdjustPlayer = [this](PlayerServices& services) {
            // Local files through the test's fakes; the window and the main-window hand-over are real.
            FactorySourceResolver = services.CreateSourceResolver;
            services.ClientOptions = h.Services.ClientOptions;
            services.PlayerTiming = h.Services.PlayerTiming;
            services.CreateConnector = h.Services.CreateConnector;
            services.CreateSourceResolver = h.Services.CreateSourceResolver;
            services.CreateHistoryResolver = h.Services.CreateHistoryResolver;
            services.CreateMediaControls = nullptr;
            // The factory's own window, made in the main window's engine as in the program.
            services.CreateWindow = [this, create = services.CreateWindow] {
                // The original function is captured by value because the member holding it is
                // being replaced; calling through the member would recurse. The window's owner is
                // whoever receives the return value, and Player only observes it.
                auto window = create();
                Player = dynamic_cast<PlayerWindow*>(window.get());
                return window;
            };
        };
        GlobalDependencies::AddPlayers(builder, setup);
        Kernel = builder.Build();
        kit::ShareDependencies::SetKernel(Kernel);
        SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::AppLanguage, "en-US");
        // The main window is hidden while a player plays, outside integrated mode: it comes back.
        SettingsToolkit::WriteLocalSetting<bool>(SettingNames::HideMainWindowOnPlay, true);
        SettingsToolkit::WriteLocalSetting<bool>(SettingNames::UseIntegrationWhenSinglePlayWindow, false);
        InitializeAppModule(Engine);
        Factory = std::make_unique<QmlWindowFactory>(Engine, *Kernel);
        Kernel->GetRequiredService<AppViewModel>()->SetWindowFactory(Factory.get());
        Main = dynamic_cast<MainWindow*>(Factory->CreateMainWindow());
        ASSERT_NE(Main, nullptr);
    }
    void TearDown() override {
        // The raw pointer from CreateMainWindow is deleted here, and it may be null if SetUp
        // failed. Pending events are drained while the kernel still exists, and the shared pointer
        // to the kernel is cleared before the kernel is released.
        delete Main;
        rz::test::DrainEvents();
        kit::ShareDependencies::SetKernel(nullptr);
        Kernel.reset();
    }

    rz::test::TempHome home;
    PlayerHarness h;
    std::shared_ptr<kit::Kernel> Kernel;
    // Goes after the players left for deletion by the last test's loop.
    kit::QmlEngine Engine;
    // Declared after Engine, which it is given by reference, so it is destroyed first.
    std::unique_ptr<QmlWindowFactory> Factory;
    MainWindow* Main = nullptr;
    // The latest player window, not owned. Tests set it to null after closing, so the next cycle's
    // wait cannot mistake the old window for the new one.
    PlayerWindow* Player = nullptr;
    // Empty until a player has been built.
    std::function<std::shared_ptr<mpv::IMpvMediaSourceResolver>(const MediaSnapshotPtr&)> FactorySourceResolver;
};

TEST_F(MainWindowHandOverTest, SourceResolverFactoryRefusesTypesWithoutAResolver) {
    ASSERT_TRUE(Kernel->GetRequiredService<PlayerViewModel>());  // the factory is taken when a player is built
    ASSERT_TRUE(FactorySourceResolver);
    struct Case {
        ConnectorType Type;
        const char* Message;
    } cases[] = {{ConnectorType::BiliBili, "不支持的类型: BiliBili."}};
    for (const auto& c : cases) {
        auto snapshot = h.Snapshot("/srv/a.mkv");
        snapshot->Type = c.Type;
        try {
            // Returning normally is a failure. An exception of another type is not caught here, so
            // it fails the test as well.
            FactorySourceResolver(snapshot);
            ADD_FAILURE() << c.Message;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.Message);
        }
    }
    auto local = h.Snapshot("/srv/a.mkv");
    EXPECT_TRUE(FactorySourceResolver(local));
}

// Repeating the hand-over exposes drift: if one frame margin were added or dropped per swap, the
// windows would creep further with each cycle.
TEST_F(MainWindowHandOverTest, HideAndShowCyclesKeepTheMainWindowsPlace) {
    Main->Activate();
    QQuickWindow* main = Main->Window();
    const QRect start(70, 60, 960, 640);
    main->setGeometry(start);
    ASSERT_TRUE(WaitFor([&] { return main->isExposed() && main->geometry() == start; }, 3s));
    // Taken once the geometry has settled. Whole frames are compared because the two windows may
    // have different margins around the same outer rectangle.
    const QRect frame = main->frameGeometry();

    QRect expected = frame;
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE(cycle);
        auto player = Kernel->GetRequiredService<PlayerViewModel>();
        player->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(MpvFixtures::Get().Rich)));
        ASSERT_TRUE(WaitFor([&] { return Player && Player->IsVisible() && !main->isVisible(); }, 5s));
        // The player stands where the main window stood.
        ASSERT_TRUE(WaitFor([&] { return Player->FrameGeometry() == expected; }, 2s))
            << Player->FrameGeometry().x() << "," << Player->FrameGeometry().y() << " "
            << Player->FrameGeometry().width() << "x" << Player->FrameGeometry().height();
        ASSERT_TRUE(WaitFor([&] { return player->Player() && player->Player()->IsPlaybackInitialized(); }, 15s));
        if (cycle == 2) {
            // The user moved and resized the player: the main window comes back there.
            expected = QRect(150, 100, 820, 560);
            // setGeometry takes the area inside the frame, so the margins come off first. With
            // margins of 4, 30, 4 and 4, the 820x560 frame at 150,100 would need 812x526 at
            // 154,130.
            Player->View()->setGeometry(PlayerWindow::GeometryForFrame(expected, Player->View()->frameMargins()));
            ASSERT_TRUE(WaitFor([&] { return Player->FrameGeometry() == expected; }, 2s));
        }
        Player->Close();
        Player = nullptr;
        ASSERT_TRUE(WaitFor([&] { return player->IsDisposed() && main->isVisible(); }, 10s))
            << player->IsDisposed() << main->isVisible();
        ASSERT_TRUE(WaitFor([&] { return main->frameGeometry() == expected; }, 2s))
            << main->frameGeometry().width() << "x" << main->frameGeometry().height();
        // Until the player is moved in the last cycle, the main window's inner geometry must also
        // be exactly where it started.
        if (cycle < 2) { EXPECT_EQ(main->geometry(), start); }
        player.reset();
        // Lets deletions queued by the close run before the next player is built.
        for (int i = 0; i < 10; ++i) Pump();
    }
}

// The program's players make their content in the main window's engine, compiled ahead of the first
// play: one after another, ten open, play and draw their overlay, and each leaves the engine as it
// found it (its incubation untaken, nothing of the window's content left).
TEST_F(MainWindowHandOverTest, TenPlayersInTurnPlayInTheMainWindowsEngine) {
    Main->Activate();
    QQuickWindow* main = Main->Window();
    ASSERT_TRUE(WaitFor([&] { return main->isExposed(); }, 3s));
    ASSERT_EQ(qmlEngine(main), &Engine);
    // Kept for comparison in every cycle and at the end. A player window that installed its own
    // controller would leave the shared engine with one that goes away with that player.
    QQmlIncubationController* incubation = Engine.incubationController();
    // Still compiling when the first player asks for its content.
    Factory->PreparePlayer();
    for (int cycle = 0; cycle < 10; ++cycle) {
        SCOPED_TRACE(cycle);
        auto player = Kernel->GetRequiredService<PlayerViewModel>();
        player->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(MpvFixtures::Get().Rich)));
        ASSERT_TRUE(WaitFor([&] { return Player && Player->IsVisible() && Player->View()->rootObject(); }, 5s));
        EXPECT_EQ(Player->View()->engine(), &Engine);
        EXPECT_EQ(Engine.incubationController(), incubation);
        // Connected before the wait for playback, so frames drawn during that wait count towards
        // the check below.
        QSignalSpy swapped(Player->View(), &QQuickWindow::frameSwapped);
        ASSERT_TRUE(WaitFor([&] { return player->Player() && player->Player()->IsPlaybackInitialized(); }, 15s));
        ASSERT_TRUE(WaitFor([&] { return swapped.count() > 0; }, 5s));
        // The overlay's controls work in the shared engine: the bar's speed popup opens.
        QPointer<QQuickItem> content = Player->View()->rootObject();
        auto* button = content->findChild<QObject*>("speedButton");
        ASSERT_TRUE(button);
        // Emits the button's signal by name, so the test does not depend on where the button is or
        // whether the bar is showing.
        QMetaObject::invokeMethod(button, "clicked");
        ASSERT_TRUE(WaitFor([&] {
            // Looked up again on each poll, as the popup need not exist before the button is
            // clicked.
            auto* popup = content->findChild<QObject*>("speedPopup");
            return popup && popup->property("opened").toBool();
        }));
        Player->Close();
        Player = nullptr;
        ASSERT_TRUE(WaitFor([&] { return player->IsDisposed() && main->isVisible(); }, 10s));
        player.reset();
        // Checked after the test gives up its own hold on the view model, so that this reference
        // cannot be what keeps the content alive.
        ASSERT_TRUE(WaitFor([&] { return content.isNull(); }, 5s));
        for (int i = 0; i < 10; ++i) Pump();
    }
    EXPECT_EQ(Engine.incubationController(), incubation);
}

}  // namespace
}  // namespace rz::app::test
