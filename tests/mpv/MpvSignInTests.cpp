#include <atomic>
#include <fstream>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>
#include <httplib.h>
#include <spdlog/sinks/ostream_sink.h>

#include <sstream>

#include "MpvFixtures.h"
#include "core/Base64.h"
#include "mpv/MpvClient.h"
#include "mpv/MpvSignIn.h"
#include "support/LoopbackServer.h"

namespace rz::mpv {
namespace {

using namespace std::chrono_literals;
using test::MpvFixtures;
using test::WaitFor;

constexpr const char* kUser = "us er";
constexpr const char* kPassword = "p@ss:w/rd%";

// What one server saw: the path and sign-in fields of every request.
struct Seen {
    std::string Path, Authorization, Cookie, ServerField;
};

// A server on 127.0.0.1 that serves the clip and a subtitle file, and moves `/away` to another
// origin and `/same` to its own clip. With `signIn`, it answers only requests that carry it (a
// challenge for a password, 403 for cookies), as a WebDAV server or a drive's download host does.
class Peer {
public:
    Peer(std::string body, std::optional<MpvOriginSignIn> signIn) : _body(std::move(body)), _signIn(std::move(signIn)) {
        _server.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Seen seen{request.path, request.get_header_value("Authorization"), request.get_header_value("Cookie"),
                      request.get_header_value("X-Server-Field")};
            {
                std::lock_guard lock(_mutex);
                _seen.push_back(seen);
            }
            if (_signIn && !SignedIn(seen)) {
                response.status = _signIn->UserName.empty() ? 403 : 401;
                if (response.status == 401) response.set_header("WWW-Authenticate", "Basic realm=\"dav\"");
                return;
            }
            if (request.path == "/away") return response.set_redirect(Away + "/clip.mkv");
            if (request.path == "/same") return response.set_redirect("/clip.mkv");
            if (request.path == "/clip.mkv" || request.path == "/next.mkv")
                return response.set_content(_body, "video/x-matroska");
            if (request.path == "/sub.srt")
                return response.set_content("1\n00:00:00,000 --> 00:00:09,000\nA line\n\n", "application/x-subrip");
            response.status = 404;
        });
        _port = rz::test::StartLoopback(_server, _thread, "clip");
    }
    ~Peer() {
        _server.stop();
        _thread.join();
    }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(_port); }
    std::vector<Seen> Requests() {
        std::lock_guard lock(_mutex);
        return _seen;
    }
    std::string Away;  // the origin `/away` moves to

