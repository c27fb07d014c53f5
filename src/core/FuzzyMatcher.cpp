/*
 * Measures how alike two texts are by their longest common subsequence and gives whole scores from
 * 0 to 100. The public functions decode UTF-8 first, so lengths and comparisons count code points
 * rather than bytes. The plain, partial and token ratios all rest on LongestCommonSubsequence;
 * WeightedRatio blends them for FuzzyScore and FuzzyExtractOne, which normalize both texts
 * beforehand. No state is shared, and the arithmetic is all in integers, so ties round the same
 * way everywhere.
 */
#include "core/FuzzyMatcher.h"

#include "core/Text.h"

#include <algorithm>
#include <iterator>
#include <set>
#include <vector>

namespace rz::core {

namespace {

using Text32 = std::u32string;
using View32 = std::u32string_view;

// numerator / denominator rounded to the nearest integer, ties to even (denominator > 0).
long long RoundDivHalfEven(long long numerator, long long denominator) {
    const long long quotient = numerator / denominator;
    // Doubling the remainder compares it with one half without fractions, for numerators that are
    // not negative. 85500 / 1000 leaves 500, a tie, and the odd 85 goes up to 86; 84500 / 1000
    // stays at 84.
    const long long twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0)) return quotient + 1;
    return quotient;
}

