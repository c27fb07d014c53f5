/*
 * Asks danmaku sources for search results or children under a time limit, and keeps the user's
 * choice among the episodes found. SearchAll and FetchChildren wrap each request in a job that
 * catches its own errors, and RunWithin runs the jobs on threads and joins them before returning,
 * which is why the jobs may write to the caller's locals. Search and Children are short forms that
 * drop the reason for a failure. EpisodePicker works apart from the threads: its selection flags
 * run parallel to its rows, and Result turns them into the chosen entries and an episode offset.
 */
#include "danmaku/sources/DanmakuSelection.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "core/HttpClient.h"
#include "core/Text.h"

namespace rz::danmaku {

// An empty list can mean no hits, a blank keyword or a failed search; callers that must tell them
// apart use SearchAll.
std::vector<DanmakuMedia> DanmakuSelection::Search(const std::vector<std::shared_ptr<IDanmakuSearcher>>& searchers,
                                                   const std::string& keyword, const core::CancelToken& token,
                                                   std::chrono::milliseconds limit) {
    return SearchAll(searchers, keyword, token, limit).Results;
}

namespace {

// Runs each job on a thread of its own with a token cancelled when the limit runs out or the caller's
// token is cancelled; returns when every job has ended, true when they ran to the end uncancelled.
// The jobs honour the token, so the joins end soon after a cancellation.
bool RunWithin(const std::vector<std::function<void(const core::CancelToken&)>>& jobs, const core::CancelToken& token,
               std::chrono::milliseconds limit) {
    core::CancelSource cancel;
    // Declared after cancel and so destroyed before it, because the callback refers to cancel.
    auto forward = token.OnCancel([&cancel] { cancel.Cancel(); });
    struct Shared {
        std::mutex Mutex;
        std::condition_variable Done;
        std::size_t Finished = 0;
    };
    auto shared = std::make_shared<Shared>();
    std::vector<std::thread> threads;
    for (const auto& job : jobs)
        threads.emplace_back([job, shared, t = cancel.Token()] {
            // A job must catch its own exceptions: one that escaped a thread would terminate the
            // program, and one that skipped the count below would leave the wait to run its full
            // limit.
            job(t);
            std::lock_guard lock(shared->Mutex);
            ++shared->Finished;
            shared->Done.notify_all();
        });
    {
        std::unique_lock lock(shared->Mutex);
        // Wakes early once all jobs are counted; with no jobs the condition holds at once. If the
        // limit passes first, the jobs are told to stop.
        if (!shared->Done.wait_for(lock, limit, [&] { return shared->Finished == threads.size(); })) cancel.Cancel();
    }
    // Joining is not optional even after a timeout, since the jobs still use variables of the
    // calling method.
    for (auto& t : threads) t.join();
    return !cancel.Token().IsCancellationRequested();
}

}  // namespace

// Runs one search per source in parallel and merges the hits. Some sources failing in time does
// not spoil the rest: with three sources and one error, the hits of the other two are returned
// along with that error. The search counts as failed when every source failed, or when the limit
// or the caller cut it short.
DanmakuSelection::SearchOutcome DanmakuSelection::SearchAll(const std::vector<std::shared_ptr<IDanmakuSearcher>>& searchers,
                                                            const std::string& keyword, const core::CancelToken& token,
                                                            std::chrono::milliseconds limit, const TitleOrder& order) {
    // A blank keyword gives an empty outcome without asking a source.
    if (core::Trim(keyword).empty()) return {};
    std::mutex mutex;
    std::vector<DanmakuMedia> results;
    std::size_t threw = 0;
    std::vector<std::pair<std::size_t, std::exception_ptr>> failures;
    std::vector<bool> answered(searchers.size(), false);
    std::vector<std::function<void(const core::CancelToken&)>> jobs;
    for (std::size_t i = 0; i < searchers.size(); ++i) {
        const auto& searcher = searchers[i];
        // Null entries are skipped, but i still counts them, so a reported failure names the
        // position in the caller's list.
        if (!searcher) continue;
        // searcher and i are copied because they change with each turn of the loop; the rest is
        // captured by reference and outlives the threads.
        jobs.emplace_back([&, searcher, i](const core::CancelToken& t) {
            std::vector<DanmakuMedia> found;
            std::exception_ptr error;
            bool cancelled = false;
            try {
                found = searcher->Search(keyword, t);
            } catch (const core::OperationCanceled&) {
                cancelled = true;  // the limit or the caller: no failure of the source's own
            } catch (const std::exception&) {
                error = std::current_exception();
            }
            // Covers answered as well as the lists: vector<bool> packs its elements into shared
            // words, so even writes to different indexes would race.
            std::lock_guard lock(mutex);
            threw += cancelled;
            answered[i] = !cancelled && !t.IsCancellationRequested();  // before the limit ran out
            if (error) {
                ++threw;
                failures.emplace_back(i, error);
            }
            for (auto& m : found) results.push_back(std::move(m));
        });
    }
    const bool inTime = RunWithin(jobs, token, limit);
    // Sources that had not answered get a timeout error each, but not when the caller cancelled,
    // as that is no fault of theirs.
    if (!inTime && !token.IsCancellationRequested())
        for (std::size_t i = 0; i < searchers.size(); ++i)
            if (searchers[i] && !answered[i]) failures.emplace_back(i, TimedOut());
    // Threads finish in any order; sorting by position makes the reported failure that of the
    // first failing source in the list.
    std::sort(failures.begin(), failures.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::exception_ptr failure = failures.empty() ? nullptr : failures.front().second;
    const std::size_t failedSource = failures.empty() ? 0 : failures.front().first;
    // Hits that arrived before a timeout are dropped too. The test for empty jobs keeps a list
    // without sources from counting as failed, since 0 would equal 0.
    if (!inTime || (!jobs.empty() && threw == jobs.size())) return {{}, true, failure, failedSource, std::move(failures)};
    // Entries without a title sort as an empty one. Equal titles keep the order in which their
    // sources answered.
    std::stable_sort(results.begin(), results.end(), [&order](const DanmakuMedia& a, const DanmakuMedia& b) {
        const std::string& x = a.Title ? *a.Title : std::string();
        const std::string& y = b.Title ? *b.Title : std::string();
        return order ? order(x, y) < 0 : x < y;
    });
    return {std::move(results), false, failure, failedSource, std::move(failures)};
}

std::exception_ptr DanmakuSelection::TimedOut() {
    return std::make_exception_ptr(core::HttpException("The danmaku source did not answer within the limit.", true));
}

std::optional<std::vector<DanmakuMedia>> DanmakuSelection::Children(const std::shared_ptr<IDanmakuSearcher>& searcher,
                                                                    const DanmakuMedia& parent,
                                                                    const core::CancelToken& token,
                                                                    std::chrono::milliseconds limit) {
    return FetchChildren(searcher, parent, token, limit).Children;
}

// Needs no lock, unlike SearchAll: there is a single job, and its writes are visible here once
// RunWithin has joined it.
DanmakuSelection::ChildrenOutcome DanmakuSelection::FetchChildren(const std::shared_ptr<IDanmakuSearcher>& searcher,
                                                                  const DanmakuMedia& parent,
                                                                  const core::CancelToken& token,
                                                                  std::chrono::milliseconds limit) {
    if (!searcher) return {};
    std::optional<std::vector<DanmakuMedia>> children;
    std::exception_ptr failure;
    auto fetch = [&](const core::CancelToken& t) {
        try {
            children = searcher->GetChildren(parent, t);
        } catch (const core::OperationCanceled&) {
        } catch (const std::exception&) {
            failure = std::current_exception();
        }
    };
    // A cancellation by the caller gives neither a list nor a failure; running out of time gives
    // no list and the timeout error.
    if (!RunWithin({fetch}, token, limit)) return {std::nullopt, token.IsCancellationRequested() ? nullptr : TimedOut()};
    if (!children) return {std::nullopt, failure};
    std::vector<DanmakuMedia> out;
    // Only positive numbers can be offered as episodes. An empty list from here means the source
    // answered without any, which differs from no list.
    for (auto& child : *children)
        if (child.Index > 0) out.push_back(std::move(child));
    return {std::move(out), nullptr};
}

// _selected takes its size from _rows, so _rows must be declared before it in the class.
EpisodePicker::EpisodePicker(std::vector<DanmakuMedia> candidates, int count, bool single,
                             std::optional<std::int32_t> preferIndex)
    : _rows(std::move(candidates)), _selected(_rows.size(), false), _single(single) {
    // Only the first row with the preferred index is selected, even if several share it.
    if (preferIndex)
        for (std::size_t i = 0; i < _rows.size(); ++i)
            if (_rows[i].Index == *preferIndex) {
                _selected[i] = true;
                break;
            }
    // Without a preferred row the first count rows are selected, or all of them when there are
    // fewer. A count of 0 or less selects none.
    if (FirstSelected() < 0)
        for (std::size_t i = 0; i < _rows.size() && static_cast<int>(i) < count; ++i) _selected[i] = true;
}

int EpisodePicker::FirstSelected() const {
    for (std::size_t i = 0; i < _selected.size(); ++i)
        if (_selected[i]) return static_cast<int>(i);
    return -1;
}

void EpisodePicker::Click(std::size_t row, bool shift) {
    if (row >= _rows.size()) return;
    if (_single) {
        // Read before the fill clears it, so that clicking the selected row again deselects it.
        const bool now = !_selected[row];
        std::fill(_selected.begin(), _selected.end(), false);
        _selected[row] = now;
        return;
    }
    if (shift) {
        // The range starts at the topmost selected row, not at the last one clicked. With rows 2
        // and 6 selected, a shift click on 4 adds 3 and 4 and leaves 6 selected. With nothing
        // selected it does nothing.
        const int first = FirstSelected();
        if (first < 0) return;
        const std::size_t from = static_cast<std::size_t>(first);
        const std::size_t lo = std::min(from, row), hi = std::max(from, row);
        for (std::size_t i = lo; i <= hi; ++i) _selected[i] = true;
        return;
    }
    _selected[row] = !_selected[row];
}

bool EpisodePicker::AreAllSelected() const {
    return std::all_of(_selected.begin(), _selected.end(), [](bool s) { return s; });
}

// A partial selection becomes a full one; only a full selection is cleared.
void EpisodePicker::ToggleAll() {
    const bool all = AreAllSelected();
    std::fill(_selected.begin(), _selected.end(), !all);
}

bool EpisodePicker::CanConfirm() const { return FirstSelected() >= 0; }

// Gives copies in row order, whatever the order of the clicks, and leaves the picker unchanged. In
// single mode the offset box is ignored and the offset is 0.
std::pair<std::vector<DanmakuMedia>, std::int32_t> EpisodePicker::Result(double offsetBox) const {
    std::int32_t offset = 0;
    if (!_single) {
        // In the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5
        // becomes 4.
        const double rounded = std::nearbyint(offsetBox);
        // Checked before the cast, because converting NaN or an out-of-range double to an integer
        // is undefined. NaN needs the isfinite test, as both comparisons are false for it.
        if (!std::isfinite(rounded) || rounded < std::numeric_limits<std::int32_t>::min() ||
            rounded > std::numeric_limits<std::int32_t>::max())
            throw std::invalid_argument("The episode offset is not a number.");
        offset = static_cast<std::int32_t>(rounded);
    }
    std::vector<DanmakuMedia> chosen;
    for (std::size_t i = 0; i < _rows.size(); ++i)
        if (_selected[i]) chosen.push_back(_rows[i]);
    return {std::move(chosen), offset};
}

}  // namespace rz::danmaku
