#include "HttpTestServer.h"

#include <stdexcept>

namespace rz::test {

HttpTestServer::HttpTestServer() : _server(std::make_unique<httplib::Server>()), _scheme("http") {}

HttpTestServer::HttpTestServer(const std::string& certificatePath, const std::string& keyPath)
    : _server(std::make_unique<httplib::SSLServer>(certificatePath.c_str(), keyPath.c_str())), _scheme("https") {
    if (!_server->is_valid()) throw std::runtime_error("test HTTPS server rejected its certificate");
}

HttpTestServer::~HttpTestServer() {
    Release();
    if (_thread.joinable()) {
        _server->stop();
        _thread.join();
    }
}

void HttpTestServer::Start() {
    _server->set_tcp_nodelay(true);  // no delayed-ACK stalls between header and body writes
    _port = _server->bind_to_any_port("127.0.0.1");
    if (_port <= 0) throw std::runtime_error("test HTTP server could not bind to 127.0.0.1");
    _thread = std::thread([this] { _server->listen_after_bind(); });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!_server->is_running()) {
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("test HTTP server did not start");
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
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
