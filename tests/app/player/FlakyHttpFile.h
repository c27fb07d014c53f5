#pragma once

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>

#include <httplib.h>

namespace rz::app::test {

// One media file served over HTTP that can die (the connection breaks once a number of bytes went
// out, later requests get 503), stall (no byte more goes out) and come back. With ranges it is a
// file a player can seek in; without, a stream sent in chunks, as a server's transcode is.
class FlakyHttpFile {
public:
    FlakyHttpFile(std::string bytes, bool ranges) : _bytes(std::move(bytes)), _ranges(ranges) {}
    ~FlakyHttpFile() { Close(); }

    static std::string ReadBytes(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream content;
        content << in.rdbuf();
        return content.str();
    }

    // Ends every transfer, stalled or not, so that the server's threads can stop.
    void Close() {
        std::lock_guard lock(_mutex);
        _closing = true;
        _changed.notify_all();
    }

    void Serve(const httplib::Request& req, httplib::Response& res) {
        {
            std::unique_lock lock(_mutex);
            ++_requests;
            // A silent server answers nothing, not even its headers, until it comes back.
            _changed.wait_for(lock, std::chrono::seconds(60), [&] { return !_silent || _closing; });
            const auto start = req.ranges.empty() ? 0 : static_cast<std::size_t>(std::max<ssize_t>(0, req.ranges[0].first));
            if (_dead || (_damageRefused && start >= _damageFrom && start < _damageTo)) {
                res.status = 503;
                return;
            }
        }
        auto provide = [this](std::size_t offset, httplib::DataSink& sink) {
            std::unique_lock lock(_mutex);
            // Bounded: the test's peer never holds a thread past its own end.
            _changed.wait_for(lock, std::chrono::seconds(60),
                              [&] { return (!_stalled && offset < _stallAt) || _closing; });
            if (_dead || _closing || offset >= _bytes.size()) return false;
            // Nothing of the damaged part goes out: the transfer ends where it begins.
            if (offset >= _damageFrom && offset < _damageTo) return false;
            std::size_t count = std::min<std::size_t>(64 * 1024, _bytes.size() - offset);
            if (offset < _damageFrom) count = std::min(count, _damageFrom - offset);
            if (_sent + count > _dieAfter) {
                _dead = true;  // the connection breaks here
                return false;
            }
            _sent += count;
            lock.unlock();
            return sink.write(_bytes.data() + offset, count);
        };
        if (_ranges) {
            res.set_content_provider(
                _bytes.size(), "video/x-matroska",
                [provide](std::size_t offset, std::size_t, httplib::DataSink& sink) { return provide(offset, sink); });
        } else {
            auto next = std::make_shared<std::size_t>(0);
            auto chunk = [provide, next, this](std::size_t, httplib::DataSink& sink) {
                if (*next >= _bytes.size()) {
                    sink.done();
                    return true;
                }
                if (!provide(*next, sink)) return false;
                *next += std::min<std::size_t>(64 * 1024, _bytes.size() - *next);
                return true;
            };
            res.set_chunked_content_provider("video/x-matroska", chunk);
        }
    }

    // Dies once this many more bytes went out.
    void DieAfter(std::size_t more) {
        std::lock_guard lock(_mutex);
        _dieAfter = _sent + more;
    }
    // Answers no request (not even with headers) until ComeBack.
    void Silence() {
        std::lock_guard lock(_mutex);
        _silent = true;
    }
    void Stall() {
        std::lock_guard lock(_mutex);
        _stalled = true;
    }
    // Comes back, and stalls again at `end`: no byte from there on goes out, so a later seek past
    // it waits for the server whatever the connection had buffered.
    void ComeBack(std::size_t end = static_cast<std::size_t>(-1)) {
        std::lock_guard lock(_mutex);
        _dead = _stalled = _silent = false;
        _dieAfter = static_cast<std::size_t>(-1);
        _stallAt = end;
        _changed.notify_all();
    }
    // The bytes from `from` to `to` are damaged where the file is stored: a transfer that reaches
    // them ends there (the size was promised whole), one that starts past them is served. One that
    // starts within them gets nothing, or with `refused` a 503 (a player gives up at once).
    void Damage(std::size_t from, std::size_t to, bool refused = false) {
        std::lock_guard lock(_mutex);
        _damageFrom = from;
        _damageTo = to;
        _damageRefused = refused;
    }
    std::size_t Size() const { return _bytes.size(); }
    int Requests() const {
        std::lock_guard lock(_mutex);
        return _requests;
    }

private:
    const std::string _bytes;
    const bool _ranges;
    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::size_t _sent = 0;
    std::size_t _dieAfter = static_cast<std::size_t>(-1);
    std::size_t _stallAt = static_cast<std::size_t>(-1);
    std::size_t _damageFrom = static_cast<std::size_t>(-1), _damageTo = 0;
    bool _dead = false, _stalled = false, _closing = false, _damageRefused = false, _silent = false;
    int _requests = 0;
};

}  // namespace rz::app::test
