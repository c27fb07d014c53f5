#include <gtest/gtest.h>

#include "app/player/OpeningEndingSkip.h"
#include "app/player/PlayerSystemControls.h"
#include "app/player/PlayerTrackRules.h"

namespace rz::app {
namespace {

using mpv::MpvTrackInfo;
using mpv::MpvTrackType;

// Playing holds the screen saver off; buffering and seeking keep what is held: a seek while paused
// takes no inhibit, and one while playing drops none.
TEST(PlayerIdleInhibitTest, BufferingAndSeekingKeepWhatIsHeld) {
    using S = mpv::MpvPlayerState;
    struct Case {
        S State;
        bool Held, Inhibits;
    } cases[] = {{S::Playing, false, true},    {S::Playing, true, true},   {S::Paused, true, false},
                 {S::Seeking, false, false},   {S::Seeking, true, true},   {S::Buffering, false, false},
                 {S::Buffering, true, true},   {S::End, true, false},      {S::Idle, true, false}};
    for (const auto& c : cases)
        EXPECT_EQ(PlayerSystemControls::InhibitsIdle(c.State, c.Held), c.Inhibits)
            << static_cast<int>(c.State) << " held " << c.Held;
}

TEST(OpeningEndingSkipTest, ChapterTitlePatterns) {
    struct Case {
        const char* Title;
        bool Opening, Ending;
    } cases[] = {
        {"Opening Theme", true, false}, {"OP", true, false},          {"Main OP", true, false},
        {"opening", true, false},       {"オープニング", true, false}, {"IntroStart", true, false},
        {"op", false, false},           {"Topic", false, false},       {"The End", false, false},
        {"End", false, true},           {"end", false, true},          {"ED", false, true},
        {"Ending Song", false, true},   {"Staff Credits Start", false, true}, {"credits  start", false, true},
        {"IntroEnd", false, true},      {"Part A", false, false},      {"OP\n", true, false},
        {"Edge", false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OpeningEndingSkip::IsOpeningTitle(c.Title), c.Opening) << c.Title;
        EXPECT_EQ(OpeningEndingSkip::IsEndingTitle(c.Title), c.Ending) << c.Title;
    }
}

TEST(OpeningEndingSkipTest, ChapterTargets) {
    std::vector<OpeningEndingSkip::Chapter> chapters = {
        {0, "Intro", 0}, {1, "OP", 90}, {2, "Part A", 180}, {3, "ED", 1300}};
    auto now = OpeningEndingSkip::Clock::now();
    struct Case {
        double Position;
        std::optional<double> Target;
    } cases[] = {{10, std::nullopt}, {95, 180}, {1310, 1440}};
    for (const auto& c : cases) {
        OpeningEndingSkip skip;
        EXPECT_EQ(skip.TryGetSkipTarget(c.Position, 1440, true, true, chapters, {}, now), c.Target) << c.Position;
    }
    OpeningEndingSkip off;
    EXPECT_EQ(off.TryGetSkipTarget(95, 1440, false, true, chapters, {}, now), std::nullopt);
    // Past the opening chapter: the opening counts as done and the ending chapter is not reached yet.
    OpeningEndingSkip past;
    EXPECT_EQ(past.TryGetSkipTarget(200, 1440, true, true, chapters, {}, now), std::nullopt);
    EXPECT_TRUE(past.IsOpeningSkipped);
}

TEST(OpeningEndingSkipTest, SavedTimes) {
    auto now = OpeningEndingSkip::Clock::now();
    OpeningEndingSkip::SavedTimes saved{60, 150, 120};
    std::vector<OpeningEndingSkip::Chapter> one = {{0, "OP", 0}};  // one chapter: saved times decide
    struct Case {
        double Position;
        std::optional<double> Target;
    } cases[] = {{59, std::nullopt}, {60, 150}, {150, 150}, {151, std::nullopt}, {1319, std::nullopt}, {1320, 1440}};
    for (const auto& c : cases) {
        OpeningEndingSkip skip;
        EXPECT_EQ(skip.TryGetSkipTarget(c.Position, 1440, true, true, one, saved, now), c.Target) << c.Position;
    }
    // Opening passed once is not offered again in this playback.
    OpeningEndingSkip skip;
    EXPECT_EQ(skip.TryGetSkipTarget(151, 1440, true, true, one, saved, now), std::nullopt);
    EXPECT_EQ(skip.TryGetSkipTarget(100, 1440, true, true, one, saved, now), std::nullopt);
    // End not after start, and an ending of 0 seconds, count as unset.
    for (auto unset : {OpeningEndingSkip::SavedTimes{0, 0, 0}, OpeningEndingSkip::SavedTimes{100, 90, -5}}) {
        for (double p : {0.0, 95.0, 1439.5}) {
            OpeningEndingSkip fresh;
            EXPECT_EQ(fresh.TryGetSkipTarget(p, 1440, true, true, one, unset, now), std::nullopt) << p;
        }
    }
}

MpvTrackInfo Track(int id, MpvTrackType type, std::string language, bool selected = false, std::string title = "") {
    MpvTrackInfo t;
    t.Id = id;
    t.Type = type;
    t.Language = std::move(language);
    t.IsSelected = selected;
    t.Title = std::move(title);
    return t;
}

std::string Text(const std::optional<std::string>& language) { return language.value_or("?"); }

TEST(PlayerTrackRulesTest, ServerSubtitlesGoInFrontWithRaisedIds) {
    std::vector<TrackEntry> entries(2);
    entries[0].Id = 1, entries[0].ExternalUrl = "http://server/1.srt", entries[0].Name = "S1";
    entries[1].Id = 2, entries[1].ExternalUrl = "http://server/2.srt", entries[1].Name = "S2";
    std::vector<MpvTrackInfo> tracks = {Track(1, MpvTrackType::Subtitle, "eng"), Track(2, MpvTrackType::Subtitle, "jpn"),
                                        Track(1, MpvTrackType::Audio, "jpn")};
    EXPECT_TRUE(PlayerTrackRules::MergeSubtitles(entries, tracks, true, std::nullopt, Text));
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].Id, 5);
    EXPECT_EQ(entries[0].Name, "S2");
    EXPECT_EQ(entries[1].Id, 3);
    EXPECT_EQ(entries[2].Id, 1);
    EXPECT_EQ(entries[3].Id, 2);
    EXPECT_TRUE(entries[0].IsSelected);  // nothing selected: the first entry
    EXPECT_EQ(entries[2].Name, "1");     // untitled libmpv track: its id
}

