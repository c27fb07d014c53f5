#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace rz::smb2::test {

struct SambaShareConfig {
    std::string Name;
    std::string Folder;                // below the server's root; created
    std::vector<std::string> Options;  // "key = value" lines
};

struct SambaConfig {
    std::vector<std::string> Global;  // extra "key = value" lines
    std::vector<SambaShareConfig> Shares;
    std::string User = "root";
    std::string Password = "Pa55word!";
};

// A private smbd on 127.0.0.1 with its own smb.conf, free port, temporary folders and tdbsam user,
// run in the foreground as a child of the test. Failing to start throws with the reason and the log.
class SambaServer {
public:
    explicit SambaServer(SambaConfig config);
    ~SambaServer();
    SambaServer(const SambaServer&) = delete;
    SambaServer& operator=(const SambaServer&) = delete;

    void Start();
    void Stop();
    // Kills (SIGKILL) the smbd children serving client connections; the server keeps listening.
    // Returns how many were killed.
    int KillConnections();
    // Stops (SIGSTOP) smbd and its children, a server that hangs without closing a connection, and
    // lets them go on (SIGCONT). Stop thaws it first.
    void Freeze();
    void Thaw();
    std::uint16_t Port() const { return _port; }
    const std::filesystem::path& Root() const { return _root; }
    std::filesystem::path Folder(const std::string& folder) const { return _root / folder; }
    const SambaConfig& Config() const { return _config; }
    std::string LogTail() const;

    // A free TCP port on 127.0.0.1 (bound and released).
    static std::uint16_t FreePort();
    // A closed port: bound to nothing.
    static bool CanRunSamba(std::string& reason);

private:
    void WriteConfig();
    SambaConfig _config;
    std::filesystem::path _root;
    std::uint16_t _port = 0;
    pid_t _pid = -1;
};

}  // namespace rz::smb2::test
