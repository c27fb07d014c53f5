/*
 * Pins down the text helpers of core/Text.h: natural order, hashing, lookups ignoring case, UTF-8
 * and UTF-16, rounding, formatting and parsing. Larger groups of inputs stand in local tables that
 * a loop walks, naming the failing row by SCOPED_TRACE or a streamed message. The tests share no
 * variables, but the last one switches the process-wide C locale, which CLocaleSwitch puts back
 * for whatever runs after it. Non-ASCII test text is written as escapes, so its bytes do not
 * depend on the encoding of the source.
 */
#include "core/Text.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

using namespace rz::core;

namespace {

// Reduces a comparison result to -1, 0 or 1, so that the tables hold whatever magnitude
// NaturalCompare returns: for -7 it gives 0 - 1 = -1.
int Sign(int value) { return (value > 0) - (value < 0); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// Natural order

TEST(NaturalCompare, OrdersLikeAPerson) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Runs of digits compare by value: a2 sorts before a10 because 2 is below 10, though bytewise
    // '1' comes before '2'. Leading zeros do not count, so x01 ties with x1, and x1 sorts before
    // x01a only because the longer text has something left. The runs of 20 and more digits do not
    // fit 64 bits, so converting them to an integer would not be enough.
    const Case cases[] = {
        {"a2", "a10", -1},
        {"File9", "file10", -1},
        {"Episode 2", "Episode 10", -1},
        {"v1.9", "v1.10", -1},
        {"x01", "x1", 0},
        {"x007", "x7", 0},
        {"0", "00", 0},
        {"x1", "x01a", -1},
        {"abc", "ABC", 0},
        {"B", "a", 1},  // case-insensitive: bytewise 'B' < 'a'
        {"abc", "ABD", -1},
        {"1abc", "abc", -1},  // digits before letters
        {"a1", "aa", -1},
        {"a1", "a!", -1},  // digits before punctuation
        {"a1", "a 1", -1},
        {"abc", "abcd", -1},  // a prefix sorts first
        {"a", "a0", -1},
        {"", "", 0},
        {"", "a", -1},
        {"", "0", -1},
        {"file123456789012345678901234567890", "file123456789012345678901234567891", -1},
        {"x99999999999999999999", "x100000000000000000000", -1},
        {"x0000000000000000000000001", "x1", 0},
        {"\xC3\x89", "\xC3\xA9", 0},  // É vs é
        {"\xC3\x89T\xC3\x89 2", "\xC3\xA9t\xC3\xA9 10", -1},  // ÉTÉ 2 vs été 10
        {"\xCE\xA9mega", "\xCF\x89MEGA", 0},  // Ωmega vs ωMEGA
        {"\xD0\x96", "\xD0\xB6", 0},  // Ж vs ж
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(Sign(NaturalCompare(c.a, c.b)), c.expected);
        // The swapped pair must give the opposite sign, and a tie must stay a tie both ways;
        // sorting algorithms rely on this symmetry.
        EXPECT_EQ(Sign(NaturalCompare(c.b, c.a)), -c.expected);
    }
}

TEST(NaturalCompare, InvalidUtf8DoesNotBreakTheOrder) {
    EXPECT_EQ(NaturalCompare("a\xFF", "a\xFF"), 0);
    // An ill-formed byte still takes part in the order, so the shorter text sorts first as a
    // prefix. The literal is split before the b because b is a hex digit and would otherwise be
    // read as part of the escape.
    EXPECT_LT(NaturalCompare("a\xFF", "a\xFF" "b"), 0);
    // A broken sequence reads as U+FFFD and swallows no following byte.
    EXPECT_EQ(NaturalCompare("a\xC3" "b", "a\xEF\xBF\xBD" "B"), 0);
}

TEST(NaturalLess, SortsNames) {
    std::vector<std::string> names = {"file10.mkv", "File9.mkv", "file1.mkv", "file", "File 2", "file01.mkv"};
    // A stable sort keeps names that tie in their input order, so file1.mkv stays before
    // file01.mkv and the expected list is unambiguous. File 2 ends up last because after the
    // common "file" a digit sorts before a blank.
    std::stable_sort(names.begin(), names.end(), NaturalLess{});
    const std::vector<std::string> expected = {"file", "file1.mkv", "file01.mkv", "File9.mkv", "file10.mkv",
                                               "File 2"};
    EXPECT_EQ(names, expected);
}

// ---------------------------------------------------------------------------------------------
// Hashing

TEST(Hashing, Sha256HexOfKnownInputs) {
    EXPECT_EQ(Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The explicit length 3 keeps the NUL and the byte behind it in the string. The digest must
    // cover all three bytes; stopping at the NUL would give the hash of "a", which the next line
    // rules out.
    EXPECT_EQ(Sha256Hex(std::string("a\0b", 3)).size(), 64u);
    EXPECT_NE(Sha256Hex(std::string("a\0b", 3)), Sha256Hex("a"));
}

TEST(Hashing, HashPathIsEmptyForAnEmptyPathAndHashesUtf8Bytes) {
    // Unlike Sha256Hex, which gives a digest even for empty input, an empty path yields an empty
    // string, so it never looks like a real hash.
    EXPECT_EQ(HashPath(""), "");
    EXPECT_EQ(HashPath("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(HashPath("/media/Movies/\xC3\x89t\xC3\xA9 1999.mkv"),
              "07a7c76e5ede2d02c77f1106fb0e9de454786eb900eb0dddcd5eef7ea7ffc482");
    // Case is not folded before hashing, so names that differ only in case get different hashes.
    EXPECT_NE(HashPath("/media/a.mkv"), HashPath("/media/A.mkv"));
}

// ---------------------------------------------------------------------------------------------
// Maps with case-insensitive keys

TEST(MapLookup, ContainsKey2IgnoresAsciiCase) {
    const std::map<std::string, std::string> headers = {{"Content-Type", "text/plain"}, {"X-Emby-Token", "t"}};
    EXPECT_TRUE(ContainsKey2(headers, "content-type"));
    EXPECT_TRUE(ContainsKey2(headers, "X-EMBY-TOKEN"));
    // The whole key has to match; a prefix of one is not enough.
    EXPECT_FALSE(ContainsKey2(headers, "Content"));
    EXPECT_FALSE(ContainsKey2(headers, ""));
    EXPECT_FALSE(ContainsKey2(std::map<std::string, int>{}, "a"));

    // The lookup works on hashed maps as well as ordered ones. In UTF-8 É and é are C3 89 and C3
    // A9, so they differ in a byte that ASCII folding leaves alone.
    const std::unordered_map<std::string, int> accents = {{"\xC3\x89t\xC3\xA9", 1}};
    EXPECT_FALSE(ContainsKey2(accents, "\xC3\xA9t\xC3\xA9"));  // only ASCII letters fold
}

TEST(MapLookup, GetValueOrDefault2FindsAnyCaseOrGivesTheDefault) {
    const std::unordered_map<std::string, int> counts = {{"Movie", 3}, {"series", 5}};
    EXPECT_EQ(GetValueOrDefault2(counts, "MOVIE"), 3);
    EXPECT_EQ(GetValueOrDefault2(counts, "Series"), 5);
    // A missing key gives the value type's default, here 0 and below an empty string. The result
    // alone therefore cannot tell a missing key from a stored 0; ContainsKey2 can.
    EXPECT_EQ(GetValueOrDefault2(counts, "episode"), 0);

    const std::map<std::string, std::string> names = {{"Name", "x"}};
    EXPECT_EQ(GetValueOrDefault2(names, "name"), "x");
    EXPECT_EQ(GetValueOrDefault2(names, "names"), "");
}

// ---------------------------------------------------------------------------------------------
// ASCII helpers

TEST(AsciiText, CaseConversionTouchesOnlyAsciiLetters) {
    EXPECT_EQ(ToLowerAscii("\xC3\x89t\xC3\x89 ABC-1z"), "\xC3\x89t\xC3\x89 abc-1z");
    // The accented letters keep their bytes while the plain t between them becomes T. Changing any
    // byte from 0x80 up would corrupt multi-byte characters.
    EXPECT_EQ(ToUpperAscii("\xC3\xA9t\xC3\xA9 abc-1Z"), "\xC3\xA9T\xC3\xA9 ABC-1Z");
    EXPECT_EQ(ToLowerAscii(""), "");
}

TEST(AsciiText, ComparisonsIgnoringCase) {
    EXPECT_TRUE(EqualsIgnoreCaseAscii("HTTP", "http"));
    EXPECT_TRUE(EqualsIgnoreCaseAscii("", ""));
    EXPECT_FALSE(EqualsIgnoreCaseAscii("http", "https"));
    EXPECT_FALSE(EqualsIgnoreCaseAscii("\xC3\x89", "\xC3\xA9"));
    // These are 0x5B and 0x7B, which differ by 0x20 just as 'A' and 'a' do. A comparison that
    // merely ignored that bit would take them for equal.
    EXPECT_FALSE(EqualsIgnoreCaseAscii("[", "{"));  // not letters: no folding

    EXPECT_TRUE(StartsWithIgnoreCaseAscii("HTTPS://host/a", "http"));
    // A text shorter than the prefix is no match, even though all of it agrees with the prefix's
    // start; the same holds for suffixes below.
    EXPECT_FALSE(StartsWithIgnoreCaseAscii("ht", "http"));
    EXPECT_FALSE(StartsWithIgnoreCaseAscii("/http", "http"));

    EXPECT_TRUE(EndsWithIgnoreCaseAscii("movie.STRM", ".strm"));
    EXPECT_FALSE(EndsWithIgnoreCaseAscii("movie.strm.mkv", ".strm"));
    EXPECT_FALSE(EndsWithIgnoreCaseAscii("rm", ".strm"));

    EXPECT_TRUE(ContainsIgnoreCaseAscii("/videos/1/Movie.STRM?x=1", ".strm"));
    EXPECT_TRUE(ContainsIgnoreCaseAscii("a&x-emby-token=1", "X-Emby-Token="));
    EXPECT_FALSE(ContainsIgnoreCaseAscii("/videos/1/stream.mkv", ".strm"));
    EXPECT_FALSE(ContainsIgnoreCaseAscii("ab", "abc"));

    // An empty part is found in any text, the empty one included. The members are string_views
    // because the last row has a NUL inside, where a const char* would end.
    struct Case {
        std::string_view text, part;
        bool found;
    } cases[] = {
        {"", "", true},
        {"abc", "", true},
        {"", "a", false},
        {"aaab", "AAB", true},                // a candidate that fails, then one that matches
        {"xxOiD>", "<oid>", false},           // no first character at all
        {"<OID", "<oid>", false},             // cut off at the end
        {"<a><OiD>12</oid>", "<oid>", true},  // the first character is not a letter
        {"xBcAbC", "abc", true},              // the upper-case candidate comes first, the match is last
        {"xAbD", "abc", false},
        {"ABC", "abc", true},                 // the whole text
        {std::string_view("a\0bc", 4), std::string_view("\0B", 2), true},
    };
    // In "aaab" the part "AAB" fails at index 0, where the third letter is a, and matches at index
    // 1. After a failed candidate the search must therefore go on from the very next character.
    for (const auto& c : cases) EXPECT_EQ(ContainsIgnoreCaseAscii(c.text, c.part), c.found) << c.text << " / " << c.part;
}

TEST(Utf8, ValidationRefusesEveryIllFormedSequence) {
    // Overlong rows spend more bytes than a character needs: C0 AF, E0 80 AF and F0 80 80 AF would
    // all decode to 2F, the slash, which has a one-byte form. ED A0 80 would be U+D800, a
    // surrogate, and F4 90 80 80 would be U+110000, one past the highest character. The rows with
    // eight ASCII bytes in front place a sequence right behind a full 8-byte word, which matters
    // to a validator that skips ASCII a word at a time.
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    } cases[] = {
        {"empty", "", true},
        {"ASCII longer than a word", "0123456789abcdefXYZ", true},
        {"two, three and four bytes", "\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", true},
        {"a multi-byte character after eight ASCII bytes", "01234567\xE6\x97\xA5", true},
        {"the highest character", "\xF4\x8F\xBF\xBF", true},
        {"stray continuation", "a\x80", false},
        {"overlong two bytes", "\xC0\xAF", false},
        {"overlong three bytes", "\xE0\x80\xAF", false},
        {"overlong four bytes", "\xF0\x80\x80\xAF", false},
        {"surrogate", "\xED\xA0\x80", false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false},
        {"truncated at the end", "abcdefgh\xE6\x97", false},
        {"continuation missing inside", "\xE6" "a" "\xA5", false},
        {"Latin-1", "caf\xE9", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidUtf8(c.text), c.valid) << c.name;
}

TEST(Utf16, DecodesPairsAndReplacesLoneSurrogates) {
    // A pair combines two units: D83D DE00 is 0x10000 + 0x3D * 0x400 + 0x200 = 0x1F600. A
    // surrogate without its partner becomes U+FFFD (EF BF BD), and the ordinary character next to
    // it must survive.
    struct Case {
        const char* name;
        std::u16string units;
        std::string utf8;
    } cases[] = {
        {"empty", u"", ""},
        {"ASCII and a CJK character", u"a\u65E5", "a\xE6\x97\xA5"},
        {"a surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80"},
        {"a lone high surrogate at the end", std::u16string{u'a', char16_t(0xD83D)}, "a\xEF\xBF\xBD"},
        {"a lone low surrogate", std::u16string{char16_t(0xDE00), u'b'}, "\xEF\xBF\xBD" "b"},
        {"a high surrogate before a non-surrogate", std::u16string{char16_t(0xD83D), u'c'}, "\xEF\xBF\xBD" "c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf16ToUtf8(c.units), c.utf8) << c.name;
        // The overload for bytes takes raw UTF-16 and a flag that is true for big-endian. Each
        // unit is cut into its two bytes, so U+65E5 becomes E5 65 in little and 65 E5 in big, and
        // both must decode to the same text as the units.
        std::string little, big;
        for (char16_t u : c.units) {
            little += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
            big += {static_cast<char>(u >> 8), static_cast<char>(u & 0xFF)};
        }
        EXPECT_EQ(Utf16ToUtf8(little, false), c.utf8) << c.name;
        EXPECT_EQ(Utf16ToUtf8(big, true), c.utf8) << c.name;
        EXPECT_EQ(Utf16ToUtf8(little + 'x', false), c.utf8) << c.name << ": the odd byte is ignored";
    }
}

TEST(AsciiText, TrimAndSplit) {
    EXPECT_EQ(Trim(" \t a b \r\n\v\f"), "a b");
    EXPECT_EQ(Trim("   "), "");
    EXPECT_EQ(Trim(""), "");
    // C2 A0 is the no-break space in UTF-8.
    EXPECT_EQ(Trim("\xC2\xA0x\xC2\xA0"), "\xC2\xA0x\xC2\xA0");  // only ASCII blanks

    struct Case {
        const char* text;
        std::vector<std::string> pieces;
    };
    // Each row gives one piece more than it has commas, so empty pieces are kept and joining
    // restores the text: ",a," has two commas and gives three pieces. The empty text gives one
    // empty piece, not an empty list.
    const Case cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,b", {"a", "", "b"}},
        {",a,", {"", "a", ""}},
        {"", {""}},
        {"abc", {"abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Split(c.text, ','), c.pieces);
    }
}

// ---------------------------------------------------------------------------------------------
// Rounding

TEST(Rounding, RoundHalfEvenDecidesOnTheExactBinaryValue) {
    struct Case {
        double x;
        int decimals;
        double expected;
    };
    // What counts is the value the double really holds. 7.25 is exact in binary, a true tie, and
    // goes to the even digit, 7.2; 7.35 is stored slightly below and goes down, 1.55 slightly
    // above and goes up. Scaling first would spoil this: 7.35 * 10 rounds to exactly 73.5 in a
    // double, and that false tie would end as 7.4.
    const Case cases[] = {
        {0.5, 0, 0.0},
        {1.5, 0, 2.0},
        {2.5, 0, 2.0},
        {-1.5, 0, -2.0},
        {-2.5, 0, -2.0},
        {2.4999999999999996, 0, 2.0},
        {2.5000000000000004, 0, 3.0},
        {12.3456, 0, 12.0},
        {7.25, 1, 7.2},                           // exact tie, to even
        {7.75, 1, 7.8},                           // exact tie, to even
        {-7.25, 1, -7.2},
        {static_cast<double>(7.35f), 1, 7.3},     // 7.349999904632568...
        {7.35, 1, 7.3},                           // 7.3499999999999996...
        {1.55, 1, 1.6},                           // 1.5500000000000000444...
        {0.125, 2, 0.12},
        {0.375, 2, 0.38},
        {2.675, 2, 2.67},                         // 2.67499999999999982...
        {123.456, 5, 123.456},
        {1e300, 2, 1e300},
        {4503599627370497.0, 3, 4503599627370497.0},  // above 2^52: already whole
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " to " << c.decimals);
        // The comparison is exact, without a tolerance: the result must be the very double that
        // the decimal literal stands for.
        EXPECT_EQ(RoundHalfEven(c.x, c.decimals), c.expected);
    }
}

TEST(Rounding, RoundHalfEvenSpecialValues) {
    // -0.0 compares equal to 0.0, so EXPECT_EQ would miss a lost sign; signbit sees it. NaN equals
    // nothing, itself included, and needs isnan.
    EXPECT_TRUE(std::signbit(RoundHalfEven(-0.5)));
    EXPECT_TRUE(std::signbit(RoundHalfEven(-0.04, 1)));
    EXPECT_TRUE(std::isnan(RoundHalfEven(std::nan(""), 2)));
    EXPECT_EQ(RoundHalfEven(std::numeric_limits<double>::infinity(), 1), std::numeric_limits<double>::infinity());
    EXPECT_THROW(RoundHalfEven(1.0, -1), std::invalid_argument);
}

TEST(Rounding, RoundHalfEvenToInt) {
    EXPECT_EQ(RoundHalfEvenToInt(2.5), 2);
    EXPECT_EQ(RoundHalfEvenToInt(3.5), 4);
    EXPECT_EQ(RoundHalfEvenToInt(-2.5), -2);
    EXPECT_EQ(RoundHalfEvenToInt(80.1), 80);
    // The range applies to the rounded value: 2147483647.4 lies above INT_MAX but rounds down to
    // it and is accepted.
    EXPECT_EQ(RoundHalfEvenToInt(2147483647.4), INT_MAX);
    EXPECT_EQ(RoundHalfEvenToInt(-2147483648.0), INT_MIN);
    // Converting a double outside int's range, or NaN, is undefined behaviour in C++, so the
    // function has to throw instead of casting.
    EXPECT_THROW(RoundHalfEvenToInt(2147483648.0), std::out_of_range);
    EXPECT_THROW(RoundHalfEvenToInt(std::nan("")), std::out_of_range);
}

// ---------------------------------------------------------------------------------------------
// Formatting

TEST(Formatting, ByteSize) {
    struct Case {
        std::int64_t bytes;
        const char* expected;
    };
    // The unit is chosen before rounding: 1048575 is below 1 MB, so it is divided by 1024 only and
    // 1023.999 prints as 1024 KB. Ties go differently from RoundHalfEven: 1152 / 1024 = 1.125
    // gives 1.13 here, where rounding to even would give 1.12. Trailing zeros are dropped, so 1029
    // bytes read 1 KB and not 1.00 KB.
    const Case cases[] = {
        {0, "0 B"},
        {1, "1 B"},
        {1023, "1023 B"},
        {-5, "-5 B"},
        {1024, "1 KB"},
        {1536, "1.5 KB"},
        {1152, "1.13 KB"},     // 1.125: half away from zero on the decimal digits
        {1075, "1.05 KB"},     // 1.0498046875
        {1034, "1.01 KB"},     // 1.009765625
        {1029, "1 KB"},        // 1.0048828125
        {1048575, "1024 KB"},  // 1023.9990234375 rounds up but stays in KB
        {1048576, "1 MB"},
        {1073741824, "1 GB"},
        {1610612736, "1.5 GB"},
        {1099511627776, "1 TB"},
        {1125899906842624, "1024 TB"},  // no unit above TB
        {std::numeric_limits<std::int64_t>::max(), "8388608 TB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(FormatByteSize(c.bytes), c.expected);
    }
}

TEST(Formatting, TimeSpanShowsHoursWithinTheDayAndCutsFractions) {
    const double nan = std::nan("");
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double seconds;
        const char* expected;
    };
    // Whole days drop out: 360000 seconds are 100 hours, or 4 days and 4 hours, and show as
    // 04:00:00. NaN, infinity and 1e300 fit no integer type a cast could use, so they read as
    // zero.
    const Case cases[] = {
        {0, "00:00:00"},
        {59.999, "00:00:59"},
        {61, "00:01:01"},
        {3661.9, "01:01:01"},
        {86399, "23:59:59"},
        {86400, "00:00:00"},
        {90061, "01:01:01"},   // 1 day 1:01:01
        {360000, "04:00:00"},  // 100 hours
        {-90, "00:01:30"},     // sign not shown
        {-0.5, "00:00:00"},
        {nan, "00:00:00"},
        {inf, "00:00:00"},
        {1e300, "00:00:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(FormatTimeSpan(c.seconds), c.expected);
    }
}

TEST(Formatting, DurationIsEmptyWhenNotPositive) {
    EXPECT_EQ(FormatDuration(0), "");
    EXPECT_EQ(FormatDuration(-5), "");
    EXPECT_EQ(FormatDuration(std::nan("")), "");
    // Infinity is greater than zero, yet it gives an empty text too: only finite durations are
    // shown.
    EXPECT_EQ(FormatDuration(std::numeric_limits<double>::infinity()), "");
    // Whether the text is empty depends on the value, not on the digits shown: half a second is
    // positive and prints as zeros once its fraction is cut.
    EXPECT_EQ(FormatDuration(0.5), "00:00:00");
    EXPECT_EQ(FormatDuration(3725.7), "01:02:05");
    EXPECT_EQ(FormatDuration(90061), "01:01:01");
}

TEST(Formatting, NumberIsShortestRoundTrip) {
    struct Case {
        double value;
        const char* expected;
    };
    // The text has just enough digits to read back as the same double: 0.1 needs one, 0.1 + 0.2
    // needs 17. In these rows plain notation reaches from 0.0001 up to 15 whole digits; 0.00001
    // and 1e15 switch to an exponent, written with its sign and at least two digits.
    const Case cases[] = {
        {1.5, "1.5"},
        {300, "300"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.30000000000000004"},
        {-2.5, "-2.5"},
        {0.0, "0"},
        {-0.0, "-0"},
        {12345.678, "12345.678"},
        {1e14, "100000000000000"},
        {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},
        {1.5e300, "1.5E+300"},
        {0.0001, "0.0001"},
        {0.00001, "1E-05"},
        {-1.25e-7, "-1.25E-07"},
        {5e-324, "5E-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {std::nan(""), "NaN"},
        {std::numeric_limits<double>::infinity(), "Infinity"},
        {-std::numeric_limits<double>::infinity(), "-Infinity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(FormatNumber(c.value), c.expected);
    }
}

// ---------------------------------------------------------------------------------------------
// Parsing

TEST(Parsing, Double) {
    EXPECT_EQ(ParseDouble("1.5"), 1.5);
    EXPECT_EQ(ParseDouble("-2"), -2.0);
    EXPECT_EQ(ParseDouble("+5"), 5.0);
    EXPECT_EQ(ParseDouble("1e3"), 1000.0);
    EXPECT_EQ(ParseDouble("2.5E-1"), 0.25);
    EXPECT_EQ(ParseDouble(".5"), 0.5);
    // This is the text FormatNumber gives for 0.1 + 0.2, and it must lead back to exactly that
    // double.
    EXPECT_EQ(ParseDouble("0.30000000000000004"), 0.1 + 0.2);
    // The whole text must be one finite decimal number, so blanks, leftovers, hex and doubled
    // signs are refused. 1e400 is well formed but beyond the largest double, about 1.8e308, and
    // gives nullopt instead of infinity. FormatNumber's "Infinity" therefore does not parse back.
    for (const char* bad : {"", " 1", "1 ", "1,5", "1.5x", "abc", "inf", "-inf", "nan", "Infinity", "+-1", "++1",
                            "-+1", "+", "-", "0x10", "1e400", "1e", "e5", "1.2.3"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ParseDouble(bad), std::nullopt);
    }
}

TEST(Parsing, Integers) {
    EXPECT_EQ(ParseInt32("0"), 0);
    EXPECT_EQ(ParseInt32("-42"), -42);
    EXPECT_EQ(ParseInt32("+7"), 7);
    EXPECT_EQ(ParseInt32("007"), 7);
    EXPECT_EQ(ParseInt32("2147483647"), INT_MAX);
    // The digits alone, 2147483648, do not fit an int32; only together with the sign is the value
    // in range.
    EXPECT_EQ(ParseInt32("-2147483648"), INT_MIN);
    EXPECT_EQ(ParseInt64("9223372036854775807"), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ParseInt64("+2147483648"), 2147483648LL);
    // Values out of range give nullopt and are neither wrapped nor clamped. D9 A1 is the
    // Arabic-Indic digit one in UTF-8: only ASCII digits count.
    for (const char* bad : {"2147483648", "-2147483649", "", " 1", "1 ", "1.0", "1e3", "0x1F", "+-1", "--1", "+",
                            "-", "1_000", "\xD9\xA1"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ParseInt32(bad), std::nullopt);
    }
    EXPECT_EQ(ParseInt64("9223372036854775808"), std::nullopt);
    EXPECT_EQ(ParseInt64("-9223372036854775809"), std::nullopt);
}

// ---------------------------------------------------------------------------------------------
// Independence from the user's locale

namespace {

// Switches the C locale for the test's lifetime and puts the old one back.
class CLocaleSwitch {
public:
    // With a null pointer setlocale only reports the current locale. A later call may overwrite
    // the string it returns, so _old keeps a copy.
    CLocaleSwitch() : _old(std::setlocale(LC_ALL, nullptr)) {}
    ~CLocaleSwitch() {
        std::setlocale(LC_ALL, _old.c_str());
        unsetenv("LOCPATH");
    }

private:
    std::string _old;
};

}  // namespace

TEST(TextLocale, ResultsDoNotFollowAGermanLocale) {
    rz::test::TempDir dir;
    const auto localeDir = dir.Path() / "de_DE.UTF-8";
    // Builds the locale in the test's own folder, so the system need not have it installed. The -c
    // option makes localedef write its output despite warnings, so the exit status says little and
    // the test looks for the LC_NUMERIC file instead.
    const std::string command = "localedef -c -i de_DE -f UTF-8 '" + localeDir.string() + "' >/dev/null 2>&1";
    [[maybe_unused]] const int status = std::system(command.c_str());
    if (!std::filesystem::exists(localeDir / "LC_NUMERIC")) {
        GTEST_SKIP() << "localedef could not build de_DE.UTF-8 (locale sources not installed)";
    }

    // Declared after dir and so destroyed before it: the locale is switched back before the
    // destructor of dir runs, also when an ASSERT below leaves the test early.
    CLocaleSwitch restore;
    // glibc searches the folder named by LOCPATH for locales, so this has to be set before
    // setlocale, and the locale's folder must bear the name asked for.
    setenv("LOCPATH", dir.Path().c_str(), 1);
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");  // the German locale is really active

    // With this locale active, printf would write 1,5 and strtod would stop at the point in "1.5".
    // The helpers must give the same results as in the tests above.
    EXPECT_EQ(FormatByteSize(1536), "1.5 KB");
    EXPECT_EQ(FormatNumber(1234.5), "1234.5");
    EXPECT_EQ(ParseDouble("1.5"), 1.5);
    EXPECT_EQ(ParseDouble("1,5"), std::nullopt);
    EXPECT_EQ(RoundHalfEven(7.25, 1), 7.2);
    EXPECT_EQ(NaturalCompare("\xC3\x89t\xC3\xA9", "\xC3\xA9T\xC3\x89"), 0);
}
