#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "support/LoopbackServer.h"

namespace rz::test {

// A cpp-httplib server on 127.0.0.1 with a random port, run on its own thread. Register handlers
// on Server() before Start(); the destructor releases waiting handlers and stops the server.
class HttpTestServer {
public:
    HttpTestServer();
    // An HTTPS server with the given PEM certificate and key files.
    HttpTestServer(const std::string& certificatePath, const std::string& keyPath);
    ~HttpTestServer();
    HttpTestServer(const HttpTestServer&) = delete;
    HttpTestServer& operator=(const HttpTestServer&) = delete;

    httplib::Server& Server() { return *_server; }
    // Binds and starts listening (StartLoopback); throws when the server is not up within 5 s.
    void Start(const LoopbackOptions& options = {});
    int Port() const { return _port; }
    std::string Origin() const { return _scheme + "://127.0.0.1:" + std::to_string(_port); }
    std::string Url(std::string_view path) const { return Origin() + std::string(path); }

    // For handlers that must hang: blocks until Release() or the limit; true when released.
    bool WaitForRelease(std::chrono::milliseconds limit);
    void Release();

private:
    std::unique_ptr<httplib::Server> _server;
    std::string _scheme;
    std::thread _thread;
    int _port = 0;
    std::mutex _mutex;
    std::condition_variable _released;
    bool _isReleased = false;
};

}  // namespace rz::test
