// Files that libmpv reads over HTTP itself (a WebDAV file, an Emby stream) while their server dies,
// stalls or comes back: playback that waits says so, a stream that waits past the window or ends
// before its duration is lost (paused, the server's sentence with the source's name, a reload at the
// position that played), and nothing ends or hands over to the next item.
#include <algorithm>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>

#include "FakeEmbyConnection.h"
#include "FakeEmbyServer.h"
#include "FlakyHttpFile.h"
#include "PlayerTestSupport.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SettingsToolkit.h"
#include "app/player/IMediaControls.h"
#include "app/sources/emby/EmbyMediaSourceResolver.h"
#include "app/sources/webdav/WebDavMediaSourceResolver.h"
#include "core/json/Contract.h"
#include "support/LoopbackServer.h"
#include "support/TempHome.h"

namespace rz::app::test {
namespace {

using mpv::MpvStreamStatus;

// The sources: a WebDAV server's file and an Emby server's stream (both with ranges), and an Emby
// server's transcode (in chunks, without ranges).
enum class Road { WebDav, Emby, EmbyTranscode };

class PlayerHttpStreamLossTest : public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override {
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSeconds, 1);
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSize, 1);
        h.Services.PlayerTiming.WaitShownAfter = 500ms;
        h.Services.PlayerTiming.WaitWindow = 3s;
        file = std::make_unique<FlakyHttpFile>(FlakyHttpFile::ReadBytes(PlayerFixtures::RawClip()),
                                               GetParam() != Road::EmbyTranscode);
        if (GetParam() == Road::WebDav) {
            dav.Get("/dav/raw.mkv",
                    [this](const httplib::Request& req, httplib::Response& res) { file->Serve(req, res); });
            port = rz::test::StartLoopback(dav, davThread, "WebDAV");
            h.Services.CreateSourceResolver = [](const MediaSnapshotPtr& s) {
                return std::make_shared<WebDavMediaSourceResolver>(s, ResolverEnvironment::Current());
            };
        } else {
            ConnectToFakeEmby(emby.Url(), home.Path(), env, connection);
            emby.OnJson("GET", "/emby/Users/u1/Items/100", R"({"Id":"100","Name":"Movie","Type":"Movie"})");
            emby.OnJson("POST", "/emby/Items/100/PlaybackInfo",
                        R"({"MediaSources":[{"Id":"a","Name":"Movie","Container":"mkv","Path":"/media/a.mkv",)"
                        R"("MediaStreams":[]}],"PlaySessionId":"ps"})");
            emby.On("GET", "/emby/videos/100/stream.mkv",
                    [this](const httplib::Request& req, httplib::Response& res) { file->Serve(req, res); });
            h.Services.CreateSourceResolver = [this](const MediaSnapshotPtr& s) {
                return std::make_shared<EmbyMediaSourceResolver>(s, connection, env);
            };
        }
        h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    }
    void TearDown() override {
        h.ViewModel.reset();
        file->Close();
        if (davThread.joinable()) {
            dav.stop();
            davThread.join();
        }
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSeconds, 360);
        SettingsToolkit::WriteLocalSetting<double>(SettingNames::MaxCacheSize, 300);
    }

    MediaSnapshotPtr Snapshot() {
        auto s = std::make_shared<MediaSnapshot>();
        s->Name = "raw";
        s->Config.Id = "cfg";
        if (GetParam() == Road::WebDav) {
            const std::string host = "http://127.0.0.1:" + std::to_string(port);
            s->Type = s->Config.Type = ConnectorType::WebDav;
            s->Path = host + "/dav/raw.mkv";
            s->Playlist = {std::string(*s->Path), host + "/dav/next.mkv"};
            s->Config.DetailJson = R"({"Name":"Attic","Host":")" + host + R"(","Port":)" + std::to_string(port) + "}";
        } else {
            s->Type = s->Config.Type = ConnectorType::Emby;
            s->Data =
                json::Read<emby::BaseItemDto>(R"({"Id":"100","Name":"Movie","Type":"Movie"})", json::EmbyContract);
            s->Config.DetailJson = R"({"Name":"Attic","UserId":"u1","Port":8096})";
        }
        return s;
    }

    // Plays until a second has played.
    void PlayUntilOneSecond() {
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(Snapshot()));
        ASSERT_TRUE(WaitFor([&] {
            auto* p = h.ViewModel->Player();
            return p && p->IsPlaying() && p->Position() >= 1.0 && !h.ViewModel->IsConnecting();
        }, 20s)) << h.ViewModel->ErrorMessage().toStdString();
    }
    mpv::MpvPlayer& Player() { return *h.ViewModel->Player(); }
    QString LostText() const {
        return ResourceToolkit::Format(StringNames::MpvStreamServerLostTemplate, {QStringLiteral("Attic")});
    }
    // What the user is told once the stream was lost, and that nothing ended.
    void ExpectLostWherePlayed() {
        EXPECT_EQ(h.ViewModel->ErrorMessage(), LostText());
        EXPECT_FALSE(Player().IsWaiting());
        ASSERT_TRUE(WaitFor([&] { return Player().PlaybackState() != mpv::MpvPlayerState::Playing; }));
        EXPECT_EQ(h.Connector->NextCalls, 0);
        EXPECT_FALSE(h.ViewModel->IsEnd());
        const double kept = Player().HistoryPosition();
        EXPECT_GE(kept, 1.0);
        EXPECT_LT(kept, 9.0);
        const auto reports = h.Reports->size();
        ASSERT_TRUE(WaitFor([&] { return h.Reports->size() >= reports + 2; }));
        for (const auto& report : *h.Reports) EXPECT_LT(report.Position, report.Duration - 1);
    }

    rz::test::TempHome home;
    std::unique_ptr<FlakyHttpFile> file;
    httplib::Server dav;
    std::thread davThread;
    int port = 0;
    emby::test::FakeEmbyServer emby;
    ResolverEnvironment env;
    EmbyConnection connection;
    PlayerHarness h;
};

