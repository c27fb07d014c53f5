/*
 * Tests how the app opens, lists and closes players. A request goes to the App as a MediaSnapshot,
 * and the UseExternalMpv setting and the connector type decide whether a built-in player, an
 * external mpv process or just a tip comes of it. Playback is real but without picture or sound:
 * the built-in player gets a window that draws nothing, and mpv runs with null outputs. Much of
 * the work finishes on the event loop, so tests check at once what happens during the call and use
 * WaitFor for the rest.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <unistd.h>

#include "ShellTestSupport.h"
#include "app/sources/cloud115/OneOneFivePlayerConnectorViewModel.h"
#include "app/sources/emby/EmbyPlayerConnectorViewModel.h"
#include "app/sources/jellyfin/JellyfinPlayerConnectorViewModel.h"
#include "app/sources/local/LocalPlayerConnectorViewModel.h"
#include "app/sources/smb/SmbPlayerConnectorViewModel.h"
#include "app/sources/webdav/WebDavPlayerConnectorViewModel.h"
#include "app/player/ExternalPlayerViewModel.h"
#include "app/player/PlayerViewModel.h"
#include "app/common/SettingsToolkit.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyKnownTokenAuthenticator.h"
#include "core/EnumNames.h"
#include "core/json/Contract.h"
#include "app/shell/App.h"
#include "app/shell/QmlWindows.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/QmlEngine.h"
#include "support/EventDrain.h"

#include <QQmlEngine>

namespace rz::app::test {
namespace {
using namespace std::chrono_literals;

// Runs the event loop until the condition holds or the time is up. The condition is checked before
// the clock, so one that already holds returns without handling events, and one met in the last
// round still counts.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 10s) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeout.count()) return false;
        // Events are handled for at most about 20 ms at a time, so that the condition is looked at
        // often; just sleeping would stop the very work being waited for.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// A player window without video: libmpv draws nowhere.
class NullPlayerWindow : public IPlayerWindow {
public:
    void Show(bool) override { _visible = true; }
    bool IsVisible() const override { return _visible; }
    bool IsClosed() const override { return _closed; }
    // destroying is emitted once, however often Close is called. The flags are set first, so
    // whoever handles the signal already sees a closed, hidden window.
    void Close() override {
        if (_closed) return;
        _closed = true;
        _visible = false;
        emit destroying();
    }
    void SetTitle(const QString&) override {}
    WindowPresenterKind Presenter() const override { return WindowPresenterKind::Overlapped; }
    void EnterFullScreen() override {}
    void ExitFullScreen() override {}
    void EnterCompactOverlay() override {}
    void ExitCompactOverlay() override {}
    void SetCaptionButtonVisibility(bool) override {}
    QSize OuterSize() const override { return {640, 360}; }
    void SetViewModel(PlayerViewModel*) override {}
    // Tells the player to use mpv's null video output, so there is nothing to attach and
    // AttachClientAsync finishes at once.
    mpv::VideoOutputType VideoOutput() const override { return mpv::VideoOutputType::Null; }
    QCoro::Task<> AttachClientAsync(std::shared_ptr<mpv::MpvClient>) override { co_return; }

private:
    bool _visible = false, _closed = false;
};

// Player settings for a machine without display or sound. The built-in player gets the null
// window, no media controls and a null audio output; the external mpv gets the same effect from
// its command line arguments, plus ten seconds to start.
PlayerSetup QuietPlayers() {
    PlayerSetup setup;
    setup.AdjustPlayer = [](PlayerServices& services) {
        services.CreateWindow = [] { return std::make_unique<NullPlayerWindow>(); };
        services.CreateMediaControls = nullptr;
        services.ClientOptions.AudioOutput = "null";
    };
    setup.AdjustExternalPlayer = [](ExternalPlayerServices& services) {
        services.ExtraArguments = {"--vo=null", "--ao=null"};
        services.LaunchTimeout = 10s;
    };
    return setup;
}

// Base of the player tests: an app with quiet players and one stored local configuration, local-1.
// Tests may leave players open, since the destructor closes them.
class OpenPlayerTest : public ::testing::Test {
protected:
    OpenPlayerTest() : f(QuietPlayers()) {
        f.StoreConfig(MakeConfig("local-1", ConnectorType::Local, "{\"Path\":\"" + clips.Path().string() + "\"}"));
    }
    ~OpenPlayerTest() override {
        // The loop runs over a copy, because closing a window takes its player off the app's list,
        // and changing that list while walking it would invalidate the iterators. The copy also
        // keeps the players alive until the loop ends.
        for (auto player : std::vector(f.App().Players()))
            if (player->Window()) player->Window()->Close();
        // Players leave the list through events, so the loop has to run here, while f and its
        // services still exist. The external players and the events still queued come after that,
        // before the members are destroyed.
        WaitFor([&] { return f.App().Players().empty(); });
        f.App().DisposeExternalPlayers();
        rz::test::DrainEvents();
    }

    // Returns a new snapshot on each call, all pointing at the one generated clip. Its
    // configuration has the id local-1, under which the history is looked up later.
    MediaSnapshotPtr LocalClip() {
        // Made once per process, under a name of the process's own: another run of these tests at the
        // same time must not rewrite it while this one plays it. Removed when the process ends.
        struct Clip {
            std::filesystem::path path = std::filesystem::temp_directory_path() /
                                         ("rz-open-player-clip-" + std::to_string(::getpid()) + ".mkv");
            Clip() {
                // Generates a six-second test picture with a tone, which needs ffmpeg on the
                // machine. The length leaves room for the test that plays beyond the first second.
                std::string command = "ffmpeg -v error -y -f lavfi -i testsrc=duration=6:size=64x48:rate=10 "
                                      "-f lavfi -i sine=duration=6 -shortest '" + path.string() + "'";
                // A missing or failing ffmpeg shows up here. It has to be an EXPECT, because
                // ASSERT returns from the function and cannot be used in a constructor.
                EXPECT_EQ(std::system(command.c_str()), 0);
            }
            ~Clip() {
                // The overload with an error code does not throw when the file cannot be removed;
                // an exception leaving this destructor at process exit would terminate the
                // program.
                std::error_code ignored;
                std::filesystem::remove(path, ignored);
            }
        };
        static const Clip made;
        const auto& clip = made.path;
        auto snapshot = std::make_shared<MediaSnapshot>();
        snapshot->Path = clip.string();
        snapshot->Name = "clip.mkv";
        snapshot->Type = ConnectorType::Local;
        snapshot->Config = MakeConfig("local-1", ConnectorType::Local, "{\"Path\":\"" + clip.parent_path().string() + "\"}");
        snapshot->Playlist = {SnapshotItem(clip.string())};
        return snapshot;
    }

    // Goes through the command as the interface does. Nothing waits for the result here, so
    // whatever happens after the call needs WaitFor.
    void Open(MediaSnapshotPtr snapshot) { f.App().OpenPlayerCommand()->ExecuteAsync(QVariant::fromValue(snapshot)); }

    // Declared before f, so it is destroyed after it and the folder named in the stored
    // configuration outlasts the app.
    rz::test::TempDir clips;
    ShellFixture f;
};

TEST_F(OpenPlayerTest, LocalFileOpensInABuiltInPlayerThatLeavesTheListWhenItsWindowCloses) {
    Open(LocalClip());
    ASSERT_EQ(f.App().Players().size(), 1u);  // listed before it initialises
    EXPECT_TRUE(f.App().ExternalPlayers().empty());
    auto* player = f.App().Players().front().get();
    // A duration above zero means that mpv has opened the file, not merely that the player object
    // exists.
    ASSERT_TRUE(WaitFor([&] { return player->Player() && player->Player()->Duration() > 0; }))
        << player->ErrorMessage().toStdString();
    EXPECT_NE(dynamic_cast<LocalPlayerConnectorViewModel*>(player->Connector()), nullptr);
    ASSERT_TRUE(player->Window()->IsVisible());

    // The raw pointer is not usable once the player is deleted. A QPointer becomes null at that
    // moment, which lets the test see the release as well as the removal from the list.
    QPointer<PlayerViewModel> watched(player);
    player->Window()->Close();
    ASSERT_TRUE(WaitFor([&] { return f.App().Players().empty(); }));
    EXPECT_TRUE(WaitFor([&] { return watched.isNull(); })) << "the closed player is released";
}

// Closing the main window with a player open ends the program as a termination signal does: the
// player closes and saves where it played before the exit, and a close meanwhile changes nothing.
TEST_F(OpenPlayerTest, ClosingTheMainWindowClosesThePlayersBeforeTheExit) {
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "local-1");
    ASSERT_TRUE(QCoro::waitFor(f.App().ReloadConfigAsync("local-1")));
    kit::QmlEngine engine;
    InitializeAppModule(engine);
    // This test uses the real window factory instead of the fixture's fake windows, since the
    // close handling of the real main window is what it checks.
    QmlWindowFactory factory(engine, *f.Kernel());
    std::unique_ptr<IShellWindow> main(factory.CreateMainWindow());
    main->Activate();
    Open(LocalClip());
    ASSERT_EQ(f.App().Players().size(), 1u);
    auto* player = f.App().Players().front().get();
    // Playing past one second first makes the saved position meaningful: the history row checked
    // at the end must hold at least 1.0.
    ASSERT_TRUE(WaitFor([&] { return player->Player() && player->Player()->Position() > 1.0; }))
        << player->ErrorMessage().toStdString();

    main->Close();
    EXPECT_TRUE(player->Window()->IsClosed());
    EXPECT_TRUE(f.Events.empty()) << "the exit waits for the player";
    EXPECT_EQ(f.App().MainWindow(), main.get());
    // A second close while the player is still finishing must neither skip the wait nor ask for
    // another exit; the list below holds exactly one exit event.
    main->Close();
    ASSERT_TRUE(WaitFor([&] { return f.App().Players().empty() && !f.Events.empty(); }));
    EXPECT_EQ(f.Events, std::vector<std::string>{"exit:0"});
    EXPECT_TRUE(f.App().IsClosed());
    EXPECT_EQ(f.App().MainWindow(), nullptr);
    // The row is read after the exit event, so finding it shows that the position was saved before
    // the program would end.
    auto rows = f.Kernel()->GetRequiredService<data::CoreDataService>()->GetHistoriesByConfigIdAsync("local-1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_GE(rows[0].Position, 1.0);
}

TEST_F(OpenPlayerTest, EveryOpeningGetsItsOwnPlayer) {
    f.App().OpenPlayerAsync(LocalClip());
    f.App().OpenPlayerAsync(LocalClip());
    // Both players are listed without running the event loop, and each has a window of its own
    // although the clip is the same.
    ASSERT_EQ(f.App().Players().size(), 2u);
    EXPECT_NE(f.App().Players()[0], f.App().Players()[1]);
    EXPECT_NE(f.App().Players()[0]->Window(), f.App().Players()[1]->Window());
}

TEST_F(OpenPlayerTest, ExternalMpvSettingChoosesTheExternalPlayerAndTheFinalCloseDisposesIt) {
    // The setting is written before the opening, which is when it decides the kind of player.
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::UseExternalMpv, true);
    Open(LocalClip());
    EXPECT_TRUE(f.App().Players().empty());
    ASSERT_EQ(f.App().ExternalPlayers().size(), 1u);
    QPointer<ExternalPlayerViewModel> external(f.App().ExternalPlayers().front().get());
    // A process id above zero means that mpv was really started. The pointer is tested first in
    // each round because the player could be deleted while events are handled.
    EXPECT_TRUE(WaitFor([&] { return external && external->Process() && external->Process()->processId() > 0; }));

    // The list is empty as soon as the call returns, while the player object itself is deleted a
    // little later on the event loop.
    f.App().SetIsClosed();
    EXPECT_TRUE(f.App().ExternalPlayers().empty());
    EXPECT_TRUE(WaitFor([&] { return external.isNull(); }));
}

TEST_F(OpenPlayerTest, InPlaceSwitchClosesEveryPlayerAndClearsTheStatesOfItsTypeInOrder) {
    SettingsToolkit::WriteLocalSetting<std::string>(SettingNames::LastOpenConfig, "local-1");
    auto* main = f.Windows().Make(WindowKind::Main);
    std::vector<std::string> cleared;
    // The clearer of another type is registered between the two local ones, so the expected
    // result, files and then recent, shows both that the type filters and that the order of
    // registration is kept.
    f.App().AddStateClearer(ConnectorType::Local, [&] { cleared.push_back("files"); });
    f.App().AddStateClearer(ConnectorType::Smb, [&] { cleared.push_back("smb"); });
    f.App().AddStateClearer(ConnectorType::Local, [&] { cleared.push_back("recent"); });
    f.App().OpenPlayerAsync(LocalClip());
    // Changing the setting between the two openings gives one built-in and one external player, so
    // the switch has both kinds to close.
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::UseExternalMpv, true);
    f.App().OpenPlayerAsync(LocalClip());
    ASSERT_EQ(f.App().Players().size(), 1u);
    ASSERT_EQ(f.App().ExternalPlayers().size(), 1u);
    auto* player = f.App().Players().front().get();
    // Both players must really be running before the switch; otherwise the test would pass without
    // anything having been closed.
    ASSERT_TRUE(WaitFor([&] { return player->Player() && player->Player()->Duration() > 0; }));
    QPointer<ExternalPlayerViewModel> external(f.App().ExternalPlayers().front().get());
    ASSERT_TRUE(WaitFor([&] { return external && external->Process() && external->Process()->processId() > 0; }));

    auto* command = f.App().ClearCurrentAppStatesCommand();
    command->ExecuteAsync(QString("local-1"));
    // The command finishes asynchronously. The clearers and the window's configuration load are
    // checked only after it has stopped running.
    ASSERT_TRUE(WaitFor([&] { return !command->IsRunning(); }));
    EXPECT_EQ(cleared, (std::vector<std::string>{"files", "recent"}));
    EXPECT_EQ(main->ConfigLoads, std::vector<bool>{false});
    EXPECT_TRUE(WaitFor([&] { return f.App().Players().empty(); }));
    // The external player counts as closed if its object is gone, has no process or has a process
    // that is no longer running; which one is seen depends on how far the cleanup has got.
    EXPECT_TRUE(WaitFor([&] { return external.isNull() || !external->Process() ||
                                     external->Process()->state() == QProcess::NotRunning; }));
}

struct UnconnectedCase {
    ConnectorType Type;
    bool External;
};

// OpenPlayerTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UnconnectedSourceTest : public OpenPlayerTest, public ::testing::WithParamInterface<UnconnectedCase> {};

TEST_P(UnconnectedSourceTest, ShowsAClearTipAndOpensNothing) {
    auto* main = f.Windows().Make(WindowKind::Main);
    SettingsToolkit::WriteLocalSetting<bool>(SettingNames::UseExternalMpv, GetParam().External);
    // The snapshot names a server type, but no connection preparer has been set, so there is
    // nothing to connect it with.
    auto snapshot = std::make_shared<MediaSnapshot>();
    snapshot->Name = "Episode 1";
    snapshot->Type = GetParam().Type;
    Open(snapshot);
    EXPECT_TRUE(f.App().Players().empty());
    EXPECT_TRUE(f.App().ExternalPlayers().empty());
    ASSERT_EQ(main->Tips.size(), 1u);
    EXPECT_EQ(main->Tips[0].second, kit::InfoType::Error);
    // The tip has to name the source by its enum name, so the user can tell which one is
    // unavailable.
    EXPECT_TRUE(main->Tips[0].first.contains(QString::fromStdString(std::string(core::EnumName(GetParam().Type)))))
        << main->Tips[0].first.toStdString();
    EXPECT_TRUE(main->Tips[0].first.contains("not available yet"));
}

// One of the three cases asks for the external player, to show that the tip does not depend on the
// kind of player.
INSTANTIATE_TEST_SUITE_P(Sources, UnconnectedSourceTest,
                         ::testing::Values(UnconnectedCase{ConnectorType::Emby, false},
                                           UnconnectedCase{ConnectorType::Jellyfin, true},
                                           UnconnectedCase{ConnectorType::OneOneFive, false}));

TEST_F(OpenPlayerTest, MediaServerRequestsWaitForTheSharedClientAndOpenNothingWithoutIt) {
    std::vector<ConnectorType> asked;
    // Records each request and answers with a null session, as if no client could be had. It never
    // suspends, so the result can be checked right after Open.
    f.App().SetConnectionPreparer([&asked](ConnectorType type) -> QCoro::Task<PlaybackSessionPtr> {
        asked.push_back(type);
        co_return PlaybackSessionPtr();
    });
    auto snapshot = std::make_shared<MediaSnapshot>();
    snapshot->Name = "Episode 1";
    snapshot->Type = ConnectorType::Jellyfin;
    Open(snapshot);
    EXPECT_EQ(asked, std::vector<ConnectorType>{ConnectorType::Jellyfin});
    EXPECT_TRUE(f.App().Players().empty());
    EXPECT_TRUE(f.App().ExternalPlayers().empty());

    // Local files never ask for a server client.
    Open(LocalClip());
    // The count stays at one: opening the local file added a player but no request for a
    // connection.
    EXPECT_EQ(asked.size(), 1u);
    EXPECT_EQ(f.App().Players().size(), 1u);
}

TEST_F(OpenPlayerTest, EachMediaServerPlayerKeepsTheSessionItsOpeningFetched) {
    // Two openings of one configuration's items, the second after the shared client was replaced.
    std::vector<EmbyConnection> connections(2);
    for (auto& connection : connections) {
        emby::EmbyAuthInfo auth("u1", "RarezoRurozo", "test", "device-1", "1.2.3.4");
        connection.Client = std::make_shared<emby::ApiClient>(
            "http://127.0.0.1:9/emby", std::make_shared<emby::EmbyKnownTokenAuthenticator>(auth, "tok"), "RarezoRurozo/1.2.3.4");
    }
    std::size_t asked = 0;
    f.App().SetConnectionPreparer([&](ConnectorType) -> QCoro::Task<PlaybackSessionPtr> {
        // Each opening takes the next connection; a third request would make at throw instead of
        // quietly reusing one.
        co_return std::make_shared<PlaybackSession>(connections.at(asked++));
    });
    auto request = [] {
        auto snapshot = std::make_shared<MediaSnapshot>();
        snapshot->Name = "Movie";
        snapshot->Data = json::Read<emby::BaseItemDto>(R"({"Id":"100","Name":"Movie","Type":"Movie"})", json::EmbyContract);
        snapshot->Config = MakeConfig("emby-1", ConnectorType::Emby, R"({"UserId":"u1","Port":9})");
        snapshot->Type = ConnectorType::Emby;
        return snapshot;
    };
    f.App().OpenPlayerAsync(request());
    f.App().OpenPlayerAsync(request());
    ASSERT_EQ(asked, 2u);
    ASSERT_EQ(f.App().Players().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        auto* player = f.App().Players()[i].get();
        // The player is listed before its connector exists, so the connector has to be waited for.
        ASSERT_TRUE(WaitFor([&] { return player->Connector() != nullptr; }));
        auto* connector = dynamic_cast<EmbyPlayerConnectorViewModel*>(player->Connector());
        ASSERT_NE(connector, nullptr);
        // The pointers are compared, not the contents. Players are listed in the order they were
        // opened, so player i must still hold client i, even though the first was opened before
        // the second client was handed out.
        EXPECT_EQ(connector->Connection().Client, connections[i].Client) << "player " << i;
    }
}

TEST_F(OpenPlayerTest, ConnectorsAreLookedUpByConnectorType) {
    // Parent of the connectors created below; as a QObject it deletes its children when the test
    // ends.
    QObject owner;
    auto& kernel = *f.Kernel();
    auto make = [&](ConnectorType type) { return GlobalDependencies::CreatePlayerConnector(kernel, type, &owner); };
    EXPECT_NE(dynamic_cast<LocalPlayerConnectorViewModel*>(make(ConnectorType::Local)), nullptr);
    EXPECT_NE(dynamic_cast<WebDavPlayerConnectorViewModel*>(make(ConnectorType::WebDav)), nullptr);
    EXPECT_NE(dynamic_cast<SmbPlayerConnectorViewModel*>(make(ConnectorType::Smb)), nullptr);
    EXPECT_NE(dynamic_cast<EmbyPlayerConnectorViewModel*>(make(ConnectorType::Emby)), nullptr);
    EXPECT_NE(dynamic_cast<JellyfinPlayerConnectorViewModel*>(make(ConnectorType::Jellyfin)), nullptr);
    EXPECT_NE(dynamic_cast<OneOneFivePlayerConnectorViewModel*>(make(ConnectorType::OneOneFive)), nullptr);
    // BiliBili has no player connector, so callers must expect a null pointer for it.
    EXPECT_EQ(make(ConnectorType::BiliBili), nullptr);
    auto* connector = make(ConnectorType::Local);
    EXPECT_EQ(connector->parent(), &owner);
    EXPECT_NE(connector, make(ConnectorType::Local)) << "a new connector on every request";
}

}  // namespace
}  // namespace rz::app::test
