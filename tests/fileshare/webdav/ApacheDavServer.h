#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <sys/types.h>

namespace rz::test {

// Apache 2.4 with mod_dav on 127.0.0.1 and a free port, serving a fresh folder with Basic auth
// (user "user", password "pw"). The constructor fills the folder through the callback, starts
// Apache in the foreground and waits (bounded) until it answers; it throws with Apache's error log
// when Apache cannot start. The destructor stops Apache by its pid and removes the folder.
class ApacheDavServer {
public:
    explicit ApacheDavServer(const std::function<void(const std::filesystem::path& root)>& populate);
    ~ApacheDavServer();
    ApacheDavServer(const ApacheDavServer&) = delete;
    ApacheDavServer& operator=(const ApacheDavServer&) = delete;

    int Port() const { return _port; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(_port); }
    const std::filesystem::path& Root() const { return _root; }

    static constexpr const char* UserName = "user";
    static constexpr const char* Password = "pw";

private:
    void Stop();
    std::string ErrorLog() const;

    std::filesystem::path _dir;
    std::filesystem::path _root;
    int _port = 0;
    pid_t _pid = -1;
};

}  // namespace rz::test
