#include <gtest/gtest.h>
#include <httplib.h>
#include <spdlog/sinks/base_sink.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "MpvFixtures.h"
#include "SubtitleServer.h"
#include "mpv/MpvClient.h"

namespace rz::mpv {
namespace {

using namespace std::chrono_literals;
using test::kSubtitleCases;
using test::MpvFixtures;
using test::SubtitleServer;
using test::PeakResidentBytes;
using test::WaitFor;

// Keeps the log's text for the test to read while libmpv goes on logging.
class TextSink : public spdlog::sinks::base_sink<std::mutex> {
public:
    std::string Text() {
        std::lock_guard lock(mutex_);
        return _text;
    }

protected:
    void sink_it_(const spdlog::details::log_msg& message) override {
        _text.append(message.payload.data(), message.payload.size()).append("\n");
    }
    void flush_() override {}

private:
    std::string _text;
};

// A whole fetch here may take this long; the file itself is bounded as the program bounds it.
constexpr auto kFetchTime = 2s;

class MpvSubtitleFetchTest : public ::testing::Test {
protected:
    void SetUp() override {
        _sink = std::make_shared<TextSink>();
        _logger = std::make_shared<spdlog::logger>("mpv-subtitles", _sink);
        _logger->set_level(spdlog::level::info);
        MpvInitializeOptions options;
        options.Config = false;
        options.AudioOutput = "null";
        client = MpvClient::CreateAsync(options, _logger);
        ASSERT_TRUE(client->SetVideoOutputAsync(VideoOutputType::Null).IsSuccess());
        ASSERT_TRUE(client->UseKeepOpenAsync(true).IsSuccess());
        MpvSubtitleLimits limits;
        limits.TotalTimeout = kFetchTime;
        client->SetSubtitleLimits(limits);
        client->ErrorOccurred.Subscribe([this](MpvError, std::int64_t) { ++errors; });
        client->DataNotify.Subscribe([this](const MpvClientNotifyEventArgs& args) {
            if (args.Type == MpvClientNotifyType::PlaybackRestart) ++restarts;
        });
    }
    void TearDown() override { client->DisposeAsync(); }

    std::string Log() { return _sink->Text(); }
    int SubtitleTracks() {
        int count = 0;
        // Kept: a range-for over a member of the temporary reply would read it after its end.
        const auto tracks = client->GetTracksAsync();
        for (const auto& track : tracks.Value()) count += track.Type == MpvTrackType::Subtitle;
        return count;
    }
    double Position() { return client->GetCurrentPositionAsync().ValueOr(-1); }

