/*
 * Serves subtitle files over loopback HTTP, with one kind of answer per path, and lists beside it
 * which of those answers a loader should accept. The handlers run outside the test's thread, so
 * what both sides touch while the server runs is atomic or kept under the mutex. The constructor
 * registers the routes and then starts the server, which gives the port used in the URLs. The
 * destructor raises the stop flag before it stops the server, so that the streaming answers end
 * and the thread can be joined.
 */
#pragma once

#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackServer.h"

namespace rz::mpv::test {

// The blank line ends the cue, so copies can be strung together to fill a body of any size.
inline constexpr const char* kSubtitleCue = "1\n00:00:00,000 --> 00:00:09,000\nA line of the subtitle\n\n";

// Subtitle files as servers give them: well, endlessly, too large, dripping, missing, elsewhere.
class SubtitleServer {
public:
    SubtitleServer() {
        _server.Get("/ok/Stream.srt", [this](const httplib::Request& request, httplib::Response& response) {
            {
                // Both lists grow under one lock, so the same index in each belongs to the same
                // request. A header that was not sent is noted as an empty string.
                std::lock_guard lock(_mutex);
                _userAgents.push_back(request.get_header_value("User-Agent"));
                _tokens.push_back(request.get_header_value("X-Token"));
            }
            response.set_content(kSubtitleCue, "application/x-subrip");
        });
        _server.Get("/endless/Stream.srt", [this](const httplib::Request&, httplib::Response& response) {
            // A chunked answer announces no length, so the client has to count. The cue has 56
            // bytes, so a chunk is 1171 cues or 65576 bytes, and the 512th chunk passes 33554432
            // bytes.
            response.set_chunked_content_provider("application/x-subrip", [this](std::size_t, httplib::DataSink& sink) {
                std::string chunk;
                while (chunk.size() < 64 * 1024) chunk += kSubtitleCue;
                return !_stopping && sink.write(chunk.data(), chunk.size());
            });
        });
        _server.Get("/huge/Stream.srt", [this](const httplib::Request&, httplib::Response& response) {
            // The length goes out in the headers, so a client can refuse the file before it reads
            // the body.
            response.set_content_provider(5'000'000'000, "application/x-subrip",
                                          [this](std::size_t, std::size_t length, httplib::DataSink& sink) {
                                              std::string chunk;
                                              while (chunk.size() < std::min<std::size_t>(length, 64 * 1024))
                                                  chunk += kSubtitleCue;
                                              // Keeps the body within the announced length: with
                                              // 100 bytes left, two cues make 112 and are cut to
                                              // 100.
                                              chunk.resize(std::min(chunk.size(), length));
                                              return !_stopping && sink.write(chunk.data(), chunk.size());
                                          });
        });
        _server.Get("/drip/Stream.srt", [this](const httplib::Request&, httplib::Response& response) {
            response.set_chunked_content_provider("application/x-subrip", [this](std::size_t, httplib::DataSink& sink) {
                // A slow peer on purpose: a cue every 200 ms.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                // At 56 bytes per 200 ms a size limit of 33554432 bytes would take over a day to
                // reach, so only a time limit ends this load soon.
                const bool written = !_stopping && sink.write(kSubtitleCue, std::strlen(kSubtitleCue));
                if (written) ++_dripped;
                return written;
            });
        });
        _server.Get("/missing/Stream.srt",
                    [](const httplib::Request&, httplib::Response& response) { response.status = 404; });
        _server.Get("/moved/Stream.srt", [this](const httplib::Request&, httplib::Response& response) {
            // The same server under another host name, so the request that follows is noted by the
            // first route. The port is read when a request comes, as it is still 0 when the route
            // is registered.
            response.set_redirect("http://localhost:" + std::to_string(_port) + "/ok/Stream.srt?api_key=SecretTwo");
        });
        _port = rz::test::StartLoopback(_server, _thread, "subtitle");
    }
    ~SubtitleServer() {
        // The providers return false once they see this, which ends answers that would otherwise
        // go on.
        _stopping = true;
        _server.stop();
        _thread.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(_port) + path + "?api_key=SecretOne";
    }
    std::vector<std::string> UserAgents() {
        std::lock_guard lock(_mutex);
        return _userAgents;
    }
    // The cues the dripping file has sent so far.
    int Dripped() const { return _dripped; }
    std::vector<std::string> Tokens() {
        std::lock_guard lock(_mutex);
        return _tokens;
    }

private:
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::atomic<bool> _stopping{false};
    std::atomic<int> _dripped{0};
    std::mutex _mutex;
    std::vector<std::string> _userAgents, _tokens;
};

struct SubtitleCase {
    const char* Name;
    const char* Path;
    bool Loads;
    const char* Refusal;  // what the log says of a file that does not load
};

inline const SubtitleCase kSubtitleCases[] = {
    {"small", "/ok/Stream.srt", true, ""},
    {"endless", "/endless/Stream.srt", false, "larger than the limit of 33554432 bytes"},
    {"announced too large", "/huge/Stream.srt", false, "announced 5000000000 bytes"},
    {"dripping", "/drip/Stream.srt", false, "timed out"},
    {"missing", "/missing/Stream.srt", false, "answered 404"},
    {"redirected to another host", "/moved/Stream.srt", true, ""},
};

}  // namespace rz::mpv::test