// The server dies mid-file and stays away: once the buffered second has played, playback waits and
// says so; past the window the stream is lost. Back again, the reload plays on where it played.
TEST_P(PlayerHttpStreamLossTest, AServerThatDiesIsLostAfterTheWaitAndReloadedWhereItPlayed) {
    PlayUntilOneSecond();
    file->DieAfter(2u << 20);
    ASSERT_TRUE(WaitFor([&] { return Player().IsWaiting() || Player().StreamStatus() == MpvStreamStatus::Lost; }, 20s));
    ASSERT_TRUE(WaitFor([&] { return Player().StreamStatus() == MpvStreamStatus::Lost; }, 20s));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }));
    ExpectLostWherePlayed();
    const double kept = Player().HistoryPosition();

    file->ComeBack();
    h.ViewModel->ReloadCurrentSourceCommand()->execute();
    ASSERT_TRUE(WaitFor([&] {
        return Player().StreamStatus() == MpvStreamStatus::Reading && Player().IsPlaying() &&
               h.ViewModel->ErrorMessage().isEmpty() && Player().Position() > kept;
    }, 20s)) << h.ViewModel->ErrorMessage().toStdString();
    EXPECT_LT(Player().Position(), kept + 3);
    EXPECT_EQ(h.Connector->NextCalls, 0);
}

// The server stops sending without closing: playback waits within the shown delay, and the stream is
// lost past the window. The header shows no download speed meanwhile (libmpv's figure stands at
// its last value while nothing comes).
TEST_P(PlayerHttpStreamLossTest, AServerThatStallsIsSaidToWaitThenLost) {
    PlayUntilOneSecond();
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->CacheSpeedText().isEmpty(); }));
    file->Stall();
    ASSERT_TRUE(WaitFor([&] { return Player().IsWaiting(); }, 10s));
    EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());
    EXPECT_EQ(h.ViewModel->CacheSpeedText(), QString());
    ASSERT_TRUE(WaitFor([&] { return Player().StreamStatus() == MpvStreamStatus::Lost; }, 20s));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }));
    ExpectLostWherePlayed();
    EXPECT_EQ(h.ViewModel->CacheSpeedText(), QString());
}

// Paused, the cache fills and nothing more comes: the header's speed goes (libmpv's figure stands at
// its last value) and comes back once playback reads again.
TEST_P(PlayerHttpStreamLossTest, ThePausedPlayersSpeedGoesOnceNothingComes) {
    PlayUntilOneSecond();
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->CacheSpeedText().isEmpty(); }));
    h.ViewModel->PlayPauseCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return !Player().IsPlaying(); }));
    EXPECT_TRUE(WaitFor([&] { return h.ViewModel->CacheSpeedText().isEmpty(); }, 10s));
    EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());
    h.ViewModel->PlayPauseCommand()->execute();
    EXPECT_TRUE(WaitFor([&] { return Player().IsPlaying() && !h.ViewModel->CacheSpeedText().isEmpty(); }, 15s));
}

