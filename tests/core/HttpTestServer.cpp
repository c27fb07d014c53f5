/*
 * Runs a cpp-httplib server, plain or TLS, on a thread of its own; a flag guarded by a mutex holds
 * waiting handlers until a test or the destructor releases them.
 */
#include "HttpTestServer.h"

#include <stdexcept>

namespace rz::test {

HttpTestServer::HttpTestServer() : _server(std::make_unique<httplib::Server>()), _scheme("http") {}

HttpTestServer::HttpTestServer(const std::string& certificatePath, const std::string& keyPath)
    : _server(std::make_unique<httplib::SSLServer>(certificatePath.c_str(), keyPath.c_str())), _scheme("https") {
    if (!_server->is_valid()) throw std::runtime_error("test HTTPS server rejected its certificate");
}

HttpTestServer::~HttpTestServer() {
    // Comes before the join: a handler still blocked in WaitForRelease would hold up the server
    // thread's end until its limit ran out.
    Release();
    if (_thread.joinable()) {
        _server->stop();
        _thread.join();
    }
}

void HttpTestServer::Start(const LoopbackOptions& options) {
    _port = StartLoopback(*_server, _thread, _scheme, options);
}

bool HttpTestServer::WaitForRelease(std::chrono::milliseconds limit) {
    std::unique_lock lock(_mutex);
    return _released.wait_for(lock, limit, [this] { return _isReleased; });
}

void HttpTestServer::Release() {
    {
        std::lock_guard lock(_mutex);
        _isReleased = true;
    }
    _released.notify_all();
}

}  // namespace rz::test
