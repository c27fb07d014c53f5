/*
 * Drives MprisMediaControls from outside with the playerctl program, over a dbus-daemon that the
 * test suite starts for itself. The suite puts the daemon's address into the environment, which
 * the playerctl processes inherit. State set on the controls is read back as playerctl output, and
 * commands sent by playerctl come back as signals that the tests count or list. Controls and test
 * share one thread, so events must be pumped while playerctl runs.
 */
#include <QProcess>
#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "app/player/MprisMediaControls.h"
#include "support/PeerTests.h"

namespace rz::app::test {
namespace {

// Runs playerctl against one player; its output without the line end.
std::string Playerctl(const QString& player, const QStringList& args) {
    // The marker for a failed start cannot be mistaken for player output, so an EXPECT_EQ shows
    // the cause. Standard error is not part of the result.
    QProcess p;
    p.start("playerctl", QStringList{"--player", player} + args);
    if (!p.waitForStarted(5000)) return "<not started>";
    // Pump while waiting: our own D-Bus objects answer on this thread.
    WaitFor([&] { return p.state() == QProcess::NotRunning; }, std::chrono::seconds(5));
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed().toStdString();
}

// MPRIS with playerctl as a real client, on a private session bus.
class MprisTest : public ::testing::Test {
protected:
    // The daemon prints its address once it listens, so the first readable line is the sign that
    // clients can connect. An early return leaves address empty, which SetUp checks before each
    // test.
    static void SetUpTestSuite() {
        bus = new QProcess();
        bus->start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!bus->waitForStarted(5000) || !bus->waitForReadyRead(5000)) return;
        address = bus->readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }
    static void TearDownTestSuite() {
        if (bus) {
            bus->terminate();
            bus->waitForFinished(3000);
            delete bus;
            bus = nullptr;
        }
    }
    void SetUp() override {
        if (address.isEmpty()) RZ_PEER_UNAVAILABLE("dbus-daemon cannot be started (package dbus)");
        // QProcess::execute gives a negative result when the program cannot be started, so a
        // missing playerctl and a failing one both end here.
        if (QProcess::execute("playerctl", {"--version"}) != 0)
            RZ_PEER_UNAVAILABLE("playerctl is not installed (package playerctl)");
    }

    static inline QProcess* bus = nullptr;
    static inline QByteArray address;
};

TEST_F(MprisTest, PlayerctlSeesStatusMetadataAndSendsCommands) {
    auto controls = MprisMediaControls::Create();
    ASSERT_NE(controls, nullptr);
    // playerctl names a player without the common MPRIS prefix: "org.mpris.MediaPlayer2.abc" is
    // addressed as "abc".
    QString name = controls->ServiceName().mid(QStringLiteral("org.mpris.MediaPlayer2.").size());
    int playPause = 0, next = 0, previous = 0;
    QObject::connect(controls.get(), &IMediaControls::playPauseRequested, [&] { ++playPause; });
    QObject::connect(controls.get(), &IMediaControls::nextRequested, [&] { ++next; });
    QObject::connect(controls.get(), &IMediaControls::previousRequested, [&] { ++previous; });

    EXPECT_EQ(Playerctl(name, {"status"}), "Stopped");
    controls->SetPlaybackState(mpv::MpvPlayerState::Playing);
    controls->SetMetadata("item-1", "Episode 1", "Season 1", "http://127.0.0.1/cover.jpg");
    // Going back is left unset on purpose: next gets through and previous does not.
    controls->SetCanGoNext(true);
    EXPECT_EQ(Playerctl(name, {"status"}), "Playing");
    EXPECT_EQ(Playerctl(name, {"metadata", "title"}), "Episode 1");
    EXPECT_EQ(Playerctl(name, {"metadata", "mpris:artUrl"}), "http://127.0.0.1/cover.jpg");

    Playerctl(name, {"play-pause"});
    Playerctl(name, {"next"});
    Playerctl(name, {"previous"});  // cannot go back: playerctl does not send it
    ASSERT_TRUE(WaitFor([&] { return playPause == 1 && next == 1; }, std::chrono::seconds(3)));
    EXPECT_EQ(previous, 0);
    controls->SetPlaybackState(mpv::MpvPlayerState::Paused);
    EXPECT_EQ(Playerctl(name, {"status"}), "Paused");

    // Two players have two names.
    auto second = MprisMediaControls::Create();
    // The first controls are still alive, so both names are held on the bus at once.
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->ServiceName(), controls->ServiceName());
}

TEST_F(MprisTest, StopDoesNothing) {
    auto controls = MprisMediaControls::Create();
    ASSERT_NE(controls, nullptr);
    QString name = controls->ServiceName().mid(QStringLiteral("org.mpris.MediaPlayer2.").size());
    std::vector<std::string> requests;
    // The text is captured by value because the parameter is gone when the signal fires.
    auto record = [&](auto signal, const char* text) {
        QObject::connect(controls.get(), signal, [&requests, text] { requests.push_back(text); });
    };
    record(&IMediaControls::playPauseRequested, "play-pause");
    record(&IMediaControls::playRequested, "play");
    record(&IMediaControls::pauseRequested, "pause");
    record(&IMediaControls::nextRequested, "next");
    record(&IMediaControls::previousRequested, "previous");
    controls->SetPlaybackState(mpv::MpvPlayerState::Playing);

    Playerctl(name, {"stop"});
    // A later command arrives after the stop: once it is seen, the stop was handled.
    Playerctl(name, {"pause"});
    ASSERT_TRUE(WaitFor([&] { return !requests.empty(); }, std::chrono::seconds(3)));
    // A stop passed on as any of the five requests would be a further entry here.
    EXPECT_EQ(requests, std::vector<std::string>{"pause"});
    // The pause command only raises a request; the published state stays as SetPlaybackState last
    // set it.
    EXPECT_EQ(Playerctl(name, {"status"}), "Playing");
}

}  // namespace
}  // namespace rz::app::test
