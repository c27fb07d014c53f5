#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace rz::app {

// mpv answered a request with an error (such as "property unavailable").
class MpvIpcReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A client of mpv's JSON IPC server on a Unix socket. Every request carries its own id; the reply is
// the first line with that id (event lines and stale replies are skipped) within a time limit.
// Requests are serialised: one request and its reply at a time. Safe from any thread.
class MpvIpcClient {
public:
    MpvIpcClient() = default;
    ~MpvIpcClient();
    MpvIpcClient(const MpvIpcClient&) = delete;
    MpvIpcClient& operator=(const MpvIpcClient&) = delete;

    // Connects to the socket, retrying until the deadline (mpv creates it a little after starting).
    // Returns false when the deadline passes or `cancelled` becomes true.
    bool Connect(const std::string& path, std::chrono::steady_clock::time_point deadline,
                 const std::function<bool()>& cancelled = {});
    bool IsConnected() const;
    void Close();

    // Sends {"command": command, "request_id": n} and waits for the reply with that id. Throws
    // MpvIpcReplyError on an error reply, std::runtime_error on a closed connection or a time-out;
    // returns "data". A line longer than MaxLineBytes closes the connection and throws.
    nlohmann::json Request(const nlohmann::json& command, std::chrono::milliseconds timeout);

    // Far beyond any reply or event line of mpv (a whole track list is a few kilobytes).
    static constexpr std::size_t MaxLineBytes = std::size_t{16} << 20;

private:
    bool ReadLine(std::string& line, std::chrono::steady_clock::time_point deadline);

    mutable std::mutex _mutex;
    std::atomic<int> _fd{-1};
    long long _nextId = 1;
    std::string _buffer;
};

}  // namespace rz::app
