/*
 * Drives MpvClient against a real libmpv and pins down its lifetime, its argument checks and the
 * way its options reach the player. Clients come from NullClient, which discards sound and video,
 * except where a test must choose the options or the video output itself. Failures show up in two
 * ways, and the tests keep them apart: creation, PlayAsync and the range checks raise, while the
 * other calls hand back a result to be asked for IsFailed. Tests that cross threads wait on
 * counters or on log lines seen by LineCounter, with time limits only to keep a broken client from
 * hanging the run.
 */
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string_view>
#include <thread>

#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/spdlog.h>

#include "MpvFixtures.h"
#include "mpv/MpvClient.h"

namespace rz::mpv {
namespace {

using namespace std::chrono_literals;

// Uses EXPECT rather than ASSERT because ASSERT returns without a value and so compiles only in
// void functions. A failed video output is therefore recorded, but the client still goes back to
// the caller.
std::shared_ptr<MpvClient> NullClient() {
    MpvInitializeOptions options;
    options.Config = false;
    options.AudioOutput = "null";
    auto client = MpvClient::CreateAsync(options);
    EXPECT_TRUE(client->SetVideoOutputAsync(VideoOutputType::Null).IsSuccess());
    return client;
}

TEST(MpvClientLifeTest, CreateInitialisesAndDisposeIsIdempotent) {
    auto client = NullClient();
    EXPECT_TRUE(client->IsInitialized());
    EXPECT_FALSE(client->IsDisposed());
    client->DisposeAsync();
    EXPECT_TRUE(client->IsDisposed());
    // Initialised means that creation once succeeded, not that the client is usable: it stays true
    // after disposal, so IsDisposed is the one to ask.
    EXPECT_TRUE(client->IsInitialized());
    client->DisposeAsync();  // second disposal is harmless
}

TEST(MpvClientLifeTest, CreateWithRejectedOptionThrows) {
    MpvInitializeOptions options;
    options.Config = false;
    options.AudioOutput = "null[";  // malformed: libmpv rejects it
    try {
        MpvClient::CreateAsync(options);
        // FAIL returns from the test rather than throwing, so the handler below sees only what the
        // client raised.
        FAIL() << "a rejected option must raise";
    } catch (const MpvException& ex) {
        EXPECT_STREQ(ex.what(), "Instance | set --ao failed");
    }
}

TEST(MpvClientLifeTest, CallsAfterDisposalFailSafely) {
    auto client = NullClient();
    client->DisposeAsync();
    auto volume = client->GetVolumeAsync();
    // ASSERT, because the next line reads the first error and a successful result need not have
    // one.
    ASSERT_TRUE(volume.IsFailed());
    EXPECT_EQ(volume.Errors()[0].Code, static_cast<int>(MpvError::Uninitialized));
    EXPECT_TRUE(client->PauseAsync().IsFailed());
    EXPECT_TRUE(client->GetTracksAsync().IsFailed());
    EXPECT_TRUE(client->SetHrSeekAsync(HrSeekType::Yes).IsFailed());  // logged, not raised
    // PlayAsync raises where the calls above return a failed result, so the same disposed client
    // has to be checked in both ways.
    try {
        client->PlayAsync(test::MpvFixtures::Get().Clip4.string());
        FAIL() << "PlayAsync after disposal must raise";
    } catch (const MpvException& ex) {
        EXPECT_EQ(ex.ErrorCode(), MpvError::Uninitialized);
        EXPECT_STREQ(ex.what(), "Mpv | loadfile failed");
    }
}

// Five clients are disposed right after PlayAsync returns or a few milliseconds later, so disposal
// meets the load at different stages. Each disposal must return within 3 s, and a state query made
// afterwards must fail rather than answer.
TEST(MpvClientLifeTest, DisposalWhileLoadingFinishesQuickly) {
    const auto& fixtures = test::MpvFixtures::Get();
    for (int i = 0; i < 5; ++i) {
        auto client = NullClient();
        std::atomic<int> loading{0};
        client->ReachFileLoading.Subscribe([&] { ++loading; });
        client->PlayAsync(fixtures.Rich.string());
        // Odd rounds sleep 5 ms (i = 1) and 15 ms (i = 3); rounds 0, 2 and 4 dispose at once.
        if (i % 2) std::this_thread::sleep_for(std::chrono::milliseconds(5 * i));  // disposal at times apart, on purpose
        auto started = std::chrono::steady_clock::now();
        client->DisposeAsync();
        EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
        EXPECT_TRUE(client->GetPlayerStateAsync().IsFailed());
    }
}

// A call made after the disposal has returned fails and never reaches the freed handle; calls made
// before it answer. The steps wait for the caller's counts, not for time.
TEST(MpvClientLifeTest, DisposalFromAnotherThreadWhileCallsRun) {
    auto client = NullClient();
    // Set only once DisposeAsync has returned, so a caller that reads true knows its next call
    // starts after the disposal.
    std::atomic<bool> stop{false}, disposed{false};
    std::atomic<int> answered{0}, failedAfter{0}, answeredAfter{0};
    std::thread caller([&] {
        while (!stop) {
            // Read before the call, not after it. A call that starts before the disposal and fails
            // during it has after == false and is counted nowhere, since either outcome is allowed
            // there; reading the flag later could count an early answer as a late one.
            const bool after = disposed.load();
            const bool failed = client->GetVolumeAsync().IsFailed();
            if (!after) {
                if (!failed) ++answered;
            } else {
                ++(failed ? failedAfter : answeredAfter);
            }
        }
    });
    // Five answers prove that the caller is in its loop before the disposal starts, so the two
    // really overlap.
    const bool running = test::WaitFor([&] { return answered.load() >= 5; }, 10s);
    client->DisposeAsync();
    disposed = true;
    const bool failing = test::WaitFor([&] { return failedAfter.load() >= 5; }, 10s);
    // The thread uses locals of this test by reference, so it is stopped and joined before any
    // check. The two waits keep their answers in variables for that reason.
    stop = true;
    caller.join();
    EXPECT_TRUE(running) << "no call answered before the disposal";
    EXPECT_TRUE(failing) << "the calls after the disposal did not fail";
    EXPECT_EQ(answeredAfter.load(), 0);
}

// The script threads libmpv runs in this process ("mpv/lua script").
int LuaScriptThreads() {
    // Reads the name of each thread of the process from /proc. A thread that ends between the
    // listing and the read gives an empty name and is not counted; if the folder cannot be opened
    // the count is 0.
    int count = 0;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("mpv/lua", 0) == 0) ++count;
    }
    return count;
}

