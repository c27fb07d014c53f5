/*
 * Drives an engine through chosen playback times and checks which comments reach the renderer,
 * where the cursor stands and how jumps, pausing and clearing act. Comments are added first,
 * groups are switched on next, and then times are queued and worked off. Most tests build the
 * engine with false and run the queued work themselves through Step, which makes the counts exact;
 * the last one leaves the work to the engine's own thread. A step of up to 5000 ms forward hands
 * out what became due, while a longer one or a step back clears the screen and seeks.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FakePainter.h"
#include "danmaku/engine/DanmakuEngine.h"

namespace rz::danmaku {
namespace {

// The default id joins time and mode, so two comments at the same time but of different modes do
// not count as duplicates when added. Give an id explicitly to test duplicates.
DanmakuItem At(std::uint32_t ms, DanmakuMode mode = DanmakuMode::Rolling, std::string id = {}) {
    DanmakuItem item;
    item.Id = id.empty() ? std::to_string(ms) + "/" + std::to_string(static_cast<int>(mode)) : id;
    item.Text = "c" + std::to_string(ms);
    item.StartMs = ms;
    item.Mode = mode;
    item.FontSize = 20;
    return item;
}

class DanmakuEngineTest : public ::testing::Test {
protected:
    DanmakuEngineTest() : renderer(std::make_shared<DanmakuRenderer>(std::make_shared<test::FakePainter>())) {
        renderer->SetCanvasSize(1920, 1080);
        renderer->AvoidOverlap = false;  // every comment stays, so counts show what was handed out
    }
    // UpdateTime only queues the time; RunPending has to follow before the count means anything.
    // The result is the number of comments on the renderer, not just those added by this step.
    std::size_t Step(DanmakuEngine& engine, std::uint32_t ms) {
        engine.UpdateTime(ms);
        engine.RunPending();
        return renderer->ItemCount();
    }
    std::shared_ptr<DanmakuRenderer> renderer;
};

TEST_F(DanmakuEngineTest, HandsOutEveryDueCommentInOneBatch) {
    DanmakuEngine engine(renderer, false);
    engine.AddDanmakuList({At(0), At(1000), At(2500), At(3000), At(3500)});
    engine.SetEnabledTypes(true, true, true);
    EXPECT_EQ(Step(engine, 3000), 4u);
    // The cursor is the index of the next comment to hand out. After 3000 the four comments up to
    // and including 3000 are behind it, and 3500 is next.
    EXPECT_EQ(engine.Cursor(), 4u);
    EXPECT_EQ(Step(engine, 4000), 5u);
}

TEST_F(DanmakuEngineTest, JumpsReseek) {
    struct Case {
        const char* name;
        std::uint32_t from, to;
        bool reseek;
    } cases[] = {{"5000 ahead", 10000, 15000, false}, {"5001 ahead", 10000, 15001, true}, {"back", 10000, 9000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The renderer is shared by the cases while the engine is new for each, so the comments of
        // the previous case must go before counting.
        renderer->Start();
        renderer->Clear();
        DanmakuEngine engine(renderer, false);
        engine.AddDanmakuList({At(2000), At(9500), At(10000), At(12000), At(15000)});
        engine.SetEnabledTypes(true, true, true);
        // The way to 10000 goes in steps of at most 5000 ms, so none of them seeks. The comments
        // at 2000, 9500 and 10000 add up to the three expected below.
        Step(engine, 2000);
        Step(engine, 7000);
        Step(engine, c.from);
        ASSERT_EQ(renderer->ItemCount(), 3u);
        const auto count = Step(engine, c.to);
        if (!c.reseek) {
            EXPECT_EQ(count, 5u);  // everything from 10001 to 15000 in one batch
        } else if (c.to > c.from) {
            EXPECT_EQ(count, 0u);  // the screen was cleared; nothing passed over is shown
            // At 15001 all five comments lie in the past, including the one at 15000 that was
            // never shown.
            EXPECT_EQ(engine.Cursor(), 5u);
        } else {
            EXPECT_EQ(count, 0u);  // cleared; handing out starts again from 9000
            // Seeking back to 9000 puts the cursor on the comment at 9500; only the one at 2000
            // lies before it.
            EXPECT_EQ(engine.Cursor(), 1u);
        }
        EXPECT_EQ(engine.LastTime(), c.to);
    }
}

// A first time of 60000 counts as a jump too: 1000 and 59999 are passed over, both comments at
// exactly 60000 appear, and the cursor waits at 60001.
TEST_F(DanmakuEngineTest, FirstTimeFarAheadShowsOnlyWhatStartsThere) {
    DanmakuEngine engine(renderer, false);
    engine.AddDanmakuList({At(1000), At(59999), At(60000), At(60000, DanmakuMode::Top), At(60001)});
    engine.SetEnabledTypes(true, true, true);
    EXPECT_EQ(Step(engine, 60000), 2u);
    EXPECT_EQ(engine.Cursor(), 4u);
}

TEST_F(DanmakuEngineTest, SwitchedOffGroupsArePassedOverForGood) {
    DanmakuEngine engine(renderer, false);
    engine.AddDanmakuList({At(100), At(200, DanmakuMode::Top), At(300, DanmakuMode::Bottom), At(400, DanmakuMode::Top),
                           At(2000, DanmakuMode::Top)});
    EXPECT_EQ(Step(engine, 500), 0u);  // all groups start off
    engine.SetEnabledTypes(true, false, true);
    EXPECT_EQ(Step(engine, 1000), 0u);
    // The Top comments at 200 and 400 were passed while their group was off and must not come
    // back. Only the one at 2000 is still ahead.
    engine.SetEnabledTypes(std::nullopt, true, std::nullopt);
    EXPECT_EQ(Step(engine, 2000), 1u);
    EXPECT_EQ(renderer->ItemCount(2), 1u);
}

TEST_F(DanmakuEngineTest, TopGroupOffSkipsOnlyTopComments) {
    DanmakuEngine engine(renderer, false);
    engine.AddDanmakuList({At(100), At(200, DanmakuMode::Top), At(300, DanmakuMode::Bottom),
                           At(400, DanmakuMode::ReverseRolling), At(500, DanmakuMode::Advanced)});
    engine.SetEnabledTypes(true, false, true);
    Step(engine, 1000);
    EXPECT_EQ(renderer->ItemCount(0), 1u);
    EXPECT_EQ(renderer->ItemCount(1), 1u);
    EXPECT_EQ(renderer->ItemCount(2), 0u);
    EXPECT_EQ(renderer->ItemCount(3), 1u);
}

TEST_F(DanmakuEngineTest, ClearAndCloseStopHandingOut) {
    DanmakuEngine engine(renderer, false);
    engine.AddDanmakuList({At(100), At(2000)});
    engine.SetEnabledTypes(true, true, true);
    Step(engine, 1000);
    engine.Clear();
    EXPECT_EQ(renderer->ItemCount(), 0u);
    // The renderer is started again so that the zero below shows the engine has nothing left to
    // hand out, not that the renderer was stopped.
    renderer->Start();
    EXPECT_EQ(Step(engine, 3000), 0u);
    engine.Close();
    engine.Close();
    EXPECT_TRUE(engine.IsClosed());
}

TEST_F(DanmakuEngineTest, AddingKeepsOnlyNewIds) {
    DanmakuEngine engine(renderer, false);
    engine.AddDanmakuList({At(100, DanmakuMode::Rolling, "a"), At(200, DanmakuMode::Rolling, "b")});
    engine.AddDanmakuList({At(300, DanmakuMode::Rolling, "b"), At(400, DanmakuMode::Rolling, "c")});
    engine.SetEnabledTypes(true, true, true);
    // The second call leaves only the comments whose ids were not there before: "a" and the first
    // "b" are gone, the second "b" is refused, and "c" alone is handed out.
    EXPECT_EQ(Step(engine, 1000), 1u);
    EXPECT_EQ(renderer->Items(0)[0].Width, 10 * 4 + 8);  // "c400"
}

// A seek restarts the renderer; a paused video must keep its comments still afterwards.
TEST_F(DanmakuEngineTest, ReseekLeavesTheRendererAsTheOwnerLeftIt) {
    struct Case {
        const char* name;
        bool paused;
        std::uint32_t to;
    } cases[] = {{"paused, jump back", true, 2000},
                 {"paused, more than 5 s ahead", true, 30000},
                 {"paused, a short step", true, 12000},
                 {"playing, jump back", false, 2000},
                 {"playing, more than 5 s ahead", false, 30000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own renderer, so a pause left by one cannot reach the next.
        auto fresh = std::make_shared<DanmakuRenderer>(std::make_shared<test::FakePainter>(), 1.0f, 1920, 1080);
        DanmakuEngine engine(fresh, false);
        engine.AddDanmakuList({At(1000), At(2000), At(10000), At(30000)});
        engine.SetEnabledTypes(true, true, true);
        engine.UpdateTime(10000);
        engine.RunPending();
        if (c.paused) engine.Pause();
        engine.UpdateTime(c.to);
        engine.RunPending();
        EXPECT_EQ(engine.LastTime(), c.to);
        EXPECT_EQ(fresh->IsPaused(), c.paused);
        EXPECT_FALSE(fresh->IsStopped());
        EXPECT_GT(fresh->ItemCount(), 0u);  // the comments of the new time were laid out
        engine.Resume();
        EXPECT_FALSE(fresh->IsPaused());
    }
}

TEST_F(DanmakuEngineTest, WorkerTakesQueuedTimes) {
    DanmakuEngine engine(renderer);
    engine.AddDanmakuList({At(100), At(200), At(300)});
    engine.SetEnabledTypes(true, true, true);
    // The same time is queued twice on purpose: the comment at 100 must still appear once, or the
    // final count would exceed 3.
    engine.UpdateTime(150);
    engine.UpdateTime(150);
    engine.UpdateTime(1000);
    // Polls for up to 5 seconds (500 waits of 10 ms) and stops as soon as the three comments are
    // there.
    for (int i = 0; i < 500 && renderer->ItemCount() < 3; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(renderer->ItemCount(), 3u);
    EXPECT_EQ(engine.LastTime(), 1000u);
}

}  // namespace
}  // namespace rz::danmaku
