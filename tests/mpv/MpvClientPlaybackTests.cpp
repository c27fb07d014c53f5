/*
 * Drives a real MpvClient through loads, seeks, track changes, HTTP streams and failed opens, and
 * checks both what its getters answer and what events it raises. A test usually starts a load
 * through PlayAndWait, which empties the Recorder, calls PlayAsync and waits for the playback
 * restart; the body then polls with WaitFor, because events arrive on the client's own thread. The
 * Recorder is the meeting point of the two threads: client handlers append to its lists and the
 * test reads copies, under one mutex. Tests of HTTP behaviour serve clips from a loopback server,
 * and the log tests build their own client with a logger whose sink they read after disposing the
 * client.
 */
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/ostream_sink.h>

#include <sstream>

#include "MpvFixtures.h"
#include "mpv/MpvClient.h"
#include "support/LoopbackServer.h"

namespace rz::mpv {
namespace {

using namespace std::chrono_literals;
using test::MpvFixtures;
using test::WaitFor;

// Records the client's events as they arrive on the event loop.
class Recorder {
public:
    // Subscribes handlers that hold a bare this, so the recorder has to exist for as long as the
    // client may raise events. Events raised before the construction are not seen.
    explicit Recorder(MpvClient& client) {
        client.DataNotify.Subscribe([this](const MpvClientNotifyEventArgs& args) {
            std::lock_guard lock(_mutex);
            _notifications.push_back(args);
            // Player states go into the sequence as well as the notifications, so that After can
            // order them against file events. The std::get relies on a PlayerState notification
            // carrying an MpvPlayerState; another type in the variant would throw inside the
            // handler.
            if (args.Type == MpvClientNotifyType::PlayerState)
                _sequence.push_back("state:" + core::EnumToText(std::get<MpvPlayerState>(args.Value)));
        });
        client.ReachFileLoading.Subscribe([this] { Add("loading"); });
        client.ReachFileLoaded.Subscribe([this] { Add("loaded"); });
        client.ReachFileEnd.Subscribe([this] { Add("end"); });
        client.ErrorOccurred.Subscribe([this](MpvError error, std::int64_t entry) {
            std::lock_guard lock(_mutex);
            // The error and its entry are appended under one lock, so index i in both lists
            // belongs to the same error.
            _errors.push_back(error);
            _errorEntries.push_back(entry);
        });
    }

    int Count(MpvClientNotifyType type) {
        std::lock_guard lock(_mutex);
        return static_cast<int>(std::count_if(_notifications.begin(), _notifications.end(),
                                              [&](const auto& n) { return n.Type == type; }));
    }
    bool Has(MpvClientNotifyType type) { return Count(type) > 0; }
    bool HasState(MpvPlayerState state) {
        std::lock_guard lock(_mutex);
        for (const auto& n : _notifications)
            if (n.Type == MpvClientNotifyType::PlayerState && std::get<MpvPlayerState>(n.Value) == state) return true;
        return false;
    }
    // Searches from the newest notification backwards and returns a copy of the value, or nullopt
    // when none of that type has arrived since the last Clear. Callers that dereference the result
    // first wait with Has.
    std::optional<MpvClientNotifyEventArgs::ValueType> Last(MpvClientNotifyType type) {
        std::lock_guard lock(_mutex);
        for (auto it = _notifications.rbegin(); it != _notifications.rend(); ++it)
            if (it->Type == type) return it->Value;
        return std::nullopt;
    }
    // Returns a copy, so the caller can index and compare it without the lock while further events
    // are being appended.
    std::vector<std::string> Files() {
        std::lock_guard lock(_mutex);
        return _files;
    }
    std::vector<MpvError> Errors() {
        std::lock_guard lock(_mutex);
        return _errors;
    }
    // The playlist entry each error was raised for.
    std::vector<std::int64_t> ErrorEntries() {
        std::lock_guard lock(_mutex);
        return _errorEntries;
    }
    // Whether `second` was recorded after `first` (file events and player states in arrival order).
    bool After(const std::string& first, const std::string& second) {
        std::lock_guard lock(_mutex);
        // Takes the first occurrence of the first name and looks for the second from there on.
        // With state:Idle, loading, end, state:Idle recorded, After("end", "state:Idle") starts at
        // index 2 and finds the Idle at index 3; the early Idle does not count. If the first name
        // is absent the answer is false, and equal names match the same element.
        auto it = std::find(_sequence.begin(), _sequence.end(), first);
        return it != _sequence.end() && std::find(it, _sequence.end(), second) != _sequence.end();
    }
    // Drops what has arrived so far and does not wait for the client: an event delivered after
    // this call is recorded as new, even if an earlier action caused it.
    void Clear() {
        std::lock_guard lock(_mutex);
        _sequence.clear();
        _notifications.clear();
        _files.clear();
        _errors.clear();
        _errorEntries.clear();
    }

private:
    // File events are kept twice: in the file list, which tests compare exactly, and in the
    // sequence, where they are mixed with player states.
    void Add(const char* what) {
        std::lock_guard lock(_mutex);
        _files.push_back(what);
        _sequence.push_back(what);
    }
    // Guards the five lists below. Handlers lock it on the client's event thread and the queries
    // lock it on the test's thread; no method calls another that locks while holding it, since
    // std::mutex is not recursive.
    std::mutex _mutex;
    std::vector<MpvClientNotifyEventArgs> _notifications;
    std::vector<std::string> _files;
    // Holds "loading", "loaded", "end" and, for player states, "state:" followed by the enum's
    // text, for example "state:Idle". Names given to After must be spelled this way.
    std::vector<std::string> _sequence;
    std::vector<MpvError> _errors;
    std::vector<std::int64_t> _errorEntries;
};

class MpvPlaybackTest : public ::testing::Test {
protected:
    void SetUp() override {
        client = test::NullOutputClient();
        recorder = std::make_unique<Recorder>(*client);
    }
    // Disposes the client while the recorder still exists, because the fixture's members are
    // destroyed after TearDown.
    void TearDown() override { client->DisposeAsync(); }