// Polls up to 300 times, 10 ms apart, so about 3 s at most. The count belongs to the whole
// process, so clients of earlier tests show up in it until their threads have ended.
bool WaitForLuaScriptThreads(int count) {
    for (int i = 0; i < 300 && LuaScriptThreads() != count; ++i) std::this_thread::sleep_for(10ms);
    return LuaScriptThreads() == count;
}

// The count once it has stayed the same for 300 ms (a script names its thread as it starts).
int SettledLuaScriptThreads() {
    int count = LuaScriptThreads();
    // Thirty equal readings in a row end the loop, and a single different one starts the run again
    // from 0. After 500 rounds, about 5 s, the latest count is returned even if it never settled.
    for (int same = 0, i = 0; same < 30 && i < 500; ++i) {
        std::this_thread::sleep_for(10ms);
        const int now = LuaScriptThreads();
        same = now == count ? same + 1 : 0;
        count = now;
    }
    return count;
}

TEST(MpvClientLifeTest, OsdConsoleOffLoadsNoConsoleScript) {
    // Starting from zero makes the count below belong to the new client alone.
    ASSERT_TRUE(WaitForLuaScriptThreads(0));
    MpvInitializeOptions options;
    options.Config = false;
    options.AudioOutput = "null";
    auto withConsole = MpvClient::CreateAsync(options);
    const int scripts = SettledLuaScriptThreads();
    withConsole->DisposeAsync();
    // Threads of the first client that were still ending would be added to the second client's
    // count and hide the missing script.
    ASSERT_TRUE(WaitForLuaScriptThreads(0));
    options.OsdConsole = false;
    auto without = MpvClient::CreateAsync(options);
    // Compared with the first client's count rather than a fixed number, so the test does not
    // depend on how many scripts libmpv brings along.
    EXPECT_EQ(SettledLuaScriptThreads(), scripts - 1);
    // The statistics overlay, which the player toggles, stays.
    EXPECT_TRUE(without->ToggleStatsOverlayAsync().IsSuccess());
    without->DisposeAsync();
}

