/*
 * Turns a temporary folder into a running Apache: the constructor lays out the folder, writes a
 * password file and a configuration into it, starts the server as a child process and polls its
 * port. The child's pid is the state that start-up, Stop and the destructor share; -1 means there
 * is no child to signal or reap. Both a failed start and the destructor go through Stop before
 * deleting the folder, so Apache is gone before its files are. Giving files to www-data needs the
 * rights of root.
 */
#include "ApacheDavServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace rz::test {

namespace {

// Binds to port 0 so that the kernel picks an unused port, then reads the number back with
// getsockname. The socket is closed before returning because Apache has to bind that port itself.
int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) throw std::runtime_error("socket() failed while looking for a free port");
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(fd);
        throw std::runtime_error("could not find a free port on 127.0.0.1");
    }
    ::close(fd);
    return ntohs(addr.sin_port);
}

// A file that cannot be opened reads as an empty string, so a log that was never created does no
// harm.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A completed TCP connect counts as an answer; no HTTP request is sent, so nothing is said about
// the configuration or the login.
bool Answers(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

// Runs a program (no shell) with output sent to logFile; returns the pid.
pid_t Spawn(const std::vector<std::string>& args, const fs::path& logFile) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // O_APPEND lets several runs share one log, and stderr is then made a copy of stdout so that
    // error messages land in the same file.
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    std::vector<char*> argv;
    // The pointers refer to the strings in args, which outlive the spawn call. The array must end
    // with a null pointer.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp searches PATH and returns the error number itself instead of setting errno, so
    // success is 0 here.
    const int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + args[0] + " (is it installed?)");
    return pid;
}

int RunToEnd(const std::vector<std::string>& args, const fs::path& logFile) {
    const pid_t pid = Spawn(args, logFile);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A program ended by a signal has no exit code and gives -1, which callers comparing with 0
    // treat as failure.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// lchown changes a symbolic link itself and not its target, so links placed in the tree do not
// pass the new owner on to files elsewhere.
void ChownTree(const fs::path& path, uid_t uid, gid_t gid) {
    if (::lchown(path.c_str(), uid, gid) != 0) throw std::runtime_error("chown failed for " + path.string());
    if (fs::is_directory(path))
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (::lchown(entry.path().c_str(), uid, gid) != 0)
                throw std::runtime_error("chown failed for " + entry.path().string());
}

fs::path MakeTempDir() {
    std::string pattern = (fs::temp_directory_path() / "rz-dav-XXXXXX").string();
    // mkdtemp replaces the X characters in place and creates the folder with mode 0700. The mode
    // is widened to 0755 because Apache's workers run as www-data and must pass through this
    // folder to reach the root and lock folders.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    ::chmod(pattern.c_str(), 0755);
    return pattern;
}

}  // namespace