    SubtitleServer server;
    std::shared_ptr<MpvClient> client;
    std::atomic<int> errors{0}, restarts{0};

private:
    std::shared_ptr<TextSink> _sink;
    std::shared_ptr<spdlog::logger> _logger;
};

// A subtitle file of the opening is fetched within its bounds: the one that loads is a track, any
// other is left out, and the video starts either way, in bounded time and memory.
TEST_F(MpvSubtitleFetchTest, TheOpeningsSubtitleFilesAreFetchedWithinBounds) {
    const auto& f = MpvFixtures::Get();
    for (const auto& c : kSubtitleCases) {
        SCOPED_TRACE(c.Name);
        errors = restarts = 0;
        const auto peak = PeakResidentBytes();
        const auto started = std::chrono::steady_clock::now();
        MpvPlayOptions options;
        options.UserAgent = "RZ-Test";
        options.HttpHeaders = std::vector<std::pair<std::string, std::string>>{{"X-Token", "t1"}};
        options.SubtitleFiles = {server.Url(c.Path)};
        client->PlayAsync(f.Clip5.string(), options);
        ASSERT_TRUE(WaitFor([&] { return restarts > 0; }, kFetchTime + 8s));
        const double at = Position();
        ASSERT_TRUE(WaitFor([&] { return Position() > at + 0.3; }, 3s)) << "the video does not play";
        EXPECT_LT(std::chrono::steady_clock::now() - started, kFetchTime + 6s);
        EXPECT_LT(PeakResidentBytes() - peak, 200 * 1024 * 1024);
        EXPECT_EQ(SubtitleTracks(), c.Loads ? 1 : 0);
        EXPECT_EQ(errors.load(), 0);
        EXPECT_NE(Log().find(c.Loads ? "Fetched the subtitle file" : c.Refusal), std::string::npos) << Log();
    }
    EXPECT_EQ(Log().find("Secret"), std::string::npos) << Log();
    for (const auto& agent : server.UserAgents()) EXPECT_EQ(agent, "RZ-Test");
    // The load's own field goes to the subtitle's server, not to the other host a redirect names.
    EXPECT_EQ(server.Tokens(), (std::vector<std::string>{"t1", ""}));
}

// The subtitle files libmpv finds beside a local video by itself: one past the file or load bound
// (small here) stays out, those it would load besides come as before, and the video plays.
struct SideFile {
    std::string Name;
    std::uintmax_t Size;
    bool Sparse = false;  // a hole of Size bytes: claims it, holds nothing
};
struct SideCase {
    const char* Name;
    const char* Config;
    std::vector<SideFile> Files;
    std::vector<std::string> Loaded;  // the files loaded, in libmpv's order
    std::vector<std::string> LeftOut;
};
const std::vector<SideCase> kSideCases = {
    {"an exact name", "sub-auto=exact", {{"Movie.srt", 600}, {"Other.srt", 600}}, {"Movie.srt"}, {}},
    {"a fuzzy name", "sub-auto=fuzzy", {{"Movie - Signs.ass", 600}, {"Other.srt", 600}}, {"Movie - Signs.ass"}, {}},
    {"an oversized exact name among others",
     "sub-auto=fuzzy",
     {{"Movie.srt", 8000}, {"Movie.en.srt", 600}, {"Movie - Signs.ass", 600}, {"Other.srt", 600}, {"Movie.txt", 8000}},
     {"Movie.en.srt", "Movie - Signs.ass"},
     {"Movie.srt"}},
    {"no subtitles", "sub-auto=all", {{"Movie.txt", 8000}}, {}, {}},
    {"a sparse file claiming 64 GiB",
     "sub-auto=exact",
     {{"Movie.srt", 64ull << 30, true}, {"Movie.zh.srt", 600}},
     {"Movie.zh.srt"},
     {"Movie.srt"}},
    {"an oversized file in a sub-file-paths folder",
     "sub-auto=all\nsub-file-paths=subs",
     {{"subs/Big.srt", 8000}, {"subs/Small.srt", 600}},
     {"Small.srt"},
     {"Big.srt"}},
    {"files past the load bound together",
     "sub-auto=exact",
     {{"Movie.srt", 3000}, {"Movie.de.srt", 3000}, {"Movie.en.srt", 3000}, {"Movie.fr.srt", 3000}},
     {"Movie.srt", "Movie.de.srt", "Movie.en.srt"},
     {"Movie.fr.srt"}},
};

std::string SubtitleText(std::uintmax_t size) {
    std::string text = "1\n00:00:00,000 --> 00:00:04,000\nLine\n\n";
    text.resize(std::max<std::uintmax_t>(size, text.size()), '\n');
    return text;
}

TEST_F(MpvSubtitleFetchTest, SubtitleFilesBesideALocalVideoLoadWithinBounds) {
    MpvSubtitleLimits limits;
    limits.MaxFileBytes = 4096;
    limits.MaxLoadBytes = 10000;
    client->SetSubtitleLimits(limits);
    const auto& f = MpvFixtures::Get();
    for (std::size_t i = 0; i < kSideCases.size(); ++i) {
        const auto& c = kSideCases[i];
        SCOPED_TRACE(c.Name);
        errors = restarts = 0;
        auto folder = f.Folder / ("beside-" + std::to_string(i));
        std::filesystem::create_directories(folder / "subs");
        std::filesystem::copy_file(f.Clip5, folder / "Movie.mkv", std::filesystem::copy_options::overwrite_existing);
        for (const auto& file : c.Files) {
            std::ofstream out(folder / file.Name, std::ios::binary | std::ios::trunc);
            if (!file.Sparse) out << SubtitleText(file.Size);
            out.close();
            if (file.Sparse) std::filesystem::resize_file(folder / file.Name, file.Size);
        }
        std::ofstream(folder / "mpv.conf") << c.Config << "\n";
        ASSERT_TRUE(client->SetConfigFileAsync((folder / "mpv.conf").string()).IsSuccess());
        const auto peak = PeakResidentBytes();
        client->PlayAsync((folder / "Movie.mkv").string());
        ASSERT_TRUE(WaitFor([&] { return restarts > 0; }, 10s));
        const double at = Position();
        ASSERT_TRUE(WaitFor([&] { return Position() > at + 0.3; }, 3s)) << "the video does not play";
        EXPECT_LT(PeakResidentBytes() - peak, 200 * 1024 * 1024);
        std::vector<std::string> loaded;
        const auto tracks = client->GetTracksAsync();
        for (const auto& track : tracks.Value())
            if (track.Type == MpvTrackType::Subtitle) loaded.push_back(track.Title);
        // A track's title is its file's name, and its language and format when it has a language.
        ASSERT_EQ(loaded.size(), c.Loaded.size()) << ::testing::PrintToString(loaded);
        for (std::size_t t = 0; t < loaded.size(); ++t)
            EXPECT_TRUE(loaded[t] == c.Loaded[t] || loaded[t].starts_with(c.Loaded[t] + " ")) << loaded[t];
        EXPECT_EQ(errors.load(), 0);
        for (const auto& name : c.LeftOut) {
            EXPECT_NE(Log().find("The subtitle file " + name + " beside the video is left out"), std::string::npos)
                << Log();
        }
        std::istringstream lines(Log());
        for (std::string line; std::getline(lines, line);)
            if (line.find("left out") != std::string::npos) {
                EXPECT_EQ(line.find(folder.string()), std::string::npos) << line;
            }
    }
}

// The language libmpv 0.35 reads from a subtitle file's name.
TEST(SideSubtitleLanguage, IsReadFromTheNameAsLibmpvReadsIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"clip.zh.srt", "zh"},       {"clip.ZH.srt", "zh"},      {"clip.eng.ass", "eng"}, {"clip (fre).srt", "fre"},
        {"clip.[jpn].srt", "jpn"},   {"clip(it).srt", "it"},     {"clip.x.fr.srt", "fr"}, {"clip.fr .srt", "fr"},
        {"clip.eng.SDH.srt", "sdh"}, {"clip.en.forced.srt", ""}, {"clip.pt-BR.srt", ""},  {"clip.jpn].srt", ""},
        {"clip[ger.srt", ""},        {"clip - fr.srt", ""},      {"clip.e.srt", ""},      {"clip.abcd.srt", ""},
        {"clip.en1.srt", ""},        {"clip.srt", ""},           {"ab.srt", ""},
    };
    for (const auto& [name, language] : cases) EXPECT_EQ(SideSubtitles::LanguageOf(name), language) << name;
}

