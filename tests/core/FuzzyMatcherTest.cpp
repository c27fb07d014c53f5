#include "core/FuzzyMatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

using namespace rz::core;

// Expected values are worked out by hand from the definitions. Notation: L = longest common
// subsequence, ratio = round(200 * L / (m + n)); q = longer / shorter length.

TEST(FuzzyNormalize, KeepsLowerCasedLettersAndDigitsOnly) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"The.Movie.2020.1080p", "the movie 2020 1080p"},
        {"  --Hello, World!!  ", "hello  world"},  // inner runs of blanks stay
        {"a\tb", "a b"},
        {"!!!", ""},
        {"   ", ""},
        {"", ""},
        {"\xC3\x89T\xC3\x89_\xCE\xA9", "\xC3\xA9t\xC3\xA9 \xCF\x89"},  // ÉTÉ_Ω -> été ω
        {"\xE4\xB8\xAD\xE6\x96\x87\xE3\x80\x82", "\xE4\xB8\xAD\xE6\x96\x87"},  // 中文。 -> 中文
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FuzzyNormalize(c.text), c.expected);
    }
}

TEST(FuzzyRatios, Components) {
    // L = 5 of 8 + 8: 1000 / 16 = 62.5, tie to even.
    EXPECT_EQ(FuzzyRatio("abcdefgh", "abcdexyz"), 62);
    // L = 7: 1400 / 16 = 87.5, tie to even.
    EXPECT_EQ(FuzzyRatio("abcdefgh", "abcdefgx"), 88);
    // L = 3: 600 / 16 = 37.5 -> 38.
    EXPECT_EQ(FuzzyRatio("abcxxxxx", "abcyyyyy"), 38);
    EXPECT_EQ(FuzzyRatio("", ""), 100);
    EXPECT_EQ(FuzzyRatio("", "a"), 0);
    // Lengths in code points: "été" vs "ete", L = 1 ("t") of 3 + 3: 200 / 6 = 33.3 -> 33.
    EXPECT_EQ(FuzzyRatio("\xC3\xA9t\xC3\xA9", "ete"), 33);

    // Best window "abcdefgq" of "abcdefgq uvwxy": L = 7 of 8 + 8: 87.5 -> 88.
    EXPECT_EQ(FuzzyPartialRatio("abcdefgh", "abcdefgq uvwxy"), 88);
    EXPECT_EQ(FuzzyPartialRatio("xxabcxx", "abc"), 100);
    // Equal lengths: the plain ratio.
    EXPECT_EQ(FuzzyPartialRatio("abcde", "abcdf"), 80);

    // Sorted: "a b" vs "a b".
    EXPECT_EQ(FuzzyTokenSortRatio("b a", "a b"), 100);
    // "a a b" vs "a b": L = 3 of 5 + 3: 600 / 8 = 75 (duplicates kept).
    EXPECT_EQ(FuzzyTokenSortRatio("a a b", "a b"), 75);

    // Same token sets: t0 = t1 = t2 = "a b".
    EXPECT_EQ(FuzzyTokenSetRatio("a a b", "b a"), 100);
    // t0 = "a b", t1 = "a b c", t2 = "a b d": 600/8 = 75, 75, and L("a b c","a b d") = 4: 800/10 = 80.
    EXPECT_EQ(FuzzyTokenSetRatio("a b c", "a b d"), 80);
    // Subset: t0 = t1 = "matrix the".
    EXPECT_EQ(FuzzyTokenSetRatio("the matrix", "the matrix reloaded"), 100);
    // Nothing shared: t0 = "", ratio(t1, t2) = 0.
    EXPECT_EQ(FuzzyTokenSetRatio("abc", "xyz"), 0);
}