    // Loads the file and waits for playback to start.
    void PlayAndWait(const std::string& url, const std::optional<MpvPlayOptions>& options = std::nullopt) {
        // Has to come before PlayAsync: a playback restart left from an earlier load or seek would
        // otherwise satisfy the wait below at once.
        recorder->Clear();
        client->PlayAsync(url, options);
        // A fatal assertion in a helper returns from the helper alone; the calling test is marked
        // as failed but goes on with its next line.
        ASSERT_TRUE(WaitFor([&] { return recorder->Has(MpvClientNotifyType::PlaybackRestart); }, 5s))
            << "no playback restart for " << url;
    }

    std::shared_ptr<MpvClient> client;
    std::unique_ptr<Recorder> recorder;
};

TEST_F(MpvPlaybackTest, LoadPlayPauseSeekSpeedVolume) {
    const auto& f = MpvFixtures::Get();
    PlayAndWait(f.Rich.string());
    auto files = recorder->Files();
    // Fatal, because the next two lines index the copy. Further events may follow these two, hence
    // at least two and not exactly two.
    ASSERT_GE(files.size(), 2u);
    EXPECT_EQ(files[0], "loading");
    EXPECT_EQ(files[1], "loaded");
    EXPECT_NEAR(client->GetDurationAsync().Value(), 5.0, 0.1);
    ASSERT_TRUE(WaitFor([&] { return recorder->HasState(MpvPlayerState::Playing); }, 3s));
    EXPECT_EQ(client->GetPlayerStateAsync().Value(), MpvPlayerState::Playing);
    ASSERT_TRUE(WaitFor([&] { return recorder->Has(MpvClientNotifyType::Duration); }, 2s));
    EXPECT_NEAR(std::get<double>(*recorder->Last(MpvClientNotifyType::Duration)), 5.0, 0.1);

    // Playback is paused before the seek so that the position stays at the target. A playing file
    // would run out of the 0.2 s window around 3.0 while the test is still polling.
    ASSERT_TRUE(client->PauseAsync().IsSuccess());
    EXPECT_EQ(client->GetPlayerStateAsync().Value(), MpvPlayerState::Paused);
    ASSERT_TRUE(WaitFor([&] { return recorder->HasState(MpvPlayerState::Paused); }, 2s));

    ASSERT_TRUE(client->SetCurrentPositionAsync(3.0).IsSuccess());
    // A failed read counts as position 0, which is 3.0 away from the target, so the poll goes on
    // instead of throwing or passing by accident.
    ASSERT_TRUE(WaitFor([&] { return std::abs(client->GetCurrentPositionAsync().ValueOr(0) - 3.0) < 0.2; }, 3s));
    ASSERT_TRUE(WaitFor(
        [&] {
            auto last = recorder->Last(MpvClientNotifyType::Position);
            return last && std::abs(std::get<double>(*last) - 3.0) < 0.2;
        },
        2s));

    ASSERT_TRUE(client->SetSpeedAsync(1.5).IsSuccess());
    ASSERT_TRUE(client->SetVolumeAsync(40).IsSuccess());
    EXPECT_DOUBLE_EQ(client->GetSpeedAsync().Value(), 1.5);
    EXPECT_DOUBLE_EQ(client->GetVolumeAsync().Value(), 40);
    ASSERT_TRUE(WaitFor(
        [&] {
            auto speed = recorder->Last(MpvClientNotifyType::Speed);
            auto volume = recorder->Last(MpvClientNotifyType::Volume);
            // Exact comparison of doubles works here because 1.5 and 40 have exact binary forms.
            // Both values are read as the latest of their type, so earlier notifications with the
            // defaults do no harm.
            return speed && volume && std::get<double>(*speed) == 1.5 && std::get<double>(*volume) == 40;
        },
        2s));

    ASSERT_TRUE(client->ResumeAsync().IsSuccess());
    ASSERT_TRUE(WaitFor([&] { return client->GetPlayerStateAsync().ValueOr(MpvPlayerState::Idle) == MpvPlayerState::Playing; }, 2s));
    // Emptied before the stop so that the end and the Idle state waited for below can come from
    // nothing earlier in this test.
    recorder->Clear();
    ASSERT_TRUE(client->StopAsync().IsSuccess());
    ASSERT_TRUE(WaitFor([&] { return recorder->After("end", "state:Idle"); }, 3s));
}

TEST_F(MpvPlaybackTest, TracksAndChapters) {
    const auto& f = MpvFixtures::Get();
    PlayAndWait(f.Rich.string());
    EXPECT_TRUE(recorder->Has(MpvClientNotifyType::TrackListChanged));
    auto tracks = client->GetTracksAsync();
    ASSERT_TRUE(tracks.IsSuccess()) << tracks.ErrorText();
    std::vector<MpvTrackInfo> audio, subs, video;
    for (const auto& t : tracks.Value()) {
        if (t.Type == MpvTrackType::Audio) audio.push_back(t);
        if (t.Type == MpvTrackType::Subtitle) subs.push_back(t);
        if (t.Type == MpvTrackType::Video) video.push_back(t);
    }
    // The three counts are fatal, as the checks below index into these lists.
    ASSERT_EQ(video.size(), 1u);
    ASSERT_EQ(audio.size(), 2u);
    ASSERT_EQ(subs.size(), 2u);
    EXPECT_EQ(audio[0].Language, "jpn");
    EXPECT_EQ(audio[0].Id, 1);
    EXPECT_TRUE(audio[0].IsSelected);
    // rfind with position 0 can match at index 0 alone, which makes it a test for a prefix. It
    // returns npos, not 0, when the title starts differently.
    EXPECT_EQ(audio[0].Title.rfind("Main ", 0), 0u) << audio[0].Title;
    EXPECT_NE(audio[0].Title.find("(1 ch)"), std::string::npos) << audio[0].Title;
    EXPECT_EQ(audio[1].Language, "eng");
    EXPECT_EQ(audio[1].Title.rfind("Commentary ", 0), 0u) << audio[1].Title;
    EXPECT_FALSE(audio[1].IsSelected);
    EXPECT_EQ(subs[0].Language, "eng");
    EXPECT_EQ(subs[0].Title.rfind("Full ", 0), 0u) << subs[0].Title;
    EXPECT_EQ(subs[1].Language, "chi");
    EXPECT_EQ(subs[1].Title.rfind("Signs ", 0), 0u) << subs[1].Title;

    ASSERT_TRUE(WaitFor([&] { return recorder->Has(MpvClientNotifyType::Metadata); }, 2s));
    auto metadata = std::get<std::map<std::string, std::string>>(*recorder->Last(MpvClientNotifyType::Metadata));
    bool hasEncoder = false;
    // Matches the prefix of the value, so the libavformat version that follows it does not matter.
    // The |= keeps a match found earlier while the loop goes through the remaining keys.
    for (const auto& [key, value] : metadata) hasEncoder |= key == "ENCODER" && value.rfind("Lavf", 0) == 0;
    EXPECT_TRUE(hasEncoder);

    auto chapters = client->GetChaptersAsync();
    ASSERT_TRUE(chapters.IsSuccess());
    ASSERT_EQ(chapters.Value().size(), 2u);
    EXPECT_EQ(chapters.Value()[0].Title, "Opening");
    EXPECT_NEAR(chapters.Value()[0].Time, 0.0, 0.01);
    EXPECT_EQ(chapters.Value()[1].Title, "Part B");
    EXPECT_NEAR(chapters.Value()[1].Time, 2.0, 0.01);

    // Track ids count separately for each type in libmpv: audio id 2 is the second audio track,
    // audio[1] above, and subtitle id 2 further down is subs[1], the Chinese one.
    ASSERT_TRUE(client->SetAudioTrackAsync(2).IsSuccess());
    auto current = client->GetCurrentAudioTrackAsync();
    ASSERT_TRUE(current.IsSuccess()) << current.ErrorText();
    EXPECT_EQ(current.Value().Id, 2);
    EXPECT_EQ(current.Value().Language, "eng");
    EXPECT_EQ(current.Value().Codec, "aac");
    EXPECT_EQ(current.Value().Title.rfind("Commentary (", 0), 0u) << current.Value().Title;

    ASSERT_TRUE(client->SetSubtitleTrackAsync(2).IsSuccess());
    auto sub = client->GetCurrentSubtitleTrackAsync();
    ASSERT_TRUE(sub.IsSuccess());
    EXPECT_EQ(sub.Value().Title, "Signs (chi)");

    // An empty optional turns the track off. Asking for the current track then gives a failed
    // result and not an empty track, so callers have to check the result before taking its value.
    ASSERT_TRUE(client->SetAudioTrackAsync(std::nullopt).IsSuccess());
    auto none = client->GetCurrentAudioTrackAsync();
    ASSERT_TRUE(none.IsFailed());
    EXPECT_EQ(none.Errors()[0].Code, static_cast<int>(MpvError::PropertyUnavailable));
    const std::string& cause = none.Errors()[0].Reasons[0].Message;
    // Compares the last 19 characters, the length of "PropertyUnavailable", so whatever text the
    // client puts before the error's name is left open.
    EXPECT_EQ(cause.substr(cause.size() - std::string("PropertyUnavailable").size()), "PropertyUnavailable");
    ASSERT_TRUE(client->SetSubtitleTrackAsync(std::nullopt).IsSuccess());
    EXPECT_TRUE(client->GetCurrentSubtitleTrackAsync().IsFailed());
}

TEST_F(MpvPlaybackTest, FileOptionsApplyPerLoad) {
    const auto& f = MpvFixtures::Get();
    MpvPlayOptions options;
    // The three values are exact ties in binary, so they tell the rounding rules apart: rounding
    // halves up would give 3, 1.13 and 61. The position check below allows 0.3 around 2.0, which
    // rules out both 3 and an unrounded 2.5.
    options.StartPosition = 2.5;  // halves go to the even neighbour: 2
    options.Speed = 1.125;        // 1.12
    options.Volume = 60.5;        // 60
    options.SubtitleFiles = {f.Subtitle.string(), (f.Folder / "sub-zh.srt").string()};
    PlayAndWait(f.Clip5.string(), options);
    EXPECT_NEAR(client->GetCurrentPositionAsync().Value(), 2.0, 0.3);
    EXPECT_DOUBLE_EQ(client->GetSpeedAsync().Value(), 1.12);
    EXPECT_DOUBLE_EQ(client->GetVolumeAsync().Value(), 60);
    auto tracks = client->GetTracksAsync().Value();
    int subs = 0;
    // The comparison adds 0 or 1. A subtitle name split at its comma would change the sum or lose
    // a track.
    for (const auto& t : tracks) subs += t.Type == MpvTrackType::Subtitle;
    EXPECT_EQ(subs, 2);  // the odd name loaded as one file; ",start=3" did not become an option

    // Per-file options do not stay for the next load.
    PlayAndWait(f.Clip4.string(), MpvPlayOptions{});
    // The previous load started at 2, so a position under 1.0 shows that its start option is gone;
    // the speed back at 1.0 shows the same for the speed.
    EXPECT_LT(client->GetCurrentPositionAsync().Value(), 1.0);
    EXPECT_DOUBLE_EQ(client->GetSpeedAsync().Value(), 1.0);
}

// A load's own cache buffers a paused local file to its end; the next load without one gets
// libmpv's second ahead.
TEST_F(MpvPlaybackTest, ALoadsCacheBuffersOnlyThatLoad) {
    const auto& f = MpvFixtures::Get();
    const double size = double(std::filesystem::file_size(f.Clip5));
    // Bytes buffered ahead, by the latest state. Shared with the handler: the fixture's client
    // outlives this body and raises its events on its own thread until it is disposed.
    auto latest = std::make_shared<std::atomic<std::int64_t>>(0);
    client->CacheStateChanged.Subscribe([latest](const MpvCacheStateEventArgs& state) { *latest = state.ForwardBytes; });
    auto& ahead = *latest;
    MpvPlayOptions options;
    options.Cache = MpvDemuxerCache{"50MiB", 60};
    PlayAndWait(f.Clip5.string(), options);
    ASSERT_TRUE(client->PauseAsync().IsSuccess());
    // Compares bytes ahead with the file's size: of a clip of 1,000,000 bytes, more than 700,000
    // must be buffered. The pause keeps playback from consuming them, and the position check after
    // it confirms that the bytes are ahead and not already played.
    EXPECT_TRUE(WaitFor([&] { return ahead > 0.7 * size; }, 5s)) << ahead << " of " << size << " bytes";
    EXPECT_LT(client->GetCurrentPositionAsync().Value(), 2.0);

    options.Cache.reset();
    PlayAndWait(f.Clip5.string(), options);
    ASSERT_TRUE(client->PauseAsync().IsSuccess());
    // Long enough for the demuxer to fill any buffer of a 5 s clip.
    EXPECT_FALSE(WaitFor([&] { return ahead > 0.5 * size; }, 1500ms)) << ahead << " of " << size << " bytes";
    EXPECT_LT(client->GetCurrentPositionAsync().Value(), 2.0);
}

TEST_F(MpvPlaybackTest, OddFileNamesPlayAsGiven) {
    const auto& f = MpvFixtures::Get();
    MpvPlayOptions options;
    // The same odd name is given both as the file and as an extra audio file. The two paths have
    // to survive separately: one audio track comes from the file itself and one from the addition,
    // which makes the 2 expected below.
    options.AudioFiles = {f.OddName.string()};
    PlayAndWait(f.OddName.string(), options);
    EXPECT_NEAR(client->GetDurationAsync().Value(), 4.0, 0.1);
    int audio = 0;
    auto all = client->GetTracksAsync().Value();
    for (const auto& t : all) audio += t.Type == MpvTrackType::Audio;
    EXPECT_EQ(audio, 2);
}

TEST_F(MpvPlaybackTest, ExternalTracks) {
    const auto& f = MpvFixtures::Get();
    PlayAndWait(f.Clip4.string());
    // The "select" flag makes the added subtitle the current one, which is why the query right
    // after it has to succeed.
    ASSERT_TRUE(client->SetExternalSubtitleTrackAsync(f.Subtitle.string(), "select").IsSuccess());
    auto sub = client->GetCurrentSubtitleTrackAsync();
    ASSERT_TRUE(sub.IsSuccess());
    auto missing = client->SetExternalSubtitleTrackAsync((f.Folder / "missing.srt").string(), "cached");
    ASSERT_TRUE(missing.IsFailed());
    EXPECT_NE(missing.Errors()[0].Reasons[0].Message.find("Mpv | set external subtitle track failed"),
              std::string::npos);
    // Adds the other clip's audio beside the track the playing clip already has, so 1 + 1 gives
    // the 2 counted below.
    ASSERT_TRUE(client->SetExternalAudioTrackAsync(f.Clip5.string()).IsSuccess());
    int audio = 0;
    auto all = client->GetTracksAsync().Value();
    for (const auto& t : all) audio += t.Type == MpvTrackType::Audio;
    EXPECT_EQ(audio, 2);
    EXPECT_TRUE(client->RemoveSubtitleAsync(std::to_string(sub.Value().Id)).IsSuccess());
}

TEST_F(MpvPlaybackTest, HttpHeadersArriveWhole) {
    const auto& f = MpvFixtures::Get();
    httplib::Server server;
    std::mutex mutex;
    std::vector<std::string> seenA, seenB;
    std::string body;
    {
        std::ifstream in(f.Clip4, std::ios::binary);
        body.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The handler runs on the server's threads and refers to locals of this body, so the server
    // has to be stopped and its thread joined before they go out of scope. The inner mutex covers
    // requests that overlap.
    server.Get("/clip.mkv", [&](const httplib::Request& request, httplib::Response& response) {
        {
            std::lock_guard lock(mutex);
            seenA.push_back(request.get_header_value("X-Token"));
            seenB.push_back(request.get_header_value("X-Quote"));
        }
        response.set_content(body, "video/x-matroska");
    });
    std::thread serving;
    const int port = rz::test::StartLoopback(server, serving, "clip");
    // Shared with the handler, which the fixture's client may call after this body.
    struct Seen {
        std::atomic<int> CacheEvents{0};
        std::atomic<bool> Ranges{false};
    };
    auto seen = std::make_shared<Seen>();
    client->CacheStateChanged.Subscribe([seen](const MpvCacheStateEventArgs& state) {
        ++seen->CacheEvents;
        // The emptiness check must come first, as the first range is indexed after it. End greater
        // than Start leaves out a range of zero length.
        if (!state.SeekableRanges.empty() && state.SeekableRanges[0].End > state.SeekableRanges[0].Start)
            seen->Ranges = true;
    });
    auto& cacheEvents = seen->CacheEvents;
    auto& rangesSeen = seen->Ranges;
    MpvPlayOptions options;
    options.Ytdl = false;
    // libmpv takes header fields as a comma-separated list, so an unescaped "a, b,c" would fall
    // apart into three entries. The second value adds quotes to the comma, to catch an escaping
    // that handles just one of them.
    options.HttpHeaders = std::vector<std::pair<std::string, std::string>>{{"X-Token", "a, b,c"},
                                                                           {"X-Quote", "say \"hi\", then go"}};
    PlayAndWait("http://127.0.0.1:" + std::to_string(port) + "/clip.mkv", options);
    // A network stream goes through the demuxer cache, which reports its seekable ranges.
    EXPECT_TRUE(WaitFor([&] { return rangesSeen.load(); }, 3s)) << cacheEvents.load() << " cache events";
    server.stop();
    serving.join();
    std::lock_guard lock(mutex);
    // Fatal, because both lists are indexed next. The handler fills them under the same lock, so a
    // first token implies a first quote value.
    ASSERT_FALSE(seenA.empty());
    EXPECT_EQ(seenA[0], "a, b,c");
    EXPECT_EQ(seenB[0], "say \"hi\", then go");
}

// The clip with two audio tracks over HTTP, small enough for the demuxer to read it whole before
// playback begins; a new audio track then makes libmpv read the stream again.
class MpvAudioSwitchTest : public MpvPlaybackTest {
protected:
    void SetUp() override {
        MpvPlaybackTest::SetUp();
        std::ifstream in(MpvFixtures::Get().Rich, std::ios::binary);
        // The body is read before the server starts, and handlers then share it without a lock
        // since nothing changes it afterwards.
        body.assign(std::istreambuf_iterator<char>(in), {});
        server.Get("/rich.mkv", [this](const httplib::Request&, httplib::Response& response) {
            response.set_content(body, "video/x-matroska");
        });
        url = "http://127.0.0.1:" + std::to_string(rz::test::StartLoopback(server, serving, "clip")) + "/rich.mkv";
    }
    void TearDown() override {
        // The client goes first, so that it stops reading the stream before the server ends. The
        // join has to happen before the members are destroyed: destroying a std::thread that is
        // still joinable terminates the program.
        MpvPlaybackTest::TearDown();
        server.stop();
        serving.join();
    }

    std::string body;
    httplib::Server server;
    std::thread serving;
    std::string url;
};

TEST_F(MpvAudioSwitchTest, PlayingGoesOnAfterTheAudioTrackChangesAsTheFileStarts) {
    // Several players at once, several times: the stall depends on how libmpv's threads interleave.
    std::vector<std::shared_ptr<MpvClient>> clients{client};
    std::vector<std::unique_ptr<Recorder>> recorders;
    for (int i = 0; i < 2; ++i) {
        MpvInitializeOptions options;
        options.Config = false;
        options.AudioOutput = "null";
        clients.push_back(MpvClient::CreateAsync(options));
        ASSERT_TRUE(clients.back()->SetVideoOutputAsync(VideoOutputType::Null).IsSuccess());
    }
    for (auto& c : clients) recorders.push_back(std::make_unique<Recorder>(*c));
    MpvPlayOptions options;
    options.Cache = MpvDemuxerCache{"300MiB", 360};
    for (int round = 0; round < 4; ++round) {
        for (std::size_t i = 0; i < clients.size(); ++i) {
            recorders[i]->Clear();
            clients[i]->PlayAsync(url, options);
        }
        std::vector<bool> switched(clients.size(), false);
        // Runs inside the wait's predicate, so each player changes track as soon as its own
        // restart is seen and does not wait for the slower ones. The flag limits it to one change
        // per player and round.
        auto allSwitched = [&] {
            for (std::size_t i = 0; i < clients.size(); ++i)
                if (!switched[i] && recorders[i]->Has(MpvClientNotifyType::PlaybackRestart)) {
                    EXPECT_TRUE(clients[i]->SetAudioTrackAsync(2).IsSuccess());
                    switched[i] = true;
                }
        };
        ASSERT_TRUE(WaitFor([&] {
            allSwitched();
            return std::all_of(switched.begin(), switched.end(), [](bool b) { return b; });
        }, 10s)) << "round " << round;
        for (std::size_t i = 0; i < clients.size(); ++i) {
            auto& c = *clients[i];
            // Getting past 1.5 s shows that playback went on after the change; a stalled player
            // keeps its position and runs into the timeout. The success check comes first because
            // a position may be unavailable for a moment.
            EXPECT_TRUE(WaitFor([&] {
                auto position = c.GetCurrentPositionAsync();
                return position.IsSuccess() && position.Value() > 1.5;
            }, 10s)) << "round " << round << ", player " << i << " at " << c.GetCurrentPositionAsync().Value()
                     << " s, state " << core::EnumToText(c.GetPlayerStateAsync().Value());
            auto audio = c.GetCurrentAudioTrackAsync();
            ASSERT_TRUE(audio.IsSuccess()) << audio.ErrorText();
            EXPECT_EQ(audio.Value().Id, 2);
        }
    }
    // Starts at 1, since the fixture's TearDown disposes the client at index 0.
    for (std::size_t i = 1; i < clients.size(); ++i) clients[i]->DisposeAsync();
}

TEST_F(MpvAudioSwitchTest, AnAudioTrackChosenWhileTheFileLoadsKeepsTheStartPosition) {
    MpvPlayOptions options;
    options.StartPosition = 3;
    std::atomic<bool> chosen{false};
    // Changes the track from within the loaded event, before the playback restart that PlayAndWait
    // waits for. The flag is atomic because the handler sets it on the client's thread and the
    // test reads it on its own.
    client->ReachFileLoaded.Subscribe([&] { chosen = client->SetAudioTrackAsync(2).IsSuccess(); });
    PlayAndWait(url, options);
    EXPECT_TRUE(chosen.load());
    EXPECT_NEAR(client->GetCurrentPositionAsync().Value(), 3.0, 0.5);
    EXPECT_EQ(client->GetCurrentAudioTrackAsync().Value().Id, 2);
}

TEST_F(MpvPlaybackTest, LogMessagesBecomeErrors) {
    // Set before the load, so that the error lines libmpv writes while opening reach the client,
    // which turns them into the errors awaited below.
    ASSERT_TRUE(client->SetLogLevelAsync(MpvLogLevel::Error).IsSuccess());
    const int port = 9;  // the discard port: nothing listens on it here
    MpvPlayOptions options;
    options.Ytdl = false;
    client->PlayAsync("http://127.0.0.1:" + std::to_string(port) + "/none.mkv", options);
    ASSERT_TRUE(WaitFor(
        [&] {
            auto errors = recorder->Errors();
            return std::find(errors.begin(), errors.end(), MpvError::VoInitFailed) != errors.end();
        },
        5s));
}

// A subtitle the server refuses leaves the file playing: no error reaches the player, which would
// otherwise fall back and start the item again.
TEST_F(MpvPlaybackTest, ARefusedSubtitleIsNoErrorOfTheFile) {
    const auto& f = MpvFixtures::Get();
    httplib::Server server;
    std::atomic<int> asked{0};
    // The route is matched against the path alone, so the query string on the subtitle's address
    // does not keep the request from arriving here.
    server.Get("/Subtitles/3/Stream.srt", [&](const httplib::Request&, httplib::Response& response) {
        ++asked;
        response.status = 401;
    });
    std::thread serving;
    const int port = rz::test::StartLoopback(server, serving, "subtitle");
    ASSERT_TRUE(client->SetLogLevelAsync(MpvLogLevel::Error).IsSuccess());
    MpvPlayOptions options;
    options.StartPosition = 2;
    options.SubtitleFiles = {"http://127.0.0.1:" + std::to_string(port) + "/Subtitles/3/Stream.srt?X-Emby-Token=t"};
    PlayAndWait(f.Clip5.string(), options);
    server.stop();
    serving.join();
    // Without this check the test could pass for the wrong reason: a subtitle that was never
    // requested leaves the error list empty too.
    EXPECT_GE(asked.load(), 1);
    EXPECT_TRUE(recorder->Errors().empty());
    EXPECT_NEAR(client->GetCurrentPositionAsync().Value(), 2.0, 0.5);
}

// Each failed load's errors, from its log lines and from its end, name the entry that load was
// given; a later load's entry is greater.
TEST_F(MpvPlaybackTest, ErrorsOfAFailedLoadNameItsEntry) {
    ASSERT_TRUE(client->SetLogLevelAsync(MpvLogLevel::Error).IsSuccess());
    MpvPlayOptions play;
    play.Ytdl = false;
    std::int64_t previous = client->LatestEntry();
    EXPECT_EQ(previous, 0);
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        recorder->Clear();
        // Nothing listens on the discard port.
        client->PlayAsync("http://127.0.0.1:9/clip.mkv", play);
        // Read straight after PlayAsync returns, without waiting for an event, so the client must
        // have given the load its entry by then.
        const auto entry = client->LatestEntry();
        EXPECT_GT(entry, previous);
        previous = entry;
        // libmpv may hand out the opening's log lines after the end it led to: both are waited for.
        auto has = [&](MpvError error) {
            const auto errors = recorder->Errors();
            return std::find(errors.begin(), errors.end(), error) != errors.end();
        };
        ASSERT_TRUE(WaitFor([&] {
            // The exact comparison also demands that no "loaded" was raised: a load that fails to
            // open goes from loading to end.
            return recorder->Files() == std::vector<std::string>{"loading", "end"} && has(MpvError::VoInitFailed) &&
                   has(MpvError::LoadingFailed);
        }, 5s)) << ::testing::PrintToString(recorder->Files());
        // Builds a list of the same length holding this load's entry throughout. Three errors for
        // entry 7 would have to give 7, 7, 7, and an error that still named the previous load
        // would break the equality.
        EXPECT_EQ(recorder->ErrorEntries(), std::vector<std::int64_t>(recorder->Errors().size(), entry));
    }
}

TEST(MpvClientLog, LibmpvLinesLoseTheAccessTokensOfAddresses) {
    std::ostringstream logText;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(logText);
    auto logger = std::make_shared<spdlog::logger>("mpv-test", sink);
    logger->set_level(spdlog::level::info);
    auto client = test::NullOutputClient(logger);
    ASSERT_TRUE(client->SetLogLevelAsync(MpvLogLevel::Error).IsSuccess());
    std::atomic<bool> failed{false};
    client->ErrorOccurred.Subscribe([&](MpvError error, std::int64_t) {
        if (error == MpvError::VoInitFailed) failed = true;
    });
    MpvPlayOptions play;
    play.Ytdl = false;
    // Nothing listens on the discard port: libmpv reports the address it could not open.
    client->PlayAsync("http://127.0.0.1:9/Videos/1/stream.mkv?Static=true&api_key=SecretOne&X-Emby-Token=SecretTwo",
                      play);
    ASSERT_TRUE(WaitFor([&] { return failed.load(); }, 5s));
    // Disposing comes before the text is read, because the client logs from its own threads into
    // this stream and str() takes no lock of the sink. It also ends the handler's use of the local
    // flag.
    client->DisposeAsync();
    logger->flush();
    const std::string text = logText.str();
    // The parameter names and the harmless Static=true stay readable, and just the two values
    // become ***. Both values begin with "Secret", so the next check catches either of them in any
    // line of the log.
    EXPECT_NE(text.find("stream.mkv?Static=true&api_key=***&X-Emby-Token=***"), std::string::npos) << text;
    EXPECT_EQ(text.find("Secret"), std::string::npos) << text;
}

// Keeps every line logged, with its level.
class LineSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::vector<std::pair<spdlog::level::level_enum, std::string>> Lines() {
        // The base class holds this same mutex while it calls sink_it_, which is why that method
        // appends without locking and must not call Lines itself.
        std::lock_guard lock(mutex_);
        return _lines;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        // The payload is a view into a buffer that does not outlive the call, so its characters
        // are copied. It is the bare message, without the time and level a formatter would add.
        _lines.emplace_back(message.level, std::string(message.payload.data(), message.payload.size()));
    }
    void flush_() override {}

private:
    std::vector<std::pair<spdlog::level::level_enum, std::string>> _lines;
};

// One open of a file, as the program's log (information and above) keeps it: libmpv's search for an
// audio driver that opens (every driver before it fails, at each opening of the audio output) logs
// no failure; a file that cannot be opened logs its failure once. Where no driver opens, the file
// plays on the null output with its audio track kept (choosing it again once refreshed it with a
// seek that could leave the short file waiting for data for good), said once to play without sound.
TEST(MpvClientLog, AnOpenLogsItsRealFailureOnceAndNoAudioDriverThatFailedOnTheWay) {
    const auto& f = MpvFixtures::Get();
    struct Case {
        const char* Name;
        std::string AudioOutput;  // libmpv's list of drivers, its own when empty
        std::string File;
        bool Silent = false;  // no driver opens
    } cases[] = {
        {"a good file, a driver that fails before one that opens", "alsa,null", f.Clip1.string()},
        {"a good file with the machine's own drivers", "", f.Clip1.string()},
        // No JACK server runs here.
        {"a good file, no driver that opens", "jack", f.Clip1.string(), true},
        {"a missing file", "", (f.Folder / "missing.mkv").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Taken from the disk and not from the table, so the fourth case, whose path does not
        // exist, chooses the branch for failed opens by itself.
        const bool missing = !std::filesystem::exists(c.File);
        auto sink = std::make_shared<LineSink>();
        auto logger = std::make_shared<spdlog::logger>("mpv-test", sink);
        logger->set_level(spdlog::level::info);
        MpvInitializeOptions options;
        options.Config = false;
        options.AudioOutput = c.AudioOutput;
        auto client = MpvClient::CreateAsync(options, logger);
        ASSERT_TRUE(client->SetVideoOutputAsync(VideoOutputType::Null).IsSuccess());
        ASSERT_TRUE(client->SetLogLevelAsync(MpvLogLevel::Warn).IsSuccess());
        // With keep-open the file stays loaded at its end, so the wait further down looks for the
        // End state; without it the player goes to Idle, as EndOfFileAndIdle expects.
        ASSERT_TRUE(client->UseKeepOpenAsync(true).IsSuccess());  // as the player plays
        Recorder recorder(*client);
        client->PlayAsync(c.File);
        if (missing) {
            // The error and the end event may arrive in either order, so both are awaited before
            // the client is disposed.
            ASSERT_TRUE(WaitFor([&] { return !recorder.Errors().empty() && recorder.After("loading", "end"); }, 5s));
        } else {
            ASSERT_TRUE(WaitFor([&] { return recorder.Has(MpvClientNotifyType::PlaybackRestart); }, 5s));
            auto audio = client->GetCurrentAudioTrackAsync();
            ASSERT_TRUE(audio.IsSuccess());
            EXPECT_EQ(audio.Value().Id, 1);
            // As the player does once a file plays: the audio track is chosen, which opens the audio
            // output again where none could be opened. The file then plays to its end.
            ASSERT_TRUE(client->SetAudioTrackAsync(1).IsSuccess());
            ASSERT_TRUE(WaitFor([&] { return recorder.HasState(MpvPlayerState::End); }, 10s));
        }
        client->DisposeAsync();
        const auto lines = sink->Lines();
        std::string all;
        int errors = 0, notFound = 0, withoutSound = 0;
        for (const auto& [level, text] : lines) {
            all += text + "\n";
            EXPECT_EQ(text.find("Playback open error"), std::string::npos) << text;
            EXPECT_EQ(text.find("Failed to initialize audio driver"), std::string::npos) << text;
            // spdlog orders its levels by severity, so this counts critical lines along with
            // errors. Warnings are not counted.
            if (level >= spdlog::level::err) ++errors;
            if (text.find("No such file or directory") != std::string::npos) ++notFound;
            if (text.find("without sound") != std::string::npos) ++withoutSound;
        }
        EXPECT_LE(withoutSound, 1) << all;
        if (missing) {
            // The two counts together say that the one error line is the one about the missing
            // file, or at least that neither kind is repeated on another try.
            EXPECT_EQ(errors, 1) << all;
            EXPECT_EQ(notFound, 1) << all;
        } else {
            EXPECT_EQ(errors, 0) << all;
            EXPECT_EQ(notFound, 0) << all;
            // Where a driver opens, nothing is said about sound at all.
            if (c.Silent) {
                EXPECT_EQ(withoutSound, 1) << all;
                EXPECT_NE(all.find("(tried jack)"), std::string::npos) << all;
            } else if (!c.AudioOutput.empty()) {
                // The case with the machine's own drivers is left out, because whether one of them
                // opens depends on the machine. For it just the limit of one such line above
                // applies.
                EXPECT_EQ(withoutSound, 0) << all;
            }
        }
    }
}

TEST_F(MpvPlaybackTest, DiscImagesOpenAsBluRayOrDvd) {
    ASSERT_TRUE(client->SetLogLevelAsync(MpvLogLevel::Error).IsSuccess());
    struct Case {
        std::string Path, DiscKind;
        MpvError Expected;
    };
    // None of these paths exists, so every open fails, and the error tells which kind of disc was
    // tried. Without a given kind the name decides: "BD" in it means Blu-ray, otherwise DVD. A
    // given kind wins over the name, as the last two rows show, and both the extension and the
    // kind appear in upper and lower case.
    const Case cases[] = {
        {"/nonexistent/Movie BD.iso", "", MpvError::BluRayInitFailed},
        {"/nonexistent/movie.iso", "", MpvError::DvdInitFailed},
        {"/nonexistent/Movie BD.ISO", "dvd", MpvError::DvdInitFailed},
        {"/nonexistent/movie.iso", "BD", MpvError::BluRayInitFailed},
    };
    for (const auto& c : cases) {
        // The second and third cases expect the same error, so without this the third could pass
        // on what the second one left behind.
        recorder->Clear();
        MpvPlayOptions options;
        options.DiscKind = c.DiscKind;
        client->PlayAsync(c.Path, options);
        EXPECT_TRUE(WaitFor(
            [&] {
                auto errors = recorder->Errors();
                return std::find(errors.begin(), errors.end(), c.Expected) != errors.end();
            },
            5s))
            << c.Path << " as " << c.DiscKind;
    }
}

TEST_F(MpvPlaybackTest, EndOfFileAndIdle) {
    const auto& f = MpvFixtures::Get();
    PlayAndWait(f.Clip1.string());
    // Looks for Idle after the end, because an Idle reported before the file began would prove
    // nothing about how it finished.
    ASSERT_TRUE(WaitFor([&] { return recorder->After("end", "state:Idle"); }, 4s));
    EXPECT_EQ(client->GetPlayerStateAsync().Value(), MpvPlayerState::Idle);
}

}  // namespace
}  // namespace rz::mpv
