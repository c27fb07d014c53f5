/*
 * Exchanges JSON messages with mpv over a Unix stream socket, one message per line. Connect stores
 * a connected descriptor, Request writes one line and then pulls lines through ReadLine until the
 * one with its own id arrives. The mutex is held for the whole exchange and also guards the
 * buffer, which carries received but unread bytes from one request to the next.
 */
#include "app/player/MpvIpcClient.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace rz::app {

using Clock = std::chrono::steady_clock;

MpvIpcClient::~MpvIpcClient() { Close(); }

bool MpvIpcClient::Connect(const std::string& path, Clock::time_point deadline, const std::function<bool()>& cancelled) {
    sockaddr_un address{};
    // The terminating zero must fit as well, hence >=: with the 108 bytes of Linux the longest
    // accepted path has 107.
    if (path.size() >= sizeof(address.sun_path)) throw std::invalid_argument("The IPC socket path is too long.");
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    while (true) {
        // Each attempt takes a new socket, since the state of one whose connect failed is
        // unspecified. Close-on-exec keeps the descriptor out of child processes.
        int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) throw std::runtime_error(std::string("socket: ") + std::strerror(errno));
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0) {
            // The caller may have given up while connect was running; the new connection is then
            // dropped instead of stored.
            if (cancelled && cancelled()) {
                ::close(fd);
                return false;
            }
            // Locked only for the handover, so the retries do not block other calls. Bytes left
            // from an earlier connection must not be read as part of this one.
            std::lock_guard lock(_mutex);
            if (_fd >= 0) ::close(_fd);
            _fd = fd;
            _buffer.clear();
            return true;
        }
        ::close(fd);
        // Tested after the attempt, so even a deadline already passed allows one try.
        if (Clock::now() >= deadline || (cancelled && cancelled())) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

bool MpvIpcClient::IsConnected() const {
    std::lock_guard lock(_mutex);
    return _fd.load() >= 0;
}

void MpvIpcClient::Close() {
    // Wakes a request that waits for its reply before taking the lock.
    if (int fd = _fd.load(); fd >= 0) ::shutdown(fd, SHUT_RDWR);
    std::lock_guard lock(_mutex);
    if (_fd >= 0) {
        ::shutdown(_fd, SHUT_RDWR);
        ::close(_fd);
        _fd = -1;
    }
}

// The caller must hold _mutex. False means that time ran out, in which case a partial line stays
// buffered for the next call; a closed connection throws.
bool MpvIpcClient::ReadLine(std::string& line, Clock::time_point deadline) {
    std::size_t from = 0;  // the buffer before it holds no line end
    while (true) {
        auto end = _buffer.find('\n', from);
        if (end != std::string::npos) {
            line = _buffer.substr(0, end);
            _buffer.erase(0, end + 1);
            return true;
        }
        from = _buffer.size();
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) return false;
        pollfd p{_fd, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left));
        // After a signal the remaining time is computed anew, so interruptions do not lengthen the
        // wait.
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return false;
        char chunk[4096];
        ssize_t n = ::recv(_fd, chunk, sizeof(chunk), 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error("The mpv IPC connection was closed.");
        // The rest of an endless line would follow: the connection is of no more use.
        const auto* newline = static_cast<const char*>(std::memchr(chunk, '\n', static_cast<size_t>(n)));
        // The buffer holds no line end here, so only the bytes up to the chunk's first one belong
        // to the current line: 100 buffered bytes and a line end at offset 20 count as 120.
        if (_buffer.size() + static_cast<size_t>(newline ? newline - chunk : n) > MaxLineBytes) {
            _buffer.clear();
            ::shutdown(_fd, SHUT_RDWR);
            ::close(_fd);
            _fd = -1;
            throw std::runtime_error("mpv sent a line longer than " + std::to_string(MaxLineBytes >> 20) +
                                     " MiB on its IPC socket; the connection was closed.");
        }
        _buffer.append(chunk, static_cast<size_t>(n));
    }
}

nlohmann::json MpvIpcClient::Request(const nlohmann::json& command, std::chrono::milliseconds timeout) {
    std::lock_guard lock(_mutex);
    if (_fd < 0) throw std::runtime_error("Not connected to the mpv IPC server.");
    // The number is used up even if the request fails, so a late reply to request 7 cannot pass
    // for the answer to request 8.
    long long id = _nextId++;
    // dump escapes line feeds inside strings, so the appended one is the only one and ends the
    // message.
    std::string text = nlohmann::json{{"command", command}, {"request_id", id}}.dump() + "\n";
    size_t sent = 0;
    while (sent < text.size()) {
        // send may accept only part of the text. MSG_NOSIGNAL makes a closed peer an error here
        // instead of a SIGPIPE that would end the process.
        ssize_t n = ::send(_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw std::runtime_error(std::string("Failed to send command to mpv ipc server: ") + std::strerror(errno));
        sent += static_cast<size_t>(n);
    }
    // One deadline covers all lines read below, so a stream of events cannot extend it.
    auto deadline = Clock::now() + timeout;
    std::string line;
    while (ReadLine(line, deadline)) {
        // With exceptions off, malformed text gives a discarded value, which is no object and is
        // skipped.
        auto reply = nlohmann::json::parse(line, nullptr, false);
        if (!reply.is_object() || !reply.contains("request_id")) continue;  // an event line
        const auto& replyId = reply["request_id"];
        if (!replyId.is_number_integer() || replyId.get<long long>() != id) continue;  // a stale reply
        auto error = reply.value("error", std::string("success"));
        if (error != "success") throw MpvIpcReplyError("mpv answered: " + error);
        return reply.contains("data") ? reply["data"] : nlohmann::json();
    }
    throw std::runtime_error("mpv did not answer in time.");
}

}  // namespace rz::app
