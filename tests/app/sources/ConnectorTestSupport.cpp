/*
 * Gives the connector tests their shared tools: one Qt application, waiting that keeps events
 * running, ready-made client settings, a generated clip and playback through libmpv. PumpUntil is
 * the base of the waiting and creates the application when needed. Clip supplies the media that
 * the share check copies or names in its playlists. That check plays one file per round in a new
 * client, while a listener and a UDP port show whether the player went outside the share.
 */
#include "ConnectorTestSupport.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QThread>

#include "app/common/SettingsToolkit.h"
#include "core/Paths.h"
#include "mpv/MpvClient.h"
#include "mpv/MpvException.h"
#include "support/CallingOutFiles.h"
#include "support/SilentListener.h"

namespace rz::app::test {

// Qt keeps referring to argc and argv, so they are static and live as long as the application. The
// application is never deleted, and the platform variable must be set before it is constructed.
QCoreApplication& App() {
    static int argc = 1;
    static char name[] = "rz_app_sources_tests";
    static char* argv[] = {name, nullptr};
    // A GUI application: the view tests load QML; without a display it draws offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static auto* app = new QGuiApplication(argc, argv);
    return *app;
}

bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
    App();
    auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so one that already holds succeeds even with a
    // zero timeout. The short sleep keeps an empty event queue from turning this into a busy loop.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return true;
}

void ExpectOpensOnlyAsNetworkStream(QFuture<mpv::MpvMediaSource> source, const std::string& address, bool opens) {
    if (opens) {
        EXPECT_EQ(Wait(source).Url, address);
        return;
    }
    try {
        // The failure is recorded only after the whole message is built. When Wait throws, as
        // expected, nothing is recorded and control goes to the catch; any other exception type
        // leaves the function and fails the test.
        ADD_FAILURE() << "opened " << Wait(source).Url;
    } catch (const mpv::MpvException& error) {
        EXPECT_EQ(error.ErrorCode(), mpv::MpvError::RefusedAddress);
        EXPECT_EQ(std::string(error.what()).find(address), std::string::npos) << error.what();
    }
}

ResolverEnvironment TestEnvironment(const std::filesystem::path& home) {
    ResolverEnvironment env;
    env.Settings = std::make_shared<SettingsToolkit>();
    env.PackageVersion = "1.2.3.4";
    env.DeviceId = "device-1";
    env.LocalFolder = home;
    return env;
}

std::shared_ptr<jellyfin::JellyfinClient> TestJellyfinClient(const std::string& serverUrl) {
    jellyfin::JellyfinClientOptions options;
    options.ServerUrl = serverUrl;
    // The same device id and version as in TestEnvironment.
    options.Identity = {"RarezoRurozo", "test", "device-1", "1.2.3.4"};
    options.AccessToken = "jt";
    return std::make_shared<jellyfin::JellyfinClient>(options);
}

}  // namespace rz::app::test

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "mpv/MpvClient.h"

namespace rz::app::test {

const std::filesystem::path& Clip() {
    // Made on the first call; if ffmpeg fails, the exception leaves the static unset and the next
    // call tries again. The process id keeps parallel test runs in separate folders.
    static std::filesystem::path clip = [] {
        auto folder = std::filesystem::temp_directory_path() / ("rz-connector-clip-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        auto path = folder / "clip.mkv";
        std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=d=3:s=160x90:r=25 -f lavfi -i "
                              "sine=d=3 -c:v libx264 -preset ultrafast -c:a aac '" + path.string() + "' 2>&1";
        if (std::system(command.c_str()) != 0) throw std::runtime_error("ffmpeg could not make the clip.");
        // atexit takes a plain function, so the lambda cannot capture and reads a static instead.
        // Because that static is built before the handler is registered, it is destroyed only
        // after the handler has run.
        static auto remove = folder;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(remove, ignored);
        });
        return path;
    }();
    return clip;
}

// A missing file gives an empty string, just as an empty file does.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

