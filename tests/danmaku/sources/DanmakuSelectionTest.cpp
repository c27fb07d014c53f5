#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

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
    EXPECT_EQ(found[0].Title, "Alpha");
    EXPECT_EQ(found[2].Id, "b1");
    EXPECT_EQ(found[3].Id, "a1");
    EXPECT_EQ(a->Keyword, "k");
    EXPECT_EQ(b->Keyword, "k");
    EXPECT_TRUE(DanmakuSelection::Search({a}, "  ").empty());
}

TEST(DanmakuSelectionTest, ASourceThatDoesNotAnswerInTimeEndsTheWholeSearch) {
    auto quick = std::make_shared<ListSearcher>(std::vector{Media("q", "Quick")});
    auto stuck = std::make_shared<ListSearcher>(std::vector{Media("s", "Stuck")}, true);
    EXPECT_TRUE(DanmakuSelection::Search({quick, stuck}, "k", {}, std::chrono::milliseconds(50)).empty());
}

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
    season.Click(6, true);
    EXPECT_EQ(Chosen(season), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));

    EpisodePicker gaps(Children(10), 0, false, std::nullopt);
    gaps.Click(5, true);  // nothing chosen: shift does nothing
    EXPECT_TRUE(Chosen(gaps).empty());
    EXPECT_FALSE(gaps.CanConfirm());
    gaps.Click(2, false);
    gaps.Click(8, false);
    gaps.Click(5, true);
    EXPECT_EQ(Chosen(gaps), (std::vector<int>{2, 3, 4, 5, 8}));

    EpisodePicker single(Children(10), 1, true, 7);
    EXPECT_EQ(Chosen(single), (std::vector<int>{6}));
    single.Click(2, false);
    EXPECT_EQ(Chosen(single), (std::vector<int>{2}));
    single.Click(2, false);
    EXPECT_FALSE(single.CanConfirm());
    EpisodePicker noMatch(Children(3), 1, true, 9);
    EXPECT_EQ(Chosen(noMatch), (std::vector<int>{0}));

    EpisodePicker empty({}, 3, false, std::nullopt);
    EXPECT_TRUE(empty.AreAllSelected());
    EXPECT_FALSE(empty.CanConfirm());
    season.ToggleAll();
    EXPECT_TRUE(season.AreAllSelected());
    season.ToggleAll();
    EXPECT_TRUE(Chosen(season).empty());
}

TEST(EpisodePickerTest, OffsetRoundsHalfToEvenAndRefusesNonNumbers) {
    EpisodePicker season(Children(4), 2, false, std::nullopt);
    EXPECT_EQ(season.Result(2.5).second, 2);
    EXPECT_EQ(season.Result(3.5).second, 4);
    EXPECT_EQ(season.Result(-1.5).second, -2);
    EXPECT_EQ(season.Result(0).first.size(), 2u);
    EXPECT_THROW(season.Result(std::nan("")), std::invalid_argument);
    EXPECT_THROW(season.Result(3e9), std::invalid_argument);
    EpisodePicker single(Children(4), 1, true, std::nullopt);
    EXPECT_EQ(single.Result(std::nan("")).second, 0);
}

}  // namespace
}  // namespace rz::danmaku