std::size_t LongestCommonSubsequence(View32 a, View32 b) {
    // The row is as long as the shorter text, which keeps memory small; the time still grows with
    // the product of both lengths.
    if (a.size() < b.size()) std::swap(a, b);
    std::vector<std::size_t> row(b.size() + 1, 0);
    for (char32_t ca : a) {
        std::size_t diagonal = 0;  // row[j - 1] of the previous line
        for (std::size_t j = 1; j <= b.size(); ++j) {
            // The old value must be saved before the next line overwrites it, since it is the
            // diagonal of the following column.
            const std::size_t above = row[j];
            // On a mismatch row[j] still holds the previous line's value while row[j - 1] already
            // belongs to this line.
            row[j] = ca == b[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return row[b.size()];
}

// 100 * (1 - d / (m + n)) with the Indel distance d = m + n - 2 * LCS.
int Ratio(View32 a, View32 b) {
    const auto total = static_cast<long long>(a.size() + b.size());
    // Two empty texts count as equal; this also keeps the division below from having a zero
    // denominator.
    if (total == 0) return 100;
    const auto common = static_cast<long long>(LongestCommonSubsequence(a, b));
    // "abcd" and "abxd" share 3 of 4 characters: 200 * 3 / 8 = 75.
    return static_cast<int>(RoundDivHalfEven(200 * common, total));
}

// Every window of the longer text with the shorter's length is scored; an exact window ends the
// search with 100. This tries all alignments rather than only those suggested by matching blocks.
int PartialRatio(View32 a, View32 b) {
    if (a.size() > b.size()) std::swap(a, b);
    if (a.empty()) return b.empty() ? 100 : 0;
    const auto length = static_cast<long long>(a.size());
    // All windows have the same length, so the largest common count also gives the largest ratio
    // and rounding is needed only once.
    std::size_t bestCommon = 0;
    for (std::size_t start = 0; start + a.size() <= b.size(); ++start) {
        const View32 window = b.substr(start, a.size());
        if (window == a) return 100;
        bestCommon = std::max(bestCommon, LongestCommonSubsequence(a, window));
    }
    return static_cast<int>(RoundDivHalfEven(200 * static_cast<long long>(bestCommon), 2 * length));
}

std::vector<Text32> Tokens(View32 text) {
    std::vector<Text32> tokens;
    std::size_t k = 0;
    while (k < text.size()) {
        while (k < text.size() && IsWhiteSpace(text[k])) ++k;
        const std::size_t start = k;
        while (k < text.size() && !IsWhiteSpace(text[k])) ++k;
        // After trailing white space the second loop finds nothing; this test keeps an empty token
        // out of the list.
        if (k > start) tokens.emplace_back(text.substr(start, k - start));
    }
    return tokens;
}

template <class Range>
Text32 Join(const Range& tokens) {
    Text32 out;
    for (const auto& token : tokens) {
        if (!out.empty()) out += U' ';
        out += token;
    }
    return out;
}

// Leaves out the separator when one side is empty, so a text without tokens of its own yields
// exactly the common part.
Text32 JoinTwo(const Text32& first, const Text32& second) {
    if (first.empty()) return second;
    if (second.empty()) return first;
    return first + U' ' + second;
}

// Sorting makes word order irrelevant: "b a" and "a b" both become "a b" and score 100. Repeated
// tokens are kept.
int TokenSortRatio(View32 a, View32 b) {
    auto tokensA = Tokens(a);
    auto tokensB = Tokens(b);
    std::sort(tokensA.begin(), tokensA.end());
    std::sort(tokensB.begin(), tokensB.end());
    return Ratio(Join(tokensA), Join(tokensB));
}

int TokenSetRatio(View32 a, View32 b) {
    const auto listA = Tokens(a);
    const auto listB = Tokens(b);
    // The sets drop repeated tokens and supply the sorted order that set_intersection and
    // set_difference require.
    const std::set<Text32> setA(listA.begin(), listA.end());
    const std::set<Text32> setB(listB.begin(), listB.end());
    std::vector<Text32> common, onlyA, onlyB;
    std::set_intersection(setA.begin(), setA.end(), setB.begin(), setB.end(), std::back_inserter(common));
    std::set_difference(setA.begin(), setA.end(), setB.begin(), setB.end(), std::back_inserter(onlyA));
    std::set_difference(setB.begin(), setB.end(), setA.begin(), setA.end(), std::back_inserter(onlyB));
    const Text32 t0 = Join(common);
    const Text32 t1 = JoinTwo(t0, Join(onlyA));
    const Text32 t2 = JoinTwo(t0, Join(onlyB));
    // If b holds all of a's tokens, t1 equals t0 and the result is 100, as for "movie" against
    // "movie remux".
    return std::max({Ratio(t0, t1), Ratio(t0, t2), Ratio(t1, t2)});
}

Text32 Normalize(std::string_view text) {
    Text32 out = DecodeUtf8(text);
    for (char32_t& c : out) c = IsLetterOrDigit(c) ? ToLowerChar(c) : U' ';
    const auto first = out.find_first_not_of(U' ');
    // Covers both an empty text and one that became all spaces, before the positions are used for
    // the substring.
    if (first == Text32::npos) return {};
    const auto last = out.find_last_not_of(U' ');
    return out.substr(first, last - first + 1);
}

int WeightedRatio(View32 a, View32 b) {
    if (a.empty() || b.empty()) return 0;
    const int plain = Ratio(a, b);
    // No weighted candidate can exceed 100, so the costlier ratios are skipped.
    if (plain == 100) return 100;
    const auto shorter = static_cast<long long>(std::min(a.size(), b.size()));
    const auto longer = static_cast<long long>(std::max(a.size(), b.size()));

    // Candidates in thousandths, so the weights 0.95, 0.9, 0.6 and their products stay exact.
    long long best = 1000LL * plain;
    // Lengths 10 and 14 give 28 < 30 and take this branch; 10 and 15 give 30 < 30 and go to the
    // partial ratio.
    if (2 * longer < 3 * shorter) {  // q < 1.5
        best = std::max({best, 950LL * TokenSortRatio(a, b), 950LL * TokenSetRatio(a, b)});
    } else {
        // A length ratio of exactly 8 still gets 900.
        const long long scale = longer > 8 * shorter ? 600 : 900;
        const long long tokenScale = scale * 95 / 100;  // 0.95 * scale: 570 or 855
        best = std::max({best, scale * PartialRatio(a, b), tokenScale * TokenSortRatio(a, b),
                         tokenScale * TokenSetRatio(a, b)});
    }
    return static_cast<int>(RoundDivHalfEven(best, 1000));
}

template <class Candidate>
std::optional<FuzzyMatch> ExtractOne(std::string_view query, std::span<const Candidate> candidates) {
    if (candidates.empty()) return std::nullopt;
    const Text32 normalizedQuery = Normalize(query);
    // Starting at -1 lets the first candidate win even with score 0, so a list that is not empty
    // always yields a match.
    FuzzyMatch best{0, -1};
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        const int score = WeightedRatio(normalizedQuery, Normalize(candidates[k]));
        if (score > best.Score) best = FuzzyMatch{k, score};
        if (score == 100) break;
    }
    return best;
}

}  // namespace

std::string FuzzyNormalize(std::string_view text) { return EncodeUtf8(Normalize(text)); }

// The normalized texts are temporaries that live until the call returns, so the views passed on
// stay valid.
int FuzzyScore(std::string_view a, std::string_view b) { return WeightedRatio(Normalize(a), Normalize(b)); }

std::optional<FuzzyMatch> FuzzyExtractOne(std::string_view query, std::span<const std::string> candidates) {
    return ExtractOne(query, candidates);
}

std::optional<FuzzyMatch> FuzzyExtractOne(std::string_view query, std::span<const std::string_view> candidates) {
    return ExtractOne(query, candidates);
}

int FuzzyRatio(std::string_view a, std::string_view b) { return Ratio(DecodeUtf8(a), DecodeUtf8(b)); }

int FuzzyPartialRatio(std::string_view a, std::string_view b) {
    return PartialRatio(DecodeUtf8(a), DecodeUtf8(b));
}

int FuzzyTokenSortRatio(std::string_view a, std::string_view b) {
    return TokenSortRatio(DecodeUtf8(a), DecodeUtf8(b));
}

int FuzzyTokenSetRatio(std::string_view a, std::string_view b) {
    return TokenSetRatio(DecodeUtf8(a), DecodeUtf8(b));
}

}  // namespace rz::core
