/*
 * Prefixes engine messages with their source file, line and function and passes them to a logger
 * set from outside; while none is set, they are dropped.
 */
#include "danmaku/engine/EngineLog.h"

#include <atomic>
#include <string>

namespace rz::danmaku {
namespace {

std::shared_ptr<spdlog::logger>& Stored() {
    // Created on first use, so logging also works during static initialisation.
    static std::shared_ptr<spdlog::logger> logger;
    return logger;
}
std::mutex& StoredMutex() {
    static std::mutex m;
    return m;
}

std::string_view FunctionName(std::string_view signature) {
    // "void rz::danmaku::X::Name(args)" -> "Name"
    auto paren = signature.find('(');
    if (paren != std::string_view::npos) signature = signature.substr(0, paren);
    // Cuts at the last space or colon, removing return type and scope together.
    auto sep = signature.find_last_of(": ");
    return sep == std::string_view::npos ? signature : signature.substr(sep + 1);
}

void Write(spdlog::level::level_enum level, std::string_view message, const std::source_location& where) {
    std::shared_ptr<spdlog::logger> logger;
    {
        std::lock_guard lock(StoredMutex());
        // The copy keeps the logger alive if SetLogger replaces it meanwhile, and lets the slow
        // logging run without the lock.
        logger = Stored();
    }
    if (!logger) return;
    std::string_view file = where.file_name();
    if (auto slash = file.find_last_of("/\\"); slash != std::string_view::npos) file = file.substr(slash + 1);
    std::string line = "[Danmaku] ";
    line += file;
    line += '(';
    line += std::to_string(where.line());
    line += ")->";
    line += FunctionName(where.function_name());
    line += "(): ";
    line += message;
    // The text goes in as an argument, so braces in a comment are not read as format fields.
    logger->log(level, "{}", line);
}

}  // namespace

void EngineLog::SetLogger(std::shared_ptr<spdlog::logger> logger) {
    std::lock_guard lock(StoredMutex());
    Stored() = std::move(logger);
}

void EngineLog::Info(std::string_view message, std::source_location where) {
    Write(spdlog::level::info, message, where);
}

void EngineLog::Error(std::string_view message, std::source_location where) {
    Write(spdlog::level::err, message, where);
}

}  // namespace rz::danmaku
