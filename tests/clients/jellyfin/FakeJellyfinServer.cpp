/*
 * Runs a local HTTP server that records what a client sent and answers from a table of handlers
 * keyed by method and path. Tests fill the table, make their calls, then read the recorded
 * requests back. Serve runs on the server's threads while the test thread sets routes and reads
 * requests, so both shared containers are touched only under the mutex.
 */
#include "FakeJellyfinServer.h"

#include <chrono>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/LoopbackServer.h"

namespace rz::jellyfin::test {

std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(RZ_JELLYFIN_FIXTURES) + "/" + name, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture " + name);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

FakeJellyfinServer::FakeJellyfinServer() {
    // One pattern catches every path of the three methods, so a request without a route is still
    // recorded before it gets its 404.
    auto serve = [this](const httplib::Request& q, httplib::Response& r) { Serve(q, r); };
    _server.Get(".*", serve);
    _server.Post(".*", serve);
    _server.Delete(".*", serve);
    _port = rz::test::StartLoopback(_server, _thread, "Jellyfin");
}

FakeJellyfinServer::~FakeJellyfinServer() {
    // Stopping comes first: joining a thread that still listens would not return.
    _server.stop();
    if (_thread.joinable()) _thread.join();
}

void FakeJellyfinServer::Reply(const std::string& method, const std::string& path, FakeReply reply) {
    Handle(method, path, [reply](const RecordedRequest&) { return reply; });
}

void FakeJellyfinServer::ReplyWithFixture(const std::string& method, const std::string& path,
                                          const std::string& fixture) {
    Reply(method, path, FakeReply{200, Fixture(fixture)});
}

void FakeJellyfinServer::Handle(const std::string& method, const std::string& path, Handler handler) {
    std::lock_guard lock(_mutex);
    // Assignment replaces an earlier route, so a test can override one set by its fixture.
    _routes[method + " " + path] = std::move(handler);
}

std::vector<RecordedRequest> FakeJellyfinServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

RecordedRequest FakeJellyfinServer::LastRequest() const {
    std::lock_guard lock(_mutex);
    if (_requests.empty()) throw std::runtime_error("the fake Jellyfin server saw no request");
    return _requests.back();
}

void FakeJellyfinServer::Serve(const httplib::Request& request, httplib::Response& response) {
    RecordedRequest seen;
    seen.Method = request.method;
    seen.Path = request.path;
    // The raw query keeps the order of the parameters; decode each part.
    auto question = request.target.find('?');
    if (question != std::string::npos) {
        std::string raw = request.target.substr(question + 1);
        std::size_t start = 0;
        // For a=1&b=2 (size 7) start goes 0, 4, 8, and 8 ends the loop. Empty parts, as in
        // a=1&&b=2, are skipped below.
        while (start <= raw.size()) {
            auto end = raw.find('&', start);
            if (end == std::string::npos) end = raw.size();
            std::string part = raw.substr(start, end - start);
            auto eq = part.find('=');
            // Decoding follows the split, so an encoded %26 or %3D inside a value is not taken for
            // a separator.
            std::string key = httplib::detail::decode_url(part.substr(0, eq), true);
            std::string value = eq == std::string::npos ? "" : httplib::detail::decode_url(part.substr(eq + 1), true);
            if (!part.empty()) seen.Query.emplace_back(std::move(key), std::move(value));
            start = end + 1;
        }
    }
    seen.Body = request.body;
    seen.ContentType = request.get_header_value("Content-Type");
    seen.Authorization = request.get_header_value("Authorization");
    seen.Accept = request.get_header_value("Accept");
    seen.UserAgent = request.get_header_value("User-Agent");
    seen.EmbyAuthorization = request.get_header_value("X-Emby-Authorization");

    Handler handler;
    {
        std::lock_guard lock(_mutex);
        _requests.push_back(seen);
        auto it = _routes.find(seen.Method + " " + seen.Path);
        // The handler is copied here and runs after the lock is released, so a slow one does not
        // hold up Requests() or other routes.
        if (it != _routes.end()) handler = it->second;
    }
    FakeReply reply = handler ? handler(seen) : FakeReply{404, ""};
    response.status = reply.Status;
    if (reply.Drop)
        response.set_content_provider(1024, "application/json",
                                      [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
    else if (!reply.Body.empty())
        response.set_content(reply.Body, "application/json; charset=utf-8");
}

}  // namespace rz::jellyfin::test