// A stall shorter than the window ends without a word: playback goes on.
TEST_P(PlayerHttpStreamLossTest, AServerBackWithinTheWindowPlaysOn) {
    h.Services.PlayerTiming.WaitWindow = 60s;
    h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    PlayUntilOneSecond();
    file->Stall();
    ASSERT_TRUE(WaitFor([&] { return Player().IsWaiting(); }, 10s));
    const double waitedAt = Player().Position();
    file->ComeBack();
    ASSERT_TRUE(WaitFor([&] { return !Player().IsWaiting() && Player().Position() > waitedAt + 1; }, 20s));
    EXPECT_EQ(Player().StreamStatus(), MpvStreamStatus::Reading);
    EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());
    EXPECT_EQ(h.Connector->NextCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, PlayerHttpStreamLossTest, ::testing::Values(Road::WebDav, Road::Emby),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return info.param == Road::WebDav ? "WebDavFile" : "EmbyStream";
                         });

// The desktop's media controls as a test presses them.
class PressedMediaControls : public IMediaControls {
public:
    void SetPlaybackState(mpv::MpvPlayerState) override {}
    void SetCanGoNext(bool) override {}
    void SetCanGoPrevious(bool) override {}
    void SetMetadata(const QString&, const QString&, const QString&, const QString&) override {}
    void SetTimeline(double, double) override {}
};

// The player's clock, moved on by the test; it counts its reads, which the wait checks make.
struct MovableClock {
    std::chrono::steady_clock::duration Ahead{};
    int Reads = 0;
};

using PlayerHttpStreamPauseTest = PlayerHttpStreamLossTest;

// The server stalls, so playback waits for its cache or for a seek: every road to pause pauses it
// (libmpv's pause is set and the player shows Paused), however long the pause lasts nothing is said
// lost, and once the user plays again the wait counts from zero, to the loss past the window.
TEST_P(PlayerHttpStreamPauseTest, APauseWhileWaitingPausesAndTheWaitCountsOnlyWhilePlaying) {
    auto clock = std::make_shared<MovableClock>();
    h.Services.PlayerTiming.Clock = [clock] {
        ++clock->Reads;
        return std::chrono::steady_clock::now() + clock->Ahead;
    };
    h.Services.CreateMediaControls = [] { return std::make_unique<PressedMediaControls>(); };
    // Long against the test's own steps: only the clock's moves reach it.
    h.Services.PlayerTiming.WaitWindow = 60s;
    // The wait is checked every quarter of this: every 50 ms, not 125, so that the checks counted
    // below take 0.4 s each time, not a second.
    h.Services.PlayerTiming.WaitShownAfter = 200ms;
    h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    const auto window = h.Services.PlayerTiming.WaitWindow;
    PlayUntilOneSecond();
    auto* controls = h.ViewModel->MediaControls();
    ASSERT_NE(controls, nullptr);
    file->Stall();
    ASSERT_TRUE(WaitFor([&] { return Player().IsWaiting(); }, 10s));
    // Past this point each wait check has run a few times more.
    auto checksRan = [&] {
        const int reads = clock->Reads;
        return WaitFor([&] { return clock->Reads >= reads + 8; }, 10s);
    };
    auto clientState = [&] { return h.ViewModel->Client()->GetPlayerStateAsync().Value(); };

    struct Road {
        const char* Name;
        // The server sends again and stalls as a seek asks for what is not buffered: playback waits
        // as Seeking, not for its cache.
        bool Seek;
        std::function<void()> Pause, Play;
    };
    const Road roads[] = {
        {"Space", false, [&] { h.ViewModel->OnWindowKeyUp(Qt::Key_Space, Qt::NoModifier); },
         [&] { h.ViewModel->OnWindowKeyUp(Qt::Key_Space, Qt::NoModifier); }},
        {"the bar's button", true, [&] { h.ViewModel->PauseCommand()->execute(); },
         [&] { h.ViewModel->ResumeCommand()->execute(); }},
        {"the media controls' pause", false, [&] { emit controls->pauseRequested(); },
         [&] { emit controls->playRequested(); }},
        {"the media controls' play-pause", false, [&] { emit controls->playPauseRequested(); },
         [&] { emit controls->playPauseRequested(); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Name);
        if (road.Seek) {
            // Nothing past the middle goes out: what the connection buffered, read on for a seek
            // forward, never reaches the seek's 8 s.
            file->ComeBack(file->Size() / 2);
            ASSERT_TRUE(WaitFor([&] { return Player().IsPlaying() && !Player().IsWaiting(); }, 20s));
            h.ViewModel->SeekCommand()->execute(8.0);
            ASSERT_TRUE(WaitFor([&] { return Player().PlaybackState() == mpv::MpvPlayerState::Seeking; }, 10s))
                << static_cast<int>(Player().PlaybackState());
        }
        ASSERT_TRUE(Player().WantsToPlay());
        road.Pause();
        ASSERT_TRUE(WaitFor([&] { return Player().PlaybackState() == mpv::MpvPlayerState::Paused; }, 10s))
            << static_cast<int>(Player().PlaybackState());
        EXPECT_EQ(clientState(), mpv::MpvPlayerState::Paused);
        EXPECT_TRUE(WaitFor([&] { return !Player().IsWaiting(); }));
        // Paused far longer than the window: nothing is lost, nothing is said.
        clock->Ahead += 10 * window;
        ASSERT_TRUE(checksRan());
        EXPECT_EQ(Player().StreamStatus(), MpvStreamStatus::Reading);
        EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());
        EXPECT_EQ(Player().PlaybackState(), mpv::MpvPlayerState::Paused);

        road.Play();
        ASSERT_TRUE(WaitFor([&] { return Player().WantsToPlay() && Player().IsWaiting(); }, 10s));
        // The wait counts again from the play, not from the pause.
        clock->Ahead += window / 2;
        ASSERT_TRUE(checksRan());
        EXPECT_EQ(Player().StreamStatus(), MpvStreamStatus::Reading);
        EXPECT_TRUE(h.ViewModel->ErrorMessage().isEmpty());
    }
    clock->Ahead += window;
    ASSERT_TRUE(WaitFor([&] { return Player().StreamStatus() == MpvStreamStatus::Lost; }, 10s));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }));
    EXPECT_EQ(h.ViewModel->ErrorMessage(), LostText());
}

