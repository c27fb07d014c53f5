/*
 * Checks how comment files, single elements and stored comments become the sorted list that is
 * played. ParseElement handles one p attribute with its text; FromXml finds the elements, counts
 * them, drops the unusable ones, optionally folds repeats and sorts by start time; FromStored does
 * the same from records. The count covers elements found, including those that yield no item, so
 * it is often larger than the list. Tables of cases carry most of the rules, and their limits sit
 * directly on either side of a boundary.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "LocaleGuard.h"
#include "danmaku/engine/DanmakuParser.h"

namespace rz::danmaku {
namespace {

// The marker element is the only thing that tells FromXml which field layout to use, so the oid
// flag must match the p values in the body.
std::string Xml(const std::string& body, bool oid = false) {
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><i>") + (oid ? "<oid>1</oid>" : "<chatid>1</chatid>") +
           body + "</i>";
}

// The text goes in unescaped, so a caller who wants a reference such as &amp; must write it out.
std::string D(const std::string& p, const std::string& text) { return "<d p=\"" + p + "\">" + text + "</d>\n"; }

// The fields after kept are compared only when the element is kept; refused rows just fill them.
struct ElementCase {
    const char* name;
    std::string p;
    std::string text;
    bool oid;
    bool kept;
    std::string id;
    std::uint32_t start;
    DanmakuMode mode;
    Color color;
};

TEST(DanmakuParserTest, ParsesOneElementPerLayout) {
    const Color white{255, 255, 255, 255};
    // The plain layout is time in seconds, mode, size, colour. The oid layout is id, an unused
    // field here, time in ms, mode, size, colour. Times are cut, not rounded (0.0125 s is 12.5 ms
    // and gives 12), and clamped to the unsigned 32-bit range. Color lists alpha first, then red,
    // green and blue: 16711680 is 0xFF0000 and gives {255, 255, 0, 0}.
    const ElementCase cases[] = {
        {"rolling", "12.5,1,25,16777215", "hi", false, true, "0", 12500, DanmakuMode::Rolling, white},
        {"bottom", "1,4,25,255", "b", false, true, "0", 1000, DanmakuMode::Bottom, {255, 0, 0, 255}},
        {"top", "2,5,25,16711680", "t", false, true, "0", 2000, DanmakuMode::Top, {255, 255, 0, 0}},
        {"reverse", "3,6,25,0", "r", false, true, "0", 3000, DanmakuMode::ReverseRolling, {255, 0, 0, 0}},
        {"oid layout", "123,0,4500.9,5,25,255", "x", true, true, "123", 4500, DanmakuMode::Top, {255, 0, 0, 255}},
        {"oid leading zeros", "007,0,1,1,25,0", "x", true, true, "7", 1, DanmakuMode::Rolling, {255, 0, 0, 0}},
        {"oid five fields", "123,0,4500,5,25", "x", true, false, "", 0, {}, {}},
        {"negative start", "-3,1,25,0", "x", false, true, "0", 0, DanmakuMode::Rolling, {255, 0, 0, 0}},
        {"huge start", "9999999999,1,25,0", "x", false, true, "0", 4294967295u, DanmakuMode::Rolling, {255, 0, 0, 0}},
        {"half-way start", "0.0125,1,25,0", "x", false, true, "0", 12, DanmakuMode::Rolling, {255, 0, 0, 0}},
        {"spaces and sign", " +1.5 ,1, 25 ,+255", "x", false, true, "0", 1500, DanmakuMode::Rolling, {255, 0, 0, 255}},
        {"mode 2", "1,2,25,0", "x", false, false, "", 0, {}, {}},
        {"mode 3", "1,3,25,0", "x", false, false, "", 0, {}, {}},
        {"mode 8", "1,8,25,0", "x", false, false, "", 0, {}, {}},
        {"mode 9", "1,9,25,0", "x", false, false, "", 0, {}, {}},
        {"time not a number", "abc,1,25,0", "x", false, false, "", 0, {}, {}},
        {"colour too large", "1,1,25,4294967296", "x", false, false, "", 0, {}, {}},
        {"too few fields", "1,1,25", "x", false, false, "", 0, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = DanmakuParser::ParseElement(c.p, c.text, c.oid);
        ASSERT_EQ(item.has_value(), c.kept);
        if (!item) continue;
        EXPECT_EQ(item->Id, c.id);
        EXPECT_EQ(item->StartMs, c.start);
        EXPECT_EQ(item->Mode, c.mode);
        EXPECT_EQ(item->TextColor, c.color);
        // The size field says 25 in these rows, yet these modes come out at 20.
        EXPECT_EQ(item->FontSize, 20);
        EXPECT_EQ(item->Text, c.text);
    }
}

TEST(DanmakuParserTest, ReadsNumbersInTheCLocaleWhateverTheProcessLocale) {
    rz::test::LocaleGuard guard;
    // Under this locale a reader that follows the process locale would stop at the point and take
    // 12.5 as 12. The Advanced array below goes through a JSON reader and needs the same check.
    ASSERT_TRUE(guard.Use("de_DE")) << guard.Error();  // decimal comma
    auto item = DanmakuParser::ParseElement("12.5,1,25,0", "x", false);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->StartMs, 12500u);
    auto advanced = DanmakuParser::ParseElement("1,7,25,0", R"([0.25,0,1,2.5,"t"])", false);
    ASSERT_TRUE(advanced);
    EXPECT_FLOAT_EQ(advanced->FromX, 0.25f);
    EXPECT_EQ(advanced->Duration, 2500u);
}

// Plain digit fields take a short road: every time and number reads as the general reader gives it,
// on both sides of where the short road ends.
TEST(DanmakuParserTest, NumbersReadAsTheGeneralReaderReadsThem) {
    // The reference the parser is measured against: spaces are trimmed, the whole text must be
    // used up, and the product is clamped and cut to whole milliseconds.
    auto expectedStart = [](std::string_view text) -> std::optional<std::uint32_t> {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        // std::from_chars refuses a leading plus sign, so one is taken off first.
        if (!text.empty() && text.front() == '+') text.remove_prefix(1);
        double seconds = 0;
        const auto r = std::from_chars(text.data(), text.data() + text.size(), seconds);
        if (text.empty() || r.ec != std::errc{} || r.ptr != text.data() + text.size()) return std::nullopt;
        const double ms = seconds * 1000;
        // Written as a negation so that a NaN, for which every comparison is false, also gives 0
        // and never reaches the cast.
        if (!(ms > 0)) return 0u;
        return ms >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(ms);
    };
    // Several values expose a shortcut that computes in whole digits: 1.005 * 1000 is
    // 1004.9999999999999 in doubles, so the right answer is 1004 and not 1005. Others vary the
    // number of digits, the sign, the spaces and the malformed forms.
    std::vector<std::string> times = {"0", "12.5", "0.0271", "1.005", "2.675", "8.8", "0.1", "0.3", "5419.97",
                                      "00012.500", "1.9999999999999", "123456789012345", "1234567890.12345",
                                      "1234567890.123456", "4294967.295", "4294967.2949999", "1.", ".5", "+1.5",
                                      " 1.5 ", "1e3", "1.2.3", "1..2", "12a", "-1.5", ""};
    // Cuts the six-decimal text to between 4 and 9 characters, so the fractions differ in length.
    // For i = 1, "0.027100" is cut to "0.027".
    for (int i = 0; i < 3000; ++i) times.push_back(std::to_string(i * 0.0271).substr(0, 4 + i % 6));
    for (const auto& time : times) {
        SCOPED_TRACE("time " + time);
        const auto item = DanmakuParser::ParseElement(time + ",1,25,0", "x", false);
        const auto start = expectedStart(time);
        ASSERT_EQ(item.has_value(), start.has_value());
        if (item) {
            EXPECT_EQ(item->StartMs, *start);
        }
    }
    // A colour must fit in 32 bits, but only its low 24 count: 4294967295 is accepted and gives
    // 0xFFFFFF, while one more is refused.
    const struct {
        const char* colour;
        bool kept;
        std::uint32_t rgb;
    } colours[] = {{"255", true, 255},           {"0016777215", true, 16777215}, {"+255", true, 255},
                   {" 255 ", true, 255},         {"4294967295", true, 0xFFFFFF}, {"4294967296", false, 0},
                   {"999999999999999", false, 0}, {"-1", false, 0},              {"2a", false, 0}};
    for (const auto& c : colours) {
        SCOPED_TRACE(std::string("colour ") + c.colour);
        const auto item = DanmakuParser::ParseElement(std::string("1,1,25,") + c.colour, "x", false);
        ASSERT_EQ(item.has_value(), c.kept);
        if (item) {
            EXPECT_EQ(item->TextColor, Color::FromRgb(c.rgb));
        }
    }
    // A mode of fifteen digits is still a mode; a size past the 32-bit range is no size.
    EXPECT_EQ(DanmakuParser::ParseElement("1,000000000000004,25,0", "x", false)->Mode, DanmakuMode::Bottom);
    EXPECT_FALSE(DanmakuParser::ParseElement("1,1,999999999999999,0", "x", false));
    // 2147483648 is one past the largest signed 32-bit value, the closest size that has to be
    // refused.
    EXPECT_FALSE(DanmakuParser::ParseElement("1,1,2147483648,0", "x", false));
}

TEST(DanmakuParserTest, CountsEveryElementAndPreparesTexts) {
    std::uint32_t count = 0;
    // Both spellings of a line break, "/n" and a backslash with n, turn into a real one. The last
    // three elements fail by mode, by blank text and by too few fields, but they still count,
    // which makes six found and three kept.
    auto list = DanmakuParser::FromXml(Xml(D("1,1,25,0", "a/nb") + D("2,1,25,0", "a\\nb") + D("3,1,25,0", "  &lt;x&gt; &#x4E2D;&amp; ") +
                                           D("4,2,25,0", "skipped") + D("5,1,25,0", "   ") + D("bad", "text")),
                                       false, count);
    EXPECT_EQ(count, 6u);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Text, "a\nb");
    EXPECT_EQ(list[1].Text, "a\nb");
    EXPECT_EQ(list[2].Text, "<x> \xE4\xB8\xAD&");
}

// Texts are trimmed and found blank by Unicode white space, not only ASCII's.
TEST(DanmakuParserTest, UnicodeWhiteSpaceTrimsAndBlanks) {
    // U+3000 and U+3001 share their first two bytes, so trimming has to compare whole characters.
    // Trimming by single bytes would damage the last case.
    const std::string ideographic = "\xE3\x80\x80";  // U+3000
    struct Case {
        const char* name;
        std::string content;
        bool kept;
        std::string text;
    } cases[] = {
        {"ideographic spaces only", ideographic + ideographic, false, ""},
        {"no-break and em spaces only", "\xC2\xA0\xE2\x80\x83 \t", false, ""},
        {"trimmed at both ends", ideographic + "hi" + ideographic, true, "hi"},
        {"line and paragraph separators", "\xE2\x80\xA8x\xE2\x80\xA9", true, "x"},
        {"inner space kept", ideographic + "a" + ideographic + "b ", true, "a" + ideographic + "b"},
        // The blank test is the raw content's; decoded and trimmed, nothing is left of the text.
        {"references to white space", "&#x3000;&#160;", true, ""},
        {"other characters of the same bytes' kind stay", "\xE3\x80\x81", true, "\xE3\x80\x81"},  // U+3001
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t count = 0;
        auto list = DanmakuParser::FromXml(Xml(D("1,1,25,0", c.content)), true, count);
        EXPECT_EQ(count, 1u);
        ASSERT_EQ(list.size(), c.kept ? 1u : 0u);
        if (c.kept) { EXPECT_EQ(list[0].Text, c.text); }
    }
    // An Advanced text of ideographic spaces is blank; its positions blank by the same rule.
    EXPECT_FALSE(DanmakuParser::ParseElement("1,7,25,0", "[0,0,1,2,\"\\u3000\"]", false));
    // The first two array elements are the start position. Holding nothing but white space, they
    // read as 0 instead of making the element invalid.
    auto positioned = DanmakuParser::ParseElement("1,7,25,0", "[\"\\u3000\",\"\\u00a0\",1,2,\"t\"]", false);
    ASSERT_TRUE(positioned);
    EXPECT_FLOAT_EQ(positioned->FromX, 0);
    EXPECT_FLOAT_EQ(positioned->FromY, 0);
}

TEST(DanmakuParserTest, TheOidLayoutIsFoundInAnyLetterCase) {
    struct Case {
        const char* marker;
        bool oid;
    } cases[] = {{"<oid>1</oid>", true}, {"<OID>1</OID>", true}, {"<Oid>", true}, {"< oid>", false}, {"<oidx>", false}, {"<oid", false}};
    // The p value is valid in both layouts, so the start time alone reveals which was chosen. Read
    // plainly it is 9 s, mode 1, size 1500, colour 1; read as oid it is id 9, 1500 ms, mode 1,
    // size 25, colour 0. The marker stands after the closing tag, so the search may not end with
    // the list.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.marker);
        std::uint32_t count = 0;
        // With the oid layout the time is field 2 in ms; without, field 0 in seconds.
        auto list = DanmakuParser::FromXml(std::string("<i>") + D("9,1,1500,1,25,0", "x") + "</i>" + c.marker, false, count);
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].StartMs, c.oid ? 1500u : 9000u);
    }
}

// Opacity pieces are split at every hyphen: the first is the start, the second the end.
TEST(DanmakuParserTest, AdvancedOpacityPieces) {
    // An opacity is multiplied by 255 and cut: 0.5 gives 127 and 0.2 gives 51. A single piece
    // serves as both start and end, and pieces after the second are not read. A leading or doubled
    // hyphen leaves an empty piece, which is no number, so the element is refused. For 1e20 the
    // clamped integer's low byte is 255.
    struct Case {
        const char* opacity;
        bool kept;
        int from, to;
    } cases[] = {
        {"\"1-0\"", true, 255, 0},
        {"\"1-0-0.5\"", true, 255, 0},
        {"\"0.5-1-x\"", true, 127, 255},
        {"\"0.2\"", true, 51, 51},
        {"\"-1\"", false, 0, 0},
        {"\"1--0\"", false, 0, 0},
        {"\"1-x\"", false, 0, 0},
        // Past the integer range the value clamps as the durations do; no number is no opacity.
        {"\"1e20\"", true, 255, 255},
        {"1e20", true, 255, 255},
        {"\"0-1e20\"", true, 0, 255},
        {"\"1e300-0\"", true, 255, 0},
        {"\"1e400\"", false, 0, 0},
        {"\"nan\"", false, 0, 0},
        {"\"inf\"", false, 0, 0},
        {"\"0-inf\"", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opacity);
        auto item = DanmakuParser::ParseElement("1,7,25,0", std::string("[0,0,") + c.opacity + ",2,\"t\"]", false);
        ASSERT_EQ(item.has_value(), c.kept);
        if (!c.kept) continue;
        EXPECT_EQ(item->FadeFromAlpha, c.from);
        EXPECT_EQ(item->FadeToAlpha, c.to);
    }
}

TEST(DanmakuParserTest, MalformedTextsGiveWhatTheyHold) {
    struct Case {
        const char* name;
        std::string xml;
        std::uint32_t count;
        std::size_t items;
    } cases[] = {
        {"empty", "", 0, 0},
        {"blank", "  \n ", 0, 0},
        {"no elements", "<i><x/></i>", 0, 0},
        {"unclosed element", Xml("<d p=\"1,1,25,0\">never closed"), 0, 0},
        {"line break in p", Xml("<d p=\"1,1\n,25,0\">a</d>" + D("2,1,25,0", "b")), 1, 1},
        {"empty p", Xml("<d p=\"\">a</d>"), 0, 0},
        {"closing tag without opening", Xml("</d></d>" + D("1,1,25,0", "a")), 1, 1},
        {"truncated after good ones", Xml(D("1,1,25,0", "a") + "<d p=\"2,1,25,0\">b"), 1, 1},
        {"nested markup kept as text", Xml(D("1,1,25,0", "<b>x</b>")), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts at a value no case expects, so the zero rows prove that FromXml sets the count
        // even when it finds nothing.
        std::uint32_t count = 99;
        auto list = DanmakuParser::FromXml(c.xml, true, count);
        // An element that is never closed, or whose p is empty or holds a line break, is not
        // counted at all. That differs from a p with too few fields, which counts but gives no
        // item.
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(list.size(), c.items);
    }
}

TEST(DanmakuParserTest, FoldsRepeatsWithinTwentySecondsAndMarksTheFirst) {
    std::uint32_t count = 0;
    // The window is measured from the first comment of a group, not from its latest repeat: 25 s
    // is only 15 s after the repeat at 10 but 25 s after the first, so it opens a new group, which
    // 26 then joins. Letter case matters, reverse comments do not fold, and a negative time stays
    // apart although it is clamped to 0.
    auto list = DanmakuParser::FromXml(
        Xml(D("0,1,25,0", "same") + D("10,1,25,0", "same") + D("25,1,25,0", "same") + D("40,1,25,0", "Same") +
            D("26,1,25,0", "same") + D("30,6,25,0", "rev") + D("31,6,25,0", "rev") + D("-1,1,25,0", "neg") + D("0,1,25,0", "neg")),
        true, count);
    EXPECT_EQ(count, 9u);
    std::vector<std::pair<std::uint32_t, std::string>> got;
    for (const auto& i : list) got.emplace_back(i.StartMs, i.Text);
    // The literals are split before the digit because a hex escape takes in every hex digit that
    // follows, so "\x972" would be one escape that is too large.
    const std::vector<std::pair<std::uint32_t, std::string>> expected = {
        {0, "same\xC3\x97" "2"}, {0, "neg"}, {0, "neg"}, {25000, "same\xC3\x97" "2"}, {30000, "rev"}, {31000, "rev"}, {40000, "Same"}};
    EXPECT_EQ(got, expected);
}

// The mark goes by the groups, not by the list: a group whose first comment is no item still takes
// its repeats, and a comment before the start (never folded) takes the mark of its text's group at 0.
TEST(DanmakuParserTest, MarksFollowTheGroupsWhateverTheListHolds) {
    // In the first case the comment at 0 opens a group although its colour makes it unusable, so
    // those at 5 and 6 vanish into it and only the group at 30 is left. In the second the rolling
    // comment at -1 carries the mark without having been counted in it, while the reverse one
    // stays plain.
    const struct {
        const char* name;
        std::string body;
        std::vector<std::pair<std::uint32_t, std::string>> expected;
    } cases[] = {
        {"the first of a group has no colour",
         D("0,1,25,x", "z") + D("5,1,25,0", "z") + D("6,1,25,0", "z") + D("30,1,25,0", "z") + D("31,1,25,0", "z"),
         {{30000, "z\xC3\x97" "2"}}},
        {"a comment before the start",
         D("0,1,25,0", "n") + D("5,1,25,0", "n") + D("-1,1,25,0", "n") + D("-2,6,25,0", "n"),
         {{0, "n\xC3\x97" "2"}, {0, "n\xC3\x97" "2"}, {0, "n"}}},
        {"before the start, no group at 0", D("3,1,25,0", "m") + D("4,1,25,0", "m") + D("-1,1,25,0", "m"),
         {{0, "m"}, {3000, "m\xC3\x97" "2"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::uint32_t count = 0;
        std::vector<std::pair<std::uint32_t, std::string>> got;
        for (const auto& item : DanmakuParser::FromXml(Xml(c.body), true, count)) got.emplace_back(item.StartMs, item.Text);
        EXPECT_EQ(got, c.expected);
    }
}

// Texts with references are decoded into memory of their own, which is used again further on in the
// file: the repeats of such a text still fold into it however far they come.
TEST(DanmakuParserTest, DecodedTextsFoldAcrossTheFile) {
    std::string body;
    // The 120 comments cover 11.9 s, inside one window, and use 40 texts three times each. The
    // reference forces decoding, and the line break at the end is trimmed away again.
    for (int i = 0; i < 120; ++i) body += D(std::to_string(i * 0.1) + ",1,25,0", "t&amp;" + std::to_string(i % 40) + "/n");
    std::uint32_t count = 0;
    const auto list = DanmakuParser::FromXml(Xml(body), true, count);
    EXPECT_EQ(count, 120u);
    ASSERT_EQ(list.size(), 40u);
    for (std::size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].Text, "t&" + std::to_string(i) + "\xC3\x97" "3") << i;
}

TEST(DanmakuParserTest, FoldingSearchesGroupsInCreationOrder) {
    std::uint32_t count = 0;
    // The comment at 15 is within reach of both groups, 15 s from one and 10 s from the other. It
    // joins the one made first, not the nearer one.
    auto list = DanmakuParser::FromXml(Xml(D("0,1,25,0", "x") + D("25,1,25,0", "x") + D("15,1,25,0", "x")), true, count);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].Text, "x\xC3\x97" "2");
    EXPECT_EQ(list[1].Text, "x");
    auto unmerged = DanmakuParser::FromXml(Xml(D("0,1,25,0", "x") + D("1,1,25,0", "x")), false, count);
    ASSERT_EQ(unmerged.size(), 2u);
    EXPECT_EQ(unmerged[0].Text, "x");
}

// Times in ms, in file order, all of one text: what stays, with its fold count (1: no mark).
TEST(DanmakuParserTest, FoldingJoinsTheEarliestGroupInReach) {
    using Kept = std::vector<std::pair<std::uint32_t, int>>;
    // The distance counts in both directions, and exactly 20000 ms is still inside. In the
    // unsorted case 30000 joins 50000, and 10000 then joins 0. In the last case the groups lie at
    // the top of the 32-bit range, where adding the window to a time in 32 bits would wrap round
    // to a small number.
    const struct {
        const char* name;
        std::vector<std::uint32_t> times;
        Kept kept;
    } cases[] = {
        {"exactly the window apart", {0, 20000}, {{0, 2}}},
        {"just beyond the window", {0, 20001}, {{0, 1}, {20001, 1}}},
        {"window reaching back", {30000, 10000}, {{30000, 2}}},
        {"unsorted file", {50000, 0, 30000, 10000}, {{0, 2}, {50000, 2}}},
        {"two groups in reach, the older one wins", {40000, 21000, 0, 20000}, {{0, 1}, {40000, 3}}},
        {"between two groups, the first made", {0, 40000, 20000}, {{0, 2}, {40000, 1}}},
        {"between two groups, made the other way", {40000, 0, 20000}, {{0, 1}, {40000, 2}}},
        {"at the end of the time range", {4294967295u, 4294967280u, 4294947295u, 4294947294u},
         {{4294947294u, 1}, {4294967295u, 3}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string body;
        // The oid layout takes milliseconds, so the boundary values arrive without any conversion
        // from seconds.
        for (auto ms : c.times) body += D("1,0," + std::to_string(ms) + ",1,25,0", "x");
        std::uint32_t count = 0;
        auto list = DanmakuParser::FromXml(Xml(body, true), true, count);
        EXPECT_EQ(count, c.times.size());
        Kept got;
        for (const auto& item : list) {
            const auto mark = item.Text.find("\xC3\x97");
            // The multiplication sign takes two bytes in UTF-8, so the number begins two bytes
            // after it.
            got.emplace_back(item.StartMs, mark == std::string::npos ? 1 : std::stoi(item.Text.substr(mark + 2)));
        }
        EXPECT_EQ(got, c.kept);
    }
}

// One text every 21 s through the whole time range: none folds, every 1000th has a repeat 1 s later.
// Folding that scans every earlier group takes about a minute here: the program's time limit stops it.
TEST(DanmakuParserTest, ManyRepeatsOfOneTextFarApart) {
    // The last start is 199999 * 21 s, or 4199979000 ms, still below the 32-bit limit. Raising the
    // count or the spacing much would clamp the late times and make them fold.
    constexpr int comments = 200000;
    std::string body;
    body.reserve(comments * 40);
    for (int i = 0; i < comments; ++i) {
        body += D(std::to_string(i * 21) + ",1,25,0", "same");
        if (i % 1000 == 0) body += D(std::to_string(i * 21 + 1) + ",1,25,0", "same");
    }
    std::uint32_t count = 0;
    auto list = DanmakuParser::FromXml(Xml(body), true, count);
    EXPECT_EQ(count, comments + comments / 1000);
    ASSERT_EQ(list.size(), static_cast<std::size_t>(comments));
    std::size_t marked = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // With the repeats folded away, the position in the list equals the loop index that made
        // the comment, so its time and mark can be worked out from i.
        EXPECT_EQ(list[i].StartMs, i * 21000) << i;
        if (list[i].Text != "same") {
            EXPECT_EQ(list[i].Text, "same\xC3\x97" "2") << i;
            EXPECT_EQ(i % 1000, 0u) << i;
            ++marked;
        }
    }
    EXPECT_EQ(marked, static_cast<std::size_t>(comments / 1000));
}

TEST(DanmakuParserTest, EqualStartTimesKeepInputOrder) {
    std::uint32_t count = 0;
    // The three comments at 5 s have to keep their file order, which requires a stable sort.
    // Folding is off, although the texts differ anyway.
    auto list = DanmakuParser::FromXml(Xml(D("5,1,25,0", "b1") + D("1,1,25,0", "a") + D("5,1,25,0", "b2") + D("5,1,25,0", "b3")),
                                       false, count);
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].Text, "a");
    EXPECT_EQ(list[1].Text, "b1");
    EXPECT_EQ(list[2].Text, "b2");
    EXPECT_EQ(list[3].Text, "b3");
}

TEST(DanmakuParserTest, AdvancedElements) {
    // The units differ within one array: the duration "4.5" is in seconds and gives 4500 ms,
    // whereas the move duration "2000" is already in ms. Numbers may be given as strings, and the
    // last element, a full-width zero, gives a delay of 0.
    auto full = DanmakuParser::ParseElement(
        "1,7,25,0", R"(["0.1","20","1-0","4.5","a/nb","10","15","0.5","300","2000","\uff10"])", false);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->Mode, DanmakuMode::Advanced);
    EXPECT_EQ(full->Text, "a\nb");
    EXPECT_FLOAT_EQ(full->FromX, 0.1f);
    EXPECT_FLOAT_EQ(full->FromY, 20);
    EXPECT_FLOAT_EQ(full->ToX, 0.5f);
    EXPECT_FLOAT_EQ(full->ToY, 300);
    EXPECT_EQ(full->FadeFromAlpha, 255);
    EXPECT_EQ(full->FadeToAlpha, 0);
    EXPECT_EQ(full->Duration, 4500u);
    EXPECT_EQ(full->MoveDuration, 2000u);
    EXPECT_EQ(full->MoveDelay, 0u);
    EXPECT_FLOAT_EQ(full->RotateZ, 10);
    // For an Advanced comment a size field of 25 gives 29 and the size is fixed, unlike the other
    // modes with their 20.
    EXPECT_FLOAT_EQ(full->FontSize, 29);
    EXPECT_FALSE(full->AllowDrop);
    EXPECT_FALSE(full->HasOutline);
    EXPECT_TRUE(full->IsFixedFontSize);

    auto shortArray = DanmakuParser::ParseElement("1,7,25,0", R"([0,"",1.5,2,"t"])", false);
    ASSERT_TRUE(shortArray);
    // 1.5 * 255 is 382.5, cut to 382; less 256 that leaves 126. An opacity above 1 thus wraps
    // round instead of stopping at 255.
    EXPECT_EQ(shortArray->FadeFromAlpha, 126);  // low byte of 382
    // With no move duration in the array, the move lasts as long as the comment itself, 2 s.
    EXPECT_EQ(shortArray->MoveDuration, 2000u);
    EXPECT_FLOAT_EQ(shortArray->ToY, 0);

    // In order: not JSON, one element short of the required five, an empty duration, a blank text,
    // and an array that is never closed.
    for (const char* bad : {"not json", "[1,2,3,4]", R"([0,0,1,"","t"])", R"([0,0,1,2,"  "])", "[0,0,1,2,\"t\""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(DanmakuParser::ParseElement("1,7,25,0", bad, false));
    }
}

// The array is outside input: nesting is held to the program's JSON depth limit (64, the outer array
// included) instead of being followed until the stack runs out.
TEST(DanmakuParserTest, AdvancedArraysNestNoDeeperThanTheJsonLimit) {
    // The nested arrays sit in a sixth element, inside the outer one. A depth of 63 therefore
    // makes 64 levels, which is accepted, and 64 makes 65, which is not.
    auto withNested = [](std::size_t depth) {
        return R"([0,0,1,2,"t",)" + std::string(depth, '[') + std::string(depth, ']') + "]";
    };
    const struct {
        std::size_t depth;
        bool kept;
    } cases[] = {{1, true}, {63, true}, {64, false}, {100000, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        auto item = DanmakuParser::ParseElement("1,7,25,0", withNested(c.depth), false);
        ASSERT_EQ(item.has_value(), c.kept);
        if (item) { EXPECT_EQ(item->Text, "t"); }
    }
    std::uint32_t count = 0;
    // One element nested too deeply is dropped but still counted, and reading goes on with the
    // next.
    auto list = DanmakuParser::FromXml(Xml(D("1,7,25,0", withNested(100000)) + D("2,1,25,0", "after")), true, count);
    EXPECT_EQ(count, 2u);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Text, "after");
}

TEST(DanmakuParserTest, StoredComments) {
    std::vector<data::DanmakuItem> stored(5);
    stored[0] = {"a", 3000, "top", data::DanmakuPositionMode::Top, "#FF00FF00"};
    stored[1] = {"b", 1000, "bottom", data::DanmakuPositionMode::Bottom, "#0000FF"};
    // The position mode 7 is none of the known ones and is treated as Rolling. This comment
    // therefore folds with the one at 2600, which has the same text.
    stored[2] = {"c", 2000, "roll", static_cast<data::DanmakuPositionMode>(7), "#FFFFFFFF"};
    stored[3] = {"d", 2500, "bad colour", data::DanmakuPositionMode::Rolling, "green"};
    stored[4] = {"e", 2600, "roll", data::DanmakuPositionMode::Rolling, "#FFFFFFFF"};
    auto list = DanmakuParser::FromStored(stored, true);
    // Five go in and three come out: "green" is no colour, so that comment is dropped, and the two
    // "roll" comments become one. The rest are sorted by time, which puts "b" first.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].Id, "b");
    EXPECT_EQ(list[0].Mode, DanmakuMode::Bottom);
    // A colour of six digits has no alpha part and is taken as fully opaque.
    EXPECT_EQ(list[0].TextColor, (Color{255, 0, 0, 255}));
    EXPECT_EQ(list[1].Text, "roll\xC3\x97" "2");
    EXPECT_EQ(list[1].Mode, DanmakuMode::Rolling);
    EXPECT_EQ(list[2].Mode, DanmakuMode::Top);
    EXPECT_EQ(list[2].TextColor, (Color{255, 0, 255, 0}));
    for (const auto& i : list) EXPECT_EQ(i.FontSize, 20);
    EXPECT_EQ(DanmakuParser::ColorText({255, 1, 0xAB, 0xFF}), "#FF01ABFF");
}

TEST(DanmakuParserTest, LargeFile) {
    std::string body;
    body.reserve(200000 * 48);
    // Times fall from 19999.5 s to 0.5 s with ten comments on each, so the whole list has to be
    // turned round by the sort. The elements are joined without D because its line breaks would
    // split the single long line. Every text is different, so folding is on but removes nothing.
    for (int i = 0; i < 200000; ++i)
        body += "<d p=\"" + std::to_string((199999 - i) / 10) + ".5," + std::to_string(i % 3 == 0 ? 1 : i % 3 == 1 ? 4 : 5) +
                ",25,16777215\">comment " + std::to_string(i) + "</d>";  // all on one line
    std::uint32_t count = 0;
    auto list = DanmakuParser::FromXml(Xml(body), true, count);
    EXPECT_EQ(count, 200000u);
    ASSERT_EQ(list.size(), 200000u);
    EXPECT_TRUE(std::is_sorted(list.begin(), list.end(), [](const auto& a, const auto& b) { return a.StartMs < b.StartMs; }));
    EXPECT_EQ(list.front().StartMs, 500u);
    EXPECT_EQ(list.back().StartMs, 19999500u);
}

}  // namespace
}  // namespace rz::danmaku
