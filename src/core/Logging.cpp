#include "core/Logging.h"

#include <cxxabi.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <typeinfo>
#include <utility>
#include <vector>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/base_sink.h>

#include "core/Paths.h"
#include "core/Url.h"

namespace rz::core {
namespace fs = std::filesystem;

namespace {

// Three-letter upper-case level names: VRB, DBG, INF, WRN, ERR, FTL.
class LevelFlag : public spdlog::custom_flag_formatter {
public:
    void format(const spdlog::details::log_msg& msg, const std::tm&, spdlog::memory_buf_t& dest) override {
        static constexpr std::string_view names[] = {"VRB", "DBG", "INF", "WRN", "ERR", "FTL", "OFF"};
        auto name = names[static_cast<int>(msg.level)];
        dest.append(name.data(), name.data() + name.size());
    }
    std::unique_ptr<custom_flag_formatter> clone() const override { return std::make_unique<LevelFlag>(); }
};

// Appends to one file, unbuffered, and drops lines once the file has reached the size limit.
class LimitedFileSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    LimitedFileSink(const fs::path& path, std::uintmax_t limit, std::size_t lineLimit)
        : _limit(limit), _lineLimit(lineLimit) {
        // Readable by the user alone, also when an earlier start made the file with other rights.
        int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
        if (fd >= 0) (void)::fchmod(fd, 0600);  // a file system without modes keeps its own
        if (fd < 0 || !(_file = ::fdopen(fd, "ab"))) {
            const int error = errno;
            if (fd >= 0) ::close(fd);
            throw std::system_error(error, std::generic_category(), "Cannot open log file " + path.string());
        }
        std::error_code ec;
        _size = fs::file_size(path, ec);
        if (ec) _size = 0;
    }
    ~LimitedFileSink() override {
        if (_file) std::fclose(_file);
    }

protected:
    void sink_it_(const spdlog::details::log_msg& msg) override {
        if (_size >= _limit) return;
        spdlog::memory_buf_t buf;
        formatter_->format(msg, buf);
        // Every line, libmpv's included, loses the access tokens of the addresses it names.
        std::string line = RedactSecrets(std::string_view(buf.data(), buf.size()));
        if (line.size() > _lineLimit) {
            // Cut where no UTF-8 character is split.
            std::size_t cut = _lineLimit;
            while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80) --cut;
            const auto left = line.size() - cut;
            line.resize(cut);
            line += " [" + std::to_string(left) + " more bytes left out]\n";
        }
        if (std::fwrite(line.data(), 1, line.size(), _file) == line.size()) {
            _size += line.size();
            std::fflush(_file);
        }
    }
    void flush_() override { std::fflush(_file); }

private:
    std::FILE* _file = nullptr;
    std::uintmax_t _limit;
    std::size_t _lineLimit;
    std::uintmax_t _size = 0;
};

std::mutex g_initMutex;
fs::path g_logPath;

}  // namespace

std::string LogFileName(std::chrono::system_clock::time_point when) {
    std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    localtime_r(&t, &local);
    char buf[32];
    std::strftime(buf, sizeof buf, "log-%Y-%m-%d.txt", &local);
    return buf;
}

std::size_t TrimLogFolder(const fs::path& folder, const std::string& today, std::uintmax_t limit) {
    std::vector<std::pair<std::string, std::uintmax_t>> files;
    std::uintmax_t total = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto name = it->path().filename().string();
        std::error_code fileError;
        if (name == today || name.size() != today.size() || name.rfind("log-", 0) != 0 || !name.ends_with(".txt") ||
            !it->is_regular_file(fileError) || it->is_symlink(fileError))
            continue;
        const auto size = it->file_size(fileError);
        if (fileError) continue;
        files.emplace_back(name, size);
        total += size;
    }
    // The names sort by day.
    std::sort(files.begin(), files.end());
    std::size_t removed = 0;
    for (const auto& [name, size] : files) {
        if (total <= limit) break;
        std::error_code removeError;
        if (fs::remove(folder / name, removeError)) {
            total -= size;
            ++removed;
        }
    }
    return removed;
}

fs::path InitializeLogging(const LogOptions& options) {
    std::lock_guard lock(g_initMutex);
    if (!g_logPath.empty()) return g_logPath;

    fs::path folder = options.Folder.empty() ? LocalFolder() / "Logger" : options.Folder;
    // The logs name servers, users and items: the folder is the user's alone. A folder given by the
    // caller keeps its rights when it exists already.
    const bool created = fs::create_directories(folder);
    if (created || options.Folder.empty()) {
        std::error_code ignored;  // a file system without modes keeps its own
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ignored);
    }
    const std::string today = LogFileName(std::chrono::system_clock::now());
    fs::path path = folder / today;
    // A peer that fills each day's file would otherwise fill the disk a day at a time.
    TrimLogFolder(folder, today, options.FolderSizeLimit);

    auto sink = std::make_shared<LimitedFileSink>(path, options.FileSizeLimit, options.LineLimit);
    auto formatter = std::make_unique<spdlog::pattern_formatter>();
    formatter->add_flag<LevelFlag>('*').set_pattern("%Y-%m-%d %H:%M:%S.%e %z [%*] %v");
    sink->set_formatter(std::move(formatter));

    auto logger = std::make_shared<spdlog::logger>("rz", std::move(sink));
    logger->set_level(spdlog::level::info);
    logger->flush_on(spdlog::level::info);
    spdlog::set_default_logger(std::move(logger));
    g_logPath = path;
    return path;
}

std::string DescribeException(const std::exception& ex) {
    int status = 0;
    const char* mangled = typeid(ex).name();
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    std::string text = (status == 0 && demangled) ? demangled.get() : mangled;
    text += ": ";
    text += ex.what();
    try {
        std::rethrow_if_nested(ex);
    } catch (const std::exception& inner) {
        text += "\n ---> " + DescribeException(inner);
    } catch (...) {
        text += "\n ---> unknown exception";
    }
    return text;
}

void LogException(spdlog::level::level_enum level, const std::exception& ex, std::string_view message) {
    spdlog::log(level, "{}\n{}", message, DescribeException(ex));
}

}  // namespace rz::core