struct ChosenTrack {
    std::string Title, Language;
    bool Selected = false;
    bool operator==(const ChosenTrack&) const = default;
};
void PrintTo(const ChosenTrack& t, std::ostream* out) {
    *out << t.Title << "/" << t.Language << (t.Selected ? "/selected" : "");
}

// A load that leaves a file out adds the others itself: they keep the languages their names give,
// and the subtitle chosen is the one libmpv's own search would choose without the large file.
TEST_F(MpvSubtitleFetchTest, SubtitleFilesAddedBesideAVideoKeepTheirLanguages) {
    MpvSubtitleLimits limits;
    limits.MaxFileBytes = 4096;
    client->SetSubtitleLimits(limits);
    const auto& f = MpvFixtures::Get();
    auto folderWith = [&](const std::string& name, bool large) {
        auto folder = f.Folder / name;
        std::filesystem::create_directories(folder);
        // Its own subtitles are "Full" (eng) and "Signs" (chi).
        std::filesystem::copy_file(f.Rich, folder / "Movie.mkv", std::filesystem::copy_options::overwrite_existing);
        for (const char* file :
             {"Movie.zh.srt", "Movie.en.srt", "Movie.en.forced.srt", "Movie (fre).ass", "Other.zh.srt"})
            std::ofstream(folder / file) << SubtitleText(600);
        if (large) std::ofstream(folder / "Movie.srt") << SubtitleText(8000);
        return folder;
    };
    const auto bounded = folderWith("languages-bounded", true);
    const auto whole = folderWith("languages-whole", false);
    auto play = [&](const std::filesystem::path& folder, const std::string& slang) {
        std::ofstream(folder / "mpv.conf") << "sub-auto=all\nslang=" << slang << "\n";
        EXPECT_TRUE(client->SetConfigFileAsync((folder / "mpv.conf").string()).IsSuccess());
        restarts = 0;
        client->PlayAsync((folder / "Movie.mkv").string());
        EXPECT_TRUE(WaitFor([&] { return restarts > 0; }, 10s));
        std::vector<ChosenTrack> chosen;
        const auto tracks = client->GetTracksAsync();
        for (const auto& track : tracks.Value())
            if (track.Type == MpvTrackType::Subtitle) chosen.push_back({track.Title, track.Language, track.IsSelected});
        return chosen;
    };
    for (const char* slang : {"zh", "en", "en,zh", "chi", "fre", "de", ""}) {
        SCOPED_TRACE(std::string("slang=") + slang);
        auto own = play(whole, slang);
        auto added = play(bounded, slang);
        EXPECT_EQ(added, own);
        if (std::string(slang) == "zh") {
            // A track's title is its file's name and its format.
            auto track = [&](const std::string& file) {
                auto it =
                    std::find_if(added.begin(), added.end(), [&](const auto& t) { return t.Title.starts_with(file); });
                return it == added.end() ? ChosenTrack{} : ChosenTrack{file, it->Language, it->Selected};
            };
            EXPECT_EQ(track("Movie.zh.srt"), (ChosenTrack{"Movie.zh.srt", "zh", true}));
            EXPECT_EQ(track("Movie.en.srt"), (ChosenTrack{"Movie.en.srt", "en", false}));
        }
    }
    EXPECT_NE(Log().find("The subtitle file Movie.srt beside the video is left out"), std::string::npos) << Log();
    EXPECT_EQ(errors.load(), 0);
}

