/*
 * Checks how local and WebDAV snapshots become playable sources, and how playback positions are
 * kept and resumed. Each test builds a snapshot, hands it to a resolver with a fresh environment,
 * and then looks at the resulting options or plays the source with libmpv. The WebDAV tests use
 * made-up addresses for pure option checks, a real Apache for playback, and pairs of fake servers
 * for redirects. The history tests add a data store in the same temporary home.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "ConnectorTestSupport.h"
#include "SignInRoads.h"
#include "app/sources/BasicMediaHistoryResolver.h"
#include "app/sources/local/LocalMediaSourceResolver.h"
#include "app/sources/webdav/WebDavMediaSourceResolver.h"
#include "app/common/models/WebDavConfig.h"
#include "core/Base64.h"
#include "data-center/CoreDataService.h"
#include "mpv/MpvException.h"
#include "support/PeerTests.h"
#include "support/DataStore.h"

namespace rz::app::test {
namespace {

namespace fs = std::filesystem;

// The type is written both to the snapshot and to its configuration, so the two agree. The detail
// is the configuration's JSON text; the default is an empty object, which the local tests leave as
// it is.
MediaSnapshotPtr FileSnapshot(const std::string& path, const std::string& name, ConnectorType type,
                              const std::string& configId = "cfg", const std::string& detail = "{}") {
    auto snapshot = std::make_shared<MediaSnapshot>();
    snapshot->Path = path;
    snapshot->Name = name;
    snapshot->Type = type;
    snapshot->Config.Id = configId;
    snapshot->Config.Type = type;
    snapshot->Config.DetailJson = detail;
    return snapshot;
}

// Every test gets its own home and environment, so a setting written by one is not seen by
// another. The home is declared before the environment and therefore outlives it.
class FileSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        App();
        env = TestEnvironment(home.Path());
    }
    rz::test::TempHome home;
    ResolverEnvironment env;
};

TEST_F(FileSourceTest, LocalSourceIsThePathWithRememberedVolumeAndSpeed) {
    // The snapshot's name is "x", yet id and title are expected from the path: "Show 01.mkv" gives
    // the id, and the title drops the extension.
    auto resolver = std::make_shared<LocalMediaSourceResolver>(FileSnapshot("/v/Show 01.mkv", "x", ConnectorType::Local), env);
    auto source = Wait(resolver->GetSourceAsync());
    EXPECT_EQ(source.Url, "/v/Show 01.mkv");
    EXPECT_EQ(source.Id, "Show 01.mkv");
    EXPECT_EQ(source.Title, "Show 01");
    EXPECT_EQ(source.Options.Title, "Show 01");
    EXPECT_EQ(source.Options.Volume, 100.0);
    EXPECT_EQ(source.Options.Speed, 1.0);
    EXPECT_FALSE(source.Options.HttpHeaders);
    // The first source showed the defaults, 100 and 1.0, with nothing stored. The clone must pick
    // up the values written since, not repeat those of the resolver it came from.
    env.Settings->WriteLocalSetting<double>("Local_Volume", 70.0);
    env.Settings->WriteLocalSetting<double>("Local_Speed", 1.5);
    auto again = Wait(resolver->Clone()->GetSourceAsync());
    EXPECT_EQ(again.Options.Volume, 70.0);
    EXPECT_EQ(again.Options.Speed, 1.5);
}

TEST_F(FileSourceTest, LocalFilePlaysThroughLibmpv) {
    auto resolver = std::make_shared<LocalMediaSourceResolver>(FileSnapshot(Clip().string(), "clip", ConnectorType::Local), env);
    auto outcome = PlayWithMpv(Wait(resolver->GetSourceAsync()));
    EXPECT_TRUE(outcome.Loaded);
    EXPECT_NEAR(outcome.Duration, 3.0, 0.2);
}

// Writes the configuration with the same JSON contract the application uses, so the text can stand
// as the detail of a WebDAV snapshot.
std::string DavDetail(const std::string& host, const std::string& user, const std::string& password) {
    WebDavConfig config;
    config.Id = "dav";
    config.Host = host;
    config.UserName = user;
    config.Password = password;
    return json::Write(config, json::AppContract);
}

TEST_F(FileSourceTest, WebDavSignInGoesOnlyToItsServer) {
    using SignIn = std::optional<mpv::MpvOriginSignIn>;
    struct Case {
        std::string Name, Url, User, Password;
        SignIn Expected;
    };
    std::vector<Case> cases = {
        {"both set", "http://dav.local/v/a.mkv", "user", "pw", mpv::MpvOriginSignIn{"user", "pw", {}}},
        {"empty password", "http://dav.local/v/a.mkv", "user", "", std::nullopt},
        {"empty user", "http://dav.local/v/a.mkv", "", "pw", std::nullopt},
        {"colon and non-ASCII, UTF-8 bytes", "http://dav.local/v/a.mkv", "u", "p:\xC3\xA9",
         mpv::MpvOriginSignIn{"u", "p:\xC3\xA9", {}}},
        {"another server gets no credentials", "http://other.local/v/a.mkv", "user", "pw", std::nullopt},
        {"another port gets no credentials", "http://dav.local:8080/v/a.mkv", "user", "pw", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        auto snapshot = FileSnapshot(c.Url, "A", ConnectorType::WebDav, "cfg", DavDetail("http://dav.local", c.User, c.Password));
        auto source = Wait(std::make_shared<WebDavMediaSourceResolver>(snapshot, env)->GetSourceAsync());
        // No header field: libmpv would send it on to any host a redirect names.
        ASSERT_TRUE(source.Options.HttpHeaders);
        // The header list is present but empty, while a local file has no list at all. The sign-in
        // travels in its own option instead.
        EXPECT_TRUE(source.Options.HttpHeaders->empty());
        EXPECT_EQ(source.Options.SignIn, c.Expected);
        EXPECT_EQ(source.Url, c.Url);
        EXPECT_EQ(source.Id, c.Url);
        EXPECT_EQ(source.Title, "A");
        // The two titles have different origins: the source's title is the snapshot's name "A",
        // the player's is the file name "a.mkv" without its extension.
        EXPECT_EQ(source.Options.Title, "a");
        EXPECT_EQ(source.Options.Ytdl, false);
        EXPECT_EQ(source.Options.Cookies, false);
    }
    // The title libmpv and the external player show is the decoded file name.
    auto encoded = FileSnapshot("http://dav.local/v/%E6%B7%B1%E5%A4%9C%2001.mkv?x=1", "N", ConnectorType::WebDav, "cfg",
                                DavDetail("http://dav.local", "", ""));
    // The query "?x=1" and the extension are dropped and the escapes decoded: %E6%B7%B1 becomes
    // three UTF-8 bytes and %20 a space.
    EXPECT_EQ(Wait(std::make_shared<WebDavMediaSourceResolver>(encoded, env)->GetSourceAsync()).Options.Title,
              "\xE6\xB7\xB1\xE5\xA4\x9C 01");
    // An unreadable configuration has to fail, not yield a source without a sign-in. The
    // expectation covers a throw from the constructor as well as from the task.
    auto broken = FileSnapshot("http://dav.local/a.mkv", "A", ConnectorType::WebDav, "cfg", "{not json");
    EXPECT_ANY_THROW(Wait(std::make_shared<WebDavMediaSourceResolver>(broken, env)->GetSourceAsync()));
}

// A recent item names its file: a stored history or an imported package may name any address,
// which the player opens only when it is a network stream.
TEST_F(FileSourceTest, WebDavOpensOnlyANetworkAddress) {
    struct Case {
        std::string Path;
        bool Opens;
    };
    // The av and edl addresses look like URLs but are libmpv's own schemes, so a test for "://"
    // would not be enough. In the edl line %11% gives the length of the text after it:
    // "/etc/passwd" has 11 characters.
    const std::vector<Case> cases = {
        {"https://dav.local/v/a.mkv", true},
        {"file:///etc/passwd", false},
        {"/home/user/a.mkv", false},
        {"av://lavfi:testsrc", false},
        {"edl://%11%/etc/passwd", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        auto snapshot = FileSnapshot(c.Path, "A", ConnectorType::WebDav, "cfg", DavDetail("https://dav.local", "u", "pw"));
        // The task is passed without Wait, which leaves it to the helper to run it and judge a
        // failure as well as a source.
        ExpectOpensOnlyAsNetworkStream(std::make_shared<WebDavMediaSourceResolver>(snapshot, env)->GetSourceAsync(),
                                       c.Path, c.Opens);
    }
}

// A port that was free on 127.0.0.1 a moment ago.
int FreePort() {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the kernel to choose one. getsockname
    // then writes the choice back into the same struct, in network byte order.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0)
        throw std::runtime_error("No free port on 127.0.0.1.");
    ::close(fd);
    return ntohs(addr.sin_port);
}

// Apache with mod_dav and Basic auth on 127.0.0.1, serving the clip (user "user", password "pw").
class ApacheDav {
public:
    ApacheDav() {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/rz-conn-dav-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
        // mkdtemp creates the directory with mode 0700. The chmod that follows lets Apache's
        // workers, which run as www-data, reach the files below it.
        _dir = pattern;
        ::chmod(_dir.c_str(), 0755);
        for (const char* sub : {"root/videos", "lock", "logs", "run"}) fs::create_directories(_dir / sub);
        // The space in the name is deliberate test data: the address has to spell it %20, so
        // playback also covers escaped paths.
        fs::copy_file(Clip(), _dir / "root/videos/Clip One.mkv");
        _port = FreePort();
        // The temporary stream is closed at the end of this statement, so the configuration is
        // complete on disk before apache2 reads it. Sign-in is required for the whole document
        // root, and the lock database lies in a directory handed to www-data below.
        std::ofstream(_dir / "httpd.conf")
            << "ServerRoot /etc/apache2\n"
            << "LoadModule mpm_event_module /usr/lib/apache2/modules/mod_mpm_event.so\n"
            << "LoadModule authn_core_module /usr/lib/apache2/modules/mod_authn_core.so\n"
            << "LoadModule authn_file_module /usr/lib/apache2/modules/mod_authn_file.so\n"
            << "LoadModule authz_core_module /usr/lib/apache2/modules/mod_authz_core.so\n"
            << "LoadModule authz_user_module /usr/lib/apache2/modules/mod_authz_user.so\n"
            << "LoadModule auth_basic_module /usr/lib/apache2/modules/mod_auth_basic.so\n"
            << "LoadModule dav_module /usr/lib/apache2/modules/mod_dav.so\n"
            << "LoadModule dav_fs_module /usr/lib/apache2/modules/mod_dav_fs.so\n"
            << "ServerName 127.0.0.1\nListen 127.0.0.1:" << _port << "\n"
            << "PidFile " << _dir.string() << "/run/httpd.pid\nDefaultRuntimeDir " << _dir.string() << "/run\n"
            << "ErrorLog " << _dir.string() << "/logs/error.log\nLogLevel info\nDavLockDB " << _dir.string() << "/lock/DavLock\n"
            << "User www-data\nGroup www-data\nDocumentRoot " << _dir.string() << "/root\n"
            << "<Directory " << _dir.string() << "/root>\n  Dav On\n  AuthType Basic\n  AuthName dav\n  AuthUserFile "
            << _dir.string() << "/htpasswd\n  Require valid-user\n</Directory>\n";
        std::string d = _dir.string();
        // The commands are chained, so a failure in any of them ends in the exception with
        // Apache's log. The password file must exist before the first request is checked against
        // it, and the chown to www-data needs root.
        if (std::system(("htpasswd -bc " + d + "/htpasswd user pw >/dev/null 2>&1 && chown -R www-data: " + d +
                         "/root " + d + "/lock && apache2 -f " + d + "/httpd.conf -k start").c_str()) != 0)
            throw std::runtime_error("Apache did not start: " + ReadAll(_dir / "logs/error.log"));
        // The start command can return before the daemon is ready, so the pid file is awaited
        // first and the port after it. Each wait lasts up to 500 polls of 10 ms, about 5 seconds.
        for (int i = 0; i < 500 && !fs::exists(_dir / "run/httpd.pid"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Up once its port takes a connection.
        for (int i = 0; i < 500 && !PortAnswers(_port); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    static bool PortAnswers(int port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        if (fd < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A completed connection is enough, since the kernel accepts it only once something
        // listens on the port. No request is sent, so no sign-in is involved.
        const bool answered = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return answered;
    }
    ~ApacheDav() {
        // Apache has detached itself and is not a child of the test, so it is found by its pid
        // file. stoi ignores the newline after the number.
        std::string pid = ReadAll(_dir / "run/httpd.pid");
        if (!pid.empty()) ::kill(std::stoi(pid), SIGTERM);
        // Apache deletes its pid file on shutdown, which makes its absence the sign that it has
        // stopped. The wait of up to 3 seconds keeps the directory from being removed under a
        // running server.
        for (int i = 0; i < 300 && fs::exists(_dir / "run/httpd.pid"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The overload with an error code is used so that a failed removal does not throw out of
        // the destructor.
        std::error_code ignored;
        fs::remove_all(_dir, ignored);
    }
    std::string Log() const { return ReadAll(_dir / "logs/error.log"); }
    // The folder served at /videos.
    fs::path Videos() const { return _dir / "root/videos"; }
    // Has no trailing slash, so it serves both as the configured host and as the prefix for a path
    // beginning with "/".
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(_port); }

private:
    fs::path _dir;
    int _port = 0;
};

TEST_F(FileSourceTest, WebDavFilePlaysThroughApacheWithBasicAuth) {
    // This comes before the server object is built, because its constructor throws when Apache
    // cannot start, and a machine without Apache should not count as a failure.
    if (!::getpwnam("www-data") || std::system("command -v apache2 >/dev/null") != 0)
        RZ_PEER_UNAVAILABLE("Apache is not installed (packages apache2, apache2-utils).");
    ApacheDav dav;
    std::string url = dav.Origin() + "/videos/Clip%20One.mkv";
    auto good = FileSnapshot(url, "Clip One", ConnectorType::WebDav, "cfg", DavDetail(dav.Origin(), "user", "pw"));
    auto outcome = PlayWithMpv(Wait(std::make_shared<WebDavMediaSourceResolver>(good, env)->GetSourceAsync()));
    EXPECT_TRUE(outcome.Loaded) << dav.Log();
    EXPECT_NEAR(outcome.Duration, 3.0, 0.2);
    // Only the password differs from the source that just played, so a failure to load here comes
    // from the refused sign-in and not from the address or the file.
    auto bad = FileSnapshot(url, "Clip One", ConnectorType::WebDav, "cfg", DavDetail(dav.Origin(), "user", "wrong"));
    EXPECT_FALSE(PlayWithMpv(Wait(std::make_shared<WebDavMediaSourceResolver>(bad, env)->GetSourceAsync())).Loaded);
}

// A WebDAV file that is an M3U made the player fetch the address inside it, an HLS list its segments
// from another host: what a file of the share names is opened only when it lies on the share.
TEST_F(FileSourceTest, WebDavFilesNameNothingOffTheirShare) {
    if (!::getpwnam("www-data") || std::system("command -v apache2 >/dev/null") != 0)
        RZ_PEER_UNAVAILABLE("Apache is not installed (packages apache2, apache2-utils).");
    ApacheDav dav;
    // The helper gets the served folder and a function that turns a file name in it into a source.
    // The name goes into the address unescaped, so it must consist of characters a URL path can
    // hold as they are.
    ExpectShareFilesKeepToTheShare(dav.Videos(), [&](const std::string& name) {
        auto snapshot = FileSnapshot(dav.Origin() + "/videos/" + name, name, ConnectorType::WebDav, "cfg",
                                     DavDetail(dav.Origin(), "user", "pw"));
        return Wait(std::make_shared<WebDavMediaSourceResolver>(snapshot, env)->GetSourceAsync());
    });
}

// The password reaches the WebDAV server alone: a file it moves to another host is fetched without it.
TEST_F(FileSourceTest, WebDavPasswordStaysWithItsServerOnEveryRoad) {
    // The characters @, : and / separate parts of a URL, so this password would be misread if it
    // were placed in an address unescaped. In Basic auth the first colon ends the user name, and
    // the later one belongs to the password.
    const std::string password = "p@ss:w/rd";
    for (const auto& c : kSignInRoads) {
        SCOPED_TRACE(c.Name);
        FakeServer dav, cdn;
        const auto expected = "Basic " + core::Base64Encode("user:" + password);
        ServeByRoad(
            dav, "/dav/clip.mkv", cdn, c.Road,
            [expected](const httplib::Request& req) { return req.get_header_value("Authorization") == expected; }, true,
            true);
        auto snapshot = FileSnapshot(dav.Url() + "/dav/clip.mkv", "clip", ConnectorType::WebDav, "cfg",
                                     DavDetail(dav.Url(), "user", password));
        auto source = Wait(std::make_shared<WebDavMediaSourceResolver>(snapshot, env)->GetSourceAsync());
        // What is stored of the file (history, its id) is the plain address.
        EXPECT_EQ(source.Id, dav.Url() + "/dav/clip.mkv");
        EXPECT_EQ(source.Url, dav.Url() + "/dav/clip.mkv");
        ExpectPlaysKeepingTheSignIn(source, c.Road, cdn, {});
    }
}

// ---- history in the data store

class BasicHistoryTest : public FileSourceTest {
protected:
    void SetUp() override {
        // The base sets up first, since the store's file lies in the home and the local file test
        // also needs the environment.
        FileSourceTest::SetUp();
        store = rz::test::NewDataStore();
        store->InitializeAsync(home.Path() / "core.sqlite");
    }
    // Makes a new resolver on every call. Nothing remembered by an earlier one carries over, so a
    // position it returns has to come from the store.
    std::shared_ptr<BasicMediaHistoryResolver> Resolver(const std::string& path, const std::string& config = "cfg") {
        return std::make_shared<BasicMediaHistoryResolver>(FileSnapshot(path, "Name", ConnectorType::Local, config), store);
    }
    // Reads the store directly, past the resolver. A result of -1 means no entry, which keeps it
    // apart from a saved position of 0.
    double Stored(const std::string& path, const std::string& config = "cfg") {
        auto entry = store->GetHistoryAsync(config, path);
        return entry ? entry->Position : -1;
    }
    std::shared_ptr<data::CoreDataService> store;
};

TEST_F(BasicHistoryTest, StartPositionRestartsNearTheEnd) {
    struct Case {
        double Position, Duration, Expected;
    };
    // With less than 5 seconds left, playback starts over: 3596 of 3600 leaves 4 and gives 0,
    // while 3595 leaves exactly 5 and is kept. A position beyond the end, 3602, also gives 0.
    std::vector<Case> cases = {{100, 3600, 100}, {3596, 3600, 0}, {3595, 3600, 3595}, {3602, 3600, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Position);
        store->SaveHistoryAsync("cfg", "/v/a.mkv", c.Position, c.Duration, "a", "/v/a.mkv", std::nullopt);
        EXPECT_EQ(Wait(Resolver("/v/a.mkv")->GetStartPositionAsync()), c.Expected);
    }
    // A file without an entry starts at 0, the same answer as for one that was nearly finished.
    EXPECT_EQ(Wait(Resolver("/v/none.mkv")->GetStartPositionAsync()), 0.0);
}

TEST_F(BasicHistoryTest, SkipsSavesUnderHalfASecondOfMovement) {
    // One resolver is used throughout, because movement is measured against the position it last
    // dealt with, beginning with the start position of 0. That is why 0.3 leaves no entry.
    auto history = Resolver("/v/a.mkv");
    EXPECT_EQ(Wait(history->GetStartPositionAsync()), 0.0);
    Wait(history->SaveHistoryAsync(0.3, 60, false));
    EXPECT_EQ(Stored("/v/a.mkv"), -1);
    Wait(history->SaveHistoryAsync(10.0, 60, false));
    EXPECT_EQ(Stored("/v/a.mkv"), 10.0);
    Wait(history->SaveHistoryAsync(10.4, 60, false));
    EXPECT_EQ(Stored("/v/a.mkv"), 10.0);
    // The distance counts from the last saved position, not the last reported one: 10.5 is 0.5
    // from 10.0 and is saved, though it is only 0.1 from the skipped 10.4. Exactly half a second
    // is enough.
    Wait(history->SaveHistoryAsync(10.5, 60, false));
    EXPECT_EQ(Stored("/v/a.mkv"), 10.5);
    Wait(history->SaveHistoryAsync(10.7, 60, true));  // the last report is no exception
    EXPECT_EQ(Stored("/v/a.mkv"), 10.5);
    auto entry = store->GetHistoryAsync("cfg", "/v/a.mkv");
    // The entry takes its name and link from the snapshot, and its duration from the report.
    EXPECT_EQ(entry->Name.value_or(""), "Name");
    EXPECT_EQ(entry->Link.value_or(""), "/v/a.mkv");
    EXPECT_EQ(entry->Duration, 60);
}

TEST_F(BasicHistoryTest, EntriesAreKeyedByConfigurationAndExactPath) {
    // The three positions differ, so an entry overwritten by another would show the wrong number.
    // The third path differs from the first only in the case of one letter.
    Wait(Resolver("/v/a.mkv", "one")->SaveHistoryAsync(20, 60, false));
    Wait(Resolver("/v/a.mkv", "two")->SaveHistoryAsync(30, 60, false));
    Wait(Resolver("/v/A.mkv", "one")->SaveHistoryAsync(40, 60, false));
    EXPECT_EQ(Stored("/v/a.mkv", "one"), 20);
    EXPECT_EQ(Stored("/v/a.mkv", "two"), 30);
    EXPECT_EQ(Stored("/v/A.mkv", "one"), 40);
}

TEST_F(BasicHistoryTest, LocalFileResumesWhereItWasLeft) {
    auto snapshot = FileSnapshot(Clip().string(), "clip", ConnectorType::Local);
    auto history = std::make_shared<BasicMediaHistoryResolver>(snapshot, store);
    // The reported duration is 60, although the clip lasts about 3 seconds. With 3 only 1.5
    // seconds would remain, under the 5 second limit, and the position would come back as 0; with
    // 60 there are 58.5 left.
    Wait(history->SaveHistoryAsync(1.5, 60, true));
    auto source = Wait(std::make_shared<LocalMediaSourceResolver>(snapshot, env)->GetSourceAsync());
    // A second resolver stands for the next time the file is opened, so the position has to come
    // through the store.
    auto next = std::make_shared<BasicMediaHistoryResolver>(snapshot, store);
    // The source resolver and the history are independent of each other; the caller joins them by
    // putting the position into the options before playing.
    source.Options.StartPosition = Wait(next->GetStartPositionAsync());
    EXPECT_EQ(source.Options.StartPosition, 1.5);
    EXPECT_TRUE(PlayWithMpv(source).Loaded);
}

}  // namespace
}  // namespace rz::app::test
