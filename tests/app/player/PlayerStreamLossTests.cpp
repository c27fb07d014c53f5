// A file of an SMB share read through the player's stream protocol while its server goes away:
// the player waits for the server, gives up after the reconnect window with a sentence and a retry,
// and the history keeps the position that played.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "PlayerTestSupport.h"
#include "SambaServer.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/sources/smb/SmbMediaSourceResolver.h"
#include "app/sources/smb/SmbStreamProtocol.h"
#include "support/PeerTests.h"
#include "support/TempHome.h"

namespace rz::app::test {
namespace {

namespace fs = std::filesystem;
using mpv::MpvStreamStatus;

// A private Samba with the share "Media" holding the raw clip, of which neither the player's small
// cache nor the reader's window hold much.
class PlayerStreamLossTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!smb2::test::SambaServer::CanRunSamba(unavailable)) return;
        smb2::test::SambaConfig config;
        config.Shares.push_back({"Media", "media", {"read only = yes"}});
        server = new smb2::test::SambaServer(config);
        fs::copy_file(PlayerFixtures::RawClip(), server->Folder("media") / "raw.mkv");
        server->Start();
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server) RZ_PEER_UNAVAILABLE(unavailable);
        server->Start();  // a failed test may have left it stopped
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSeconds, 1);
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSize, 1);
        h.Services.CreateSourceResolver = [this](const MediaSnapshotPtr& s) {
            return std::make_shared<SmbMediaSourceResolver>(s, ResolverEnvironment::Current(), home.Path() / "no-mounts",
                                                            home.Path() / "no-gvfs");
        };
        h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    }
    void TearDown() override {
        if (server) server->Thaw();
        SmbStreamProtocol::Shared()->SetReconnectWindow(SmbStreamProtocol::DefaultReconnectWindow);
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSeconds, 360);
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSize, 300);
    }

    // Plays Media\raw.mkv (the first of a playlist of two) until it has played a second.
    void PlayUntilOneSecond() {
        auto snapshot = h.Snapshot("raw.mkv");
        snapshot->Type = ConnectorType::Smb;
        snapshot->Path = "Media\\raw.mkv";
        snapshot->Playlist = {std::string("Media\\raw.mkv"), std::string("Media\\next.mkv")};
        snapshot->Config.DetailJson = R"({"IP":"127.0.0.1:)" + std::to_string(server->Port()) + R"(","UserName":")" +
                                      server->Config().User + R"(","Password":")" + server->Config().Password + R"("})";
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(snapshot));
        ASSERT_TRUE(WaitFor([&] {
            auto* p = h.ViewModel->Player();
            return p && p->IsPlaying() && p->Position() >= 1.0 && !h.ViewModel->IsConnecting();
        }, 20s)) << h.ViewModel->ErrorMessage().toStdString();
        ASSERT_TRUE(h.Connector->Current && h.ViewModel->IsNextButtonEnabled());
    }
    mpv::MpvPlayer& Player() { return *h.ViewModel->Player(); }
    bool StatusIs(MpvStreamStatus status, std::chrono::milliseconds timeout = 20s) {
        return WaitFor([&] { return Player().StreamStatus() == status; }, timeout);
    }
    double LatestReport() const { return h.Reports->empty() ? -1 : h.Reports->back().Position; }

    static inline smb2::test::SambaServer* server = nullptr;
    static inline std::string unavailable;
    rz::test::TempHome home;
    PlayerHarness h;
};