INSTANTIATE_TEST_SUITE_P(Roads, PlayerHttpStreamPauseTest, ::testing::Values(Road::WebDav),
                         [](const ::testing::TestParamInfo<Road>&) { return std::string("WebDavFile"); });

using PlayerHttpStreamEndTest = PlayerHttpStreamLossTest;

// A stream without ranges is not reconnected: when its server dies it ends before its duration,
// which is lost at once (long before the window), not the end of the file.
TEST_P(PlayerHttpStreamEndTest, AStreamThatEndsBeforeItsDurationIsLostAtOnce) {
    h.Services.PlayerTiming.WaitWindow = 600s;
    h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    PlayUntilOneSecond();
    file->DieAfter(2u << 20);
    ASSERT_TRUE(WaitFor([&] { return Player().StreamStatus() == MpvStreamStatus::Lost; }, 20s));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }));
    ExpectLostWherePlayed();

    // It cannot start where it played: the reload plays it again.
    file->ComeBack();
    h.ViewModel->ReloadCurrentSourceCommand()->execute();
    ASSERT_TRUE(WaitFor([&] {
        return Player().StreamStatus() == MpvStreamStatus::Reading && Player().IsPlaying() &&
               h.ViewModel->ErrorMessage().isEmpty();
    }, 20s)) << h.ViewModel->ErrorMessage().toStdString();
    EXPECT_EQ(h.Connector->NextCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, PlayerHttpStreamEndTest, ::testing::Values(Road::EmbyTranscode),
                         [](const ::testing::TestParamInfo<Road>&) { return std::string("EmbyTranscode"); });

using PlayerHttpFileCutShortTest = PlayerHttpStreamLossTest;

