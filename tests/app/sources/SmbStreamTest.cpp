/*
 * Tests the rzsmb protocol at three levels: the URL text alone, the stream opened directly, and
 * playback through libmpv. The stream tests share one Samba server, started once for the suite,
 * while each test has a protocol object of its own. Resolve runs a request through the SMB source
 * resolver, which yields a URL without the password and leaves the login with that protocol
 * object. A URL therefore has to be resolved, or its login set, before it can be opened.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <random>

#include "ConnectorTestSupport.h"
#include "SambaServer.h"
#include "app/sources/smb/SmbMediaSourceResolver.h"
#include "app/sources/smb/SmbStreamProtocol.h"
#include "core/Text.h"
#include "support/PeerTests.h"

namespace rz::app::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(SmbStreamUrlTest, NamesRoundTripEncoded) {
    struct Case {
        SmbStreamLocation Location;
        std::string Url;
    };
    // Reserved characters are percent-encoded within each name, so # becomes %23 and ? becomes
    // %3F, while ü becomes its two UTF-8 bytes, %C3%BC. An IPv6 host goes into brackets to keep
    // its colons apart from the port. In the user name @ becomes %40, since a bare one would end
    // the user part.
    const std::vector<Case> cases = {
        {{"127.0.0.1", 4450, "Videos", {"Series", "E01.mkv"}, ""}, "rzsmb://127.0.0.1:4450/Videos/Series/E01.mkv"},
        {{"nas", 445, "My Share", {"a #1?", "100% ü.mkv"}, ""}, "rzsmb://nas:445/My%20Share/a%20%231%3F/100%25%20%C3%BC.mkv"},
        {{"::1", 1445, "s", {"f"}, ""}, "rzsmb://[::1]:1445/s/f"},
        {{"nas", 445, "s", {"f"}, "DOM\\us er@x"}, "rzsmb://DOM%5Cus%20er%40x@nas:445/s/f"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Url);
        EXPECT_EQ(SmbStreamProtocol::BuildUrl(c.Location), c.Url);
        auto parsed = SmbStreamProtocol::ParseUrl(c.Url);
        EXPECT_EQ(parsed.Host, c.Location.Host);
        EXPECT_EQ(parsed.Port, c.Location.Port);
        EXPECT_EQ(parsed.Share, c.Location.Share);
        EXPECT_EQ(parsed.Path, c.Location.Path);
        EXPECT_EQ(parsed.UserName, c.Location.UserName);
    }
    // BuildUrl writes the port even when it is 445, so the default is tested on a URL written by
    // hand.
    EXPECT_EQ(SmbStreamProtocol::ParseUrl("rzsmb://nas/s/f").Port, 445);
}

TEST(SmbStreamUrlTest, RefusesClimbingAndMalformedUrls) {
    // Dots and separators are refused in encoded form as well: %2E%2E decodes to two dots, and %2F
    // or %5C would bring a separator into a name after decoding. Others break the form itself,
    // such as port 0, port 99999 above the limit of 65535, or a missing file path.
    for (const char* url : {"rzsmb://h:1/s/../f", "rzsmb://h:1/s/%2E%2E/f", "rzsmb://h:1/s/a%2F..%2Ff",
                            "rzsmb://h:1/s/..%5Cf", "rzsmb://h:1/s/./f", "rzsmb://h:1/s//f", "rzsmb://h:1/s",
                            "rzsmb://h:0/s/f", "rzsmb://h:99999/s/f", "rzsmb://h:/s/f", "rzsmb://h:1/s/%zz",
                            "smb://h:1/s/f", "rzsmb:///s/f", "rzsmb://[::1/s/f"}) {
        SCOPED_TRACE(url);
        EXPECT_THROW(SmbStreamProtocol::ParseUrl(url), std::invalid_argument);
    }
    EXPECT_THROW(SmbStreamProtocol::BuildUrl({"h", 1, "s", {"..", "f"}, ""}), std::invalid_argument);
    EXPECT_THROW(SmbStreamProtocol::BuildUrl({"h", 1, "s", {"a\\..\\f"}, ""}), std::invalid_argument);
    EXPECT_THROW(SmbStreamProtocol::BuildUrl({"h", 1, "", {"f"}, ""}), std::invalid_argument);
}

// A private Samba with the share "Media": Series/E 01 #1.mkv (the 3-second clip) and a 6 MiB file
// of random bytes.
class SmbStreamTest : public ::testing::Test {
protected:
    // Runs once, before the suite's first test. If Samba cannot run, server stays null and
    // unavailable holds the reason, which SetUp passes on in each test.
    static void SetUpTestSuite() {
        if (!smb2::test::SambaServer::CanRunSamba(unavailable)) return;
        smb2::test::SambaConfig config;
        config.Shares.push_back({"Media", "media", {"read only = yes"}});
        server = new smb2::test::SambaServer(config);
        server->Start();
        auto folder = server->Folder("media");
        fs::create_directories(folder / "Series");
        fs::copy_file(Clip(), folder / "Series" / "E 01 #1.mkv");
        // The fixed seed gives the same bytes on each run. The length, 6291579 bytes, is more than
        // the 4 MiB window used below and does not end on a block boundary.
        std::mt19937 random(7);
        bytes.resize(6u * 1024 * 1024 + 123);
        for (auto& b : bytes) b = static_cast<char>(random());
        std::ofstream(folder / "random.bin", std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    void SetUp() override {
        if (!server) RZ_PEER_UNAVAILABLE(unavailable);
        App();
        env = TestEnvironment(home.Path());
    }

    MediaSnapshotPtr Request(const std::string& path, const std::string& password) {
        auto s = std::make_shared<MediaSnapshot>();
        s->Path = path;
        s->Name = "E 01 #1.mkv";
        s->Type = ConnectorType::Smb;
        s->Config.Id = "smb";
        // The server's port as the configuration panel stores it.
        s->Config.DetailJson = R"({"IP":"127.0.0.1","ProxyPort":)" + std::to_string(server->Port()) + R"(,"UserName":")" +
                               server->Config().User + R"(","Password":")" + password + R"("})";
        return s;
    }
    // The two mount paths do not exist, so the resolver has to fall back on the stream protocol.
    // Resolving also stores the login in protocol, where it outlives the resolver, which ends with
    // this call.
    mpv::MpvMediaSource Resolve(const std::string& path, const std::string& password) {
        SmbMediaSourceResolver resolver(Request(path, password), env, home.Path() / "no-mounts", home.Path() / "no-gvfs",
                                        protocol);
        return Wait(resolver.GetSourceAsync());
    }

    static inline smb2::test::SambaServer* server = nullptr;
    static inline std::string unavailable;  // why Samba cannot run
    static inline std::vector<char> bytes;
    rz::test::TempHome home;
    ResolverEnvironment env;
    std::shared_ptr<SmbStreamProtocol> protocol = std::make_shared<SmbStreamProtocol>();
};

// A libmpv client as the player makes it, with the protocol registered.
struct Player {
    explicit Player(SmbStreamProtocol& protocol) {
        mpv::MpvInitializeOptions options;
        // No user configuration and no real audio or video output, so the result does not depend
        // on the machine's setup.
        options.Config = false;
        options.AudioOutput = "null";
        client = mpv::MpvClient::CreateAsync(options);
        EXPECT_TRUE(client->SetVideoOutputAsync(mpv::VideoOutputType::Null).IsSuccess());
        protocol.RegisterOn(*client);
        protocol.RegisterOn(*client);  // a second registration leaves the client as it is
        // libmpv reports a playback restart when a file starts and again after a seek. The
        // counters are atomic because the test thread polls them while events come in.
        client->DataNotify.Subscribe([this](const mpv::MpvClientNotifyEventArgs& args) {
            if (args.Type == mpv::MpvClientNotifyType::PlaybackRestart) ++restarts;
        });
        client->ReachFileEnd.Subscribe([this] { ++ends; });
    }
    // The counters are declared after client and so destroyed before it. Disposing of the client
    // here comes while the counters its callbacks write to still exist.
    ~Player() { client->DisposeAsync(); }
    // Polls every 10 ms for about 10 seconds at most. The condition is asked once more after the
    // loop, so one that came true during the last sleep still counts.
    bool WaitFor(const std::function<bool()>& condition) {
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (!condition() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(10ms);
        return condition();
    }
    std::shared_ptr<mpv::MpvClient> client;
    std::atomic<int> restarts{0}, ends{0};
};

TEST_F(SmbStreamTest, PlaysAndSeeksAFileOfTheShare) {
    auto source = Resolve("Media\\Series\\E 01 #1.mkv", server->Config().Password);
    EXPECT_EQ(source.Url, "rzsmb://" + server->Config().User + "@127.0.0.1:" + std::to_string(server->Port()) +
                              "/Media/Series/E%2001%20%231.mkv");
    EXPECT_EQ(source.Url.find(server->Config().Password), std::string::npos);
    EXPECT_EQ(source.Options.Title, "E 01 #1");

    Player player(*protocol);
    player.client->PlayAsync(source.Url, source.Options);
    ASSERT_TRUE(player.WaitFor([&] { return player.restarts > 0; }));
    auto duration = player.client->GetDurationAsync();
    ASSERT_TRUE(duration.IsSuccess());
    EXPECT_NEAR(duration.Value(), 3.0, 0.2);
    // The count is taken before the seek, so the wait below needs a further restart and is not
    // satisfied by the one from loading.
    int before = player.restarts;
    ASSERT_TRUE(player.client->SetCurrentPositionAsync(2.0).IsSuccess());
    ASSERT_TRUE(player.WaitFor([&] { return player.restarts > before; }));
    auto position = player.client->GetCurrentPositionAsync();
    ASSERT_TRUE(position.IsSuccess());
    EXPECT_GE(position.Value(), 1.5);
}

// A file of the share that is a playlist, an HLS list or an EDL file names nothing off the share.
TEST_F(SmbStreamTest, FilesOfTheShareNameNothingOffIt) {
    ExpectShareFilesKeepToTheShare(
        server->Folder("media"), [&](const std::string& name) { return Resolve("Media\\" + name, server->Config().Password); },
        [&](mpv::MpvClient& client) { protocol->RegisterOn(client); });
}

TEST_F(SmbStreamTest, SeeksAndReadsAcrossReadBoundaries) {
    Resolve("Media\\random.bin", server->Config().Password);  // hands the account to the protocol
    auto stream = protocol->Open(
        SmbStreamProtocol::BuildUrl({"127.0.0.1", server->Port(), "Media", {"random.bin"}, server->Config().User}));
    ASSERT_EQ(stream->Size(), static_cast<std::int64_t>(bytes.size()));
    // The window is 4194304 bytes. The first step reads bytes 4194294 to 4194393 and so crosses
    // its edge, and the last asks for 4199304 bytes, more than one window holds.
    const std::int64_t window = 4 * 1024 * 1024;
    const std::int64_t size = static_cast<std::int64_t>(bytes.size());
    struct Step {
        std::int64_t Offset;
        std::int64_t Length;
    };
    // Backwards and forwards, straddling the read-ahead window and the server's read size.
    for (const Step step : std::vector<Step>{{window - 10, 100},
                                            {0, 65536 + 17},
                                            {window + 1000, 3 * 65536},
                                            {65536 - 1, 2},
                                            {size - 50, 50},
                                            {1000, window + 5000}}) {
        SCOPED_TRACE(step.Offset);
        ASSERT_EQ(stream->Seek(step.Offset), step.Offset);
        std::vector<char> got(static_cast<std::size_t>(step.Length));
        std::int64_t filled = 0;
        // A read may return less than was asked for, so the loop gathers the pieces. The check on
        // count also ends the test if the stream stops early, where the loop would otherwise never
        // finish.
        while (filled < step.Length) {
            auto count = stream->Read(got.data() + filled, static_cast<std::uint64_t>(step.Length - filled));
            ASSERT_GT(count, 0);
            filled += count;
        }
        EXPECT_TRUE(std::equal(got.begin(), got.end(), bytes.begin() + step.Offset));
    }
    char one = 0;
    // The end itself is a valid position, where a read gives 0; one byte beyond it the seek fails
    // with a negative value.
    ASSERT_EQ(stream->Seek(size), size);
    EXPECT_EQ(stream->Read(&one, 1), 0);
    EXPECT_LT(stream->Seek(size + 1), 0);
    stream->Close();
}

TEST_F(SmbStreamTest, AWrongPasswordOrUnknownServerFailsTheLoad) {
    // Resolving succeeds even with a wrong password, since the login is not refused until the
    // stream is opened.
    auto source = Resolve("Media\\Series\\E 01 #1.mkv", "not-the-password");
    try {
        protocol->Open(source.Url);
        FAIL() << "the login must be refused";
    } catch (const std::exception& error) {
        EXPECT_EQ(std::string(error.what()).find("not-the-password"), std::string::npos);
    }
    Player player(*protocol);
    player.client->PlayAsync(source.Url, source.Options);
    ASSERT_TRUE(player.WaitFor([&] { return player.ends > 0; }));
    EXPECT_EQ(player.restarts.load(), 0);

    // No account for this end point at all.
    auto fresh = std::make_shared<SmbStreamProtocol>();
    // The URL carries the user's name but no password, so a protocol object that was given no
    // login cannot open it.
    EXPECT_THROW(fresh->Open(source.Url), std::runtime_error);
}

TEST_F(SmbStreamTest, LoginsAreKeptPerServerAndUserNotPerConnector) {
    const auto port = server->Port();
    const std::string& user = server->Config().User;
    auto url = [&](const std::string& name) {
        return SmbStreamProtocol::BuildUrl({"127.0.0.1", port, "Media", {"random.bin"}, name});
    };
    Resolve("Media\\random.bin", server->Config().Password);  // one connector stores its login
    // Another user of the same server keeps a login of its own and leaves the first one alone.
    protocol->SetCredentials("127.0.0.1", port, "visitor", "not-the-password");
    // The visitor's own wrong password counts here, with no fallback to the working login of the
    // other user.
    EXPECT_THROW(protocol->Open(url("visitor")), std::runtime_error);
    // A second connector of the same server and user (names compare without case) reuses the login
    // without handing the password again.
    auto stream = protocol->Open(url(core::ToUpperAscii(user)));
    EXPECT_EQ(stream->Size(), static_cast<std::int64_t>(bytes.size()));
    stream->Close();
    // A user nobody logged in as has no login at all; the message names neither password.
    try {
        protocol->Open(url("stranger"));
        FAIL() << "no login is known for that user";
    } catch (const std::runtime_error& error) {
        EXPECT_NE(std::string(error.what()).find("stranger"), std::string::npos);
        EXPECT_EQ(std::string(error.what()).find(server->Config().Password), std::string::npos);
    }
}

}  // namespace
}  // namespace rz::app::test
