/*
 * Captures what EngineLog writes by giving it a logger over a string stream, then checks the form
 * of the lines and their order over an engine's life. The logger is shared by the whole process,
 * so each test removes its own before reading the text.
 */
#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <sstream>

#include "FakePainter.h"
#include "danmaku/engine/DanmakuEngine.h"
#include "danmaku/engine/EngineLog.h"

namespace rz::danmaku {
namespace {

// An expectation below spells out the source position of this call and the function's name. Moving
// it within the file means changing that text too.
void Operation() { EngineLog::Info("hello"); }

TEST(EngineLogTest, LinesNameTheFileLineAndOperation) {
    EngineLog::SetLogger(nullptr);
    EngineLog::Info("dropped");  // no logger yet: nothing, no failure
    std::ostringstream out;
    // The sink keeps a reference to the stream, so the logger must be taken out before the stream
    // goes out of scope.
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    sink->set_pattern("%l|%v");
    EngineLog::SetLogger(std::make_shared<spdlog::logger>("engine", sink));
    Operation();
    EngineLog::Error("broken");
    EngineLog::SetLogger(nullptr);
    const std::string text = out.str();
    EXPECT_NE(text.find("info|[Danmaku] EngineLogTest.cpp(13)->Operation(): hello\n"), std::string::npos) << text;
    EXPECT_NE(text.find("error|[Danmaku] EngineLogTest.cpp("), std::string::npos) << text;
    EXPECT_NE(text.find("(): broken\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("dropped"), std::string::npos);
}

// The engine's life as its lines tell it, each naming the operation that wrote it.
TEST(EngineLogTest, EngineAndRendererTellTheirLife) {
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    sink->set_pattern("%l|%v");
    EngineLog::SetLogger(std::make_shared<spdlog::logger>("engine", sink));
    {
        // Declared before the engine, so it outlives it. The renderer's stop and close lines thus
        // come from the engine closing it, as the test calls neither.
        auto renderer = std::make_shared<DanmakuRenderer>(std::make_shared<test::FakePainter>(), 1.0f, 1920, 1080);
        DanmakuEngine engine(renderer);
        renderer->SetCanvasSize(1280, 720.5f);
        engine.Close();
        engine.Close();  // the second does nothing
    }
    EngineLog::SetLogger(nullptr);
    const std::string text = out.str();
    const std::vector<std::string> expected = {
        "->DanmakuRenderer(): DanmakuRender is created\n",
        "->DanmakuEngine(): RudazorOrizeDododo is created\n",
        "->SetCanvasSize(): Update canvas size: 1280x720.5\n",
        "->Stop(): DanmakuRender is stopped\n",
        "->Close(): DanmakuRender is closed\n",
        "->Close(): RudazorOrizeDododo is closed\n",
    };
    // Each search starts after the previous match, which checks the order while letting other
    // lines, such as the worker's, fall in between.
    std::size_t from = 0;
    for (const auto& line : expected) {
        const auto at = text.find(line, from);
        ASSERT_NE(at, std::string::npos) << line << " after " << from << " in\n" << text;
        from = at + line.size();
    }
    // The worker ends on its own thread once Close wakes it: its line may come before the renderer's.
    const auto exited = text.find("->WorkerLoop(): Exited\n");
    EXPECT_NE(exited, std::string::npos) << text;
    EXPECT_GT(exited, text.find("RudazorOrizeDododo is created")) << text;
    EXPECT_EQ(text.find("->WorkerLoop(): Exited\n", exited + 1), std::string::npos) << text;
    // rfind from position 0 can match only at the very start, so this asks whether the log begins
    // with the renderer's line.
    EXPECT_EQ(text.rfind("info|[Danmaku] DanmakuRenderer.cpp(", 0), 0u) << text;
    std::size_t closed = 0;
    for (auto at = text.find("RudazorOrizeDododo is closed"); at != std::string::npos;
         at = text.find("RudazorOrizeDododo is closed", at + 1))
        ++closed;
    // Two calls of Close and the engine's destruction together write one closing line.
    EXPECT_EQ(closed, 1u);
    EXPECT_EQ(text.find("error|"), std::string::npos) << text;
}

}  // namespace
}  // namespace rz::danmaku