// Counts the log lines that hold a text, for a test to wait on.
class LineCounter : public spdlog::sinks::base_sink<std::mutex> {
public:
    explicit LineCounter(std::string text) : _text(std::move(text)) {}
    // Whether `count` such lines came within `limit`.
    bool WaitFor(int count, std::chrono::milliseconds limit) {
        // Guards the count with a mutex of its own, because the sink's base class already holds
        // its mutex while sink_it_ runs. The predicate is checked before sleeping, so a line that
        // came earlier still counts.
        std::unique_lock lock(_countMutex);
        return _changed.wait_for(lock, limit, [&] { return _count >= count; });
    }
    int Count() {
        std::lock_guard lock(_countMutex);
        return _count;
    }

protected:
    // Runs on whichever thread logs. The count goes up under the lock and the notification follows
    // its release, so a woken waiter can take the lock at once.
    void sink_it_(const spdlog::details::log_msg& message) override {
        if (std::string_view(message.payload.data(), message.payload.size()).find(_text) == std::string_view::npos)
            return;
        {
            std::lock_guard lock(_countMutex);
            ++_count;
        }
        _changed.notify_all();
    }
    void flush_() override {}

private:
    const std::string _text;
    std::mutex _countMutex;
    std::condition_variable _changed;
    int _count = 0;
};

// With the render API as video output a load waits for the render context: without one it fails
// as a video output failure once the wait is over, and a disposal ends the wait at once.
TEST(MpvClientLifeTest, LoadWaitsForTheRenderContextOfTheRenderApi) {
    MpvInitializeOptions options;
    options.Config = false;
    options.AudioOutput = "null";
    // Matched as a part of the client's log line, so this text must stay in step with the client's
    // wording.
    auto waits = std::make_shared<LineCounter>("The load waits for the render context");
    auto client = MpvClient::CreateAsync(options, std::make_shared<spdlog::logger>("mpv-render-wait", waits));
    ASSERT_TRUE(client->SetVideoOutputAsync(VideoOutputType::Libmpv).IsSuccess());
    client->SetRenderContextWait(200ms);
    std::atomic<int> loading{0};
    client->ReachFileLoading.Subscribe([&] { ++loading; });
    auto started = std::chrono::steady_clock::now();
    try {
        client->PlayAsync(test::MpvFixtures::Get().Clip4.string());
        FAIL() << "a load without a render context must raise";
    } catch (const MpvException& ex) {
        EXPECT_EQ(ex.ErrorCode(), MpvError::VoInitFailed);
    }
    // The lower bound shows that the load sat out its whole 200 ms instead of failing straight
    // away.
    EXPECT_GE(std::chrono::steady_clock::now() - started, 200ms);
    EXPECT_EQ(waits->Count(), 1);

    // The second load is in its wait (the line is said under the lock the disposal takes) when the
    // client goes: the disposal wakes it long before its 30 s are over.
    client->SetRenderContextWait(30s);
    // Becomes true only for Uninitialized. A wait that ran out would raise VoInitFailed, as the
    // first load did, and leave this false. The exception is caught inside the thread because one
    // that escapes would end the process.
    std::atomic<bool> raised{false};
    std::thread load([&] {
        try {
            client->PlayAsync(test::MpvFixtures::Get().Clip4.string());
        } catch (const MpvException& ex) {
            raised = ex.ErrorCode() == MpvError::Uninitialized;
        }
    });
    // The count is cumulative: the first load logged one line, so two means that the second load
    // has begun its wait.
    ASSERT_TRUE(waits->WaitFor(2, 20s)) << "the second load never waited";
    // Restarted here so that the 3 s limit covers only the disposal and the end of the load, not
    // the time taken to reach the wait.
    started = std::chrono::steady_clock::now();
    client->DisposeAsync();
    load.join();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
    EXPECT_TRUE(raised.load());
    // The event loop has ended with the disposal: had either load been handed to libmpv, its start
    // would have been heard by now.
    EXPECT_EQ(loading.load(), 0);

    // Other video outputs never wait.
    auto other = NullClient();
    // With 30 s allowed, a client that wrongly waited would overrun the 3 s limit below by far.
    other->SetRenderContextWait(30s);
    started = std::chrono::steady_clock::now();
    other->PlayAsync(test::MpvFixtures::Get().Clip4.string());
    EXPECT_LT(std::chrono::steady_clock::now() - started, 3s);
}

