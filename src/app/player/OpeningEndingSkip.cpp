/*
 * Decides from the playing position whether to jump over an opening or ending, and returns the
 * target or nothing. Chapter titles are consulted first if preferred; where they settle nothing,
 * the saved times decide. The skipped flags and button state outlive a call, so the answer depends
 * on earlier calls as well as on the arguments.
 */
#include "app/player/OpeningEndingSkip.h"

#include <algorithm>

#include <QRegularExpression>

namespace rz::app {

namespace {

// PCRE's "$" matches at the end or before a final line feed, as the titles need.
const QRegularExpression& OpeningRegex() {
    // Each anchor binds only its own alternative: "OP1" and "Main OP" match, while オープニング may
    // stand anywhere.
    static const QRegularExpression regex(
        QStringLiteral("^OP|OP$|^[Oo]pening|[Oo]pening$|オープニング|片头$|开始$|[iI]ntro[sS]tart"));
    return regex;
}

const QRegularExpression& EndingRegex() {
    // A bare "End" must be the whole title, so "Endless" does not match.
    static const QRegularExpression regex(QStringLiteral(
        "^ED|ED$|^[eE]nd$|^[Ee]nding|[Ee]nding$|エンディング|[iI]ntro[eE]nd|片尾结束|[cC]redits(\\s*)[sS]tart"));
    return regex;
}

constexpr auto ButtonLifetime = std::chrono::seconds(10);

}  // namespace

bool OpeningEndingSkip::IsOpeningTitle(const std::string& title) {
    return OpeningRegex().match(QString::fromStdString(title)).hasMatch();
}

bool OpeningEndingSkip::IsEndingTitle(const std::string& title) {
    return EndingRegex().match(QString::fromStdString(title)).hasMatch();
}

std::optional<double> OpeningEndingSkip::TryGetSkipTarget(double p, double duration, bool skipEnabled,
                                                          bool preferChapters, const std::vector<Chapter>& chapters,
                                                          const SavedTimes& saved, Clock::time_point now) {
    if (!skipEnabled) return std::nullopt;
    if (preferChapters && chapters.size() > 1) {
        if (!IsOpeningSkipped) {
            auto op = std::find_if(chapters.begin(), chapters.end(), [](auto& c) { return IsOpeningTitle(c.Title); });
            if (op != chapters.end()) {
                // Before the opening nothing else is examined, neither the ending nor the saved
                // times.
                if (p < op->Position) {
                    HideOpeningButton();
                    return std::nullopt;
                }
                // An opening in the last chapter has no following start to jump to, so it is left
                // undecided.
                if (op + 1 != chapters.end()) {
                    double next = (op + 1)->Position;
                    // With the opening at 60 and the next chapter at 150, p = 70 returns 150. The
                    // flag is set only once p has reached 150, and the search then stops for later
                    // calls.
                    if (p < next) return next;
                    IsOpeningSkipped = true;
                    HideOpeningButton();
                }
            }
        }
        if (!IsEndingSkipped) {
            auto ed = std::find_if(chapters.begin(), chapters.end(), [](auto& c) { return IsEndingTitle(c.Title); });
            if (ed != chapters.end()) {
                if (p < ed->Position) {
                    HideEndingButton();
                    return std::nullopt;
                }
                // An ending in the last chapter runs to the end of the file.
                if (ed + 1 == chapters.end() || !(p < duration)) return duration;
                double next = (ed + 1)->Position;
                if (p < next) return next;
                IsEndingSkipped = true;
                HideEndingButton();
                return std::nullopt;
            }
        }
    }

    auto recent = [&](const std::optional<Clock::time_point>& shown) {
        return shown && now - *shown < ButtonLifetime;
    };
    // Equal or reversed times count as no saved opening.
    bool openingSet = saved.OpeningEnd > saved.OpeningStart;
    if (IsOpeningSkipped) {
        // For ten seconds after it was shown, the button is left alone and the ending is not
        // looked at.
        if (IsOpeningButtonVisible && recent(LastOpeningVisibleTime)) return std::nullopt;
        HideOpeningButton();
    } else if (openingSet) {
        // With a saved opening from 10 to 100, p = 10 up to and including 100 returns 100; only a
        // later position marks it skipped and goes on to the ending.
        if (p > saved.OpeningEnd) {
            HideOpeningButton();
            IsOpeningSkipped = true;
        } else if (p >= saved.OpeningStart) {
            return saved.OpeningEnd;
        } else {
            HideOpeningButton();
            return std::nullopt;
        }
    }

    if (IsEndingSkipped) {
        if (IsEndingButtonVisible && recent(LastEndingVisibleTime)) return std::nullopt;
        HideEndingButton();
        return std::nullopt;
    }
    double d = duration, e = saved.Ending;
    // Ending is a length counted back from the end: 90 in a file of 1400 starts at 1310 and
    // returns 1400. A length longer than the file, or any positive one while the duration is 0, is
    // ignored.
    if (e <= 0 || d - e < 0) {
        HideEndingButton();
        return std::nullopt;
    }
    if (p >= d - e) return d;
    HideEndingButton();
    return std::nullopt;
}

}  // namespace rz::app
