#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "app/player/PlayerMediaControls.h"
#include "support/PeerTests.h"
#include "support/SessionBus.h"

namespace rz::app::test {
namespace {

// The player's states and requests on the system media controls, on a private session bus.
class PlayerMediaControlsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { bus = new rz::test::PrivateSessionBus(); }
    static void TearDownTestSuite() {
        delete bus;
        bus = nullptr;
    }
    void SetUp() override {
        if (bus->Address().isEmpty()) RZ_PEER_UNAVAILABLE("dbus-daemon cannot be started (package dbus)");
    }

    static inline rz::test::PrivateSessionBus* bus = nullptr;
};

TEST_F(PlayerMediaControlsTest, StatesShowAsPlayingPausedOrStopped) {
    auto controls = PlayerMediaControls::Create();
    ASSERT_NE(controls, nullptr);
    using S = mpv::MpvPlayerState;
    const std::vector<std::pair<S, QString>> cases{{S::Playing, "Playing"}, {S::Buffering, "Paused"},
                                                   {S::Seeking, "Stopped"}, {S::Paused, "Paused"},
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
    EXPECT_EQ(requests, (std::vector<std::string>{"play-pause", "play", "pause", "next", "previous"}));
}

}  // namespace
}  // namespace rz::app::test