// The server stays away longer than the reconnect window while a seek needs what is not buffered.
TEST_F(PlayerStreamLossTest, AServerGoneForGoodPausesWithTheReasonAndARetryWhereItPlayed) {
    SmbStreamProtocol::Shared()->SetReconnectWindow(2s);
    PlayUntilOneSecond();
    server->Stop();
    h.ViewModel->SeekCommand()->execute(8.0);
    ASSERT_TRUE(StatusIs(MpvStreamStatus::Waiting));
    ASSERT_TRUE(StatusIs(MpvStreamStatus::Lost));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }));
    EXPECT_EQ(h.ViewModel->ErrorMessage(), ResourceToolkit::Text(StringNames::MpvStreamConnectionLost));
    const double kept = Player().HistoryPosition();
    EXPECT_GE(kept, 1.0);
    EXPECT_LT(kept, 7.0);  // what played, never the seek that could not be served

    // The history keeps reporting what played; the file neither ends nor hands over to the next one.
    const auto reportsAtLoss = h.Reports->size();
    ASSERT_TRUE(WaitFor([&] { return h.Reports->size() >= reportsAtLoss + 3; }));
    for (const auto& report : *h.Reports) {
        EXPECT_LT(report.Position, 7.0);
        EXPECT_LT(report.Position, report.Duration - 1);
    }
    EXPECT_EQ(h.Connector->NextCalls, 0);
    EXPECT_FALSE(h.ViewModel->IsEnd());

    // Trying again while the server is still away says so again. The sentence is cleared and can
    // come back before the next poll, so every change is recorded.
    QStringList messages;
    QObject receiver;
    QObject::connect(h.ViewModel.get(), &PlayerViewModel::errorMessageChanged, &receiver,
                     [&] { messages << h.ViewModel->ErrorMessage(); });
    h.ViewModel->ReloadCurrentSourceCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return messages.size() >= 2; }, 20s)) << messages.join(" | ").toStdString();
    EXPECT_EQ(messages, QStringList({QString(), ResourceToolkit::Text(StringNames::MpvStreamConnectionLost)}));
    EXPECT_EQ(h.ViewModel->ErrorMessage(), ResourceToolkit::Text(StringNames::MpvStreamConnectionLost));
    EXPECT_DOUBLE_EQ(Player().HistoryPosition(), kept);

    // Once the server is back, the play button (the replay at the false end) plays on where the
    // file played last, not from the start.
    server->Start();
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ReloadCurrentSourceCommand()->IsRunning(); }));
    h.ViewModel->ReplayCommand()->execute();
    ASSERT_TRUE(WaitFor([&] {
        return Player().StreamStatus() == MpvStreamStatus::Reading && Player().IsPlaying() &&
               h.ViewModel->ErrorMessage().isEmpty() && Player().Position() > kept;
    }, 20s)) << h.ViewModel->ErrorMessage().toStdString();
    EXPECT_LT(Player().Position(), kept + 3);
    ASSERT_TRUE(WaitFor([&] { return LatestReport() > kept; }));
    EXPECT_EQ(h.Connector->NextCalls, 0);
}

// The server is back within the window: the seek is served and playback goes on without a word.
TEST_F(PlayerStreamLossTest, AServerBackWithinTheWindowPlaysOnFromTheSeek) {
    PlayUntilOneSecond();
    server->Stop();
    h.ViewModel->SeekCommand()->execute(6.0);
    ASSERT_TRUE(StatusIs(MpvStreamStatus::Waiting));
    const double played = Player().HistoryPosition();
    EXPECT_LT(played, 5.0);
    server->Start();
    ASSERT_TRUE(StatusIs(MpvStreamStatus::Reading));
    ASSERT_TRUE(WaitFor([&] { return Player().IsPlaying() && Player().Position() >= 6.0; }, 20s));
    EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());
    EXPECT_EQ(h.Connector->NextCalls, 0);
    ASSERT_TRUE(WaitFor([&] { return LatestReport() >= 6.0; }));
}

// With seconds of video buffered, the share going away is not said while that video plays: the
// stream reconnects in the background, the wait shows once playback itself waits, and the give-up
// window counts from then, not from the first failed read.
TEST_F(PlayerStreamLossTest, BufferedVideoPlaysOnQuietlyAndTheWindowCountsFromTheWait) {
    SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSeconds, 5);
    SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSize, 300);
    h.Services.PlayerTiming.WaitWindow = 2s;
    h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    PlayUntilOneSecond();
    // Every change of what the overlay shows, with the position it came at.
    std::vector<std::pair<bool, double>> waits;
    QStringList messages;
    QObject receiver;
    QObject::connect(&Player(), &mpv::MpvPlayer::isWaitingChanged, &receiver,
                     [&] { waits.emplace_back(Player().IsWaiting(), Player().Position()); });
    QObject::connect(h.ViewModel.get(), &PlayerViewModel::errorMessageChanged, &receiver,
                     [&] { messages << h.ViewModel->ErrorMessage(); });
    server->Stop();
    ASSERT_TRUE(StatusIs(MpvStreamStatus::Waiting));
    const double reconnectingAt = Player().Position();
    ASSERT_TRUE(StatusIs(MpvStreamStatus::Lost, 30s));
    ASSERT_TRUE(WaitFor([&] { return !messages.isEmpty(); }));
    ASSERT_FALSE(waits.empty());
    EXPECT_TRUE(waits.front().first);
    // Buffered video played on before playback waited, and the loss came only after that wait.
    EXPECT_GT(waits.front().second, reconnectingAt + 2);
    EXPECT_EQ(messages, QStringList{ResourceToolkit::Text(StringNames::MpvStreamConnectionLost)});
    EXPECT_FALSE(Player().IsWaiting());
    EXPECT_GE(Player().HistoryPosition(), waits.front().second - 0.5);
    EXPECT_EQ(h.Connector->NextCalls, 0);
    EXPECT_FALSE(h.ViewModel->IsEnd());
}

