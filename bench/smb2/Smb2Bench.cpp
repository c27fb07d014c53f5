// Our SMB2 client against smbclient on the same local Samba, in interleaved pairs: a 1 GiB file read
// in 8 MiB reads and as the player reads it (its "rzsmb" stream, 64 KiB at a time, one after another:
// what libmpv's stream buffer asks), in a plain, a signed and an encrypted session (all pinned to
// SMB 3.0: AES-CMAC signing, AES-CCM encryption), then encrypted at smbclient's default dialect
// (SMB 3.1.1 with AES-GCM, which our client does not speak), and a 3,000-entry listing. smbclient
// reads with `get` into /dev/null. Prints medians of wall time and user CPU, and the median and
// range of the ratios ours/smbclient over the pairs.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include "SambaServer.h"
#include "app/sources/smb/SmbStreamProtocol.h"
#include "fileshare/smb2/SMB2FileReader.h"

using namespace rz::smb2;
using namespace rz::smb2::test;
using Clock = std::chrono::steady_clock;

namespace {

// RZ_SMB_BENCH_MIB and RZ_SMB_BENCH_ROUNDS shrink the run for a quick look; RZ_SMB_BENCH_ONLY runs
// only the reads whose line holds its text (e.g. "player" or "signed").
std::size_t EnvOr(const char* name, std::size_t fallback) {
    const char* v = std::getenv(name);
    return v && *v ? std::strtoull(v, nullptr, 10) : fallback;
}

const std::size_t FileMiB = EnvOr("RZ_SMB_BENCH_MIB", 1024);
const int Rounds = static_cast<int>(EnvOr("RZ_SMB_BENCH_ROUNDS", 5));
// What libmpv's stream asks of a stream protocol at a time: half its 128 KiB buffer.
constexpr std::size_t PlayerReadSize = 64u << 10;

struct Sample {
    double Wall = 0, User = 0;
};

double UserSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec) + usage.ru_utime.tv_usec / 1e6;
}

