#include <QProcess>
#include <gtest/gtest.h>

#include "DesktopTestSupport.h"
#include "platform/SystemMediaControls.h"
#include "support/PeerTests.h"

namespace rz::platform::test {
namespace {

// MPRIS with playerctl as a real client, on a private session bus.
class MprisTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (SessionBusAddress().isEmpty()) RZ_PEER_UNAVAILABLE("dbus-daemon cannot be started (package dbus)");
        if (QProcess::execute("playerctl", {"--version"}) != 0)
            RZ_PEER_UNAVAILABLE("playerctl is not installed (package playerctl)");
    }
};

TEST_F(MprisTest, PlayerctlSeesStatusMetadataAndSendsCommands) {
    auto controls = SystemMediaControls::Create();
    ASSERT_NE(controls, nullptr);
    QString name = controls->ServiceName().mid(QStringLiteral("org.mpris.MediaPlayer2.").size());
    int playPause = 0, next = 0, previous = 0;
    QObject::connect(controls.get(), &SystemMediaControls::playPauseRequested, [&] { ++playPause; });
    QObject::connect(controls.get(), &SystemMediaControls::nextRequested, [&] { ++next; });
    QObject::connect(controls.get(), &SystemMediaControls::previousRequested, [&] { ++previous; });

    EXPECT_EQ(Playerctl(name, {"status"}), "Stopped");
    controls->SetPlaybackStatus(MediaPlaybackStatus::Playing);
    controls->SetMetadata("item-1", "Episode 1", "Season 1", "http://127.0.0.1/cover.jpg");
    controls->SetCanGoNext(true);
    EXPECT_EQ(Playerctl(name, {"status"}), "Playing");
    EXPECT_EQ(Playerctl(name, {"metadata", "title"}), "Episode 1");
    EXPECT_EQ(Playerctl(name, {"metadata", "mpris:artUrl"}), "http://127.0.0.1/cover.jpg");

    Playerctl(name, {"play-pause"});
    Playerctl(name, {"next"});
    Playerctl(name, {"previous"});  // cannot go back: playerctl does not send it
    ASSERT_TRUE(WaitFor([&] { return playPause == 1 && next == 1; }, std::chrono::seconds(3)));
    EXPECT_EQ(previous, 0);
    controls->SetPlaybackStatus(MediaPlaybackStatus::Paused);
    EXPECT_EQ(Playerctl(name, {"status"}), "Paused");

    // Two players have two names.
    auto second = SystemMediaControls::Create();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->ServiceName(), controls->ServiceName());
}

TEST_F(MprisTest, StopDoesNothing) {
    auto controls = SystemMediaControls::Create();
    ASSERT_NE(controls, nullptr);
    QString name = controls->ServiceName().mid(QStringLiteral("org.mpris.MediaPlayer2.").size());
    std::vector<std::string> requests;
    auto record = [&](auto signal, const char* text) {
        QObject::connect(controls.get(), signal, [&requests, text] { requests.push_back(text); });
    };
    record(&SystemMediaControls::playPauseRequested, "play-pause");
    record(&SystemMediaControls::playRequested, "play");
    record(&SystemMediaControls::pauseRequested, "pause");
    record(&SystemMediaControls::nextRequested, "next");
    record(&SystemMediaControls::previousRequested, "previous");
    controls->SetPlaybackStatus(MediaPlaybackStatus::Playing);

    Playerctl(name, {"stop"});
    // A later command arrives after the stop: once it is seen, the stop was handled.
    Playerctl(name, {"pause"});
    ASSERT_TRUE(WaitFor([&] { return !requests.empty(); }, std::chrono::seconds(3)));
    EXPECT_EQ(requests, std::vector<std::string>{"pause"});
    EXPECT_EQ(Playerctl(name, {"status"}), "Playing");
}

}  // namespace
}  // namespace rz::platform::test
