/*
 * Answers HTTP requests on one background thread: Run accepts a connection, Serve reads a request,
 * records it, calls the handler and writes the reply. The request list is shared with the test's
 * thread and guarded by the mutex, while the atomic stop flag ends the loops. The handler runs on
 * the server thread, so what it touches must be synchronised with the test.
 */
#include "FakeHttpServer.h"

#include "core/Text.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace rz::test {

std::optional<std::string> FakeRequest::Header(const std::string& name) const {
    for (const auto& [key, value] : Headers)
        if (core::EqualsIgnoreCaseAscii(key, name)) return value;
    return std::nullopt;
}

FakeHttpServer::FakeHttpServer(std::function<FakeResponse(const FakeRequest&)> handler) : _handler(std::move(handler)) {
    _listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (_listen < 0) throw std::runtime_error("socket() failed");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (::bind(_listen, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(_listen, 16) != 0 ||
        ::getsockname(_listen, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(_listen);
        throw std::runtime_error("cannot listen on 127.0.0.1");
    }
    _port = ntohs(addr.sin_port);
    // The thread starts last because Run uses the listening socket, which already queues
    // connections when the constructor returns.
    _thread = std::thread([this] { Run(); });
}

FakeHttpServer::~FakeHttpServer() {
    _stop = true;
    // Joining before closing the socket keeps Run from polling a closed descriptor.
    _thread.join();
    ::close(_listen);
}

std::vector<FakeRequest> FakeHttpServer::Requests() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

void FakeHttpServer::Run() {
    while (!_stop) {
        pollfd p{_listen, POLLIN, 0};
        // The 50 ms limit lets the loop see the stop flag even when no client connects.
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(_listen, nullptr, nullptr);
        if (fd < 0) continue;
        // An exception from the handler or from a malformed Content-Length just drops this
        // connection; leaving the thread function it would end the process.
        try {
            Serve(fd);
        } catch (...) {
        }
        ::close(fd);
    }
}

void FakeHttpServer::Serve(int fd) {
    std::string data;
    char buffer[8192];
    auto readMore = [&] {
        pollfd p{fd, POLLIN, 0};
        // Each wait for data is limited to 5 seconds; a timeout, a closed connection and an error
        // all give up on the request without a reply.
        if (::poll(&p, 1, 5000) <= 0) return false;
        const auto n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return false;
        data.append(buffer, static_cast<std::size_t>(n));
        return true;
    };
    std::size_t headEnd;
    while ((headEnd = data.find("\r\n\r\n")) == std::string::npos)
        if (!readMore()) return;

    FakeRequest request;
    const auto lines = core::Split(std::string_view(data).substr(0, headEnd), '\n');
    const auto requestLine = core::Split(core::Trim(lines[0]), ' ');
    if (requestLine.size() < 2) return;
    request.Method = requestLine[0];
    request.Target = requestLine[1];
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto line = core::Trim(lines[i]);
        const auto colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        request.Headers.emplace_back(std::string(line.substr(0, colon)), std::string(core::Trim(line.substr(colon + 1))));
    }
    std::size_t length = 0;
    if (auto value = request.Header("Content-Length")) length = std::stoul(*value);
    // The 4 skips the blank line's "\r\n\r\n": with headEnd 100 and a length of 5, reading goes on
    // until 109 bytes are there.
    while (data.size() < headEnd + 4 + length)
        if (!readMore()) return;
    request.Body = data.substr(headEnd + 4, length);
    {
        // Recording comes before the reply, so a client that has its answer finds the request in
        // Requests(). The lock is released before the handler runs, which may therefore call
        // Requests() itself.
        std::lock_guard lock(_mutex);
        _requests.push_back(request);
    }

    const FakeResponse response = _handler(request);
    std::string out = "HTTP/1.1 " + std::to_string(response.Status) + " " + response.Reason + "\r\n";
    for (const auto& [key, value] : response.Headers) out += key + ": " + value + "\r\n";
    if (!response.More) out += "Content-Length: " + std::to_string(response.Body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    out += response.Body;
    auto sendAll = [fd](const std::string& bytes) {
        std::size_t sent = 0;
        while (sent < bytes.size()) {
            // MSG_NOSIGNAL turns a client that went away into a send error instead of a SIGPIPE
            // that would kill the test process.
            const auto n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) return false;
            sent += static_cast<std::size_t>(n);
        }
        return true;
    };
    if (!sendAll(out) || !response.More) return;
    for (std::string more = response.More(); !more.empty() && !_stop && sendAll(more); more = response.More()) {
    }
}

}  // namespace rz::test
