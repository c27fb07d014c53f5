#include "media/MediaProbe.h"

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <mutex>
#include <system_error>
#include <thread>
#include <string>
#include <vector>

#include "media/LocalMedia.h"
#include "media/VideoThumbnail.h"

extern char** environ;

namespace rz::media {
namespace {

using Clock = std::chrono::steady_clock;

// How long one file may take in the helper's own reading (the caller's timeout kills it sooner).
constexpr auto HelperReadLimit = std::chrono::seconds(20);
// Helpers are replaced after this many files, which keeps their CPU limit per batch.
constexpr int UsesPerHelper = 64;
constexpr std::size_t IdleHelpers = 4;

std::optional<double> ReadLength(const std::filesystem::path& file, Clock::time_point deadline) {
    static const bool quiet = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)quiet;
    auto media = LocalMedia::Open(file, deadline);
    if (!media) return std::nullopt;
    AVFormatContext* context = media->Context();
    // Most containers tell the length in their header; the others need a look at the streams.
    if (context->duration == AV_NOPTS_VALUE || context->duration <= 0) {
        if (avformat_find_stream_info(context, nullptr) < 0) return std::nullopt;
    }
    if (context->duration == AV_NOPTS_VALUE || context->duration <= 0) return std::nullopt;
    return static_cast<double>(context->duration) / AV_TIME_BASE;
}

struct Helper {
    pid_t Pid = -1;
    int Socket = -1;
    int Uses = 0;
    Clock::time_point LastUse;
};

void Close(Helper& helper) {
    if (helper.Socket >= 0) ::close(helper.Socket);
    if (helper.Pid > 0) {
        ::kill(helper.Pid, SIGKILL);
        while (::waitpid(helper.Pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    helper = {};
}

std::optional<Helper> Spawn(const std::filesystem::path& program, std::chrono::milliseconds idle) {
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return std::nullopt;
    std::string path = program.string(), mode = "--lengths", idleArgument = std::to_string(idle.count());
    char* argv[] = {path.data(), mode.data(), idleArgument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        ::close(sockets[0]);
        ::close(sockets[1]);
        return std::nullopt;
    }
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 0);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // None of the program's other descriptors (the database, open media, sockets) reach a process
    // that parses hostile files.
    int spawned = posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    pid_t pid = 0;
    if (spawned == 0) spawned = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    if (spawned != 0) {
        ::close(sockets[0]);
        return std::nullopt;
    }
    Helper helper;
    helper.Pid = pid;
    helper.Socket = sockets[0];
    return helper;
}

// Sends the path and reads the helper's line; nothing (the helper is then unusable) on a failure or at
// the deadline.
std::optional<std::string> Ask(const Helper& helper, const std::filesystem::path& file, Clock::time_point deadline) {
    std::string request = file.string();
    request.push_back('\0');
    for (std::size_t sent = 0; sent < request.size();) {
        ssize_t n = ::send(helper.Socket, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;
        sent += static_cast<std::size_t>(n);
    }
    std::string line;
    for (;;) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return std::nullopt;
        pollfd wait{helper.Socket, POLLIN, 0};
        int ready = ::poll(&wait, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR) return std::nullopt;
        if (ready <= 0) continue;
        char buffer[64];
        ssize_t n = ::recv(helper.Socket, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::nullopt;  // the helper ended (crashed on the file, or its limits)
        line.append(buffer, static_cast<std::size_t>(n));
        if (auto end = line.find('\n'); end != std::string::npos) {
            // One question at a time: nothing may follow the answer.
            if (end + 1 != line.size()) return std::nullopt;
            line.resize(end);
            return line;
        }
        if (line.size() > 64) return std::nullopt;
    }
}

// The idle helpers, watched by a thread of their own: one that leaves (its idle time ran out, or it
// died) is reaped at once rather than staying a zombie until the next question, and one idle longer
// than the pool keeps it is closed.
struct HelperPool {
    std::mutex Mutex;
    bool Chosen = false;
    std::optional<std::filesystem::path> Program;
    std::chrono::milliseconds Timeout{std::chrono::seconds(10)};
    // How long an idle helper waits for a question; the pool keeps one for half that.
    std::chrono::milliseconds Idle{MediaProbe::HelperIdle};
    std::vector<Helper> Idlers;
    int Wake[2] = {-1, -1};  // a byte tells the watcher that the idle helpers changed

    Clock::duration Kept() const { return Idle / 2; }

    // An idle helper of the program, or a new one; stale idle ones are closed on the way.
    std::optional<Helper> Take(const std::filesystem::path& program) {
        std::vector<Helper> stale;
        std::optional<Helper> taken;
        std::chrono::milliseconds idle;
        {
            std::lock_guard lock(Mutex);
            idle = Idle;
            const auto now = Clock::now();
            while (!Idlers.empty()) {
                Helper helper = Idlers.back();
                Idlers.pop_back();
                if (now - helper.LastUse < Kept()) {
                    taken = helper;
                    break;
                }
                stale.push_back(helper);
            }
        }
        for (auto& helper : stale) Close(helper);
        if (taken) return taken;
        return Spawn(program, idle);
    }
    void Give(Helper helper, const std::filesystem::path& program) {
        {
            std::lock_guard lock(Mutex);
            if (helper.Uses < UsesPerHelper && Idlers.size() < IdleHelpers && Program == program && Watching()) {
                Idlers.push_back(helper);
                Poke();
                return;
            }
        }
        Close(helper);
    }
    // Under the lock.
    void Poke() {
        const char byte = 0;
        if (Wake[1] >= 0) (void)!::write(Wake[1], &byte, 1);
    }

private:
    // Under the lock: starts the watcher once; false when it cannot run (helpers are then not kept).
    bool Watching() {
        if (Wake[0] >= 0) return true;
        if (::pipe2(Wake, O_CLOEXEC | O_NONBLOCK) != 0) {
            Wake[0] = Wake[1] = -1;
            return false;
        }
        try {
            std::thread([this] { Watch(); }).detach();
        } catch (const std::system_error&) {
            ::close(Wake[0]);
            ::close(Wake[1]);
            Wake[0] = Wake[1] = -1;
            return false;
        }
        return true;
    }
    void Watch() {
        for (;;) {
            std::vector<pollfd> waits{{Wake[0], POLLIN, 0}};
            int timeout = -1;
            {
                std::lock_guard lock(Mutex);
                for (const auto& helper : Idlers) {
                    waits.push_back({helper.Socket, POLLIN, 0});
                    const auto left = std::chrono::ceil<std::chrono::milliseconds>(helper.LastUse + Kept() - Clock::now());
                    const int wait = static_cast<int>(std::clamp<long long>(left.count(), 0, 60'000));
                    timeout = timeout < 0 ? wait : std::min(timeout, wait);
                }
            }
            if (::poll(waits.data(), waits.size(), timeout) < 0 && errno != EINTR) return;
            char drained[64];
            while (::read(Wake[0], drained, sizeof drained) > 0) {
            }
            // Looked at again under the lock: a helper taken meanwhile is the asker's to read.
            std::vector<Helper> ended;
            {
                std::lock_guard lock(Mutex);
                const auto now = Clock::now();
                std::erase_if(Idlers, [&](const Helper& helper) {
                    pollfd wait{helper.Socket, POLLIN, 0};
                    // An idle helper says nothing: anything to read is its end (or nonsense).
                    if (::poll(&wait, 1, 0) == 0 && now - helper.LastUse < Kept()) return false;
                    ended.push_back(helper);
                    return true;
                });
            }
            for (auto& helper : ended) Close(helper);
        }
    }
};

// Never destroyed: helpers left idle at exit end with their input.
HelperPool& Pool() {
    static auto* pool = new HelperPool();
    return *pool;
}

std::optional<double> ParseLength(const std::string& line) {
    if (line.empty() || line == "-") return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(line.c_str(), &end);
    if (end != line.c_str() + line.size() || !(value > 0) || value > 1e9) return std::nullopt;
    return value;
}

}  // namespace

void MediaProbe::UseHelper(std::optional<std::filesystem::path> helper, std::chrono::milliseconds timeout,
                           std::chrono::milliseconds idle) {
    std::vector<Helper> idlers;
    {
        auto& pool = Pool();
        std::lock_guard lock(pool.Mutex);
        pool.Program = std::move(helper);
        pool.Timeout = timeout;
        pool.Idle = idle;
        pool.Chosen = true;
        idlers.swap(pool.Idlers);
        pool.Poke();
    }
    for (auto& h : idlers) Close(h);
}

std::optional<double> MediaProbe::Duration(const std::filesystem::path& file) {
    if (!IsRegularFile(file)) return std::nullopt;
    auto& pool = Pool();
    std::optional<std::filesystem::path> program;
    std::chrono::milliseconds timeout;
    {
        std::lock_guard lock(pool.Mutex);
        if (!pool.Chosen) {
            pool.Program = VideoThumbnail::Helper();
            pool.Chosen = true;
        }
        program = pool.Program;
        timeout = pool.Timeout;
    }
    const auto deadline = Clock::now() + timeout;
    if (!program) return ReadLength(file, deadline);
    auto helper = pool.Take(*program);
    if (!helper) return std::nullopt;
    auto line = Ask(*helper, file, deadline);
    if (!line) {
        Close(*helper);
        return std::nullopt;
    }
    ++helper->Uses;
    helper->LastUse = Clock::now();
    pool.Give(*helper, *program);
    return ParseLength(*line);
}

int MediaProbe::HelperMain(std::chrono::milliseconds idle) {
    BoundHelperProcess(60, 1ull << 30);
    const int idleMilliseconds = static_cast<int>(std::clamp<long long>(idle.count(), 1, MediaProbe::HelperIdle.count()));
    std::string pending;
    for (;;) {
        pollfd wait{0, POLLIN, 0};
        int ready = ::poll(&wait, 1, idleMilliseconds);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return 0;
        char buffer[4096];
        ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return 0;
        pending.append(buffer, static_cast<std::size_t>(n));
        if (pending.size() > 1 << 16) return 1;  // no path is this long
        for (auto end = pending.find('\0'); end != std::string::npos; end = pending.find('\0')) {
            std::filesystem::path file(pending.substr(0, end));
            pending.erase(0, end + 1);
            auto length = ReadLength(file, Clock::now() + HelperReadLimit);
            char line[64];
            int size = length ? std::snprintf(line, sizeof line, "%.17g\n", *length) : std::snprintf(line, sizeof line, "-\n");
            for (int written = 0; written < size;) {
                ssize_t w = ::write(1, line + written, static_cast<std::size_t>(size - written));
                if (w < 0 && errno == EINTR) continue;
                if (w <= 0) return 1;
                written += static_cast<int>(w);
            }
        }
    }
}

}  // namespace rz::media
