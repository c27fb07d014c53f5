#pragma once

#include <pthread.h>
#include <sys/socket.h>

#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>

#include <httplib.h>

namespace rz::test {

// Binds the server to 127.0.0.1 (to options.Port, or a free port when 0), listens on `thread` and waits
// up to five seconds for it to run. Returns the port; throws (naming the peer) when it cannot bind or
// does not start, so a test never runs against a peer that is not there. The server writes a reply's
// head and body in two sends: without TCP_NODELAY the body of a reply on a kept-alive connection waits
// for the client's delayed ACK (40 ms). A real server serves every connection the program opens at once
// (pictures come over up to 20): the default pool of one thread per core would hold the next one back
// until a kept-alive connection times out; options.Threads serve at once. A worker waits on an idle
// kept-alive connection for the keep-alive timeout, and stop() waits for the workers: one second, not
// the library's five, so that a test's teardown does not stand still. The library listens with a backlog
// of five: a burst of connections (a home page asks for every library's row at once) overflows it, the
// kernel drops their SYNs and the client sends them again one, three, seven seconds later, so that the
// burst takes seconds and, on a loaded machine, a request can fail as no real server would fail it. The
// socket listens again with the system's backlog. The listening thread, and the pool it starts (threads
// take their maker's name), are named kLoopbackThreadName, so that a benchmark can leave the peer's CPU
// time out.
inline constexpr const char* kLoopbackThreadName = "loopback-peer";

struct LoopbackOptions {
    int Port = 0;
    std::size_t Threads = 32;
};

inline int StartLoopback(httplib::Server& server, std::thread& thread, const std::string& peer,
                         const LoopbackOptions& options = {}) {
    server.set_tcp_nodelay(true);
    server.set_keep_alive_timeout(1);
    server.new_task_queue = [threads = options.Threads] { return new httplib::ThreadPool(threads); };
    int listening = -1;
    server.set_socket_options([&listening](socket_t sock) {
        httplib::default_socket_options(sock);
        listening = sock;
    });
    int port = options.Port;
    if (port == 0)
        port = server.bind_to_any_port("127.0.0.1");
    else if (!server.bind_to_port("127.0.0.1", port))
        port = -1;
    server.set_socket_options(httplib::default_socket_options);
    if (port <= 0) throw std::runtime_error("the fake " + peer + " server could not bind to 127.0.0.1");
    if (::listen(listening, SOMAXCONN) != 0)
        throw std::runtime_error("the fake " + peer + " server could not widen its backlog");
    thread = std::thread([&server] {
        pthread_setname_np(pthread_self(), kLoopbackThreadName);
        server.listen_after_bind();
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!server.is_running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            server.stop();
            thread.join();
            throw std::runtime_error("the fake " + peer + " server did not start");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return port;
}

}  // namespace rz::test