ApacheDavServer::ApacheDavServer(const std::function<void(const fs::path& root)>& populate) {
    _dir = MakeTempDir();
    try {
        _root = _dir / "root";
        for (const char* sub : {"root", "lock", "logs", "run"}) fs::create_directories(_dir / sub);
        // The callback runs before ChownTree, so what it creates also ends up owned by www-data
        // and can be changed over WebDAV.
        populate(_root);

        const fs::path log = _dir / "logs" / "tools.log";
        if (RunToEnd({"htpasswd", "-bc", (_dir / "htpasswd").string(), UserName, Password}, log) != 0)
            throw std::runtime_error("htpasswd failed (is apache2-utils installed?)");
        const passwd* worker = ::getpwnam("www-data");
        if (!worker) throw std::runtime_error("the user www-data does not exist");
        ChownTree(_root, worker->pw_uid, worker->pw_gid);
        // mod_dav_fs keeps its lock database here and writes it from the workers, so they need to
        // own the folder.
        ChownTree(_dir / "lock", worker->pw_uid, worker->pw_gid);

        _port = FreePort();
        const std::string t = _dir.string();
        std::ofstream conf(_dir / "httpd.conf");
        conf << "ServerRoot /etc/apache2\n"
                "LoadModule mpm_event_module /usr/lib/apache2/modules/mod_mpm_event.so\n"
                "LoadModule authn_core_module /usr/lib/apache2/modules/mod_authn_core.so\n"
                "LoadModule authn_file_module /usr/lib/apache2/modules/mod_authn_file.so\n"
                "LoadModule authz_core_module /usr/lib/apache2/modules/mod_authz_core.so\n"
                "LoadModule authz_user_module /usr/lib/apache2/modules/mod_authz_user.so\n"
                "LoadModule auth_basic_module /usr/lib/apache2/modules/mod_auth_basic.so\n"
                "LoadModule dav_module /usr/lib/apache2/modules/mod_dav.so\n"
                "LoadModule dav_fs_module /usr/lib/apache2/modules/mod_dav_fs.so\n"
                "ServerName 127.0.0.1\n"
             << "Listen 127.0.0.1:" << _port << "\n"
             << "PidFile " << t << "/run/httpd.pid\n"
             << "DefaultRuntimeDir " << t << "/run\n"
             << "ErrorLog " << t << "/logs/error.log\n"
             << "DavLockDB " << t << "/lock/DavLock\n"
             << "User www-data\nGroup www-data\n"
             << "DocumentRoot \"" << t << "/root\"\n"
             << "<Directory \"" << t << "/root\">\n"
                "  Dav On\n"
                "  AuthType Basic\n"
                "  AuthName dav\n"
             << "  AuthUserFile " << t << "/htpasswd\n"
             << "  Require valid-user\n"
                "</Directory>\n";
        // Closing flushes the buffered text; Apache must find the complete file when it starts.
        conf.close();

        // With FOREGROUND Apache does not detach, so the spawned pid stays that of the parent
        // server process, which Stop signals and waits for.
        _pid = Spawn({"apache2", "-f", (_dir / "httpd.conf").string(), "-DFOREGROUND"}, _dir / "logs" / "stdout.log");
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (!Answers(_port)) {
            int status = 0;
            // Noticing an early exit here reports a bad configuration at once instead of after the
            // full 15 seconds. waitpid has reaped the child, so the pid is cleared to keep Stop
            // from signalling a number that may be reused.
            if (::waitpid(_pid, &status, WNOHANG) == _pid) {
                _pid = -1;
                throw std::runtime_error("Apache exited at start-up.");
            }
            if (std::chrono::steady_clock::now() > deadline)
                throw std::runtime_error("Apache did not answer on 127.0.0.1:" + std::to_string(_port) + " within 15 s.");
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    } catch (const std::exception& ex) {
        // The logs are read first because the folder holding them is deleted below. This cleanup
        // is needed here since a constructor that throws never gets its destructor run.
        const std::string message = std::string("Cannot start Apache with mod_dav: ") + ex.what() + "\n" + ErrorLog();
        Stop();
        std::error_code ec;
        fs::remove_all(_dir, ec);
        throw std::runtime_error(message);
    }
}

ApacheDavServer::~ApacheDavServer() {
    Stop();
    std::error_code ec;
    fs::remove_all(_dir, ec);
}

void ApacheDavServer::Stop() {
    // Passing -1 to kill would signal every process the caller may signal, so this check must come
    // first. It also makes a second call do nothing.
    if (_pid <= 0) return;
    ::kill(_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    int status = 0;
    // A result of 0 means the child is still running. After 10 seconds SIGKILL follows, and the
    // blocking wait then reaps the child so that no zombie stays behind.
    while (::waitpid(_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(_pid, SIGKILL);
            ::waitpid(_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    _pid = -1;
}

std::string ApacheDavServer::ErrorLog() const {
    // stdout.log holds what Apache prints before it has opened its own error log, such as
    // complaints about the configuration.
    return ReadText(_dir / "logs" / "error.log") + ReadText(_dir / "logs" / "stdout.log");
}

}  // namespace rz::test
