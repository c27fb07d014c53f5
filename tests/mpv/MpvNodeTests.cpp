/*
 * Checks the conversions between mpv's data and the program's own types, from nodes, enum words
 * and results up to log lines, per-file options, tracks, chapters and cache state. The MpvClient
 * functions are called through the class name, with no client object, so each test stands alone
 * and their order does not matter. Many tests walk a table of cases in which std::nullopt stands
 * for an absent input or for no error. The parser tests feed in MpvNode maps made by the Track
 * helper, which serves chapters and cache state as well as tracks.
 */
#include <gtest/gtest.h>

#include "mpv/MpvClient.h"
#include "mpv/MpvNode.h"

namespace rz::mpv {
namespace {

using Map = MpvNode::Map;
using Array = MpvNode::Array;

// Goes from MpvNode to mpv's own node and back, with a string, double, integer, flag and nested
// list, so that a type lost in either direction shows up as a failed accessor.
TEST(MpvNodeTest, RoundTripsThroughNativeNodes) {
    MpvNode source(Map{{"title", MpvNode("Part B")},
                       {"time", MpvNode(2.5)},
                       {"id", MpvNode(std::int64_t{7})},
                       {"selected", MpvNode(true)},
                       {"list", MpvNode(Array{MpvNode("a"), MpvNode(std::int64_t{1})})}});
    // Held in a named variable because the pointer from Get() is read in several later statements.
    MpvNativeNode native(source);
    ASSERT_EQ(native.Get()->format, MPV_FORMAT_NODE_MAP);
    MpvNode back = MpvNode::FromNative(*native.Get());
    auto map = back.ToMap();
    // An assertion that ends the test: the lines below dereference the map.
    ASSERT_TRUE(map);
    EXPECT_EQ(*map->at("title").AsString(), "Part B");
    EXPECT_EQ(map->at("time").AsDouble(), 2.5);
    EXPECT_EQ(map->at("id").AsInt(), 7);
    EXPECT_EQ(map->at("selected").AsFlag(), true);
    auto list = map->at("list").ToArray();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(*list[0].AsString(), "a");
}

// The conversions are not symmetric. An array has no keys, so ToMap gives nothing, while a map
// gives an array of its values and drops the keys: {"k": "v"} becomes ["v"].
TEST(MpvNodeTest, ArrayHasNoMapButMapConvertsToArrayOfValues) {
    MpvNode array(Array{MpvNode("x"), MpvNode("y")});
    EXPECT_FALSE(array.ToMap());
    EXPECT_EQ(array.ToArray().size(), 2u);
    MpvNode map(Map{{"k", MpvNode("v")}});
    ASSERT_EQ(map.ToArray().size(), 1u);
    EXPECT_EQ(*map.ToArray()[0].AsString(), "v");
}

// A std::map built from such a list would keep the first of two equal keys. Here the later entry
// must win, so "k" reads "last".
TEST(MpvNodeTest, RepeatedKeyKeepsTheLastValue) {
    MpvNode map(Map{{"k", MpvNode("first")}, {"other", MpvNode("o")}, {"k", MpvNode("last")}});
    EXPECT_EQ(*map.ToMap()->at("k").AsString(), "last");
}

// The words are the ones mpv takes as log levels, so None has to become "no" rather than "none".
TEST(MpvEnumsTest, LogLevelWords) {
    EXPECT_EQ(ToMpvLogLevelString(MpvLogLevel::Warn).Value(), "warn");
    EXPECT_EQ(ToMpvLogLevelString(MpvLogLevel::None).Value(), "no");
    EXPECT_EQ(ToMpvLogLevelString(MpvLogLevel::Trace).Value(), "trace");
    // 45 matches no level. The conversion must report a failed result that carries the number, not
    // throw or pick a neighbouring level.
    auto bad = ToMpvLogLevelString(static_cast<MpvLogLevel>(45));
    ASSERT_TRUE(bad.IsFailed());
    EXPECT_EQ(bad.ErrorText(), "The specified log level (45) cannot be converted into a corresponding identifier");
}

// A known value prints its name and an unknown one its plain number, so 99 still gives a usable
// text. The exception text uses the same names for its code.
TEST(MpvEnumsTest, NamesInTexts) {
    EXPECT_EQ(core::EnumToText(static_cast<MpvEventId>(17)), "VideoReconfig");
    EXPECT_EQ(core::EnumToText(static_cast<MpvEventId>(99)), "99");
    EXPECT_EQ(MpvException("Mpv | set volume failed", MpvError::PropertyUnavailable).ToString(),
              "Code: PropertyUnavailable | Message: Mpv | set volume failed");
}

// On Success the given text is ignored. Otherwise the outer error has a fixed message and mpv's
// numeric code, here -10, and the caller's text sits one level down in the only reason.
TEST(MpvClientTest, WrapAsResult) {
    EXPECT_TRUE(MpvClient::WrapAsResult(MpvError::Success, "x").IsSuccess());
    auto failed = MpvClient::WrapAsResult(MpvError::PropertyUnavailable, "Mpv | set volume failed");
    ASSERT_TRUE(failed.IsFailed());
    const auto& error = failed.Errors().at(0);
    EXPECT_EQ(error.Message, "Mpv interop failed");
    EXPECT_EQ(error.Code, -10);
    ASSERT_EQ(error.Reasons.size(), 1u);
    EXPECT_EQ(error.Reasons[0].Message, "Code: PropertyUnavailable | Message: Mpv | set volume failed");
}

TEST(MpvClientTest, LogMessageMapping) {
    struct Case {
        MpvLogLevel Level;
        std::string Text;
        std::optional<MpvError> Expected;
    };
    // Level and text must both fit. The packet error counts at Warn but not at Error, while the
    // others need Error. Letter case is ignored for the packet and subprocess texts, but "Couldn't
    // open DVD device" and "Failed to open" match only as capitalised here.
    const Case cases[] = {
        {MpvLogLevel::Warn, "demux: ERROR Reading Packet at 12", MpvError::LoadingFailed},
        {MpvLogLevel::Error, "error reading packet", std::nullopt},
        {MpvLogLevel::Error, "subprocess FAILED with 1", MpvError::VoInitFailed},
        {MpvLogLevel::Error, "couldn't open blu-ray device: /x.iso", MpvError::BluRayInitFailed},
        {MpvLogLevel::Error, "Couldn't open DVD device: /x.iso", MpvError::DvdInitFailed},
        {MpvLogLevel::Error, "couldn't open dvd device: /x.iso", std::nullopt},
        {MpvLogLevel::Error, "Failed to open http://127.0.0.1/a.mkv.", MpvError::VoInitFailed},
        {MpvLogLevel::Error, "failed to open http://127.0.0.1/a.mkv.", std::nullopt},
        {MpvLogLevel::Warn, "Failed to open http://127.0.0.1/a.mkv.", std::nullopt},
        {MpvLogLevel::Info, "Subprocess failed", std::nullopt},
        // One code per message: the first matching row wins.
        {MpvLogLevel::Error, "Subprocess failed; Couldn't open DVD device", MpvError::VoInitFailed},
    };
    for (const auto& c : cases) EXPECT_EQ(MpvClient::MapLogMessage(c.Level, c.Text), c.Expected) << c.Text;
}

TEST(MpvClientTest, ASideFileThatCannotBeOpenedIsNoErrorOfThePlayback) {
    // Files loaded beside the stream, such as subtitles. Failing to open one must not end up as a
    // playback error, even when the log line shows its query value as "***". A different path,
    // such as Subtitles/4, is still an error.
    const std::vector<std::string> sides = {"http://127.0.0.1/Videos/1/a/Subtitles/3/Stream.srt?X-Emby-Token=t"};
    struct Case {
        const char* Name;
        std::string Text;
        std::optional<MpvError> Expected;
    };
    const Case cases[] = {
        {"the subtitle, its query as given", "Failed to open " + sides[0] + ".", std::nullopt},
        {"the subtitle, its query hidden", "Failed to open http://127.0.0.1/Videos/1/a/Subtitles/3/Stream.srt?X-Emby-Token=***.",
         std::nullopt},
        {"the stream itself", "Failed to open http://127.0.0.1/Videos/1/stream.mkv?static=true.", MpvError::VoInitFailed},
        {"another subtitle of the server", "Failed to open http://127.0.0.1/Videos/1/a/Subtitles/4/Stream.srt.",
         MpvError::VoInitFailed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MpvClient::MapLogMessage(MpvLogLevel::Error, c.Text, sides), c.Expected) << c.Name;
}

// Start and volume become whole numbers and speed keeps at most two decimals. Ties go to the even
// digit: 12.5 gives 12 and 13.5 gives 14, 1.125 gives 1.12 and 0.375 gives 0.38. Trailing zeros
// are dropped, so 1.0 is "1".
TEST(MpvClientTest, FileOptionRounding) {
    struct Case {
        // An empty value writes no option at all, whereas a start of 0 is written as "0".
        std::optional<double> Start, Volume, Speed;
        std::vector<std::pair<std::string, std::string>> Expected;
    };
    const Case cases[] = {
        {12.5, 80, 1.5, {{"start", "12"}, {"volume", "80"}, {"speed", "1.5"}}},
        {13.5, std::nullopt, std::nullopt, {{"start", "14"}}},
        {std::nullopt, 80.5, std::nullopt, {{"volume", "80"}}},
        {std::nullopt, 81.5, 1.125, {{"volume", "82"}, {"speed", "1.12"}}},
        {0, std::nullopt, 1.0, {{"start", "0"}, {"speed", "1"}}},
        {std::nullopt, std::nullopt, 0.375, {{"speed", "0.38"}}},
        {std::nullopt, std::nullopt, std::nullopt, {}},
    };
    for (const auto& c : cases) {
        MpvPlayOptions options;
        options.StartPosition = c.Start;
        options.Volume = c.Volume;
        options.Speed = c.Speed;
        // Comparing vectors also fixes the order: start, volume, speed.
        EXPECT_EQ(MpvClient::BuildFileOptions(options), c.Expected);
    }
}

// Each file gets its own append entry, subtitles before audio. Quotes, commas and "start=9" inside
// a name must arrive unchanged, since joining the names into one list would make a comma or equals
// sign ambiguous.
TEST(MpvClientTest, FileOptionsKeepFileNamesWhole) {
    MpvPlayOptions options;
    options.SubtitleFiles = {"/m/a \"b\",start=9.srt", "/m/c.ass"};
    options.AudioFiles = {"/m/x, y.mka"};
    std::vector<std::pair<std::string, std::string>> expected = {
        {"sub-files-append", "/m/a \"b\",start=9.srt"},
        {"sub-files-append", "/m/c.ass"},
        {"audio-files-append", "/m/x, y.mka"},
    };
    EXPECT_EQ(MpvClient::BuildFileOptions(options), expected);
}

TEST(MpvClientTest, FileOptionsCarryTheDemuxerCache) {
    MpvPlayOptions options;
    options.Volume = 50;
    options.Cache = MpvDemuxerCache{"300MiB", 360};
    std::vector<std::pair<std::string, std::string>> expected = {
        {"volume", "50"}, {"demuxer-max-bytes", "300MiB"}, {"demuxer-readahead-secs", "360"}};
    EXPECT_EQ(MpvClient::BuildFileOptions(options), expected);
    // A negative read-ahead is refused with an exception instead of being passed on to mpv.
    options.Cache = MpvDemuxerCache{"1MiB", -1};
    EXPECT_THROW(MpvClient::BuildFileOptions(options), std::invalid_argument);
}

// Taking a vector of pairs lets callers write plain values in braces, which convert to MpvNode,
// before the range fills the map.
MpvNode Track(std::vector<std::pair<std::string, MpvNode>> entries) { return MpvNode(Map(entries.begin(), entries.end())); }

// An audio title is followed by codec and channel count, but stands alone when the count is
// missing ("Main"). A titled subtitle adds decoder and codec descriptions; an untitled one uses
// the decoder's, or else the codec's. The language never enters these titles, and an unlisted type
// such as "data" becomes Unknown but keeps its title.
TEST(MpvClientTest, TrackTitles) {
    struct Case {
        MpvNode Node;
        MpvTrackType Type;
        std::string Title;
    };
    const Case cases[] = {
        {Track({{"type", "audio"}, {"id", 1}, {"title", "Commentary"}, {"codec-desc", "AAC"}, {"lang", "en"},
                {"audio-channels", 2}}),
         MpvTrackType::Audio, "Commentary AAC (2 ch)"},
        {Track({{"type", "audio"}, {"id", 1}, {"codec-desc", "AAC"}, {"audio-channels", 2}}), MpvTrackType::Audio,
         "AAC (2 ch)"},
        {Track({{"type", "audio"}, {"id", 1}, {"codec-desc", "AAC"}, {"lang", "en"}, {"audio-channels", 2}}),
         MpvTrackType::Audio, "AAC (2 ch)"},
        {Track({{"type", "audio"}, {"id", 1}, {"title", "Main"}, {"codec-desc", "AAC"}}), MpvTrackType::Audio, "Main"},
        {Track({{"type", "sub"}, {"id", 2}, {"title", "Full"}, {"lang", "eng"}, {"decoder-desc", "SubRip"},
                {"codec-desc", "subtitle"}}),
         MpvTrackType::Subtitle, "Full SubRip subtitle"},
        {Track({{"type", "sub"}, {"id", 2}, {"decoder-desc", "SubRip"}, {"codec-desc", "subtitle"}}),
         MpvTrackType::Subtitle, "SubRip"},
        {Track({{"type", "sub"}, {"id", 2}, {"codec-desc", "subtitle"}}), MpvTrackType::Subtitle, "subtitle"},
        {Track({{"type", "video"}, {"id", 1}, {"title", "Cam"}, {"codec-desc", "h264"}}), MpvTrackType::Video, "Cam"},
        {Track({{"type", "data"}, {"title", "x"}}), MpvTrackType::Unknown, "x"},
    };
    for (const auto& c : cases) {
        // The parser takes a whole track list, so each case is wrapped in an array of one.
        auto tracks = MpvClient::ParseTrackList(MpvNode(Array{c.Node}));
        ASSERT_TRUE(tracks.IsSuccess());
        ASSERT_EQ(tracks.Value().size(), 1u);
        EXPECT_EQ(tracks.Value()[0].Type, c.Type);
        EXPECT_EQ(tracks.Value()[0].Title, c.Title);
    }
}

TEST(MpvClientTest, TrackFieldsAndBadIds) {
    auto tracks = MpvClient::ParseTrackList(MpvNode(Array{
        Track({{"type", "sub"}, {"lang", "chi"}, {"selected", true}}),
        Track({{"type", "audio"}, {"id", 3}}),
    }));
    ASSERT_TRUE(tracks.IsSuccess());
    // A missing id is tolerated and becomes -1, unlike an id that does not fit.
    EXPECT_EQ(tracks.Value()[0].Id, -1);
    EXPECT_EQ(tracks.Value()[0].Language, "chi");
    EXPECT_TRUE(tracks.Value()[0].IsSelected);
    EXPECT_FALSE(tracks.Value()[1].IsSelected);
    EXPECT_EQ(tracks.Value()[1].Id, 3);
    EXPECT_TRUE(tracks.Value()[1].Codec.empty());
    // 1 << 40 is beyond a 32-bit integer. It fails the whole list rather than being cut down to
    // some other track's id.
    EXPECT_TRUE(MpvClient::ParseTrackList(MpvNode(Array{Track({{"id", std::int64_t{1} << 40}})})).IsFailed());
    // Tracks with the same id are equal whatever their titles, and the hash must agree or
    // unordered containers would treat them as different.
    MpvTrackInfo a, b;
    a.Id = b.Id = 3;
    a.Title = "a";
    b.Title = "b";
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::hash<MpvTrackInfo>()(a), std::hash<MpvTrackInfo>()(b));
}

// The input has neither "type" nor "selected", so the parser sets both itself. Titles differ from
// those of the track list: audio puts the codec description in brackets, subtitles the language,
// which is then left out of the Language field.
TEST(MpvClientTest, CurrentTracks) {
    auto audio = MpvClient::ParseCurrentAudioTrack(
        Track({{"id", 2}, {"title", "Commentary"}, {"codec-desc", "AAC"}, {"codec", "aac"}, {"lang", "eng"}}));
    ASSERT_TRUE(audio.IsSuccess());
    EXPECT_EQ(audio.Value().Title, "Commentary (AAC)");
    EXPECT_EQ(audio.Value().Codec, "aac");
    EXPECT_EQ(audio.Value().Language, "eng");
    EXPECT_TRUE(audio.Value().IsSelected);
    EXPECT_EQ(audio.Value().Type, MpvTrackType::Audio);

    auto sub = MpvClient::ParseCurrentSubtitleTrack(Track({{"id", 4}, {"title", "Signs"}, {"lang", "chi"}}));
    ASSERT_TRUE(sub.IsSuccess());
    EXPECT_EQ(sub.Value().Title, "Signs (chi)");
    EXPECT_TRUE(sub.Value().Language.empty());
    EXPECT_EQ(sub.Value().Type, MpvTrackType::Subtitle);

    // An empty map, an array and a string must all fail in the same way. The message is searched
    // for as a part, so text around it may vary.
    for (const MpvNode& bad : {MpvNode(Map{}), MpvNode(Array{MpvNode("x")}), MpvNode("text")}) {
        auto failed = MpvClient::ParseCurrentAudioTrack(bad);
        ASSERT_TRUE(failed.IsFailed());
        EXPECT_NE(failed.Errors()[0].Reasons[0].Message.find(
                      "Mpv | get current audio track failed: invalid node format"),
                  std::string::npos);
    }
}

// An entry needs a title or a time to count. The empty map and the string are skipped, so five
// entries give three chapters, and index 1 is the one at 90.5. A missing title reads as empty, a
// missing time as 0.
TEST(MpvClientTest, Chapters) {
    auto chapters = MpvClient::ParseChapterList(MpvNode(Array{
        Track({{"title", "Opening"}, {"time", 0.0}}),
        Track({}),
        MpvNode("not a map"),
        Track({{"time", 90.5}}),
        Track({{"title", "End"}}),
    }));
    ASSERT_EQ(chapters.size(), 3u);
    EXPECT_EQ(chapters[0].Title, "Opening");
    EXPECT_EQ(chapters[1].Title, "");
    EXPECT_EQ(chapters[1].Time, 90.5);
    EXPECT_EQ(chapters[2].Time, 0);
}

TEST(MpvClientTest, CacheState) {
    // Without "seekable-ranges" there is no state at all, even if other fields are present. An
    // empty list of ranges is a valid state with zero bytes.
    EXPECT_FALSE(MpvClient::ParseCacheState(Track({{"fw-bytes", 5}})));
    EXPECT_FALSE(MpvClient::ParseCacheState(MpvNode(Array{})));
    auto empty = MpvClient::ParseCacheState(Track({{"seekable-ranges", MpvNode(Array{})}}));
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->SeekableRanges.empty());
    EXPECT_EQ(empty->ForwardBytes, 0);
    auto state = MpvClient::ParseCacheState(Track({
        {"seekable-ranges", MpvNode(Array{Track({{"start", 1.0}, {"end", 4.5}}), Track({{"start", 6.0}}),
                                          Track({{"start", 7.0}, {"end", 9.0}})})},
        {"bof-cached", true},
        {"fw-bytes", 1024},
        {"file-cache-bytes", 77},
    }));
    ASSERT_TRUE(state);
    // The range starting at 6.0 has no end and is dropped, so the one at 7.0 moves up to index 1.
    ASSERT_EQ(state->SeekableRanges.size(), 2u);
    EXPECT_EQ(state->SeekableRanges[0].End, 4.5);
    EXPECT_EQ(state->SeekableRanges[1].Start, 7.0);
    EXPECT_TRUE(state->IsBofCached);
    // "eof-cached" is absent from the input, which counts as false.
    EXPECT_FALSE(state->IsEofCached);
    EXPECT_EQ(state->ForwardBytes, 1024);
    EXPECT_EQ(state->FileCacheBytes, 77);
}

}  // namespace
}  // namespace rz::mpv