private:
    bool SignedIn(const Seen& seen) const {
        if (!_signIn->UserName.empty())
            return seen.Authorization == "Basic " + core::Base64Encode(_signIn->UserName + ":" + _signIn->Password);
        return seen.Cookie == "sid=a,b=c; uid=x";
    }
    httplib::Server _server;
    std::thread _thread;
    int _port = 0;
    std::string _body;
    std::optional<MpvOriginSignIn> _signIn;
    std::mutex _mutex;
    std::vector<Seen> _seen;
};

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A sign-in reaches the address's own origin, the file plays, and no request to another origin (a
// redirect's target, a subtitle file elsewhere) carries it; nor does the log.
TEST(MpvSignIn, ASignInStaysWithItsOrigin) {
    const auto& f = MpvFixtures::Get();
    const auto clip = ReadFile(f.Clip4);
    struct Case {
        const char* Name;
        MpvOriginSignIn SignIn;
        const char* Path;
    };
    const MpvOriginSignIn password{kUser, kPassword, {}};
    const MpvOriginSignIn cookies{{}, {}, {{"sid", "a,b=c"}, {"uid", "x"}}};
    const Case cases[] = {
        {"a password, no redirect", password, "/clip.mkv"},
        {"a password, moved to another host", password, "/away"},
        {"a password, moved on its own host", password, "/same"},
        {"cookies, no redirect", cookies, "/clip.mkv"},
        {"cookies, moved to another host", cookies, "/away"},
        {"cookies, moved on its own host", cookies, "/same"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Peer home(clip, c.SignIn);
        Peer other(clip, std::nullopt);
        home.Away = other.Origin();
        std::ostringstream logText;
        auto logger =
            std::make_shared<spdlog::logger>("mpv-test", std::make_shared<spdlog::sinks::ostream_sink_mt>(logText));
        logger->set_level(spdlog::level::trace);
        auto client = test::NullOutputClient(logger);
        // libmpv names the addresses it opens at this level.
        ASSERT_TRUE(client->SetLogLevelAsync(MpvLogLevel::V).IsSuccess());
        std::atomic<bool> loaded{false}, ended{false};
        client->ReachFileLoaded.Subscribe([&] { loaded = true; });
        client->ReachFileEnd.Subscribe([&] { ended = true; });
        MpvPlayOptions options;
        options.Ytdl = false;
        options.SignIn = c.SignIn;
        options.SubtitleFiles = {home.Origin() + "/sub.srt", other.Origin() + "/sub.srt"};
        client->PlayAsync(home.Origin() + c.Path, options);
        EXPECT_TRUE(WaitFor([&] { return loaded || ended; }, 10s));
        EXPECT_TRUE(loaded);
        // libmpv opens the subtitle files before it says the file is loaded.
        client->DisposeAsync();
        logger->flush();

        const auto atHome = home.Requests();
        ASSERT_FALSE(atHome.empty());
        // Sent with the first request, as the header field was.
        EXPECT_TRUE(!atHome[0].Authorization.empty() || !atHome[0].Cookie.empty()) << atHome[0].Path;
        // The subtitle file on the origin is fetched signed in.
        EXPECT_TRUE(std::any_of(atHome.begin(), atHome.end(), [](const Seen& s) {
            return s.Path == "/sub.srt" && (!s.Authorization.empty() || !s.Cookie.empty());
        }));
        const auto elsewhere = other.Requests();
        EXPECT_FALSE(elsewhere.empty());
        for (const auto& seen : elsewhere) {
            EXPECT_EQ(seen.Authorization, "") << seen.Path;
            EXPECT_EQ(seen.Cookie, "") << seen.Path;
        }
        if (std::string(c.Path) == "/away") {
            EXPECT_TRUE(
                std::any_of(elsewhere.begin(), elsewhere.end(), [](const Seen& s) { return s.Path == "/clip.mkv"; }));
        }
        const auto text = logText.str();
        EXPECT_EQ(text.find("p%40ss"), std::string::npos) << text;
        EXPECT_EQ(text.find(kPassword), std::string::npos) << text;
    }
}

// A sign-in belongs to one load: the next file, on the same origin, goes without it.
TEST(MpvSignIn, TheNextLoadGetsNoSignIn) {
    const auto& f = MpvFixtures::Get();
    Peer home(ReadFile(f.Clip4), MpvOriginSignIn{kUser, kPassword, {}});
    auto client = test::NullOutputClient();
    std::atomic<int> loaded{0}, ended{0};
    client->ReachFileLoaded.Subscribe([&] { ++loaded; });
    client->ReachFileEnd.Subscribe([&] { ++ended; });
    MpvPlayOptions signedIn;
    signedIn.Ytdl = false;
    signedIn.SignIn = MpvOriginSignIn{kUser, kPassword, {{"sid", "a,b=c"}}};
    client->PlayAsync(home.Origin() + "/clip.mkv", signedIn);
    ASSERT_TRUE(WaitFor([&] { return loaded == 1; }, 10s));
    const auto before = home.Requests().size();
    MpvPlayOptions plain;
    plain.Ytdl = false;
    client->PlayAsync(home.Origin() + "/clip.mkv?again", plain);
    // Refused: it has no sign-in.
    EXPECT_TRUE(WaitFor([&] { return ended >= 2; }, 10s));
    EXPECT_EQ(loaded.load(), 1);
    client->DisposeAsync();
    const auto requests = home.Requests();
    ASSERT_GT(requests.size(), before);
    for (auto it = requests.begin() + static_cast<std::ptrdiff_t>(before); it != requests.end(); ++it) {
        EXPECT_EQ(it->Authorization, "");
        EXPECT_EQ(it->Cookie, "");
    }
}

// A server's own header fields are the fields of its file: the next file and its subtitle, here on
// the same peer, go without them. A value holding the list's separator reaches the server whole.
TEST(MpvSignIn, HeaderFieldsStayWithTheirFile) {
    const auto& f = MpvFixtures::Get();
    Peer home(ReadFile(f.Clip4), std::nullopt);
    auto client = test::NullOutputClient();
    std::atomic<int> loaded{0};
    client->ReachFileLoaded.Subscribe([&] { ++loaded; });
    MpvPlayOptions withFields;
    withFields.Ytdl = false;
    withFields.HttpHeaders = std::vector<std::pair<std::string, std::string>>{{"X-Server-Field", "a, b"}};
    client->PlayAsync(home.Origin() + "/clip.mkv", withFields);
    ASSERT_TRUE(WaitFor([&] { return loaded == 1; }, 10s));
    MpvPlayOptions plain;
    plain.Ytdl = false;
    plain.SubtitleFiles = {home.Origin() + "/sub.srt"};
    client->PlayAsync(home.Origin() + "/next.mkv", plain);
    EXPECT_TRUE(WaitFor([&] { return loaded == 2; }, 10s));
    client->DisposeAsync();
    int first = 0, next = 0;
    for (const auto& request : home.Requests()) {
        const bool isNext = request.Path == "/next.mkv" || request.Path == "/sub.srt";
        (isNext ? next : first)++;
        EXPECT_EQ(request.ServerField, isNext ? "" : "a, b") << request.Path;
    }
    EXPECT_GT(first, 0);
    EXPECT_GT(next, 0);
}

TEST(MpvSignIn, FormsForAnAddress) {
    const MpvOriginSignIn both{"a:b@c", "p/w", {{"sid", "1"}, {"bad;name", "x"}, {"line", "a\nb"}, {"k", "v=w,x"}}};
    auto forms = SignInForms("https://host.example:8443/d/a.mkv?x=1", both);
    EXPECT_EQ(forms.Address, "https://a%3Ab%40c:p%2Fw@host.example:8443/d/a.mkv?x=1");
    EXPECT_EQ(forms.LavfOptions,
              (std::vector<std::pair<std::string, std::string>>{{"auth_type", "basic"},
                                                                {"cookies",
                                                                 "sid=1; domain=host.example:8443; path=/\n"
                                                                 "k=v=w,x; domain=host.example:8443; path=/"}}));
    // A user part already there is replaced; the cookie's domain is the host as written.
    EXPECT_EQ(SignInForms("http://old:pw@Host/a", {"u", "p", {}}).Address, "http://u:p@Host/a");
    EXPECT_EQ(SignInForms("http://h/a", {{}, {}, {{"s", "1"}}}).LavfOptions.back().second, "s=1; domain=h; path=/");
    // Only http(s) addresses take a sign-in.
    for (const char* address : {"file:///v/a.mkv", "/v/a.mkv", "smb://h/a.mkv"}) {
        SCOPED_TRACE(address);
        auto plain = SignInForms(address, both);
        EXPECT_EQ(plain.Address, address);
        EXPECT_TRUE(plain.LavfOptions.empty());
    }
    EXPECT_TRUE(SameOrigin("http://H:80/a", "http://h/b"));
    EXPECT_FALSE(SameOrigin("http://h/a", "https://h/a"));
    EXPECT_FALSE(SameOrigin("http://h:8080/a", "http://h/a"));
    EXPECT_EQ(CookiePairs("UID=1; CID=2=3;  ; =x; SEID"),
              (std::vector<std::pair<std::string, std::string>>{{"UID", "1"}, {"CID", "2=3"}}));
}

}  // namespace
}  // namespace rz::mpv
