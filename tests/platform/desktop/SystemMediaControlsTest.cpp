#include <QDBusConnection>
#include <cmath>
#include <limits>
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

// Heard Seeked signals of one player's bus name.
class SeekedListener : public QObject {
    Q_OBJECT
public:
    explicit SeekedListener(const QString& service) {
        QDBusConnection::sessionBus().connect(service, "/org/mpris/MediaPlayer2", "org.mpris.MediaPlayer2.Player",
                                              "Seeked", this, SLOT(OnSeeked(qlonglong)));
    }
    std::vector<qlonglong> Heard;
public slots:
    void OnSeeked(qlonglong position) { Heard.push_back(position); }
};

// playerctl reads the position and the length (seconds; length in microseconds in the metadata).
TEST_F(MprisTest, PlayerctlReadsThePositionAndTheLength) {
    auto controls = SystemMediaControls::Create();
    ASSERT_NE(controls, nullptr);
    QString name = controls->ServiceName().mid(QStringLiteral("org.mpris.MediaPlayer2.").size());
    controls->SetMetadata("item-1", "Episode 1", "", "");
    // Paused: playerctl carries a playing position on with its own clock.
    controls->SetPlaybackStatus(MediaPlaybackStatus::Paused);
    EXPECT_EQ(Playerctl(name, {"position"}), "0.000000");
    EXPECT_EQ(Playerctl(name, {"metadata", "mpris:length"}), "") << "no length before one is known";

    struct Row {
        double position, duration;
        std::string shownPosition, shownLength;
    };
    const Row rows[] = {
        {12.5, 1425.25, "12.500000", "1425250000"},
        {13.0, 1425.25, "13.000000", "1425250000"},
        {0, 0, "0.000000", ""},  // a new item that has not started
        {std::nan(""), std::numeric_limits<double>::infinity(), "0.000000", ""},
        {3600.0, 7200.0, "3600.000000", "7200000000"},
    };
    for (const auto& row : rows) {
        controls->SetTimeline(row.position, row.duration);
        EXPECT_EQ(Playerctl(name, {"position"}), row.shownPosition) << row.position;
        EXPECT_EQ(Playerctl(name, {"metadata", "mpris:length"}), row.shownLength) << row.duration;
    }
    // A new title keeps the length known.
    controls->SetMetadata("item-2", "Episode 2", "", "");
    EXPECT_EQ(Playerctl(name, {"metadata", "mpris:length"}), "7200000000");
    EXPECT_EQ(Playerctl(name, {"metadata", "title"}), "Episode 2");
    // Only play, pause, next and previous are offered.
    EXPECT_EQ(Playerctl(name, {"position", "30"}), "");
    EXPECT_EQ(Playerctl(name, {"position"}), "3600.000000");
}

// Steps of playback are no jump; a seek either way and a new item are.
TEST_F(MprisTest, AJumpOfThePositionIsSignalled) {
    auto controls = SystemMediaControls::Create();
    ASSERT_NE(controls, nullptr);
    SeekedListener listener(controls->ServiceName());
    const std::pair<double, bool> steps[] = {{0.5, false}, {1.0, false}, {2.9, false}, {60.0, true},
                                             {60.2, false}, {10.0, true}, {0, true}};
    std::vector<qlonglong> expected;
    for (const auto& [position, jump] : steps) {
        controls->SetTimeline(position, 120);
        if (jump) expected.push_back(static_cast<qlonglong>(position * 1e6));
    }
    ASSERT_TRUE(WaitFor([&] { return listener.Heard.size() >= expected.size(); }, std::chrono::seconds(3)));
    // A later jump arrives after anything sent before it: nothing else was sent.
    controls->SetTimeline(90, 120);
    expected.push_back(90'000'000);
    ASSERT_TRUE(WaitFor([&] { return listener.Heard.size() >= expected.size(); }, std::chrono::seconds(3)));
    EXPECT_EQ(listener.Heard, expected);
}

}  // namespace
}  // namespace rz::platform::test

#include "SystemMediaControlsTest.moc"
