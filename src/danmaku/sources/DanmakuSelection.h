#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "danmaku/sources/IDanmakuSearcher.h"

namespace rz::danmaku {

// Matching a library item by hand: one search over every source at once, then the choice of the
// children that belong to the item.
class DanmakuSelection {
public:
    static constexpr std::chrono::seconds SearchLimit{15};

    struct SearchOutcome {
        std::vector<DanmakuMedia> Results;
        // The limit ran out, the token was cancelled, or every source threw: nothing is listed.
        bool Failed = false;
        // What the first source that threw threw (the others' results are listed); null when none did.
        // A source that had not answered when the limit ran out failed with a timeout.
        std::exception_ptr Failure;
        std::size_t FailedSource = 0;  // its position among the searchers
        // Every source that failed, by position, in the searchers' order.
        std::vector<std::pair<std::size_t, std::exception_ptr>> Failures;
    };
    struct ChildrenOutcome {
        // None when the source threw or did not answer within the limit.
        std::optional<std::vector<DanmakuMedia>> Children;
        // What the source threw, or a timeout; null when it answered or the caller cancelled.
        std::exception_ptr Failure;
    };
    // Title order: <0, 0 or >0. The default compares bytes.
    using TitleOrder = std::function<int(const std::string&, const std::string&)>;

    // Every source searched at once for the keyword, within the limit (or until the token is
    // cancelled); the results ordered by title, equal titles in the order the sources answered. A
    // blank keyword searches nothing.
    static std::vector<DanmakuMedia> Search(const std::vector<std::shared_ptr<IDanmakuSearcher>>& searchers,
                                            const std::string& keyword, const core::CancelToken& token = {},
                                            std::chrono::milliseconds limit = SearchLimit);
    // The same, telling a failed search from one that found nothing.
    static SearchOutcome SearchAll(const std::vector<std::shared_ptr<IDanmakuSearcher>>& searchers,
                                   const std::string& keyword, const core::CancelToken& token = {},
                                   std::chrono::milliseconds limit = SearchLimit, const TitleOrder& order = {});
    // The children of a chosen result whose index is above 0, in the source's order; none when the
    // source throws or does not answer within the limit.
    static std::optional<std::vector<DanmakuMedia>> Children(const std::shared_ptr<IDanmakuSearcher>& searcher,
                                                             const DanmakuMedia& parent, const core::CancelToken& token = {},
                                                             std::chrono::milliseconds limit = SearchLimit);
    // The same, keeping what went wrong.
    static ChildrenOutcome FetchChildren(const std::shared_ptr<IDanmakuSearcher>& searcher, const DanmakuMedia& parent,
                                         const core::CancelToken& token = {},
                                         std::chrono::milliseconds limit = SearchLimit);
    // The failure of a source that did not answer within the limit.
    static std::exception_ptr TimedOut();
};

// The choice of children in the episode list. Single: one playable item (at most one row chosen);
// otherwise a season, whose first rows are chosen as far as the library has episodes.
class EpisodePicker {
public:
    EpisodePicker(std::vector<DanmakuMedia> candidates, int count, bool single, std::optional<std::int32_t> preferIndex);

    const std::vector<DanmakuMedia>& Rows() const { return _rows; }
    bool IsSelected(std::size_t row) const { return _selected.at(row); }
    // A click on a row; with shift (season only) every row between it and the first chosen one.
    void Click(std::size_t row, bool shift);
    bool AreAllSelected() const;
    // Chooses every row, or none when every row is chosen already.
    void ToggleAll();
    bool CanConfirm() const;
    // The first chosen row (single item), or -1.
    int FirstSelected() const;
    // The chosen children in list order and the episode offset: 0 for a single item, else the
    // offset box's value rounded half to even; throws std::invalid_argument for a value that is not
    // a number or lies outside 32 bits.
    std::pair<std::vector<DanmakuMedia>, std::int32_t> Result(double offsetBox) const;

private:
    std::vector<DanmakuMedia> _rows;
    std::vector<bool> _selected;
    bool _single;
};

}  // namespace rz::danmaku
