/*
 * Checks, on a private session bus, how playback shows on the desktop's media controls and when it
 * holds off the screen saver. The first tests drive a media controls object directly: states and
 * metadata go in and are read back, and requests emitted on its inner object must come out as its
 * own signals. The later ones play a real clip through a view model, whose services get their
 * factories before it is built. Results that depend on playback or the bus arrive late, so those
 * tests poll for them with a time limit.
 */
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "app/player/PlayerMediaControls.h"
#include "support/FakeIdleService.h"
#include "support/PeerTests.h"
#include "support/TempHome.h"
#include "support/SessionBus.h"

namespace rz::app::test {
namespace {

// The player's states and requests on the system media controls, on a private session bus.
class PlayerMediaControlsTest : public ::testing::Test {
protected:
    // One bus for the process: its session bus connection, once made, stays with that daemon.
    static rz::test::PrivateSessionBus& Bus() {
        // Made on the first call and kept until the process ends, so both fixtures share it.
        static rz::test::PrivateSessionBus bus;
        return bus;
    }
    void SetUp() override {
        if (Bus().Address().isEmpty()) RZ_PEER_UNAVAILABLE("dbus-daemon cannot be started (package dbus)");
    }
};

// Waiting for data or a seek is no pause: the user did not pause (a desktop control would offer
// to play what tries to play).
TEST_F(PlayerMediaControlsTest, StatesShowAsPlayingPausedOrStopped) {
    auto controls = PlayerMediaControls::Create();
    ASSERT_NE(controls, nullptr);
    using S = mpv::MpvPlayerState;
    // All cases run on one object, so their order matters: Playing comes again after End to show
    // that Stopped is left again.
    const std::vector<std::pair<S, QString>> cases{{S::Playing, "Playing"}, {S::Buffering, "Playing"},
                                                   {S::Paused, "Paused"},   {S::Seeking, "Playing"},
                                                   {S::End, "Stopped"},     {S::Playing, "Playing"},
                                                   {S::Idle, "Stopped"}};
    for (const auto& [state, status] : cases) {
        controls->SetPlaybackState(state);
        EXPECT_EQ(controls->Controls().PlaybackStatus(), status) << static_cast<int>(state);
    }
    controls->SetCanGoNext(true);
    controls->SetCanGoPrevious(true);
    controls->SetMetadata("id", "Title", "Subtitle", "");
    EXPECT_TRUE(controls->Controls().CanGoNext());
    EXPECT_TRUE(controls->Controls().CanGoPrevious());
    EXPECT_EQ(controls->Controls().Metadata().value("xesam:title").toString(), "Title");
}

TEST_F(PlayerMediaControlsTest, RequestsReachThePlayer) {
    auto controls = PlayerMediaControls::Create();
    ASSERT_NE(controls, nullptr);
    std::vector<std::string> requests;
    // The signal is a parameter because each call passes a different member pointer. The list is
    // captured by reference and has to outlive the emits below.
    auto record = [&](auto signal, const char* text) {
        QObject::connect(controls.get(), signal, [&requests, text] { requests.push_back(text); });
    };
    record(&IMediaControls::playPauseRequested, "play-pause");
    record(&IMediaControls::playRequested, "play");
    record(&IMediaControls::pauseRequested, "pause");
    record(&IMediaControls::nextRequested, "next");
    record(&IMediaControls::previousRequested, "previous");
    auto& system = controls->Controls();
    emit system.playPauseRequested();
    emit system.playRequested();
    emit system.pauseRequested();
    emit system.nextRequested();
    emit system.previousRequested();
    // Comparing the whole list also catches a request that is forwarded twice or as another one.
    // Nothing waits here, so the signals must arrive within the emit.
    EXPECT_EQ(requests, (std::vector<std::string>{"play-pause", "play", "pause", "next", "previous"}));
}

// While a file plays, the controls give where it is and how long it is; a seek moves them along.
TEST_F(PlayerMediaControlsTest, ThePositionAndTheLengthFollowPlayback) {
    rz::test::TempHome home;
    PlayerHarness h;
    h.Services.CreateMediaControls = []() -> std::unique_ptr<IMediaControls> { return PlayerMediaControls::Create(); };
    h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(PlayerFixtures::Get().Long1)));
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player() && h.ViewModel->Player()->Position() >= 1.0; }, 20s));
    auto* controls = dynamic_cast<PlayerMediaControls*>(h.ViewModel->MediaControls());
    ASSERT_NE(controls, nullptr);
    auto& system = controls->Controls();
    // MPRIS counts in microseconds, so a clip of 8 s gives 8'000'000. A missing entry reads as 0,
    // which is why the length is awaited before it is compared.
    const auto length = [&] { return system.Metadata().value("mpris:length").toLongLong(); };
    ASSERT_TRUE(WaitFor([&] { return length() > 0; }));
    EXPECT_NEAR(static_cast<double>(length()) / 1e6, h.ViewModel->Player()->Duration(), 0.01);
    // The fixed figure catches a wrong duration that the player and the controls agree on.
    EXPECT_NEAR(length() / 1e6, 8.0, 0.5);
    ASSERT_TRUE(WaitFor([&] { return system.Position() >= 1'000'000; }));
    EXPECT_LT(system.Position(), length());

    h.ViewModel->SeekCommand()->execute(5.0);
    ASSERT_TRUE(WaitFor([&] { return system.Position() >= 5'000'000; }, 10s));
    EXPECT_LE(system.Position(), length());
}

