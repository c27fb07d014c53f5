#pragma once

// Fuzzy text matching: a weighted ratio from 0 to 100 of the Levenshtein-ratio family
// (plain, partial, token-sort and token-set ratios), used to find a remembered name again
// among slightly different names (say "Movie 1080p" against "movie.1080p.remux").

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace rz::core {

// Preprocessing applied by FuzzyScore: letters and digits (any script) are lower-cased
// (locale-independent), every other character becomes a space, then spaces are trimmed from both
// ends. Inner runs of spaces stay as they are. Text without letters or digits becomes empty.
std::string FuzzyNormalize(std::string_view text);

// The weighted ratio of the two texts after FuzzyNormalize; 0 when either is empty.
// With m, n the lengths in code points and q = longer / shorter:
// - q < 1.5:  max(ratio, 0.95 * tokenSort, 0.95 * tokenSet)
// - else s = (q > 8 ? 0.6 : 0.9) and max(ratio, s * partial, 0.95 * s * tokenSort, 0.95 * s * tokenSet)
// The maximum is rounded half to even. The scaled values are computed exactly (in thousandths),
// not in binary floating point, so 0.95 * 90 is 85.5 and rounds to 86.
int FuzzyScore(std::string_view a, std::string_view b);

struct FuzzyMatch {
    std::size_t Index = 0;  // position in the candidate list
    int Score = 0;
};

// The candidate with the highest FuzzyScore against the query, the first one among equal scores;
// nothing for an empty list. The caller decides which score is good enough.
std::optional<FuzzyMatch> FuzzyExtractOne(std::string_view query, std::span<const std::string> candidates);
std::optional<FuzzyMatch> FuzzyExtractOne(std::string_view query, std::span<const std::string_view> candidates);

// The component ratios, 0 to 100, of texts taken as they are (no preprocessing). Lengths count
// code points; every ratio is rounded half to even. Two empty texts have ratio 100, one empty text 0.

// round(100 * (1 - d / (m + n))) with d the insertion/deletion distance, i.e. 200 * LCS / (m + n).
int FuzzyRatio(std::string_view a, std::string_view b);

// The best ratio of the shorter text against every substring of the longer one that has the
// shorter's length (every alignment is tried, so this is 100 when the shorter text occurs in the
// longer). Equal lengths give the plain ratio.
int FuzzyPartialRatio(std::string_view a, std::string_view b);

// The plain ratio of the texts' white-space separated tokens, sorted by code point and joined
// with single spaces.
int FuzzyTokenSortRatio(std::string_view a, std::string_view b);

// With the distinct tokens of each text: t0 = sorted intersection, t1 = t0 + sorted tokens only in
// a, t2 = t0 + sorted tokens only in b (joined with single spaces); max of ratio(t0, t1),
// ratio(t0, t2) and ratio(t1, t2).
int FuzzyTokenSetRatio(std::string_view a, std::string_view b);

}  // namespace rz::core
