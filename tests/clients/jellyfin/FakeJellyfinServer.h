#pragma once

#include <httplib.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rz::jellyfin::test {

// What the fake server saw of one request.
struct RecordedRequest {
    std::string Method;
    std::string Path;
    // Query parameters in arrival order (a key may repeat).
    std::vector<std::pair<std::string, std::string>> Query;
    std::string Body;
    std::string ContentType;
    std::string Authorization;
    std::string Accept;
    std::string UserAgent;
    std::string EmbyAuthorization;  // X-Emby-Authorization
};

struct FakeReply {
    int Status = 200;
    std::string Body;
    // The connection breaks after the headers, before the body.
    bool Drop = false;
};

// A Jellyfin stand-in on 127.0.0.1 with a random port: answers "METHOD /path" from a table of
// replies (fixtures or handlers) and records every request. Unknown routes answer 404.
class FakeJellyfinServer {
public:
    using Handler = std::function<FakeReply(const RecordedRequest&)>;

    FakeJellyfinServer();
    ~FakeJellyfinServer();

    void Reply(const std::string& method, const std::string& path, FakeReply reply);
    void ReplyWithFixture(const std::string& method, const std::string& path, const std::string& fixture);
    void Handle(const std::string& method, const std::string& path, Handler handler);

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::vector<RecordedRequest> Requests() const;
    RecordedRequest LastRequest() const;

private:
    void Serve(const httplib::Request& request, httplib::Response& response);

    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    mutable std::mutex _mutex;
    std::map<std::string, Handler> _routes;
    std::vector<RecordedRequest> _requests;
};

// The text of a file in the fixtures folder.
std::string Fixture(const std::string& name);

}  // namespace rz::jellyfin::test