// A file stored cut short on a server that answers: it ends before its duration with every byte the
// server has read, which is said as a damaged file, not as a lost connection; nothing ends or hands
// over to the next item.
TEST_P(PlayerHttpFileCutShortTest, AFileCutShortOnAHealthyServerIsSaidToBeDamaged) {
    h.Services.PlayerTiming.WaitWindow = 600s;
    h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    const auto bytes = FlakyHttpFile::ReadBytes(PlayerFixtures::RawClip());
    file = std::make_unique<FlakyHttpFile>(bytes.substr(0, bytes.size() * 6 / 10), true);
    PlayUntilOneSecond();
    ASSERT_TRUE(WaitFor([&] { return Player().StreamStatus() == MpvStreamStatus::Lost; }, 30s));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }));
    EXPECT_EQ(h.ViewModel->ErrorMessage(), ResourceToolkit::Text(StringNames::MpvFileCutShort));
    EXPECT_TRUE(Player().IsFileCutShort());
    EXPECT_GE(Player().HistoryPosition(), 4.0);
    EXPECT_EQ(h.Connector->NextCalls, 0);
    EXPECT_FALSE(h.ViewModel->IsEnd());

    // The reload plays it again and it ends the same way, said the same way.
    h.ViewModel->ReloadCurrentSourceCommand()->execute();
    ASSERT_TRUE(WaitFor([&] { return h.ViewModel->ErrorMessage().isEmpty(); }, 20s));
    ASSERT_TRUE(WaitFor([&] { return !h.ViewModel->ErrorMessage().isEmpty(); }, 30s));
    EXPECT_EQ(h.ViewModel->ErrorMessage(), ResourceToolkit::Text(StringNames::MpvFileCutShort));
    EXPECT_EQ(h.Connector->NextCalls, 0);
}

INSTANTIATE_TEST_SUITE_P(Roads, PlayerHttpFileCutShortTest, ::testing::Values(Road::WebDav, Road::Emby),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return info.param == Road::WebDav ? "WebDavFile" : "EmbyStream";
                         });

using PlayerSilentOpenPauseTest = PlayerHttpStreamLossTest;

// The server answers nothing while the file opens: a pause asked for then, on every road, holds
// once the server answers and the file loads.
TEST_P(PlayerSilentOpenPauseTest, APauseBeforeTheFirstFrameHoldsOnEveryRoad) {
    h.Services.CreateMediaControls = [] { return std::make_unique<PressedMediaControls>(); };
    h.Services.PlayerTiming.WaitWindow = 60s;
    h.ViewModel = std::make_unique<PlayerViewModel>(h.Services);
    struct PauseRoad {
        const char* Name;
        std::function<void()> Pause;
    };
    auto* vm = h.ViewModel.get();
    const PauseRoad roads[] = {
        {"Space", [vm] { vm->OnWindowKeyUp(Qt::Key_Space, Qt::NoModifier); }},
        {"a click on the video", [vm] { vm->PlayPauseCommand()->execute(); }},
        {"the media controls' pause", [vm] { emit vm->MediaControls()->pauseRequested(); }},
        {"the media controls' play-pause", [vm] { emit vm->MediaControls()->playPauseRequested(); }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Name);
        file->Silence();
        h.ViewModel->InitializeCommand()->execute(QVariant::fromValue(Snapshot()));
        ASSERT_TRUE(WaitFor([&] {
            auto* p = h.ViewModel->Player();
            return p && p->IsLoading() && p->WantsToPlay() && h.ViewModel->MediaControls();
        }, 10s)) << (h.ViewModel->Player() ? h.ViewModel->Player()->PlaybackStateValue() : -1);
        road.Pause();
        ASSERT_TRUE(WaitFor([&] { return Player().PlaybackState() == mpv::MpvPlayerState::Paused; }, 10s))
            << Player().PlaybackStateValue();
        file->ComeBack();
        ASSERT_TRUE(WaitFor([&] { return Player().IsPlaybackInitialized() && !h.ViewModel->IsConnecting(); }, 20s));
        // Two progress reports after playback began: the pause stands, nothing plays on.
        const double at = Player().Position();
        const auto reports = h.Reports->size();
        ASSERT_TRUE(WaitFor([&] { return h.Reports->size() >= reports + 2; }));
        EXPECT_EQ(Player().PlaybackState(), mpv::MpvPlayerState::Paused);
        EXPECT_EQ(h.ViewModel->Client()->GetPlayerStateAsync().Value(), mpv::MpvPlayerState::Paused);
        EXPECT_LT(Player().Position(), at + 0.5);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, PlayerSilentOpenPauseTest, ::testing::Values(Road::WebDav),
                         [](const ::testing::TestParamInfo<Road>&) { return std::string("WebDavFile"); });

}  // namespace
}  // namespace rz::app::test