// The screen saver is held off while the shown window plays, and only then (over the player's
// real screen saver client and a fake service).
class PlayerIdleTest : public PlayerMediaControlsTest {
protected:
    void SetUp() override {
        PlayerMediaControlsTest::SetUp();
        // A skip in the base SetUp returns from that function only, so without this check the
        // setup would go on with no bus.
        if (IsSkipped()) return;
        // The fake service has to be serving before playback starts, or the first inhibit call
        // would find nobody.
        saver = std::make_unique<rz::test::FakeIdleService>(Bus().Address(), rz::test::FakeIdleService::Kind::ScreenSaver);
        ASSERT_TRUE(saver->Serving());
        h.Services.CreateIdleInhibitor = [] {
            return std::make_unique<platform::IdleInhibitor>("Playing a video",
                                                             platform::IdleInhibitor::Interface::ScreenSaver);
        };
        h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(h.Snapshot(PlayerFixtures::Get().Long1)));
        ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player() && h.ViewModel->Player()->IsPlaying(); }));
    }
    bool Inhibited(bool value) { return WaitFor([&] { return saver->IsInhibited() == value; }); }

    // Members are destroyed in reverse order: the player goes first, while the fake service and
    // the home folder still exist.
    rz::test::TempHome home;
    std::unique_ptr<rz::test::FakeIdleService> saver;
    PlayerHarness h;
};

TEST_F(PlayerIdleTest, HeldWhilePlayingReleasedOnPauseHideAndClose) {
    ASSERT_TRUE(Inhibited(true));
    h.ViewModel->PlayPauseCommand()->execute();
    ASSERT_TRUE(Inhibited(false)) << "paused";
    h.ViewModel->PlayPauseCommand()->execute();
    ASSERT_TRUE(Inhibited(true)) << "playing again";

    h.Window->Visible = false;
    // Visible is a plain field, so the change has to be announced by hand.
    emit h.Window->shownChanged();
    ASSERT_TRUE(Inhibited(false)) << "hidden";
    h.Window->Visible = true;
    emit h.Window->shownChanged();
    ASSERT_TRUE(Inhibited(true)) << "shown again";

    h.Window->Close();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }));
    EXPECT_TRUE(Inhibited(false)) << "closed";
    // Never asked twice: inhibitions and releases take turns.
    auto calls = saver->Calls();
    // Three holds (start, resume, shown again) and three releases (pause, hide, close) make six.
    ASSERT_GE(calls.size(), 6u);
    // An even count means that the last call was a release, so no hold is left over.
    EXPECT_EQ(calls.size() % 2, 0u);
    for (size_t i = 0; i < calls.size(); ++i)
        EXPECT_TRUE(calls[i].startsWith(i % 2 == 0 ? "inhibit" : "release")) << calls[i].toStdString();
}

TEST_F(PlayerIdleTest, ReleasedAtTheEnd) {
    ASSERT_TRUE(Inhibited(true));
    // Leaves about half a second of the clip, so the end comes by playing and not by a pause.
    h.ViewModel->SeekCommand()->execute(7.5);
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->Player()->PlaybackState() == mpv::MpvPlayerState::End; }, 15s));
    EXPECT_TRUE(Inhibited(false));
}

}  // namespace
}  // namespace rz::app::test
