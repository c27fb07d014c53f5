#pragma once

#include <memory>
#include <source_location>
#include <string_view>

#include <spdlog/logger.h>

namespace rz::danmaku {

// The engine's log lines: "[Danmaku] File.cpp(line)->Operation(): message", at Error level for
// errors and Information otherwise, written to the logger the last engine was given.
class EngineLog {
public:
    static void SetLogger(std::shared_ptr<spdlog::logger> logger);
    static void Info(std::string_view message, std::source_location where = std::source_location::current());
    static void Error(std::string_view message, std::source_location where = std::source_location::current());
};

}  // namespace rz::danmaku
