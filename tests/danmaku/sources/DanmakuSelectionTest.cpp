/*
 * Checks the search over several comment sources, the fetching of a result's children, and the
 * picker that selects rows among them. Fake searchers return a fixed list, throw, or spin until
 * their token is cancelled, so each way a source can end is produced on purpose, with short time
 * limits where one hangs. Results, a failure and an empty answer must stay distinguishable. The
 * picker tests need no source: they click rows in a numbered list and read back the selection and
 * the rounded offset.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "core/HttpClient.h"
#include "danmaku/sources/DanmakuSelection.h"

namespace rz::danmaku {
namespace {

DanmakuMedia Media(std::string id, std::string title, int index = 0) {
    DanmakuMedia m;
    m.Id = std::move(id);
    m.Title = std::move(title);
    m.Index = index;
    return m;
}

class ListSearcher : public IDanmakuSearcher {
public:
    explicit ListSearcher(std::vector<DanmakuMedia> results, bool waitForCancel = false)
        : _results(std::move(results)), _waitForCancel(waitForCancel) {}
    // When told to wait, it loops until the token is cancelled and then still returns its list, so
    // there is a late result to be dropped. Without a cancelled token it does not return.
    std::vector<DanmakuMedia> Search(const std::string& keyword, const core::CancelToken& token) override {
        Keyword = keyword;
        while (_waitForCancel && !token.IsCancellationRequested()) std::this_thread::yield();
        return _results;
    }
    std::vector<DanmakuMedia> GetChildren(const DanmakuMedia&, const core::CancelToken&) override { return {}; }
    std::optional<data::DanmakuCache> GetDanmaku(const DanmakuMedia&, const core::CancelToken&) override { return {}; }
    std::string Keyword;

private:
    std::vector<DanmakuMedia> _results;
    bool _waitForCancel;
};

TEST(DanmakuSelectionTest, SearchesEverySourceAndOrdersByTitle) {
    auto a = std::make_shared<ListSearcher>(std::vector{Media("a1", "Zeta"), Media("a2", "Alpha")});
    auto b = std::make_shared<ListSearcher>(std::vector{Media("b1", "Mid"), Media("b2", "Alpha")});
    auto found = DanmakuSelection::Search({a, b}, "k");
    ASSERT_EQ(found.size(), 4u);
    // Both sources have an Alpha, so the title is checked and not the id: which of the two comes
    // first is left open.
    EXPECT_EQ(found[0].Title, "Alpha");
    EXPECT_EQ(found[2].Id, "b1");
    EXPECT_EQ(found[3].Id, "a1");
    EXPECT_EQ(a->Keyword, "k");
    EXPECT_EQ(b->Keyword, "k");
    // This source lists two items for any keyword, so the empty result comes from the blank
    // keyword.
    EXPECT_TRUE(DanmakuSelection::Search({a}, "  ").empty());
}

TEST(DanmakuSelectionTest, ASourceThatDoesNotAnswerInTimeEndsTheWholeSearch) {
    auto quick = std::make_shared<ListSearcher>(std::vector{Media("q", "Quick")});
    auto stuck = std::make_shared<ListSearcher>(std::vector{Media("s", "Stuck")}, true);
    EXPECT_TRUE(DanmakuSelection::Search({quick, stuck}, "k", {}, std::chrono::milliseconds(50)).empty());
}

// Answers a search and a child list as told: its list, a failure, or nothing until cancelled.
class ScriptedSearcher : public IDanmakuSearcher {
public:
    enum class Answer { List, Throw, Hang };
    ScriptedSearcher(Answer answer, std::vector<DanmakuMedia> list) : _answer(answer), _list(std::move(list)) {}
    std::vector<DanmakuMedia> Search(const std::string&, const core::CancelToken& token) override { return Reply(token); }
    std::vector<DanmakuMedia> GetChildren(const DanmakuMedia&, const core::CancelToken& token) override {
        return Reply(token);
    }
    std::optional<data::DanmakuCache> GetDanmaku(const DanmakuMedia&, const core::CancelToken&) override { return {}; }

private:
    // Once cancelled, Hang ends with the list and not with an error, so the caller must judge by
    // the time limit and not by what came back.
    std::vector<DanmakuMedia> Reply(const core::CancelToken& token) {
        if (_answer == Answer::Throw) throw std::runtime_error("down");
        while (_answer == Answer::Hang && !token.IsCancellationRequested()) std::this_thread::yield();
        return _list;
    }
    Answer _answer;
    std::vector<DanmakuMedia> _list;
};

TEST(DanmakuSelectionTest, AFailedSearchIsToldApartFromAnEmptyOne) {
    using A = ScriptedSearcher::Answer;
    // A thrown error costs only that source's results: Failure is set, but Failed stays false
    // while another source lists. A timeout is harsher and also discards the list of the source
    // that did answer.
    struct Case {
        const char* name;
        std::vector<A> answers;
        std::size_t listed;
        bool failed;
        bool failure;  // what a source threw is kept, also when the others' results are listed
    } cases[] = {
        {"every source answers", {A::List, A::List}, 2, false, false},
        {"one source fails, the other lists", {A::Throw, A::List}, 1, false, true},
        {"every source fails", {A::Throw, A::Throw}, 0, true, true},
        {"one source runs out of time", {A::List, A::Hang}, 0, true, true},
    };
    for (const auto& c : cases) {
        std::vector<std::shared_ptr<IDanmakuSearcher>> searchers;
        for (auto a : c.answers) searchers.push_back(std::make_shared<ScriptedSearcher>(a, std::vector{Media("x", "X")}));
        const auto outcome = DanmakuSelection::SearchAll(searchers, "k", {}, std::chrono::milliseconds(50));
        EXPECT_EQ(outcome.Results.size(), c.listed) << c.name;
        EXPECT_EQ(outcome.Failed, c.failed) << c.name;
        EXPECT_EQ(static_cast<bool>(outcome.Failure), c.failure) << c.name;
    }
    auto nothing = std::make_shared<ScriptedSearcher>(A::List, std::vector<DanmakuMedia>{});
    EXPECT_FALSE(DanmakuSelection::SearchAll({nothing}, "k").Failed);

    // Every failure is kept in the sources' order: one that threw, one that ran out of time; a
    // search the caller called off has none.
    std::vector<std::shared_ptr<IDanmakuSearcher>> both{std::make_shared<ScriptedSearcher>(A::Hang, std::vector<DanmakuMedia>{}),
                                                        std::make_shared<ScriptedSearcher>(A::Throw, std::vector<DanmakuMedia>{})};
    const auto failed = DanmakuSelection::SearchAll(both, "k", {}, std::chrono::milliseconds(50));
    ASSERT_EQ(failed.Failures.size(), 2u);
    // The throwing source fails at once and the hanging one only after 50 ms, yet the hanging one
    // comes first, because position counts and not time.
    EXPECT_EQ(failed.Failures[0].first, 0u);
    EXPECT_EQ(failed.FailedSource, 0u);
    try {
        std::rethrow_exception(failed.Failures[0].second);
    } catch (const core::HttpException& ex) {
        EXPECT_TRUE(ex.IsTimeout());
    }
    EXPECT_EQ(failed.Failures[1].first, 1u);
    core::CancelSource cancel;
    // Cancelled before the search starts and given 30 seconds, so the end cannot come from the
    // time limit. Failed is then true with no failure listed, and code that reports errors has to
    // allow for that.
    cancel.Cancel();
    const auto called = DanmakuSelection::SearchAll({both[0]}, "k", cancel.Token(), std::chrono::seconds(30));
    EXPECT_TRUE(called.Failed);
    EXPECT_TRUE(called.Failures.empty());
}

TEST(DanmakuSelectionTest, ChildrenKeepPositiveIndexesAndFailWhenTheSourceDoes) {
    using A = ScriptedSearcher::Answer;
    auto listed = std::make_shared<ScriptedSearcher>(
        A::List, std::vector{Media("0", "Zero", 0), Media("2", "Two", 2), Media("m", "Minus", -1), Media("1", "One", 1)});
    // Indexes 0 and -1 are dropped, and the rest are not sorted by index.
    const auto children = DanmakuSelection::Children(listed, Media("p", "P"));
    ASSERT_TRUE(children);
    ASSERT_EQ(children->size(), 2u);
    EXPECT_EQ((*children)[0].Id, "2");  // the source's order
    EXPECT_EQ((*children)[1].Id, "1");

    for (auto a : {A::Throw, A::Hang}) {
        auto failing = std::make_shared<ScriptedSearcher>(a, std::vector{Media("1", "One", 1)});
        // A failure gives no list at all, which a caller can tell from an empty one.
        EXPECT_FALSE(DanmakuSelection::Children(failing, Media("p", "P"), {}, std::chrono::milliseconds(50)));
        // What failed is kept for the sentence: the source's error, or a timeout.
        const auto outcome = DanmakuSelection::FetchChildren(failing, Media("p", "P"), {}, std::chrono::milliseconds(50));
        EXPECT_FALSE(outcome.Children);
        ASSERT_TRUE(outcome.Failure);
        try {
            std::rethrow_exception(outcome.Failure);
        } catch (const core::HttpException& ex) {
            // Which handler runs shows the kind of failure that was kept: a timeout must belong to
            // Hang, the source's own error to Throw.
            EXPECT_EQ(a, A::Hang);
            EXPECT_TRUE(ex.IsTimeout());
        } catch (const std::runtime_error& ex) {
            EXPECT_EQ(a, A::Throw);
            EXPECT_STREQ(ex.what(), "down");
        }
    }
    EXPECT_FALSE(DanmakuSelection::Children(nullptr, Media("p", "P")));
}

// Indexes start at 1 while picker rows start at 0, so row 6 holds index 7.
std::vector<DanmakuMedia> Children(int n) {
    std::vector<DanmakuMedia> out;
    for (int i = 1; i <= n; ++i) out.push_back(Media(std::to_string(i), "E" + std::to_string(i), i));
    return out;
}

std::vector<int> Chosen(const EpisodePicker& p) {
    std::vector<int> rows;
    for (std::size_t i = 0; i < p.Rows().size(); ++i)
        if (p.IsSelected(i)) rows.push_back(static_cast<int>(i));
    return rows;
}

TEST(EpisodePickerTest, PreselectionAndShiftRanges) {
    EpisodePicker season(Children(10), 3, false, std::nullopt);
    EXPECT_EQ(Chosen(season), (std::vector<int>{0, 1, 2}));
    // The range starts at row 2, the last one preselected, and includes row 6.
    season.Click(6, true);
    EXPECT_EQ(Chosen(season), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    EpisodePicker gaps(Children(10), 0, false, std::nullopt);
    gaps.Click(5, true);  // nothing chosen: shift does nothing
    EXPECT_TRUE(Chosen(gaps).empty());
    EXPECT_FALSE(gaps.CanConfirm());
    gaps.Click(2, false);
    gaps.Click(8, false);
    // Rows 2 and 8 are equally far from row 5. The range is drawn from the lower one, so 6 and 7
    // stay unselected.
    gaps.Click(5, true);
    EXPECT_EQ(Chosen(gaps), (std::vector<int>{2, 3, 4, 5, 8}));

    // The 7 is a child index, found in row 6. If no child has the wanted index, as with 9 among
    // three below, row 0 is chosen.
    EpisodePicker single(Children(10), 1, true, 7);
    EXPECT_EQ(Chosen(single), (std::vector<int>{6}));
    single.Click(2, false);
    EXPECT_EQ(Chosen(single), (std::vector<int>{2}));
    // A second click on the chosen row clears it in single mode too, which leaves nothing to
    // confirm.
    single.Click(2, false);
    EXPECT_FALSE(single.CanConfirm());
    EpisodePicker noMatch(Children(3), 1, true, 9);
    EXPECT_EQ(Chosen(noMatch), (std::vector<int>{0}));

    EpisodePicker empty({}, 3, false, std::nullopt);
    // With no rows, all of them count as selected, so this does not mean that something is chosen.
    EXPECT_TRUE(empty.AreAllSelected());
    EXPECT_FALSE(empty.CanConfirm());
    // Rows 0 to 6 of 10 are chosen at this point, so the first toggle fills the rest and the
    // second clears.
    season.ToggleAll();
    EXPECT_TRUE(season.AreAllSelected());
    season.ToggleAll();
    EXPECT_TRUE(Chosen(season).empty());
}

TEST(EpisodePickerTest, OffsetRoundsHalfToEvenAndRefusesNonNumbers) {
    EpisodePicker season(Children(4), 2, false, std::nullopt);
    // A tie goes to the even neighbour, where std::round would turn 2.5 into 3.
    EXPECT_EQ(season.Result(2.5).second, 2);
    EXPECT_EQ(season.Result(3.5).second, 4);
    EXPECT_EQ(season.Result(-1.5).second, -2);
    EXPECT_EQ(season.Result(0).first.size(), 2u);
    EXPECT_THROW(season.Result(std::nan("")), std::invalid_argument);
    // Above 2147483647, the largest 32-bit int, so it is refused and not converted.
    EXPECT_THROW(season.Result(3e9), std::invalid_argument);
    EpisodePicker single(Children(4), 1, true, std::nullopt);
    // With a single choice the offset is not used, so even a NaN passes and gives 0.
    EXPECT_EQ(single.Result(std::nan("")).second, 0);
}

}  // namespace
}  // namespace rz::danmaku
