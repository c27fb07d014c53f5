/*
 * Keeps one running Samba server per variant for the whole test run and fills its shares with
 * known data. The first call of Samba builds the configuration, writes the files, starts the
 * server and stores it; later calls return the same one. A gtest environment stops the servers
 * after the last test. The data comes from fixed formulas, so tests can compute what they expect
 * to read.
 */
#include "SambaFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <mutex>

namespace rz::smb2::test {
namespace {

// A local static is built on first use, so it does not depend on the order in which globals of
// different files are initialised.
std::map<SambaVariant, std::unique_ptr<SambaServer>>& Servers() {
    static std::map<SambaVariant, std::unique_ptr<SambaServer>> servers;
    return servers;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

SambaConfig ConfigFor(SambaVariant variant) {
    SambaConfig c;
    // The data share must stay first, because Smb300ShareEncrypted changes Shares[0].
    c.Shares.push_back({"data", "data", {"read only = no"}});
    switch (variant) {
        case SambaVariant::Main: {
            c.Global = {"map to guest = bad user", "guest account = nobody", "smb2 max trans = 65536",
                        "server signing = auto"};
            c.Shares.push_back({"guest", "guestshare", {"guest ok = yes", "read only = yes"}});
            c.Shares.push_back({"denied", "deniedshare", {"valid users = nobody"}});
            c.Shares.push_back({"hidden$", "hiddenshare", {}});
            // Each remark has at least 188 characters, or 376 bytes in UTF-16, so 200 shares need
            // over 75,000 bytes and the listing exceeds the 65536 set as smb2 max trans.
            std::string remark(180, 'r');
            for (int i = 1; i <= ExtraShareCount; ++i)
                c.Shares.push_back({ExtraShareName(i), "extra", {"comment = share " + std::to_string(i) + " " + remark}});
            break;
        }
        case SambaVariant::Smb202Signed:
            c.Global = {"server max protocol = SMB2_02", "server signing = mandatory"};
            break;
        case SambaVariant::Smb210:
            c.Global = {"server max protocol = SMB2_10"};
            break;
        case SambaVariant::Smb300Encrypted:
            c.Global = {"server max protocol = SMB3_00", "server smb encrypt = required"};
            break;
        case SambaVariant::Smb300Signed:
            c.Global = {"server max protocol = SMB3_00", "server signing = mandatory"};
            break;
        case SambaVariant::Smb300ShareEncrypted:
            c.Global = {"server max protocol = SMB3_00"};
            // Set on the share and not globally, so a session starts unencrypted and encryption is
            // required only on this share.
            c.Shares[0].Options.push_back("server smb encrypt = required");
            break;
    }
    return c;
}

// Relies on the share folders, which the SambaServer constructor has already made.
void Populate(SambaVariant variant, SambaServer& server) {
    auto data = server.Folder("data");
    WriteBytes(data / MovieName, MovieBytes());
    std::filesystem::create_directories(data / "empty");
    std::filesystem::create_directories(data / "sub" / "深い フォルダ");
    WriteBytes(data / "sub" / "深い フォルダ" / "note.txt", {'h', 'i'});
    if (variant == SambaVariant::Main) {
        std::filesystem::create_directories(data / "big");
        // One byte per file keeps 3,000 files cheap; their names are what matters.
        for (const auto& name : BigFolderNames()) std::ofstream(data / "big" / name).put('x');
        WriteBytes(server.Folder("guestshare") / "welcome.txt", {'w'});
    }
}

class StopSambaAtExit : public ::testing::Environment {
public:
    void TearDown() override { StopAllSamba(); }
};
// gtest takes ownership of the environment, so it is not deleted here. Registering it during
// static initialisation puts it in place before the tests run.
[[maybe_unused]] auto* const registered = ::testing::AddGlobalTestEnvironment(new StopSambaAtExit);

}  // namespace

std::vector<std::uint8_t> MovieBytes() {
    std::vector<std::uint8_t> bytes(MovieSize);
    // A fixed nonzero seed gives the same bytes at each call; with zero, the shifts and XORs would
    // produce nothing but zeros.
    std::uint32_t x = 0x12345678;
    for (auto& b : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<std::uint8_t>(x);
    }
    return bytes;
}

std::vector<std::string> BigFolderNames() {
    std::vector<std::string> names;
    // Three families of 1,000 names cover plain ASCII, multi-byte characters and double spaces,
    // and they fill many directory replies.
    for (int i = 1; i <= 1000; ++i) names.push_back("episode " + std::to_string(i) + ".mkv");
    for (int i = 1; i <= 1000; ++i) names.push_back("第" + std::to_string(i) + "話 テスト.mp4");
    for (int i = 1; i <= 1000; ++i) names.push_back("file" + std::to_string(i) + "  two  spaces.txt");
    return names;
}

std::string ExtraShareName(int index) {
    char name[16];
    // Pads to three digits, so 7 becomes share007 and names up to 999 sort in numeric order.
    std::snprintf(name, sizeof name, "share%03d", index);
    return name;
}

SambaServer& Samba(SambaVariant variant) {
    auto& servers = Servers();
    auto it = servers.find(variant);
    if (it != servers.end()) return *it->second;
    auto server = std::make_unique<SambaServer>(ConfigFor(variant));
    Populate(variant, *server);
    // The server is stored only after Start has succeeded; if it throws, the local pointer
    // destroys the server and the next call tries again.
    server->Start();
    return *servers.emplace(variant, std::move(server)).first->second;
}

// Destroying the servers stops them and deletes their folders, so references obtained from Samba
// are invalid afterwards.
void StopAllSamba() { Servers().clear(); }

std::unique_ptr<SMB2Client> LoggedInClient(SambaVariant variant) {
    auto& server = Samba(variant);
    auto client = std::make_unique<SMB2Client>();
    if (!client->Connect("127.0.0.1", server.Port()))
        throw std::runtime_error("Connect failed: " + client->LastError() + "\n" + server.LogTail());
    NTStatus status = client->Login("127.0.0.1", server.Config().User, server.Config().Password);
    if (status != NTStatus::STATUS_SUCCESS)
        throw std::runtime_error("Login failed: " + ToString(status) + " " + client->LastError());
    return client;
}

}  // namespace rz::smb2::test
