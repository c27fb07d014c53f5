#pragma once

#include <chrono>
#include <cstddef>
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
    // A longer line (a peer's text can be of any length) keeps its start and says how much it lost.
    std::size_t LineLimit = 65536;
    // The earlier days' files together: past it the oldest go when logging starts.
    std::uintmax_t FolderSizeLimit = 1073741824;  // 1 GiB
};

// The file name of the day of the given instant in local time: "log-yyyy-MM-dd.txt".
std::string LogFileName(std::chrono::system_clock::time_point when);

// Opens (appending) the log file of today's local date in the log folder and makes it the
// process-wide default logger: Information level and above, lines of the form
// "2026-12-17 06:34:42.123 +08:00 [INF] message". The earlier days' files are kept while together
// they hold at most FolderSizeLimit (TrimLogFolder); a process running past midnight keeps its start
// day's file. Returns the file's path. A second call does nothing and returns the same path.
// Failures to create the folder or file throw.
std::filesystem::path InitializeLogging(const LogOptions& options = {});

// Deletes the folder's log files ("log-yyyy-MM-dd.txt") other than `today`'s, the oldest day first,
// until the rest hold at most `limit` bytes. Returns how many it deleted.
std::size_t TrimLogFolder(const std::filesystem::path& folder, const std::string& today, std::uintmax_t limit);

// Text of an exception for the log: its type and message, then the messages of nested exceptions.
std::string DescribeException(const std::exception& ex);

// Logs the message with the exception's text on the following line(s).
void LogException(spdlog::level::level_enum level, const std::exception& ex, std::string_view message);

}  // namespace rz::core