// A server that hangs without closing the connection: playback that waits says so within a moment,
// without waiting for the reader's reads to time out, and plays on once the server goes on.
TEST_F(PlayerStreamLossTest, AHangingServerIsSaidToWaitAndPlaysOnWhenItGoesOn) {
    PlayUntilOneSecond();
    server->Freeze();
    ASSERT_TRUE(WaitFor([&] { return Player().IsWaiting(); }, 10s));
    EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());
    const double waitedAt = Player().Position();
    server->Thaw();
    ASSERT_TRUE(WaitFor([&] { return !Player().IsWaiting() && Player().Position() > waitedAt + 1; }, 30s));
    EXPECT_NE(Player().StreamStatus(), MpvStreamStatus::Lost);
    EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());
}

// A server that hangs, while the file plays on and while a seek needs what it has not sent: the
// overlay's sentence (as it picks it from the player: the share's while the stream waits for its
// server, else the generic one) is the share's from the moment playback waits, never the generic
// one first; once the server goes on, playback does.
TEST_F(PlayerStreamLossTest, AHangingServerIsSaidAsTheSharesOwnFromTheStartOfTheWait) {
    PlayUntilOneSecond();
    struct Case {
        const char* Name;
        std::optional<double> SeekTo;
    };
    const Case cases[] = {{"playing on", std::nullopt}, {"a seek", 8.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // What the overlay would say at each change: nothing, the generic sentence or the share's.
        enum class Said { Nothing, Generic, Share };
        std::vector<Said> said;
        auto record = [&] {
            Said now = !Player().IsWaiting() ? Said::Nothing
                       : Player().StreamStatus() == MpvStreamStatus::Waiting ? Said::Share
                                                                            : Said::Generic;
            if (said.empty() || said.back() != now) said.push_back(now);
        };
        QObject receiver;
        QObject::connect(&Player(), &mpv::MpvPlayer::isWaitingChanged, &receiver, record);
        QObject::connect(&Player(), &mpv::MpvPlayer::streamStatusChanged, &receiver, record);
        server->Freeze();
        if (c.SeekTo) h.ViewModel->SeekCommand()->execute(*c.SeekTo);
        ASSERT_TRUE(WaitFor([&] { return std::find(said.begin(), said.end(), Said::Share) != said.end(); }, 15s));
        auto firstShown = std::find_if(said.begin(), said.end(), [](Said s) { return s != Said::Nothing; });
        ASSERT_NE(firstShown, said.end());
        EXPECT_EQ(*firstShown, Said::Share);
        EXPECT_EQ(std::count(said.begin(), said.end(), Said::Generic), 0);
        EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());

        const double waitedAt = Player().Position();
        server->Thaw();
        ASSERT_TRUE(WaitFor([&] { return !Player().IsWaiting() && Player().Position() > waitedAt + 1; }, 30s));
        EXPECT_EQ(Player().StreamStatus(), MpvStreamStatus::Reading);
        EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());
        if (c.SeekTo) {
            EXPECT_GE(Player().Position(), *c.SeekTo);
        }
    }
}

// Closing the window while the stream waits for its server ends the wait at once (well within the
// 30-second window), and the last history report is what played, not the seek.
TEST_F(PlayerStreamLossTest, ClosingWhileTheStreamWaitsEndsTheWaitAndKeepsWhatPlayed) {
    PlayUntilOneSecond();
    server->Stop();
    h.ViewModel->SeekCommand()->execute(8.0);
    ASSERT_TRUE(StatusIs(MpvStreamStatus::Waiting));
    const double played = Player().HistoryPosition();
    h.ViewModel->Close();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->IsDisposed(); }, 15s));
    ASSERT_FALSE(h.Reports->empty());
    EXPECT_TRUE(h.Reports->back().IsExiting);
    // The buffered rest may have played on a little before the seek took over.
    EXPECT_GE(h.Reports->back().Position, played);
    EXPECT_LT(h.Reports->back().Position, 7.0);
}

}  // namespace
}  // namespace rz::app::test