// A subtitle file picked while the video plays: the one that loads is selected; any other fails the
// pick alone, bounded, while the video goes on.
TEST_F(MpvSubtitleFetchTest, APickedSubtitleFileIsFetchedWithinBounds) {
    const auto& f = MpvFixtures::Get();
    for (const auto& c : kSubtitleCases) {
        SCOPED_TRACE(c.Name);
        restarts = 0;
        client->PlayAsync(f.Clip5.string());
        ASSERT_TRUE(WaitFor([&] { return restarts > 0; }, 8s));
        errors = 0;
        const auto peak = PeakResidentBytes();
        const auto started = std::chrono::steady_clock::now();
        auto picked = client->SetExternalSubtitleTrackAsync(server.Url(c.Path), "select");
        EXPECT_LT(std::chrono::steady_clock::now() - started, kFetchTime + 6s);
        EXPECT_LT(PeakResidentBytes() - peak, 200 * 1024 * 1024);
        EXPECT_EQ(picked.IsSuccess(), c.Loads) << picked.ErrorText();
        EXPECT_EQ(SubtitleTracks(), c.Loads ? 1 : 0);
        if (c.Loads) {
            EXPECT_TRUE(client->GetCurrentSubtitleTrackAsync().IsSuccess());
        }
        const double at = Position();
        EXPECT_TRUE(WaitFor([&] { return Position() > at + 0.3; }, 3s)) << "the video does not play";
        EXPECT_EQ(errors.load(), 0);
        EXPECT_NE(Log().find(c.Loads ? "Fetched the subtitle file" : c.Refusal), std::string::npos) << Log();
    }
    EXPECT_EQ(Log().find("Secret"), std::string::npos) << Log();
}

// Many subtitle files of one load cannot pull more than the load's share between them.
TEST_F(MpvSubtitleFetchTest, TheSubtitleFilesOfALoadShareOneBound) {
    const auto& f = MpvFixtures::Get();
    MpvSubtitleLimits limits;
    limits.MaxFileBytes = 40 * 1024 * 1024;
    limits.MaxLoadBytes = 64 * 1024 * 1024;
    limits.TotalTimeout = 20s;
    client->SetSubtitleLimits(limits);
    const auto started = std::chrono::steady_clock::now();
    MpvPlayOptions options;
    options.SubtitleFiles = {server.Url("/endless/Stream.srt"), server.Url("/endless/Stream.srt"),
                             server.Url("/endless/Stream.srt"), server.Url("/ok/Stream.srt")};
    client->PlayAsync(f.Clip5.string(), options);
    ASSERT_TRUE(WaitFor([&] { return restarts > 0; }, 20s));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 15s);
    const auto log = Log();
    EXPECT_NE(log.find("larger than the limit of 41943040 bytes"), std::string::npos) << log;
    EXPECT_NE(log.find("passed their limit of 67108864 bytes together"), std::string::npos) << log;
    // Nothing is left for the small one either.
    EXPECT_EQ(SubtitleTracks(), 0);
    // The next load has its own share.
    restarts = 0;
    options.SubtitleFiles = {server.Url("/ok/Stream.srt")};
    client->PlayAsync(f.Clip5.string(), options);
    ASSERT_TRUE(WaitFor([&] { return restarts > 0; }, 8s));
    EXPECT_EQ(SubtitleTracks(), 1);
}

// Closing the client while a subtitle file drips in (its first cue has come) does not wait for the
// fetch's end.
TEST_F(MpvSubtitleFetchTest, DisposingCancelsAFetch) {
    const auto& f = MpvFixtures::Get();
    MpvSubtitleLimits limits;
    limits.TotalTimeout = 60s;
    client->SetSubtitleLimits(limits);
    MpvPlayOptions options;
    options.SubtitleFiles = {server.Url("/drip/Stream.srt")};
    client->PlayAsync(f.Clip5.string(), options);
    ASSERT_TRUE(WaitFor([&] { return server.Dripped() > 0; }, 10s));
    const auto started = std::chrono::steady_clock::now();
    client->DisposeAsync();
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

}  // namespace
}  // namespace rz::mpv
