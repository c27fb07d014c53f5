#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace rz::test {

struct FakeRequest {
    std::string Method;
    std::string Target;
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;

    // First value of the header, name compared ignoring case.
    std::optional<std::string> Header(const std::string& name) const;
};

struct FakeResponse {
    int Status = 200;
    std::string Reason = "OK";
    std::vector<std::pair<std::string, std::string>> Headers;
    std::string Body;
    // When set, no Content-Length is sent: after Body the server sends what this gives until it
    // gives nothing or the client goes away, then closes the connection.
    std::function<std::string()> More;
};

// A minimal HTTP/1.1 server on 127.0.0.1 and a free port that accepts any method (PROPFIND
// included), records every request and answers each through the handler, one connection at a time,
// closing the connection after each reply.
class FakeHttpServer {
public:
    explicit FakeHttpServer(std::function<FakeResponse(const FakeRequest&)> handler);
    ~FakeHttpServer();
    FakeHttpServer(const FakeHttpServer&) = delete;
    FakeHttpServer& operator=(const FakeHttpServer&) = delete;

    int Port() const { return _port; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::vector<FakeRequest> Requests() const;

private:
    void Run();
    void Serve(int fd);

    std::function<FakeResponse(const FakeRequest&)> _handler;
    int _listen = -1;
    int _port = 0;
    std::atomic<bool> _stop{false};
    mutable std::mutex _mutex;
    std::vector<FakeRequest> _requests;
    std::thread _thread;
};

}  // namespace rz::test