// Wall time and user CPU of this process (ours) or of the waited-for children (smbclient).
Sample Measure(const std::function<void()>& run, bool children) {
    int who = children ? RUSAGE_CHILDREN : RUSAGE_SELF;
    double user = UserSeconds(who);
    auto start = Clock::now();
    run();
    return {std::chrono::duration<double>(Clock::now() - start).count(), UserSeconds(who) - user};
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

enum class Protection { None, Sign, Encrypt };

// Runs smbclient with an authentication file; throws when it fails.
// `protocol` empty: smbclient's default (the newest dialect both sides speak).
void SmbClient(const SambaServer& server, const std::string& authFile, const std::string& command,
               Protection protection, const char* protocol = "SMB3_00") {
    pid_t pid = fork();
    if (pid == 0) {
        int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::string port = std::to_string(server.Port());
        std::vector<const char*> args{"smbclient", "//127.0.0.1/data", "-p", port.c_str(), "-A", authFile.c_str(),
                                      "-c",        command.c_str()};
        if (*protocol) {
            args.push_back("-m");
            args.push_back(protocol);
        }
        if (protection == Protection::Sign) args.push_back("--client-protection=sign");
        if (protection == Protection::Encrypt) args.push_back("--client-protection=encrypt");
        args.push_back(nullptr);
        execv("/usr/bin/smbclient", const_cast<char* const*>(args.data()));
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("smbclient failed: " + command);
}

struct Bench {
    SambaConfig Config;
    std::unique_ptr<SambaServer> Server;
    std::string AuthFile;

    explicit Bench(std::vector<std::string> global) {
        Config.Global = std::move(global);
        Config.Shares.push_back({"data", "data", {}});
        Server = std::make_unique<SambaServer>(Config);
        std::ofstream out(Server->Folder("data") / "big.bin", std::ios::binary);
        std::mt19937_64 random(42);
        std::vector<std::uint64_t> block(1 << 17);
        for (std::size_t written = 0; written < FileMiB << 20; written += block.size() * 8) {
            for (auto& v : block) v = random();
            out.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(block.size() * 8));
        }
        std::filesystem::create_directories(Server->Folder("data") / "big");
        for (int i = 1; i <= 3000; ++i)
            std::ofstream(Server->Folder("data") / "big" / ("episode " + std::to_string(i) + ".mkv")).put('x');
        AuthFile = (Server->Root() / "auth.txt").string();
        std::ofstream auth(AuthFile);
        auth << "username = " << Config.User << "\npassword = " << Config.Password << "\n";
        auth.close();
        std::filesystem::permissions(AuthFile, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
        Server->Start();
    }
    SMB2ConnectionSettings Settings() const { return {"127.0.0.1", Server->Port(), "", Config.User, Config.Password}; }
};

// The session is as protected as asked; the server refuses anything less, this keeps the bench honest.
void CheckProtection(SMB2Client& client, Protection protection) {
    if (protection == Protection::Sign && !client.SigningRequired()) throw std::runtime_error("the session is not signed");
    if (protection == Protection::Encrypt && !client.EncryptSessionData())
        throw std::runtime_error("the session is not encrypted");
}

// The file in reads of `chunk` bytes straight from a reader.
void ReadWhole(const SMB2ConnectionSettings& settings, std::size_t chunk, Protection protection) {
    static std::vector<std::uint8_t> buffer(8u << 20);
    SMB2FileReader reader(settings, "data", "big.bin");
    reader.Open();
    CheckProtection(reader.Client(), protection);
    std::uint64_t offset = 0;
    while (std::size_t n = reader.Read(offset, std::span(buffer.data(), chunk))) offset += n;
    if (offset != FileMiB << 20) throw std::runtime_error("short read");
}

// The file as the player reads it: its stream protocol's stream, one read of `chunk` bytes after
// another into the same buffer, as libmpv's demuxer thread calls it.
void ReadAsPlayer(const Bench& bench, std::size_t chunk) {
    static std::vector<char> buffer(8u << 20);
    auto protocol = std::make_shared<rz::app::SmbStreamProtocol>();
    protocol->SetCredentials("127.0.0.1", bench.Server->Port(), bench.Config.User, bench.Config.Password);
    auto stream = protocol->Open(rz::app::SmbStreamProtocol::BuildUrl(
        {"127.0.0.1", bench.Server->Port(), "data", {"big.bin"}, bench.Config.User}));
    std::uint64_t total = 0;
    while (true) {
        auto n = stream->Read(buffer.data(), chunk);
        if (n < 0) throw std::runtime_error("the stream failed");
        if (n == 0) break;
        total += static_cast<std::uint64_t>(n);
    }
    stream->Close();
    if (total != FileMiB << 20) throw std::runtime_error("short read");
}

// Medians of both sides and the median and range of the ratios ours/smbclient over the pairs.
void PrintPair(const char* what, const std::vector<Sample>& ours, const std::vector<Sample>& theirs, bool throughput) {
    auto pick = [](const std::vector<Sample>& s, double Sample::*m) {
        std::vector<double> v;
        for (const auto& x : s) v.push_back(x.*m);
        return Median(v);
    };
    auto ratios = [&](double Sample::*m) {
        std::vector<double> r;
        for (std::size_t i = 0; i < ours.size(); ++i) r.push_back(theirs[i].*m > 0 ? ours[i].*m / (theirs[i].*m) : 0);
        std::sort(r.begin(), r.end());
        char text[64];
        std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", Median(r), r.front(), r.back());
        return std::string(text);
    };
    double ow = pick(ours, &Sample::Wall), tw = pick(theirs, &Sample::Wall);
    double ou = pick(ours, &Sample::User), tu = pick(theirs, &Sample::User);
    if (throughput)
        std::printf("%s: ours %.3f s (%.0f MiB/s, user %.3f s), smbclient %.3f s (%.0f MiB/s, user %.3f s); "
                    "user CPU ours/smbclient %s, time ours/smbclient %s\n",
                    what, ow, FileMiB / ow, ou, tw, FileMiB / tw, tu, ratios(&Sample::User).c_str(),
                    ratios(&Sample::Wall).c_str());
    else
        std::printf("%s: ours %.3f s, smbclient %.3f s; time ours/smbclient %s\n", what, ow, tw,
                    ratios(&Sample::Wall).c_str());
    std::fflush(stdout);
}

void ReadPair(const char* what, const std::function<void()>& ours, const Bench& bench, Protection protection,
              const char* protocol = "SMB3_00") {
    const char* only = std::getenv("RZ_SMB_BENCH_ONLY");
    if (only && *only && !std::strstr(what, only)) return;
    std::vector<Sample> mine, theirs;
    for (int i = 0; i < Rounds; ++i) {
        mine.push_back(Measure(ours, false));
        theirs.push_back(Measure(
            [&] { SmbClient(*bench.Server, bench.AuthFile, "get big.bin /dev/null", protection, protocol); }, true));
    }
    PrintPair(what, mine, theirs, true);
}

// The file in reads of `chunk` bytes, straight from a reader, and as the player reads it.
void ReadPairs(const char* session, const Bench& bench, Protection protection) {
    auto settings = bench.Settings();
    std::string large = std::string("read in 8 MiB reads, ") + session;
    ReadPair(large.c_str(), [&] { ReadWhole(settings, 8u << 20, protection); }, bench, protection);
    std::string player = std::string("read as the player reads (its stream, 64 KiB at a time), ") + session;
    ReadPair(player.c_str(), [&] { ReadAsPlayer(bench, PlayerReadSize); }, bench, protection);
}

}  // namespace

int main() {
    try {
        std::printf("%zu MiB file, %d interleaved rounds; medians, ratios as median (min-max) of the pairs\n",
                    FileMiB, Rounds);
        {
            Bench plain({"server max protocol = SMB3_00"});
            ReadPairs("no signing", plain, Protection::None);
            ReadPair("read in 256 KiB reads, no signing",
                     [&] { ReadWhole(plain.Settings(), 256u << 10, Protection::None); }, plain, Protection::None);
            std::vector<Sample> ours, theirs;
            for (int i = 0; i < Rounds; ++i) {
                ours.push_back(Measure([&] {
                    SMB2Client client;
                    if (!client.Connect("127.0.0.1", plain.Server->Port())) throw std::runtime_error(client.LastError());
                    if (client.Login("127.0.0.1", plain.Config.User, plain.Config.Password) != NTStatus::STATUS_SUCCESS)
                        throw std::runtime_error("login failed");
                    auto [store, status] = client.TreeConnect("data");
                    auto folder = store->CreateFile("big", AccessMask::GenericRead, FileAttributes::Directory, 1,
                                                    FILE_OPEN, CreateOptions::DirectoryFile);
                    auto listing =
                        store->QueryDirectory(*folder.Handle, "*", FileInformationClass::FileDirectoryInformation);
                    store->CloseFile(*folder.Handle);
                    if (listing.Entries.size() < 3000) throw std::runtime_error("short listing");
                }, false));
                theirs.push_back(
                    Measure([&] { SmbClient(*plain.Server, plain.AuthFile, "ls big\\*", Protection::None); }, true));
            }
            PrintPair("list 3,000 entries", ours, theirs, false);
        }
        {
            Bench signedSession({"server max protocol = SMB3_00", "server signing = mandatory"});
            ReadPairs("signed (SMB 3.0, AES-CMAC)", signedSession, Protection::Sign);
        }
        {
            Bench encrypted({"server max protocol = SMB3_00", "server smb encrypt = required"});
            ReadPairs("encryption required (SMB 3.0, AES-CCM)", encrypted, Protection::Encrypt);
        }
        {
            // Our client offers no dialect past 3.0, so the server talks 3.0 with it and 3.1.1 with smbclient.
            Bench encrypted({"server smb encrypt = required"});
            ReadPair("read in 8 MiB reads, encryption required, each client's newest dialect (ours SMB 3.0 "
                     "AES-CCM, smbclient SMB 3.1.1 AES-GCM; 3.1.1 is not built here)",
                     [&] { ReadWhole(encrypted.Settings(), 8u << 20, Protection::Encrypt); }, encrypted,
                     Protection::Encrypt, "");
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
}
