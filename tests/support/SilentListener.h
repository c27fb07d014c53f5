#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <stdexcept>

namespace rz::test {

// A listening socket on 127.0.0.1 that never answers: connections are made, replies never come, and
// whether anyone connected shows.
class SilentListener {
public:
    SilentListener() {
        _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (_fd < 0) throw std::runtime_error("socket() failed");
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        if (::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || ::listen(_fd, 16) != 0 ||
            ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            ::close(_fd);
            throw std::runtime_error("cannot listen on 127.0.0.1");
        }
        _port = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(_fd); }
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;

    std::uint16_t Port() const { return _port; }
    // Whether a connection waits to be accepted (none ever is).
    bool WasReached() const {
        pollfd wait{_fd, POLLIN, 0};
        return ::poll(&wait, 1, 0) > 0;
    }

private:
    int _fd = -1;
    std::uint16_t _port = 0;
};

}  // namespace rz::test
