#include <gtest/gtest.h>

#include <spdlog/sinks/ostream_sink.h>
#include <sstream>

#include "danmaku/engine/EngineLog.h"

namespace rz::danmaku {
namespace {

void Operation() { EngineLog::Info("hello"); }

TEST(EngineLogTest, LinesNameTheFileLineAndOperation) {
    EngineLog::SetLogger(nullptr);
    EngineLog::Info("dropped");  // no logger yet: nothing, no failure
    std::ostringstream out;
    auto sink = std::make_shared<spdlog::sinks::ostream_sink_mt>(out);
    sink->set_pattern("%l|%v");
    EngineLog::SetLogger(std::make_shared<spdlog::logger>("engine", sink));
    Operation();
    EngineLog::Error("broken");
    EngineLog::SetLogger(nullptr);
    const std::string text = out.str();
    EXPECT_NE(text.find("info|[Danmaku] EngineLogTest.cpp(11)->Operation(): hello\n"), std::string::npos) << text;
    EXPECT_NE(text.find("error|[Danmaku] EngineLogTest.cpp("), std::string::npos) << text;
    EXPECT_NE(text.find("(): broken\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("dropped"), std::string::npos);
}

}  // namespace
}  // namespace rz::danmaku