// A second report of libmpv's tracks (a subtitle file added) lists each embedded track once, the
// server's files still in front; the track libmpv selected (the added file) is the selected one.
TEST(PlayerTrackRulesTest, ALaterReportListsEachTrackOnce) {
    struct Case {
        const char* Name;
        std::vector<std::string> Server;  // the server's subtitle files
        std::vector<std::string> Expected;
        std::string Selected;
    } cases[] = {
        {"embedded only", {}, {"Eng", "Jpn", "episode.srt"}, "episode.srt"},
        {"with a server file", {"S1"}, {"S1", "Eng", "Jpn", "episode.srt"}, "episode.srt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<TrackEntry> entries;
        for (std::size_t i = 0; i < c.Server.size(); ++i) {
            TrackEntry server;
            server.Id = static_cast<std::int32_t>(i + 1);
            server.Name = c.Server[i];
            server.ExternalUrl = "http://server/" + c.Server[i] + ".srt";
            entries.push_back(server);
        }
        std::vector<MpvTrackInfo> tracks = {Track(1, MpvTrackType::Subtitle, "eng", false, "Eng"),
                                            Track(2, MpvTrackType::Subtitle, "jpn", false, "Jpn")};
        PlayerTrackRules::MergeSubtitles(entries, tracks, true, std::nullopt, Text);
        for (auto& e : entries) e.IsSelected = false;
        tracks.push_back(Track(3, MpvTrackType::Subtitle, "", true, "episode.srt"));
        PlayerTrackRules::MergeSubtitles(entries, tracks, false, std::nullopt, Text);
        std::vector<std::string> names;
        std::string selected;
        for (const auto& e : entries) {
            names.push_back(e.Name.value_or(""));
            if (e.IsSelected) selected += e.Name.value_or("");
        }
        EXPECT_EQ(names, c.Expected);
        EXPECT_EQ(selected, c.Selected);
    }
}

TEST(PlayerTrackRulesTest, LanguageRule) {
    auto english = [](const std::string& l) { return l == "eng" || l == "en"; };
    struct Case {
        const char* Name;
        std::vector<MpvTrackInfo> Tracks;
        bool UseRule;
        int Selected;  // id of the selected subtitle entry
    } cases[] = {
        {"rule picks the matching track", {Track(1, MpvTrackType::Subtitle, "jpn"), Track(2, MpvTrackType::Subtitle, "eng")}, true, 2},
        {"libmpv's matching choice stands",
         {Track(1, MpvTrackType::Subtitle, "eng"), Track(2, MpvTrackType::Subtitle, "eng", true)}, true, 2},
        {"no match: libmpv's choice", {Track(1, MpvTrackType::Subtitle, "jpn"), Track(2, MpvTrackType::Subtitle, "chi", true)}, true, 2},
        {"no match, no choice: first", {Track(1, MpvTrackType::Subtitle, "jpn"), Track(2, MpvTrackType::Subtitle, "chi")}, true, 1},
        {"rule unset", {Track(1, MpvTrackType::Subtitle, "jpn"), Track(2, MpvTrackType::Subtitle, "eng")}, false, 1},
    };
    for (const auto& c : cases) {
        std::vector<TrackEntry> entries;
        std::optional<PlayerTrackRules::LanguageMatch> rule;
        if (c.UseRule) rule = english;
        PlayerTrackRules::MergeSubtitles(entries, c.Tracks, true, rule, Text);
        int selected = -1;
        for (auto& e : entries)
            if (e.IsSelected) selected = e.Id;
        EXPECT_EQ(selected, c.Selected) << c.Name;
    }
    // Audio: the rule overrides libmpv's selected track at the first update only.
    std::vector<MpvTrackInfo> audio = {Track(1, MpvTrackType::Audio, "jpn", true), Track(2, MpvTrackType::Audio, "eng")};
    std::vector<TrackEntry> entries;
    EXPECT_TRUE(PlayerTrackRules::BuildAudios(entries, audio, true, PlayerTrackRules::LanguageMatch(english), Text));
    EXPECT_FALSE(entries[0].IsSelected);
    EXPECT_TRUE(entries[1].IsSelected);
    EXPECT_FALSE(PlayerTrackRules::BuildAudios(entries, audio, false, PlayerTrackRules::LanguageMatch(english), Text));
    EXPECT_TRUE(entries[0].IsSelected);
}

}  // namespace
}  // namespace rz::app