TEST(FuzzyScore, GoldenPairs) {
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    const Case cases[] = {
        // Identical after preprocessing.
        {"Inception", "Inception", 100},
        {"The.Movie.2020.1080p", "the movie 2020 1080p", 100},
        {"\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", 100},  // ÉTÉ vs été
        // Disjoint: every ratio 0.
        {"abc", "xyz", 0},
        // Empty, or nothing left after preprocessing.
        {"", "abc", 0},
        {"abc", "", 0},
        {"", "", 0},
        {"?!", "abc", 0},
        {"   ", "abc", 0},
        // q = 1. ratio: L = 1 of 3 + 3 = 33; token sort 100 and token set 100 (same sets): 0.95 * 100 = 95.
        {"b a", "a b", 95},
        // "b  a" (4) vs "a b" (3), q = 1.33: ratio L = 1: 200/7 = 29; token sort "a b" = "a b": 95.
        {"b, a", "a b", 95},
        // q = 1. ratio: L = 4 of 5 + 5: 800/10 = 80; token sort 80 and token set 80 (t1 vs t2): 76. Exactly 80.
        {"abcde", "abcdf", 80},
        // q = 1. ratio: L = 13 of 16 + 16: 2600/32 = 81.25 -> 81; tokens 0.95 * 81 = 76.95.
        {"abcdefghijklmnop", "abcdefghijklmxyz", 81},
        // q = 1. ratio: L = 15 of 19 + 19: 3000/38 = 78.95 -> 79; tokens 0.95 * 79 = 75.05.
        {"abcdefghijklmnopqrs", "abcdefghijklmnowxyz", 79},
        // q = 1. ratio: L = 5 of 8 + 8: 62.5 -> 62 (tie to even); tokens 0.95 * 62 = 58.9.
        {"abcdefgh", "abcdexyz", 62},
        // q = 1. ratio: "klmno abcd" vs "abcd klmnx": L = 4 ("klmn"): 800/20 = 40.
        // Token sort "abcd klmno" vs "abcd klmnx": L = 9: 1800/20 = 90 -> 0.95 * 90 = 85.5.
        // Token set: t0 = "abcd", t1 = "abcd klmno", t2 = "abcd klmnx": 57, 57, 90 -> 85.5.
        // Max 85.5, tie to even: 86.
        {"klmno abcd", "abcd klmnx", 86},
        // q = 16/10 = 1.6, s = 0.9. ratio: L = 9 of 10 + 16: 1800/26 = 69.2 -> 69.
        // partial: best window "abcdefghiq", L = 9: 1800/20 = 90 -> 0.9 * 90 = 81.
        // tokens: sort "abcdefghiq uvwxy" = 69 -> 0.855 * 69 = 59.0; set: t0 = "", ratio(t1, t2) = 69.
        {"abcdefghij", "abcdefghiq uvwxy", 81},
        // q = 15/9 = 1.67, s = 0.9. ratio: L = 8 of 9 + 15: 1600/24 = 66.7 -> 67.
        // partial: window "abcdefghq", L = 8: 1600/18 = 88.9 -> 89 -> 0.9 * 89 = 80.1 -> 80. Exactly 80.
        {"abcdefghi", "abcdefghq uvwxy", 80},
        // q = 14/8 = 1.75, s = 0.9. ratio: L = 7 of 8 + 14: 1400/22 = 63.6 -> 64.
        // partial: window "abcdefgq", L = 7: 87.5 -> 88 (tie to even) -> 0.9 * 88 = 79.2 -> 79.
        {"abcdefgh", "abcdefgq uvwxy", 79},
        // "the matrix" (10) vs "the matrix reloaded" (19): q = 1.9, s = 0.9. ratio: L = 10: 2000/29 = 69.
        // partial: exact window -> 100 -> 90. token set: subset -> 100 -> 0.855 * 100 = 85.5. Max 90.
        {"The Matrix", "The.Matrix.Reloaded", 90},
        // q = 3/2 = 1.5 is not below 1.5: s = 0.9. ratio: L = 2 of 2 + 3: 400/5 = 80. partial: 100 -> 90.
        {"ab", "abc", 90},
        // "ab" (2) vs "ab cdefghijklmno" (16): q = 8 is not above 8, s = 0.9.
        // ratio: L = 2: 400/18 = 22. partial 100 -> 90. token set: subset -> 85.5. Max 90.
        {"ab", "ab cdefghijklmno", 90},
        // "ab" (2) vs "ab cdefghijklmnop" (17): q = 8.5 > 8, s = 0.6.
        // ratio: L = 2: 400/19 = 21. partial 100 -> 60. token set 100 -> 0.57 * 100 = 57. Max 60.
        {"ab", "ab cdefghijklmnop", 60},
        // "abc" (3) vs a 31-character text: q = 10.3 > 8, s = 0.6. ratio: L = 3: 600/34 = 17.6 -> 18.
        // partial: "abc" occurs -> 100 -> 60. token sort = ratio 18 -> 10.3. token set: subset -> 57. Max 60.
        {"abc", "abc def ghi jkl mno pqr stu vwx", 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " | " + c.b);
        EXPECT_EQ(FuzzyScore(c.a, c.b), c.expected);
        EXPECT_EQ(FuzzyScore(c.b, c.a), c.expected);
    }
}

TEST(FuzzyExtractOne, EmptyListGivesNothing) {
    EXPECT_EQ(FuzzyExtractOne("movie", std::vector<std::string>{}), std::nullopt);
    EXPECT_EQ(FuzzyExtractOne("movie", std::vector<std::string_view>{}), std::nullopt);
}

TEST(FuzzyExtractOne, HighestScoreWins) {
    // "abxyz": L = 2: 40; "abcdf": 80; "abcde": 100.
    const std::vector<std::string> candidates = {"abxyz", "abcdf", "abcde"};
    const auto match = FuzzyExtractOne("abcde", candidates);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->Index, 2u);
    EXPECT_EQ(match->Score, 100);
}

TEST(FuzzyExtractOne, FirstOfEqualScoresWins) {
    const std::vector<std::string> candidates = {"Something else", "movie.1080p", "MOVIE 1080P", "movie 720p"};
    const auto match = FuzzyExtractOne("Movie 1080p", candidates);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->Index, 1u);
    EXPECT_EQ(match->Score, 100);

    // Two candidates of 80 ("abcdf", "abcdg"), the first is taken.
    const std::vector<std::string_view> views = {"xyz", "abcdf", "abcdg"};
    const auto tie = FuzzyExtractOne("abcde", views);
    ASSERT_TRUE(tie.has_value());
    EXPECT_EQ(tie->Index, 1u);
    EXPECT_EQ(tie->Score, 80);
}

TEST(FuzzyExtractOne, AllZeroScoresStillGiveTheFirst) {
    const std::vector<std::string> candidates = {"xyz", "", "!!"};
    const auto match = FuzzyExtractOne("abc", candidates);
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->Index, 0u);
    EXPECT_EQ(match->Score, 0);
}