PlayOutcome PlayWithMpv(const mpv::MpvMediaSource& source) {
    mpv::MpvInitializeOptions options;
    options.Config = false;
    options.AudioOutput = "null";
    auto client = mpv::MpvClient::CreateAsync(options);
    client->SetVideoOutputAsync(mpv::VideoOutputType::Null);
    if (std::getenv("RZ_MPV_DEBUG")) client->SetLogLevelAsync(mpv::MpvLogLevel::V);
    std::atomic<bool> loaded{false}, ended{false};
    // Subscribed before playing, so a fast load is not missed. The flags are atomic and the loop
    // below only sleeps, so the handlers have to run on another thread.
    client->ReachFileLoaded.Subscribe([&] { loaded = true; });
    client->ReachFileEnd.Subscribe([&] { ended = true; });
    PlayOutcome outcome;
    client->PlayAsync(source.Url, source.Options);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (!loaded && !ended && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    outcome.Loaded = loaded;
    // Running out of the 15 seconds counts as failed, just like an end without a load.
    outcome.Failed = !loaded;
    if (loaded) {
        // The duration may not be known right after loading, so it is asked for up to 200 times,
        // 10 ms apart, or about 2 seconds; otherwise it stays 0.
        for (int i = 0; i < 200 && outcome.Duration <= 0; ++i) {
            auto duration = client->GetDurationAsync();
            if (duration.IsSuccess()) outcome.Duration = duration.Value();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    // The handlers refer to local flags that are destroyed before the client, so the client is
    // disposed of first.
    client->DisposeAsync();
    return outcome;
}

void ExpectShareFilesKeepToTheShare(const std::filesystem::path& folder,
                                    const std::function<mpv::MpvMediaSource(const std::string& name)>& resolve,
                                    const std::function<void(mpv::MpvClient&)>& prepare) {
    // The 5 stands for the four entries of `leaving` plus absolute.m3u. A playlist added without
    // raising it would not be played. Every round writes all files anew because the ports change.
    for (std::size_t i = 0; i < rz::test::CallingOutFileCount + 5; ++i) {
        rz::test::SilentListener listener;
        const int udp = rz::test::FreeUdpPort();
        auto files = rz::test::WriteCallingOutFiles(folder, listener.Port(), udp, Clip(), true);
        // Playlists named as playlists, whose entries leave the share.
        const std::string remote = "http://127.0.0.1:" + std::to_string(listener.Port());
        // The first two would reach the listener. The other two name the clip, which is playable,
        // so an escape shows up as a load instead.
        const std::pair<const char*, std::string> leaving[] = {
            {"remote.m3u", "#EXTM3U\n" + remote + "/remote.mp4\n"},
            {"segments.m3u8", "#EXTM3U\n#EXT-X-TARGETDURATION:3\n#EXTINF:3,\n" + remote + "/s.ts\n#EXT-X-ENDLIST\n"},
            {"local.pls", "[playlist]\nFile1=" + Clip().string() + "\nNumberOfEntries=1\n"},
            {"climbing.m3u", "#EXTM3U\n../../../../../../../../" + Clip().string() + "\n"},
        };
        for (const auto& [name, text] : leaving) {
            std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << text;
            files.push_back({name, false});
        }
        // The share's video by its address, as the share's listing gives it: signed in as the list was.
        std::ofstream(folder / "absolute.m3u", std::ios::binary | std::ios::trunc)
            << "#EXTM3U\n" << resolve("clip.mp4").Url << "\n";
        files.push_back({"absolute.m3u", true});
        // Taken after the last push_back, which could otherwise leave the reference dangling.
        const auto& file = files.at(i);
        SCOPED_TRACE(file.Name);
        mpv::MpvInitializeOptions options;
        options.Config = false;
        options.AudioOutput = "null";
        auto client = mpv::MpvClient::CreateAsync(options);
        client->SetVideoOutputAsync(mpv::VideoOutputType::Null);
        if (prepare) prepare(*client);
        if (std::getenv("RZ_MPV_DEBUG")) client->SetLogLevelAsync(mpv::MpvLogLevel::V);
        std::atomic<int> loaded{0}, errors{0};
        client->ReachFileLoaded.Subscribe([&] { ++loaded; });
        client->ErrorOccurred.Subscribe([&](mpv::MpvError, std::int64_t) { ++errors; });
        const auto source = resolve(file.Name);
        EXPECT_FALSE(source.Options.ShareScope.empty());
        client->PlayAsync(source.Url, source.Options);
        const bool ended = PumpUntil([&] { return loaded > 0 || errors > 0; }, std::chrono::seconds(15));
        EXPECT_TRUE(ended) << "neither played nor failed";
        EXPECT_EQ(loaded > 0, file.Plays);
        // Checked before disposal, which would free a port held by the player; the listener is
        // checked afterwards, so connections made up to then count too.
        EXPECT_FALSE(rz::test::IsUdpPortBound(udp)) << "the player listens on the port the file names";
        client->DisposeAsync();
        EXPECT_FALSE(listener.WasReached()) << "the player opened an address the file names";
    }
}

}  // namespace rz::app::test
