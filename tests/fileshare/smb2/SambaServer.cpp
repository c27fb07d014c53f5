/*
 * Runs a private smbd on a loopback port, with its configuration, databases and logs in one
 * temporary folder. The constructor prepares the folder, the configuration and the test user;
 * Start launches the daemon and waits until it listens; the destructor stops it and deletes the
 * folder. The daemon leads its own process group, so Stop, Freeze and Thaw signal the group as a
 * whole. Processes that left the group, and those serving single connections, are found through
 * /proc.
 */
#include "SambaServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace rz::smb2::test {
namespace fs = std::filesystem;
namespace {

constexpr const char* Smbd = "/usr/sbin/smbd";
constexpr const char* Smbpasswd = "/usr/bin/smbpasswd";

// Runs a program with arguments and stdin text; returns its exit code (bounded to 30 s).
int Run(const std::vector<std::string>& argv, const std::string& input, const fs::path& logFile) {
    int in[2];
    if (pipe(in) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    // From here to _exit the child runs alone and must not return into the test program.
    if (pid == 0) {
        dup2(in[0], 0);
        int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        // If the child kept its copy of the write end, its standard input would never reach end of
        // file.
        close(in[1]);
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the argument list by this null pointer.
        args.push_back(nullptr);
        execv(args[0], args.data());
        // Reached only if execv failed. _exit skips the exit handlers and stream buffers copied
        // from the parent; 127 is the shell's code for a command that cannot be run.
        _exit(127);
    }
    close(in[0]);
    if (write(in[1], input.data(), input.size()) < 0) {
    }
    // Closing the last write end gives the program its end of input.
    close(in[1]);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int status = 0;
    // With WNOHANG, 0 means that the program is still running, so this polls every 20 ms until the
    // deadline.
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            // The killed child still has to be collected, or it would stay behind as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Death by a signal has no exit code and is reported as -1, like a timeout.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The contents of a /proc file; empty when the process is gone (reading the file of a process that
// exits meanwhile fails, and a stream would throw from deep inside).
std::string ReadProcFile(const std::string& path) {
    std::string text;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    // Files in /proc report no useful size, so the text is read in pieces until read returns 0.
    char buffer[4096];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    close(fd);
    // A read error discards what was collected, so callers see either the complete text or
    // nothing.
    return n < 0 ? std::string() : text;
}

// The processes started for this server: smbd detaches its RPC helpers (samba-dcerpcd, rpcd_*) into
// their own sessions, but each names our private smb.conf on its command line.
std::vector<pid_t> ProcessesUsing(const std::string& configPath) {
    std::vector<pid_t> pids;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        // Entries of /proc with purely numeric names are processes; the check also keeps std::stoi
        // from throwing.
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string cmdline = ReadProcFile((entry.path() / "cmdline").string());
        // The arguments in cmdline are separated by zero bytes, which std::string can hold, so the
        // search reaches past the first argument.
        if (cmdline.find(configPath) != std::string::npos) pids.push_back(static_cast<pid_t>(std::stoi(name)));
    }
    return pids;
}

// Asks first, allows 3 seconds, then kills what is left. The process list is read anew at each
// step, because helpers may end or appear meanwhile.
void StopHelpers(const std::string& configPath) {
    for (pid_t pid : ProcessesUsing(configPath)) kill(pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!ProcessesUsing(configPath).empty() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    for (pid_t pid : ProcessesUsing(configPath)) kill(pid, SIGKILL);
}

// Inodes of the established TCP connections whose local port is the given one.
std::set<std::string> EstablishedSocketInodes(std::uint16_t port) {
    std::set<std::string> inodes;
    // An IPv4 connection accepted by a dual-stack socket is listed in tcp6, so both tables are
    // read.
    for (const char* table : {"/proc/net/tcp", "/proc/net/tcp6"}) {
        std::istringstream in(ReadProcFile(table));
        std::string line;
        std::getline(in, line);  // column titles
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            auto colon = local.rfind(':');
            if (colon == std::string::npos || state != "01") continue;  // 01: established
            // The local address ends in a hexadecimal port: 0100007F:1F90 is port 8080. The
            // client's end of a loopback connection has this port as its remote one and is
            // therefore not matched.
            if (std::stoul(local.substr(colon + 1), nullptr, 16) == port) inodes.insert(inode);
        }
    }
    return inodes;
}

pid_t ParentOf(pid_t pid) {
    const std::string text = ReadProcFile("/proc/" + std::to_string(pid) + "/stat");
    // The program name stands in parentheses and may itself contain spaces or parentheses, so
    // parsing starts after the last one. For "42 (smbd) S 17" the rest yields state S and parent
    // 17.
    auto end = text.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream rest(text.substr(end + 1));
    std::string state;
    pid_t parent = -1;
    rest >> state >> parent;
    return parent;
}

bool HoldsSocket(pid_t pid, const std::set<std::string>& inodes) {
    std::error_code error;
    for (const auto& fd : fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error)) {
        std::string target = fs::read_symlink(fd.path(), error).string();
        // The link reads like socket:[12345]. Skipping 8 characters and dropping the closing
        // bracket leaves 14 - 9 = 5 characters, the inode 12345. A descriptor closed meanwhile
        // gives an empty target and does not match.
        if (target.rfind("socket:[", 0) == 0 && inodes.count(target.substr(8, target.size() - 9))) return true;
    }
    return false;
}

bool PortAnswers(std::uint16_t port) {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // A connection succeeds as soon as something listens on the port, so this tells that smbd is
    // up, not that a login would work.
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    return ok;
}

}  // namespace

