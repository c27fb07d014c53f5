// Our SMB2 client against smbclient on the same local Samba: a 256 MiB read and a 3,000-entry listing.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <random>
#include <vector>

#include "SambaServer.h"
#include "fileshare/smb2/SMB2FileReader.h"

using namespace rz::smb2;
using namespace rz::smb2::test;
using Clock = std::chrono::steady_clock;

namespace {

constexpr std::size_t FileSize = 256u * 1024 * 1024;
constexpr int Rounds = 3;

double Best(const std::function<void()>& run) {
    double best = 1e30;
    for (int i = 0; i < Rounds; ++i) {
        auto start = Clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
    }
    return best;
}

// Runs smbclient with an authentication file; throws when it fails.
void SmbClient(const SambaServer& server, const std::string& authFile, const std::string& command) {
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::string port = std::to_string(server.Port());
        execl("/usr/bin/smbclient", "smbclient", "//127.0.0.1/data", "-p", port.c_str(), "-A", authFile.c_str(),
              "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("smbclient failed: " + command);
}

}  // namespace

int main() {
    try {
        SambaConfig config;
        config.Shares.push_back({"data", "data", {}});
        SambaServer server(config);
        {
            std::ofstream out(server.Folder("data") / "big.bin", std::ios::binary);
            std::mt19937_64 random(42);
            std::vector<std::uint64_t> block(1 << 17);
            for (std::size_t written = 0; written < FileSize; written += block.size() * 8) {
                for (auto& v : block) v = random();
                out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
            }
            std::filesystem::create_directories(server.Folder("data") / "big");
            for (int i = 1; i <= 3000; ++i)
                std::ofstream(server.Folder("data") / "big" / ("episode " + std::to_string(i) + ".mkv")).put('x');
        }
        std::string authFile = (server.Root() / "auth.txt").string();
        {
            std::ofstream auth(authFile);
            auth << "username = " << config.User << "\npassword = " << config.Password << "\n";
        }
        std::filesystem::permissions(authFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        server.Start();
        SMB2ConnectionSettings settings{"127.0.0.1", server.Port(), "", config.User, config.Password};

        std::vector<std::uint8_t> buffer(8u * 1024 * 1024);
        double ours = Best([&] {
            SMB2FileReader reader(settings, "data", "big.bin");
            reader.Open();
            std::uint64_t offset = 0;
            while (std::size_t n = reader.Read(offset, buffer)) offset += n;
            if (offset != FileSize) throw std::runtime_error("short read");
        });
        double oursSmall = Best([&] {
            SMB2FileReader reader(settings, "data", "big.bin");
            reader.Open();
            std::uint64_t offset = 0;
            while (std::size_t n = reader.Read(offset, std::span(buffer.data(), 256 * 1024))) offset += n;
            if (offset != FileSize) throw std::runtime_error("short read");
        });
        double theirs = Best([&] { SmbClient(server, authFile, "get big.bin /dev/null"); });
        std::printf("read 256 MiB: ours %.3f s (%.0f MiB/s), smbclient %.3f s (%.0f MiB/s), throughput ratio %.2f\n",
                    ours, 256 / ours, theirs, 256 / theirs, theirs / ours);
        std::printf("read 256 MiB in 256 KiB reads (player pattern, read-ahead window): ours %.3f s (%.0f MiB/s), "
                    "throughput ratio %.2f\n",
                    oursSmall, 256 / oursSmall, theirs / oursSmall);

        double oursList = Best([&] {
            SMB2Client client;
            if (!client.Connect("127.0.0.1", server.Port())) throw std::runtime_error(client.LastError());
            if (client.Login("127.0.0.1", config.User, config.Password) != NTStatus::STATUS_SUCCESS)
                throw std::runtime_error("login failed");
            auto [store, status] = client.TreeConnect("data");
            auto folder = store->CreateFile("big", AccessMask::GenericRead, FileAttributes::Directory, 1, FILE_OPEN,
                                            CreateOptions::DirectoryFile);
            auto listing = store->QueryDirectory(*folder.Handle, "*", FileInformationClass::FileDirectoryInformation);
            store->CloseFile(*folder.Handle);
            if (listing.Entries.size() < 3000) throw std::runtime_error("short listing");
        });
        double theirsList = Best([&] { SmbClient(server, authFile, "ls big\\*"); });
        std::printf("list 3,000 entries: ours %.3f s, smbclient %.3f s, time ratio (ours/smbclient) %.2f\n", oursList,
                    theirsList, oursList / theirsList);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
}
