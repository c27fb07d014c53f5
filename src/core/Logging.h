#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>

#include <spdlog/spdlog.h>

namespace rz::core {

struct LogOptions {
    // Folder of the log files; empty means "Logger" in the local folder.
    std::filesystem::path Folder;
    // A file that reached this size receives no further lines.
    std::uintmax_t FileSizeLimit = 1073741824;  // 1 GiB
};

// The file name of the day of the given instant in local time: "log-yyyy-MM-dd.txt".
std::string LogFileName(std::chrono::system_clock::time_point when);

// Opens (appending) the log file of today's local date in the log folder and makes it the
// process-wide default logger: Information level and above, lines of the form
// "2026-12-17 06:34:42.123 +08:00 [INF] message". Old files are never deleted; a process running
// past midnight keeps its start day's file. Returns the file's path. A second call does nothing
// and returns the same path. Failures to create the folder or file throw.
std::filesystem::path InitializeLogging(const LogOptions& options = {});

// Text of an exception for the log: its type and message, then the messages of nested exceptions.
std::string DescribeException(const std::exception& ex);

// Logs the message with the exception's text on the following line(s).
void LogException(spdlog::level::level_enum level, const std::exception& ex, std::string_view message);

}  // namespace rz::core