// Runs each setter at and around its limits and checks only whether it raises; the returned
// results are dropped. For the maximum volume, 99 and 1001 raise while 100 and 1000 pass, so both
// ends belong to the range. Custom without a list of layouts raises too.
TEST(MpvClientArgumentTest, RangeChecksRaiseBeforeLibmpv) {
    auto client = NullClient();
    struct Case {
        std::function<void()> Call;
        bool Throws;
    };
    const Case cases[] = {
        {[&] { (void)client->SetVolumeAsync(-1); }, true},
        {[&] { (void)client->SetVolumeAsync(150); }, false},
        {[&] { (void)client->SetSubtitlePositionAsync(-1); }, true},
        {[&] { (void)client->SetSubtitlePositionAsync(151); }, true},
        {[&] { (void)client->SetSubtitlePositionAsync(0); }, false},
        {[&] { (void)client->SetSubtitlePositionAsync(150); }, false},
        {[&] { (void)client->SetSecondarySubtitlePositionAsync(151); }, true},
        {[&] { (void)client->SetSecondarySubtitlePositionAsync(75); }, false},
        {[&] { (void)client->SetMaxVolumeAsync(99); }, true},
        {[&] { (void)client->SetMaxVolumeAsync(1001); }, true},
        {[&] { (void)client->SetMaxVolumeAsync(100); }, false},
        {[&] { (void)client->SetMaxVolumeAsync(1000); }, false},
        {[&] { (void)client->SetDemuxerReadheadSecondsAsync(-1); }, true},
        {[&] { (void)client->SetDemuxerReadheadSecondsAsync(0); }, false},
        {[&] { (void)client->SetSubtitleFontSizeAsync(0); }, true},
        {[&] { (void)client->SetSubtitleFontSizeAsync(40); }, false},
        {[&] { (void)client->SetSubtitleFontFamilyAsync(""); }, true},
        {[&] { (void)client->SetAudioChannelLayoutAsync(AudioChannelLayoutType::Custom); }, true},
        {[&] { (void)client->SetAudioChannelLayoutAsync(static_cast<AudioChannelLayoutType>(9)); }, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        if (cases[i].Throws)
            EXPECT_THROW(cases[i].Call(), std::invalid_argument) << "case " << i;
        else
            EXPECT_NO_THROW(cases[i].Call()) << "case " << i;
    }
    // The one accepted volume was 150, and it must still be there after the maximum was set to 100
    // and then to 1000.
    EXPECT_DOUBLE_EQ(client->GetVolumeAsync().Value(), 150);
}

TEST(MpvClientArgumentTest, SpeedOutsideRangeFailsWithoutCallingLibmpv) {
    auto client = NullClient();
    ASSERT_TRUE(client->SetSpeedAsync(2).IsSuccess());
    // Covers zero, a value just under 0.01, one just over 100 and a negative one. These come back
    // as failed results, unlike the range checks that raise.
    for (double bad : {0.0, 0.009, 100.5, -1.0}) {
        auto result = client->SetSpeedAsync(bad);
        ASSERT_TRUE(result.IsFailed());
        EXPECT_EQ(result.ErrorText(), "Speed must be between 0.01 and 100.");
    }
    // The 2 set at the start must have survived the four refused values.
    EXPECT_DOUBLE_EQ(client->GetSpeedAsync().Value(), 2);
    EXPECT_TRUE(client->SetSpeedAsync(100).IsSuccess());
    EXPECT_DOUBLE_EQ(client->GetSpeedAsync().Value(), 100);
}

TEST(MpvClientConfigurationTest, OptionsReachLibmpvOrAreSkipped) {
    auto client = NullClient();
    EXPECT_TRUE(client->UseIdleAsync(std::nullopt).IsSuccess());
    EXPECT_TRUE(client->UseKeepOpenAsync(true).IsSuccess());
    EXPECT_TRUE(client->SetHttpProxyAsync("").IsSuccess());
    EXPECT_TRUE(client->SetHrSeekAsync(HrSeekType::Absolute).IsSuccess());
    EXPECT_TRUE(client->SetLoadAutoProfilesAsync(std::nullopt).IsSuccess());
    EXPECT_TRUE(client->SetHardwareDecodeAsync(HardwareDecodeType::Auto).IsSuccess());
    EXPECT_TRUE(client->SetHardwareDecodeAsync(HardwareDecodeType::Vulkan).IsSuccess());
    EXPECT_TRUE(client->SetBuiltInProfileAsync(std::nullopt).IsSuccess());
    EXPECT_TRUE(client->SetBuiltInProfileAsync("fast").IsSuccess());
    EXPECT_TRUE(client->SetTlsVerifyAsync(true).IsSuccess());
    EXPECT_TRUE(client->SetDemuxerMaxBytesAsync("150MiB").IsSuccess());
    EXPECT_TRUE(client->SetSubtitleDelaySecondsAsync(0.25).IsSuccess());
    EXPECT_TRUE(client->SetStretchImageSubtitleToScreenAsync(true).IsSuccess());
    // Custom is accepted here because the layouts come with it.
    EXPECT_TRUE(client->SetAudioChannelLayoutAsync(AudioChannelLayoutType::Custom,
                                                   std::vector<std::string>{"stereo", "5.1"}).IsSuccess());
    // Options libmpv 0.35 lacks are skipped, never sent.
    EXPECT_TRUE(client->SetAutoCreatePlaylistAsync(AutoCreatePlaylistKind::Filter).IsSuccess());
    EXPECT_TRUE(client->SetGpuContextAsync(GpuContextType::D3D11).IsSuccess());
    // Rejected values are logged and reported, never raised.
    auto rejected = client->SetDemuxerMaxBytesAsync("lots");
    ASSERT_TRUE(rejected.IsFailed());
    // The readable text sits one level down, in the reasons of the first error.
    EXPECT_NE(rejected.Errors()[0].Reasons[0].Message.find("Mpv | set demuxer-max-bytes failed"), std::string::npos);
    EXPECT_TRUE(client->SetBuiltInProfileAsync("no-such-profile").IsFailed());
    EXPECT_TRUE(client->SetLogLevelAsync(MpvLogLevel::Warn).IsSuccess());
    EXPECT_TRUE(client->SetLogLevelAsync(static_cast<MpvLogLevel>(45)).IsFailed());
    EXPECT_TRUE(client->SendKeyPressAsync("x; quit").IsFailed());  // one unknown key, not two commands
    EXPECT_TRUE(client->IsInitialized());
    // A quit that had got through would have ended the player, so a volume that can still be read
    // shows that the key text was not run as a command.
    EXPECT_TRUE(client->GetVolumeAsync().IsSuccess());
}

TEST(MpvClientConfigurationTest, ConfigFileIsLoaded) {
    auto client = NullClient();
    auto conf = test::MpvFixtures::Get().Folder / "mpv.conf";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before libmpv reads it.
    std::ofstream(conf) << "speed=1.75\nvolume=35\n";
    ASSERT_TRUE(client->SetConfigFileAsync(conf.string()).IsSuccess());
    EXPECT_DOUBLE_EQ(client->GetSpeedAsync().Value(), 1.75);
    EXPECT_DOUBLE_EQ(client->GetVolumeAsync().Value(), 35);
    auto missing = client->SetConfigFileAsync((conf.parent_path() / "missing.conf").string());
    ASSERT_TRUE(missing.IsFailed());
    EXPECT_NE(missing.Errors()[0].Reasons[0].Message.find("Mpv | load config file failed"), std::string::npos);
}

TEST(MpvClientConfigurationTest, RemoveSubtitleWithoutIdSendsBareCommand) {
    auto client = NullClient();
    // Without a file there is no subtitle to remove: libmpv answers, the call does not raise.
    EXPECT_TRUE(client->RemoveSubtitleAsync(std::nullopt).IsFailed());
    EXPECT_TRUE(client->RemoveSubtitleAsync(" 3 ").IsFailed());
}

TEST(MpvClientConfigurationTest, PresenterStatesExcludeEachOther) {
    auto client = NullClient();
    ASSERT_TRUE(client->SetFullScreenStateAsync(true).IsSuccess());
    EXPECT_TRUE(client->GetFullScreenStateAsync().Value());
    EXPECT_FALSE(client->GetCompactOverlayStateAsync().Value());
    // Full screen is never switched off by hand: turning on the compact overlay has to clear it.
    ASSERT_TRUE(client->SetCompactOverlayStateAsync(true).IsSuccess());
    EXPECT_FALSE(client->GetFullScreenStateAsync().Value());
    EXPECT_TRUE(client->GetCompactOverlayStateAsync().Value());
}

}  // namespace
}  // namespace rz::mpv