// The reason is filled in only when the result is false.
bool SambaServer::CanRunSamba(std::string& reason) {
    if (access(Smbd, X_OK) != 0) {
        reason = std::string(Smbd) + " is not installed (package samba)";
        return false;
    }
    if (geteuid() != 0) {
        reason = "smbd needs root to serve files; run the SMB tests as root";
        return false;
    }
    return true;
}

std::uint16_t SambaServer::FreePort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    // The port stays 0 from the initialiser, which makes the system choose a free one; getsockname
    // then reads which.
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t length = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    // Closed again so that smbd can bind the port itself.
    close(fd);
    return ntohs(addr.sin_port);
}

// The order matters: the folder comes first, the port must be known before WriteConfig writes it,
// and smbpasswd needs the finished smb.conf to find the password database.
SambaServer::SambaServer(SambaConfig config) : _config(std::move(config)) {
    std::string reason;
    if (!CanRunSamba(reason)) throw std::runtime_error("Cannot start Samba: " + reason);
    // A writable array, because mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/rz-smb2-samba-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("Cannot create a temporary folder for Samba");
    _root = pattern;
    // mkdtemp gives access to the owner alone, but smbd opens files as the session's user, who
    // must be able to pass through this folder.
    fs::permissions(_root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    for (const char* d : {"priv", "lock", "state", "cache", "pid", "ncalrpc", "log"}) fs::create_directories(_root / d);
    // Several shares may name the same folder; creating one that exists is not an error.
    for (const auto& share : _config.Shares) fs::create_directories(_root / share.Folder);
    _port = FreePort();
    WriteConfig();
    // With -s, smbpasswd reads the new password and its confirmation from standard input, so it is
    // sent twice.
    std::string input = _config.Password + "\n" + _config.Password + "\n";
    int rc = Run({Smbpasswd, "-c", (_root / "smb.conf").string(), "-s", "-a", _config.User}, input,
                 _root / "log" / "smbpasswd.log");
    if (rc != 0) throw std::runtime_error("smbpasswd could not add the test user: " + LogTail());
}

SambaServer::~SambaServer() {
    // The processes must be gone before the folder they write into is deleted.
    Stop();
    std::error_code ignored;
    // The overload with an error code does not report a failed deletion by exception, which a
    // destructor must not let out.
    fs::remove_all(_root, ignored);
}

void SambaServer::WriteConfig() {
    std::ofstream conf(_root / "smb.conf");
    const std::string t = _root.string();
    // The folder entries point below the temporary folder, which keeps this server apart from a
    // Samba installed on the machine.
    conf << "[global]\n"
         << "  server role = standalone server\n"
         << "  smb ports = " << _port << "\n"
         << "  interfaces = 127.0.0.1\n"
         << "  bind interfaces only = yes\n"
         << "  private dir = " << t << "/priv\n"
         << "  lock directory = " << t << "/lock\n"
         << "  state directory = " << t << "/state\n"
         << "  cache directory = " << t << "/cache\n"
         << "  pid directory = " << t << "/pid\n"
         << "  ncalrpc dir = " << t << "/ncalrpc\n"
         << "  log file = " << t << "/log/%m.log\n"
         << "  passdb backend = tdbsam:" << t << "/priv/passdb.tdb\n"
         << "  server min protocol = SMB2_02\n"
         << "  disable spoolss = yes\n"
         << "  load printers = no\n"
         << "  disable netbios = yes\n";
    // These lines must precede the first share, whose header ends the [global] section.
    for (const auto& line : _config.Global) conf << "  " << line << "\n";
    for (const auto& share : _config.Shares) {
        conf << "[" << share.Name << "]\n  path = " << t << "/" << share.Folder << "\n";
        for (const auto& line : share.Options) conf << "  " << line << "\n";
    }
}

void SambaServer::Start() {
    // Calling Start on a running server does nothing; after Stop it launches a new one with the
    // same port and data.
    if (_pid > 0) return;
    fs::path out = _root / "log" / "smbd.out";
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        setpgid(0, 0);  // smbd and the helpers it starts form one group we can stop
        int log = open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        if (log >= 0) {
            dup2(log, 1);
            dup2(log, 2);
        }
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
        std::string conf = (_root / "smb.conf").string();
        // With -F smbd stays in the foreground, so the forked pid remains that of the server, and
        // --no-process-group keeps it in the group set above.
        execl(Smbd, Smbd, "-F", "--no-process-group", "-s", conf.c_str(), "--debug-stdout", "-d", "1",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    // Set in the parent as well as in the child: whichever runs first, the group exists before a
    // signal is sent to it.
    setpgid(pid, pid);
    _pid = pid;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(_pid, &status, WNOHANG) == _pid) {
            // waitpid has already collected the process, so its pid may be reused and must not be
            // signalled later.
            _pid = -1;
            throw std::runtime_error("smbd exited at start-up: " + LogTail());
        }
        if (PortAnswers(_port)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // A server that is too slow is stopped before the error is thrown, so none is left running;
    // the log files remain for LogTail.
    Stop();
    throw std::runtime_error("smbd did not listen on port " + std::to_string(_port) + " within 20 s: " + LogTail());
}

void SambaServer::Stop() {
    if (_pid <= 0) return;
    kill(-_pid, SIGCONT);  // a frozen server hears the SIGTERM
    // A negative pid addresses the whole process group.
    kill(-_pid, SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    int status = 0;
    // This waits for the main process only; the other members are dealt with after the loop.
    while (waitpid(_pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(-_pid, SIGKILL);
            waitpid(_pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Per-connection children of the group, then the helpers that left it.
    kill(-_pid, SIGKILL);
    // Marks the server as stopped, which makes a second Stop harmless and allows another Start.
    _pid = -1;
    // Helpers in sessions of their own do not get the group's signals and are found by the path of
    // the configuration.
    StopHelpers((_root / "smb.conf").string());
    // Wait until the port is free again so a restart can bind it.
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (PortAnswers(_port) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

void SambaServer::Freeze() {
    // A stopped process keeps its sockets open, so clients meet silence instead of a closed
    // connection, which is what a timeout needs.
    if (_pid > 0) kill(-_pid, SIGSTOP);
}

void SambaServer::Thaw() {
    if (_pid > 0) kill(-_pid, SIGCONT);
}

// Cuts the clients off while the listening process lives on, so they can connect again at once.
// Returns how many processes were killed, or 0 if the server is not running.
int SambaServer::KillConnections() {
    if (_pid <= 0) return 0;
    const auto inodes = EstablishedSocketInodes(_port);
    int killed = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const auto pid = static_cast<pid_t>(std::stoi(name));
        // smbd serves each connection in a child process. Being a direct child and holding an
        // established socket on the port singles these out from the listener and from helpers.
        if (ParentOf(pid) != _pid || !HoldsSocket(pid, inodes)) continue;
        if (kill(pid, SIGKILL) == 0) ++killed;
    }
    return killed;
}

std::string SambaServer::LogTail() const {
    std::string all;
    for (const char* name : {"smbd.out", "smbpasswd.log"}) {
        std::ifstream in(_root / "log" / name);
        // A fresh stream for each file, since a missing or empty log sets an error state that
        // would block the next one.
        std::stringstream s;
        s << in.rdbuf();
        all += s.str();
    }
    // Keeps the last 2000 bytes, as the cause of a failure usually stands at the end of a log.
    return all.size() > 2000 ? all.substr(all.size() - 2000) : all;
}

}  // namespace rz::smb2::test
