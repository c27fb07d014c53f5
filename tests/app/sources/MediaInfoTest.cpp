// The stream descriptions of the detail page and the player panels: type, icon, title and the rows
// with their formats.
#include <gtest/gtest.h>

#include <QLocale>
#include <map>

#include "app/sources/MediaInformationViewModel.h"
#include "app/sources/ServerSourceSupport.h"
#include "core/EnumNames.h"

namespace rz::app::test {
namespace {

// Row labels are the localised texts; without a loaded language they are the keys.
std::vector<std::pair<std::string, std::string>> InfoRowsOf(const MediaInformationViewModel& media) {
    // Keeps the order in which the model lists its rows, which the order checks rely on. The texts
    // are copied out, so the result stays valid after a temporary model is gone.
    std::vector<std::pair<std::string, std::string>> rows;
    for (auto* item : media.Items()) rows.emplace_back(item->Name().toStdString(), item->Value().toStdString());
    return rows;
}

// For looking up single rows where order does not matter. If a label came twice, the map would
// keep the first. Reading a missing label with [] adds an empty entry, so absence has to be tested
// with count.
std::map<std::string, std::string> RowMap(const MediaInformationViewModel& media) {
    auto rows = InfoRowsOf(media);
    return {rows.begin(), rows.end()};
}

// The default locale belongs to the whole process and decides the decimal sign in the rows. It is
// fixed before each test and set to the C locale afterwards, also when an assertion fails, so the
// German setting of one test cannot reach the next.
class MediaInfoTest : public ::testing::Test {
protected:
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// Starts from a whole Emby stream instead of bare facts, so the conversion is covered too. The
// rows are compared as one list: a missing, added or moved row fails the test. Level is not set
// and accordingly has no row.
TEST_F(MediaInfoTest, AnEmbyVideoStreamInItsRowOrder) {
    emby::MediaStream video;
    video.Type = emby::MediaStreamType::Video;
    video.Title = "Main";
    video.DisplayTitle = "4K HEVC";
    video.Codec = "hevc";
    video.Profile = "Main 10";
    video.Width = 3840;
    video.Height = 2160;
    video.AverageFrameRate = 23.976f;
    video.BitRate = 45'500'000;
    video.BitDepth = 10;
    MediaInformationViewModel media(video);
    EXPECT_EQ(media.TypeName(), "Video");
    EXPECT_EQ(media.TypeSymbol(), "Video");
    EXPECT_EQ(media.Title(), "Main | 4K HEVC");
    using Rows = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(InfoRowsOf(media), (Rows{{"EmbeddTitle", "Main"},
                                   {"Codec", "hevc"},
                                   {"UserProfile", "Main 10"},
                                   {"Resolution", "3840x2160"},
                                   {"FrameRate", "23.976"},
                                   {"BitRate", "46 mbps"},  // 45.5 rounds to the even 46
                                   {"BitDepth", "10 bit"}}));
}

// Pairs one field with the one row it should produce. Bit rates are divided by 1000000 and a half
// goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4, while 7.6 gives 8 in the usual way.
// Zero is treated like an absent value for the bit rate, frame rate, level, height and channel
// count.
TEST_F(MediaInfoTest, NumberFormats) {
    struct Case {
        const char* Name;
        StreamFacts Stream;
        const char* Row;
        // A null value asks for the row to be missing, which is not the same as a row with empty
        // text.
        const char* Value;  // nullptr: no row
    };
    // Starts from facts that hold only a type and lets the case change one thing. The type must be
    // set, because it decides which rows are possible at all.
    auto video = [](auto change) {
        StreamFacts s;
        s.TypeName = "Video";
        change(s);
        return s;
    };
    auto audio = [](auto change) {
        StreamFacts s;
        s.TypeName = "Audio";
        change(s);
        return s;
    };
    // Frame rates keep at most three decimals and lose trailing zeros: 29.97003 becomes 29.970 and
    // is shown as 29.97, and 25.0 as 25. The locale is American English, so 2000 and 48000 without
    // a comma show that grouping is off.
    const Case cases[] = {
        {"2.5 Mbps rounds to the even 2", video([](auto& s) { s.BitRate = 2'500'000; }), "BitRate", "2 mbps"},
        {"3.5 Mbps rounds to the even 4", video([](auto& s) { s.BitRate = 3'500'000; }), "BitRate", "4 mbps"},
        {"bit rate in decimal millions", video([](auto& s) { s.BitRate = 7'600'000; }), "BitRate", "8 mbps"},
        {"no bit rate: no row", video([](auto&) {}), "BitRate", nullptr},
        {"bit rate 0: no row", video([](auto& s) { s.BitRate = 0; }), "BitRate", nullptr},
        {"a large bit rate is not grouped", video([](auto& s) { s.BitRate = 2'000'000'000; }), "BitRate", "2000 mbps"},
        {"no frame rate: no row", video([](auto&) {}), "FrameRate", nullptr},
        {"frame rate 0: no row", video([](auto& s) { s.AverageFrameRate = 0.0f; }), "FrameRate", nullptr},
        {"frame rate to three decimals", video([](auto& s) { s.AverageFrameRate = 29.97003f; }), "FrameRate", "29.97"},
        {"whole frame rate", video([](auto& s) { s.AverageFrameRate = 25.0f; }), "FrameRate", "25"},
        {"level in the shortest form", video([](auto& s) { s.Level = 5.1; }), "Level", "5.1"},
        {"level 0: no row", video([](auto& s) { s.Level = 0.0; }), "Level", nullptr},
        {"no level: no row", video([](auto&) {}), "Level", nullptr},
        {"no dimensions: no row", video([](auto&) {}), "Resolution", nullptr},
        {"width only: no row", video([](auto& s) { s.Width = 1920; }), "Resolution", nullptr},
        {"height 0: no row", video([](auto& s) { s.Width = 1920; s.Height = 0; }), "Resolution", nullptr},
        {"both dimensions", video([](auto& s) { s.Width = 1920; s.Height = 1080; }), "Resolution", "1920x1080"},
        {"no bit depth: no row", video([](auto&) {}), "BitDepth", nullptr},
        {"bit depth", video([](auto& s) { s.BitDepth = 10; }), "BitDepth", "10 bit"},
        {"no audio bit depth: no row", audio([](auto&) {}), "BitDepth", nullptr},
        {"channels", audio([](auto& s) { s.Channels = 6; }), "Channel", "6 ch"},
        {"no channel count: no row", audio([](auto&) {}), "Channel", nullptr},
        {"channel count 0: no row", audio([](auto& s) { s.Channels = 0; }), "Channel", nullptr},
        {"sample rate", audio([](auto& s) { s.SampleRate = 48000; }), "SampleRate", "48000 Hz"},
        {"no sample rate: no row", audio([](auto&) {}), "SampleRate", nullptr},
        {"channel layout", audio([](auto& s) { s.ChannelLayout = "5.1(side)"; }), "Layout", "5.1(side)"},
        {"no layout: no row", audio([](auto&) {}), "Layout", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // The temporary model lives until this statement ends, which is long enough because the
        // map holds its own copies.
        auto rows = RowMap(MediaInformationViewModel(c.Stream));
        if (!c.Value) {
            EXPECT_EQ(rows.count(c.Row), 0u);
            continue;
        }
        // Asserted so that the lookup below cannot create the row it is looking for. A failure
        // here ends the test, and the cases after it do not run.
        ASSERT_EQ(rows.count(c.Row), 1u);
        // The map's value is a std::string, so this compares the text and not two pointers.
        EXPECT_EQ(rows[c.Row], c.Value);
    }
}

// The same numbers under German rules get a decimal comma, so 4.1 is shown as 4,1. The locale has
// to change before the model is built, and TearDown puts it back.
TEST_F(MediaInfoTest, TheNumbersFollowTheCulture) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    StreamFacts s;
    s.TypeName = "Video";
    s.Level = 4.1;
    s.AverageFrameRate = 23.976f;
    auto rows = RowMap(MediaInformationViewModel(s));
    EXPECT_EQ(rows["Level"], "4,1");
    EXPECT_EQ(rows["FrameRate"], "23,976");
}

// Shows that the type alone picks the rows. The streams differ only in their type, so a row that
// one has and another lacks was left out by rule and not for want of data.
TEST_F(MediaInfoTest, TypesSymbolsAndRows) {
    struct Case {
        const char* Name;
        StreamFacts Stream;
        const char* TypeName;
        const char* Symbol;
        std::vector<std::string> Labels;
    };
    // Fills fields well beyond what a type shows: the subtitle has a size but no Resolution row,
    // and the audio stream has a profile but no UserProfile row. The flags stay unset, yet the
    // subtitle still lists Default, Force, HearingImpaired and External.
    auto full = [](std::optional<std::string> type) {
        StreamFacts s;
        // An empty optional stands for a stream without a type; it is shown as "--" and gets the
        // same symbol and rows as data.
        s.TypeName = std::move(type);
        s.Title = "t";
        s.Codec = "c";
        s.Profile = "p";
        s.Language = "eng";
        s.ChannelLayout = "stereo";
        s.ColorSpace = "bt709";
        s.PixelFormat = "yuv420p";
        s.AspectRatio = "16:9";
        s.Path = "/media/a.srt";
        s.BitDepth = 8;
        s.Width = 1280;
        s.Height = 720;
        s.Channels = 2;
        s.SampleRate = 44100;
        return s;
    };
    const Case cases[] = {
        {"subtitle",
         full("Subtitle"),
         "Subtitle",
         "Subtitles",
         {"Language", "Codec", "Default", "Force", "HearingImpaired", "External", "File"}},
        {"embedded image",
         full("EmbeddedImage"),
         "EmbeddImage",
         "Image",
         {"Codec", "UserProfile", "Resolution", "ColorSpace", "BitDepth", "PixelFormat"}},
        {"data: its type name and up to four rows",
         full("Data"),
         "Data",
         "Database",
         {"EmbeddTitle", "Language", "Codec", "Layout"}},
        {"an untyped stream", full(std::nullopt), "--", "Database", {"EmbeddTitle", "Language", "Codec", "Layout"}},
        {"audio",
         full("Audio"),
         "Audio",
         "SoundWaveCircle",
         {"EmbeddTitle", "Language", "Codec", "Layout", "Channel", "SampleRate", "BitDepth"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MediaInformationViewModel media(c.Stream);
        EXPECT_EQ(media.TypeName(), c.TypeName);
        EXPECT_EQ(media.TypeSymbol(), c.Symbol);
        std::vector<std::string> labels;
        for (const auto& [label, value] : InfoRowsOf(media)) labels.push_back(label);
        // Compared as a list, so the order of the labels is checked along with their presence.
        EXPECT_EQ(labels, c.Labels);
    }
}

// A flag row is there even when the server sent no value, whereas the File row needs a path. Only
// the last part of the path is shown, so the folders of the server do not appear.
TEST_F(MediaInfoTest, SubtitleFlagsAndFileName) {
    jellyfin::MediaStream subtitle;
    subtitle.Type = jellyfin::MediaStreamType::Subtitle;
    subtitle.IsDefault = true;
    subtitle.IsExternal = false;
    subtitle.Path = "/media/Show/Show.S01E01.en.forced.srt";
    // The model is built again after each change to the stream, so each check sees the stream as
    // it is at that moment.
    auto rows = RowMap(MediaInformationViewModel(subtitle));
    EXPECT_EQ(rows["Default"], "Yes");
    EXPECT_EQ(rows["Force"], "No");  // absent counts as false
    EXPECT_EQ(rows["External"], "No");
    EXPECT_EQ(rows["File"], "Show.S01E01.en.forced.srt");

    subtitle.Path.reset();
    // Tested with count, because reading the row with [] would add it and hide its absence.
    EXPECT_EQ(RowMap(MediaInformationViewModel(subtitle)).count("File"), 0u);
    // Both kinds of slash must end a folder name, whatever system the test runs on, since the path
    // was written by the server's system.
    subtitle.Path = R"(D:\Media\Film.chs.ass)";  // a Windows server's path
    EXPECT_EQ(RowMap(MediaInformationViewModel(subtitle))["File"], "Film.chs.ass");
}

// The two servers describe Dolby Vision differently, and FactsOf brings both to the same row. Emby
// gives a ready text, which counts only when the type is DolbyVision; Jellyfin gives a number, so
// 5 becomes "Profile 5".
TEST_F(MediaInfoTest, DolbyProfileOfBothServers) {
    struct Case {
        const char* Name;
        StreamFacts Stream;
        const char* Profile;  // nullptr: no row
    };
    emby::MediaStream dolby;
    dolby.Type = emby::MediaStreamType::Video;
    dolby.ExtendedVideoType = emby::ExtendedVideoTypes::DolbyVision;
    dolby.ExtendedVideoSubTypeDescription = "Profile 8.1 (HDR10)";
    // Copied with its description left in place, so only the changed type can be the reason for
    // the missing row.
    auto hdr10 = dolby;
    hdr10.ExtendedVideoType = emby::ExtendedVideoTypes::Hdr10;
    jellyfin::MediaStream jellyfinDolby;
    jellyfinDolby.Type = jellyfin::MediaStreamType::Video;
    jellyfinDolby.DvProfile = 5;
    // Copied from the stream with a profile and then cleared, so the absent number is the only
    // difference between the two Jellyfin cases.
    auto jellyfinPlain = jellyfinDolby;
    jellyfinPlain.DvProfile.reset();
    const Case cases[] = {
        {"Emby Dolby Vision: the sub-type description", connectors::FactsOf(dolby), "Profile 8.1 (HDR10)"},
        {"Emby HDR10 with a description: no row", connectors::FactsOf(hdr10), nullptr},
        {"Jellyfin: the profile number", connectors::FactsOf(jellyfinDolby), "Profile 5"},
        {"Jellyfin without profile: no row", connectors::FactsOf(jellyfinPlain), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Built inside the loop, so a lookup that adds an empty entry in one case cannot affect
        // another.
        auto rows = RowMap(MediaInformationViewModel(c.Stream));
        if (c.Profile)
            EXPECT_EQ(rows["DolbyProfile"], c.Profile);
        else
            EXPECT_EQ(rows.count("DolbyProfile"), 0u);
    }
}

// The bar appears only when both parts have text, and an empty title counts as none. The joined
// line is trimmed at both ends, so "  Main" and "Stereo  " give "Main | Stereo", but a title alone
// keeps one space after it.
TEST_F(MediaInfoTest, TitleLine) {
    struct Case {
        const char* Name;
        // Optional, so that a part the server did not send can be told from one it sent empty; for
        // the title both lead to the same result.
        std::optional<std::string> Title, DisplayTitle;
        const char* Expected;
    };
    const Case cases[] = {
        {"both joined", "Main", "4K HEVC", "Main | 4K HEVC"},
        {"no title: the display title", std::nullopt, "4K HEVC", "4K HEVC"},
        {"empty title: the display title", "", "4K HEVC", "4K HEVC"},
        {"no display title: the title and a space", "Main", std::nullopt, "Main "},
        {"ends trimmed", "  Main", "Stereo  ", "Main | Stereo"},
        {"neither", std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        StreamFacts s;
        s.TypeName = "Audio";
        s.Title = c.Title;
        s.DisplayTitle = c.DisplayTitle;
        EXPECT_EQ(MediaInformationViewModel(s).Title(), c.Expected);
    }
}

// IsDescribed decides by stream type, with a separate rule for each server. Emby also leaves out
// Unknown and Attachment; on the Jellyfin side Data is the one excluded among the values tried
// here.
TEST_F(MediaInfoTest, EmbyLeavesOutUnknownAttachmentAndDataStreamsJellyfinOnlyData) {
    using E = emby::MediaStreamType;
    using J = jellyfin::MediaStreamType;
    for (auto [type, described] : std::vector<std::pair<E, bool>>{{E::Video, true},
                                                                  {E::Audio, true},
                                                                  {E::Subtitle, true},
                                                                  {E::EmbeddedImage, true},
                                                                  {E::Unknown, false},
                                                                  {E::Attachment, false},
                                                                  {E::Data, false}}) {
        emby::MediaStream s;
        s.Type = type;
        // The type's name is added to the message because the loop has no trace of its own to say
        // which pair failed.
        EXPECT_EQ(connectors::IsDescribed(s), described) << core::EnumName(type);
    }
    // The type is optional here because a Jellyfin stream may come without one. Such a stream is
    // still described, which fits the untyped stream that gets "--" and its rows in the model.
    for (auto [type, described] : std::vector<std::pair<std::optional<J>, bool>>{
             {J::Video, true}, {J::Lyric, true}, {std::nullopt, true}, {J::Data, false}}) {
        jellyfin::MediaStream s;
        s.Type = type;
        EXPECT_EQ(connectors::IsDescribed(s), described);
    }
}

}  // namespace
}  // namespace rz::app::test
