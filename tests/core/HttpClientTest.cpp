#include "core/HttpClient.h"

#include "HttpTestServer.h"
#include "support/SelfSignedCertificate.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace std::chrono_literals;
using rz::core::CancelSource;
using rz::core::HttpClient;
using rz::core::HttpClientOptions;
using rz::core::HttpException;
using rz::core::HttpRequest;
using rz::core::OperationCanceled;
using rz::test::HttpTestServer;

namespace {

using Clock = std::chrono::steady_clock;

// What a handler saw, read by the test thread after the response.
struct Seen {
    // Taken by Record and Values. Tests that read the fields directly do so once the response has
    // come back, when the handler has already recorded.
    std::mutex Mutex;
    std::string Method;
    std::string Body;
    // The request target as it stood in the request line. For a proxied request this is the whole
    // URL, not just a path.
    std::string Target;
    // A multimap whose keys compare without regard to case, so repeated headers stay separate
    // entries and "x-reply" finds "X-Reply".
    httplib::Headers Headers;
    // Grows by one entry per request, while the fields above keep just the latest one. The
    // client's port identifies its TCP connection, so the number of distinct ports is the number
    // of connections used.
    std::vector<int> RemotePorts;
    int Hits = 0;

    void Record(const httplib::Request& req) {
        std::lock_guard lock(Mutex);
        Method = req.method;
        Body = req.body;
        Target = req.target;
        Headers = req.headers;
        RemotePorts.push_back(req.remote_port);
        ++Hits;
    }
    // Returns copies made under the lock, so the result stays valid when a later request replaces
    // Headers. A header that was not sent gives an empty vector.
    std::vector<std::string> Values(const std::string& name) {
        std::lock_guard lock(Mutex);
        std::vector<std::string> values;
        auto [begin, end] = Headers.equal_range(name);
        for (auto it = begin; it != end; ++it) values.push_back(it->second);
        return values;
    }
    bool Has(const std::string& name) { return !Values(name).empty(); }
    // Reads an absent header as an empty string, the same as one sent empty; Has tells the two
    // apart. The lock is left to Values, because std::mutex is not recursive and taking it here as
    // well would deadlock.
    std::string Value(const std::string& name) {
        auto values = Values(name);
        return values.empty() ? std::string() : values.front();
    }
};

// Compresses the text in one call. windowBits also picks the wrapper: 15 writes the zlib format,
// which HTTP calls "deflate", and 15 + 16 = 31 writes gzip.
std::string Compress(const std::string& text, int windowBits) {
    z_stream zs{};
    if (deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw std::runtime_error("deflateInit2 failed");
    // deflateBound gives the worst-case size for this stream's settings, so it has to follow
    // deflateInit2. With that much room a single Z_FINISH call can complete the stream.
    std::string out(deflateBound(&zs, text.size()), '\0');
    // zlib declares next_in without const by default, though deflate just reads from it; the cast
    // does not lead to a write into text.
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    const int rc = deflate(&zs, Z_FINISH);
    // Frees zlib's state before the result is examined, so the throw below leaks nothing.
    // total_out is a plain field of zs and can still be read afterwards.
    deflateEnd(&zs);
    // With Z_FINISH, Z_OK would mean that output is still pending, so nothing but Z_STREAM_END
    // counts as a complete stream.
    if (rc != Z_STREAM_END) throw std::runtime_error("deflate failed");
    out.resize(zs.total_out);
    return out;
}

// A port on 127.0.0.1 that nothing listens on.
int UnusedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so sin_port is 0 and bind lets the kernel choose a free port; getsockname then
    // writes the chosen one back into addr. If socket failed, bind fails on the bad descriptor
    // too, so the check below covers both.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), len) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        close(fd);
        throw std::runtime_error("could not reserve a port");
    }
    // The socket was bound but never put into listening state, and closing it gives the port up,
    // so a later connection attempt is refused.
    close(fd);
    return ntohs(addr.sin_port);
}

// Runs a request on another thread and waits for it with a bound, so a hang fails the test.
template <typename F>
auto Bounded(F&& f, std::chrono::seconds limit = 10s) {
    // The explicit async policy forces a real thread. Under the default policy the call could be
    // deferred, and wait_for would then report that instead of waiting for the request.
    auto future = std::async(std::launch::async, std::forward<F>(f));
    if (future.wait_for(limit) != std::future_status::ready) {
        // The future of std::async waits for its task when destroyed, so returning or throwing
        // from here would hang as well. The failure is therefore reported first and the process
        // ended after it.
        ADD_FAILURE() << "request did not finish within " << limit.count() << " s";
        std::abort();  // the request still references the test's objects
    }
    // Passes on the callable's value or rethrows its exception on the calling thread, which is
    // what lets callers wrap Bounded in EXPECT_THROW or a try block.
    return future.get();
}

class HttpClientTest : public ::testing::Test {
protected:
    // Requests go to 127.0.0.1 directly whatever the machine's proxy settings.
    void SetUp() override {
        for (const char* name : kProxyVariables) {
            // The value is copied into the map before unsetenv, since the pointer from getenv need
            // not stay valid once the variable is removed.
            if (const char* value = std::getenv(name)) _savedEnv[name] = value;
            unsetenv(name);
        }
    }
    void TearDown() override {
        for (const char* name : kProxyVariables) {
            // No entry means the variable was unset before the test. It is then removed again,
            // because the test body may have set it, as the proxy test does with http_proxy.
            auto it = _savedEnv.find(name);
            if (it != _savedEnv.end())
                setenv(name, it->second.c_str(), 1);
            else
                unsetenv(name);
        }
    }

    // Both spellings are listed because programs differ in which one they read. The no_proxy pair
    // is cleared too, so that the machine's exclusion list cannot send a request around the proxy
    // under test.
    static constexpr const char* kProxyVariables[] = {"http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY",
                                                      "all_proxy",  "ALL_PROXY",  "no_proxy",    "NO_PROXY"};
    // Has entries just for variables that were set. One set to an empty value is stored and
    // restored as empty, which differs from unset.
    std::map<std::string, std::string> _savedEnv;
};

TEST_F(HttpClientTest, SendsHeadersAsGivenAndReturnsResponseHeaders) {
    HttpTestServer server;
    Seen seen;
    server.Server().Get("/echo", [&](const httplib::Request& req, httplib::Response& res) {
        seen.Record(req);
        res.status = 201;
        res.set_header("X-Reply", "yes");
        // The same name twice with different values: the client must keep both and in this order,
        // not merge them or let the last one win.
        res.headers.emplace("X-Repeat", "r1");
        res.headers.emplace("X-Repeat", "r2");
        res.set_content("hello", "text/plain");
    });
    server.Start();
    auto client = HttpClient::Create();

    HttpRequest request = HttpRequest::Get(server.Url("/echo"));
    request.AddHeader("X-One", "a").AddHeader("X-Multi", "1").AddHeader("X-Multi", "2");
    auto response = Bounded([&] { return client->Send(request); });

    EXPECT_EQ(response.StatusCode, 201);
    EXPECT_EQ(response.Body, "hello");
    // The lookups use other letter case than the server sent, "x-reply" for "X-Reply" and
    // "X-REPEAT" for "X-Repeat", so a case-sensitive comparison would fail here.
    EXPECT_EQ(response.Header("x-reply"), "yes");
    EXPECT_EQ(response.HeaderValues("X-REPEAT"), (std::vector<std::string>{"r1", "r2"}));
    EXPECT_FALSE(response.Header("X-Missing").has_value());
    // Without a redirect, FinalUrl is simply the URL that was requested.
    EXPECT_EQ(response.FinalUrl, server.Url("/echo"));
    // The handler answered 201, so this also shows that success is not limited to status 200.
    EXPECT_NO_THROW(response.EnsureSuccess());

    EXPECT_EQ(seen.Value("X-One"), "a");
    EXPECT_EQ(seen.Values("X-Multi"), (std::vector<std::string>{"1", "2"}));
    // No headers of the library's own besides the compression offer.
    EXPECT_FALSE(seen.Has("User-Agent"));
    EXPECT_FALSE(seen.Has("Accept"));
    // Looks for each coding by substring, leaving the order, the separators and further codings
    // open.
    const auto encodings = seen.Value("Accept-Encoding");
    EXPECT_NE(encodings.find("gzip"), std::string::npos);
    EXPECT_NE(encodings.find("deflate"), std::string::npos);
}

TEST_F(HttpClientTest, UserAgentOptionIsSent) {
    HttpTestServer server;
    Seen seen;
    server.Server().Get("/ua", [&](const httplib::Request& req, httplib::Response&) { seen.Record(req); });
    server.Start();
    HttpClientOptions options;
    options.UserAgent = "RzTest/1.0";
    HttpClient client(options);
    // The handler sets neither status nor body, and the response is dropped; what counts is the
    // header it recorded.
    Bounded([&] { return client.Get(server.Url("/ua")); });
    EXPECT_EQ(seen.Value("User-Agent"), "RzTest/1.0");
}

TEST_F(HttpClientTest, MethodsBodiesAndContentTypes) {
    struct Case {
        std::string Method;
        std::string Body;
        // nullopt leaves the type unstated. The raw POST expects no Content-Type in that case, so
        // the client must not supply a default of its own.
        std::optional<std::string> ContentType;
        std::optional<std::string> ExpectedContentType;  // nullopt: no Content-Type header at all
        std::string ExpectedLength;                       // "" : no Content-Length header
    };
    // An empty body is treated by method: PUT still announces a length of 0, while DELETE and GET
    // send no Content-Length. Otherwise the length is the byte count, 7 for {"a":1}.
    const std::vector<Case> cases = {
        {"POST", R"({"a":1})", "application/json", "application/json", "7"},
        {"POST", "raw", std::nullopt, std::nullopt, "3"},
        {"PUT", "", std::nullopt, std::nullopt, "0"},
        {"DELETE", "", std::nullopt, std::nullopt, ""},
        {"GET", "", std::nullopt, std::nullopt, ""},
        {"PATCH", "p", "text/plain", "text/plain", "1"},
    };
    HttpTestServer server;
    Seen seen;
    auto handler = [&](const httplib::Request& req, httplib::Response& res) {
        seen.Record(req);
        res.set_content("done", "text/plain");
    };
    server.Server().Get("/m", handler).Post("/m", handler).Put("/m", handler).Delete("/m", handler).Patch("/m",
                                                                                                           handler);
    server.Start();
    // One client serves every case in turn, so a method, body or header left over from one request
    // would show up in the next, such as the PUT before the DELETE.
    HttpClient client;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.Method + " " + c.Body);
        HttpRequest request;
        request.Method = c.Method;
        request.Url = server.Url("/m");
        request.Body = c.Body;
        request.ContentType = c.ContentType;
        auto response = Bounded([&] { return client.Send(request); });
        EXPECT_EQ(response.StatusCode, 200);
        EXPECT_EQ(response.Body, "done");
        EXPECT_EQ(seen.Method, c.Method);
        EXPECT_EQ(seen.Body, c.Body);
        // Compares optionals rather than plain strings, since Value alone would make a missing
        // Content-Type look like an empty one.
        EXPECT_EQ(seen.Has("Content-Type") ? std::optional(seen.Value("Content-Type")) : std::nullopt,
                  c.ExpectedContentType);
        EXPECT_EQ(seen.Value("Content-Length"), c.ExpectedLength);
        // An Expect header would ask the server for an interim reply before the body is sent,
        // which adds a wait.
        EXPECT_FALSE(seen.Has("Expect"));
    }

    // HEAD: headers only.
    auto head = Bounded([&] {
        // httplib answers HEAD through the Get handler, so the headers describe the body "done"
        // although none is sent. A client that waited for those bytes would hang.
        HttpRequest request;
        request.Method = rz::core::HttpMethod::Head;
        request.Url = server.Url("/m");
        return client.Send(request);
    });
    EXPECT_EQ(head.StatusCode, 200);
    EXPECT_EQ(seen.Method, "HEAD");
    EXPECT_TRUE(head.Body.empty());
}

TEST_F(HttpClientTest, ErrorStatusIsAResponseAndEnsureSuccessThrows) {
    HttpTestServer server;
    server.Server().Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("nothing here", "text/plain");
    });
    server.Start();
    HttpClient client;
    // The route matches on the path alone, so the query does not keep the handler from being
    // found.
    auto response = Bounded([&] { return client.Get(server.Url("/missing?api_key=secret")); });
    EXPECT_EQ(response.StatusCode, 404);
    EXPECT_EQ(response.ReasonPhrase, "Not Found");
    EXPECT_EQ(response.Body, "nothing here");
    EXPECT_FALSE(response.IsSuccessStatusCode());
    // Caught by hand instead of with EXPECT_THROW, because the exception's status, kind and text
    // are checked. FAIL returns from the test, so nothing after it runs if nothing was thrown.
    try {
        response.EnsureSuccess();
        FAIL() << "EnsureSuccess accepted a 404";
    } catch (const HttpException& e) {
        // An exception made from a response carries its status; one from a failed connection has
        // none, as TransportFailuresThrow checks.
        EXPECT_EQ(e.StatusCode(), 404);
        EXPECT_FALSE(e.IsTimeout());
        EXPECT_NE(std::string(e.what()).find("404"), std::string::npos);
    }
}

TEST_F(HttpClientTest, SequentialRequestsReuseOneConnection) {
    HttpTestServer server;
    Seen seen;
    server.Server().Get("/r", [&](const httplib::Request& req, httplib::Response& res) {
        seen.Record(req);
        res.set_content("ok", "text/plain");
    });
    server.Start();
    auto client = HttpClient::Create();
    // Bounded starts a new thread per call, so a connection can be reused here just if it is kept
    // by the client and not by the calling thread.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Bounded([&] { return client->Get(server.Url("/r")); }).Body, "ok");
    // Without this check a lost request would go unnoticed, since fewer ports can still form a set
    // of one.
    ASSERT_EQ(seen.RemotePorts.size(), 3u);
    // The set folds equal ports together: three requests over one connection record the same port
    // three times and leave one element.
    EXPECT_EQ(std::set<int>(seen.RemotePorts.begin(), seen.RemotePorts.end()).size(), 1u);
}

TEST_F(HttpClientTest, ConcurrentRequestsFromManyThreads) {
    HttpTestServer server;
    server.Server().Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("n" + req.matches[1].str(), "text/plain");
    });
    server.Start();
    HttpClient client;
    std::atomic<int> good{0};
    Bounded([&] {
        std::vector<std::thread> threads;
        // Few threads: the test server's listen backlog is small.
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; i < 10; ++i) {
                    // The ids do not overlap between threads: thread 2 at step 3 asks for 203. A
                    // reply handed to the wrong caller therefore fails the comparison.
                    const auto id = std::to_string(t * 100 + i);
                    // An exception that escaped from a std::thread's function would end the
                    // process. Swallowed here, it shows up as a count below the expected total.
                    try {
                        if (client.Get(server.Url("/n/" + id)).Body == "n" + id) ++good;
                    } catch (const std::exception&) {
                    }
                }
            });
        }
        // Joined inside the bounded callable, so one stuck thread is enough to trip the time
        // limit.
        for (auto& th : threads) th.join();
        return 0;
    });
    // 4 threads with 10 requests each.
    EXPECT_EQ(good.load(), 40);
}

// Requests from several threads at once each take a transfer from the client's pool with the
// connection it keeps: a few connections serve them all, not one for each request.
TEST_F(HttpClientTest, ConcurrentRequestsReuseTheirConnections) {
    HttpTestServer server;
    Seen seen;
    // The server closes a kept connection after this many requests. 1000 lies well above the 80
    // sent here, so additional ports cannot come from that limit.
    server.Server().set_keep_alive_max_count(1000);
    server.Server().Get("/r", [&](const httplib::Request& req, httplib::Response& res) {
        seen.Record(req);
        res.set_content("ok", "text/plain");
    });
    // httplib keeps a worker busy with a connection for as long as it is kept alive, so the four
    // callers' connections need workers at the same time.
    server.Start({.Threads = 8});
    HttpClient client;
    std::atomic<int> good{0};
    Bounded([&] {
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t)
            threads.emplace_back([&] {
                for (int i = 0; i < 20; ++i) {
                    try {
                        if (client.Get(server.Url("/r")).Body == "ok") ++good;
                    } catch (const std::exception&) {
                    }
                }
            });
        for (auto& th : threads) th.join();
        return 0;
    });
    // 4 threads with 20 requests each. Checked first, since few ports would prove little if
    // requests had failed.
    EXPECT_EQ(good.load(), 80);
    std::lock_guard lock(seen.Mutex);
    // Without reuse there would be about 80 ports. The bound is twice the number of threads, so a
    // thread may open another connection now and then without failing the test.
    EXPECT_LE(std::set<int>(seen.RemotePorts.begin(), seen.RemotePorts.end()).size(), 8u);
}

TEST_F(HttpClientTest, HungServerTimesOut) {
    struct Case {
        const char* Name;
        std::function<void(HttpRequest&)> Configure;
    };
    // Each case sets a single limit and leaves the rest at their defaults, so the two ways of
    // giving up are tried separately.
    const std::vector<Case> cases = {
        {"total", [](HttpRequest& r) { r.TotalTimeout = 300ms; }},
        {"low speed", [](HttpRequest& r) { r.LowSpeedTime = 1s; }},
    };
    HttpTestServer server;
    server.Server().Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
        // Holds the reply back for up to ten seconds, far beyond both limits under test, so the
        // client sees a connection that is open but silent.
        server.WaitForRelease(10s);
        res.set_content("late", "text/plain");
    });
    server.Start();
    HttpClient client;

    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        HttpRequest request = HttpRequest::Get(server.Url("/hang?token=secret"));
        c.Configure(request);
        const auto start = Clock::now();
        // Hands the exception back as a value, so the time can be taken and the assertions made on
        // the test thread. nullopt means the request succeeded.
        auto error = Bounded([&]() -> std::optional<HttpException> {
            try {
                client.Send(request);
            } catch (const HttpException& e) {
                return e;
            }
            return std::nullopt;
        });
        const auto elapsed = Clock::now() - start;
        ASSERT_TRUE(error.has_value());
        EXPECT_TRUE(error->IsTimeout());
        // Loose enough for a slow machine against limits of 300 ms and 1 s, yet well under the
        // handler's 10 s, so passing means the client gave up by itself.
        EXPECT_LT(elapsed, 3s);
        const std::string message = error->what();
        // The message has to name the host for diagnosis but leave out the query, where the token
        // is.
        EXPECT_NE(message.find("127.0.0.1"), std::string::npos) << message;
        EXPECT_EQ(message.find("secret"), std::string::npos) << message;
    }
}

TEST_F(HttpClientTest, CancellationAbortsPromptly) {
    HttpTestServer server;
    std::atomic<int> hits{0};
    server.Server().Get("/hang", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        server.WaitForRelease(10s);
        res.set_content("late", "text/plain");
    });
    server.Server().Get("/ok", [](const httplib::Request&, httplib::Response& res) { res.set_content("ok", "text/plain"); });
    server.Start();
    HttpClient client;

    CancelSource source;
    // Declared outside the lambda that starts it, so the thread outlives the request and can be
    // joined on the test thread.
    std::thread canceller;
    Clock::time_point cancelledAt, caughtAt;
    const bool canceled = Bounded([&] {
        canceller = std::thread([&] {
            while (hits.load() == 0) std::this_thread::sleep_for(5ms);
            std::this_thread::sleep_for(100ms);  // well into the transfer: the time is what is tried
            // Taken before Cancel, so the measured span includes the whole reaction of the client.
            // The test thread reads it after the join, which makes the plain variable sufficient.
            cancelledAt = Clock::now();
            source.Cancel();
        });
        try {
            client.Get(server.Url("/hang"), source.Token());
        } catch (const OperationCanceled&) {
            caughtAt = Clock::now();
            return true;
        }
        return false;
    });
    // Must come before cancelledAt is read and before the variable goes out of scope, since
    // destroying a joinable std::thread terminates the process.
    canceller.join();
    EXPECT_TRUE(canceled);
    // The handler would hold the reply for 10 s, so a span this short shows that the transfer was
    // broken off rather than left to finish.
    EXPECT_LT(caughtAt - cancelledAt, 500ms);

    // Already cancelled: nothing is sent. The client stays usable.
    const int before = hits.load();
    EXPECT_THROW(client.Get(server.Url("/hang"), source.Token()), OperationCanceled);
    EXPECT_EQ(hits.load(), before);
    EXPECT_EQ(Bounded([&] { return client.Get(server.Url("/ok")); }).Body, "ok");
}

TEST_F(HttpClientTest, RedirectReachesCallerWhenNotFollowing) {
    HttpTestServer server;
    std::atomic<int> targetHits{0};
    server.Server().Get("/moved", [](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", "/target");
    });
    server.Server().Get("/target", [&](const httplib::Request&, httplib::Response&) { ++targetHits; });
    server.Start();

    // Default options do not follow redirects. The temporary client lives until the end of the
    // full expression, so it outlasts its request.
    auto response = Bounded([&] { return HttpClient::Create()->Get(server.Url("/moved")); });
    EXPECT_EQ(response.StatusCode, 302);
    // The Location value arrives as the server wrote it, still relative and not resolved against
    // the request URL.
    EXPECT_EQ(response.Header("Location"), "/target");
    EXPECT_EQ(response.FinalUrl, server.Url("/moved"));
    EXPECT_EQ(targetHits.load(), 0);
}

TEST_F(HttpClientTest, FollowedRedirectDropsSecretsOnlyWhenLeavingTheOrigin) {
    // Which of our header fields another origin gets: those that say how to answer. A service's own
    // field may hold its token under any name (the image cache sends X-Emby-Authorization).
    struct Case {
        std::string Name;
        std::string Value;
        // True if the field may still be sent after a redirect to another origin. Within the first
        // origin the expected value is the same for all of them.
        bool Away;
    };
    // X-Plain holds no secret and is dropped all the same: a field has to be known as harmless to
    // travel, not known as secret to be held back. The lower-case accept-language shows that the
    // names are matched without regard to case.
    const std::vector<Case> cases = {
        {"Authorization", "Bearer abc", false},
        {"Cookie", "c=1", false},
        {"X-Emby-Authorization", "MediaBrowser Token=\"tok\"", false},
        {"x-emby-token", "tok", false},
        {"trakt-api-key", "client", false},
        {"X-Signature", "sig", false},
        {"X-Plain", "plain", false},
        {"User-Agent", "RarezoRurozo/1", true},
        {"Referer", "https://example.org/", true},
        {"accept-language", "zh-CN", true},
        {"Cache-Control", "no-cache", true},
    };
    HttpTestServer first, second;
    Seen seenFirst, seenSecond;
    first.Server().Get("/same", [](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        res.set_header("Location", "final");  // relative to /same
    });
    first.Server().Get("/away", [&](const httplib::Request&, httplib::Response& res) {
        res.status = 301;
        // Evaluated when the request arrives, by which time the second server has been started.
        res.set_header("Location", second.Url("/final"));
    });
    first.Server().Get("/final", [&](const httplib::Request& req, httplib::Response& res) {
        seenFirst.Record(req);
        res.set_content("first", "text/plain");
    });
    second.Server().Get("/final", [&](const httplib::Request& req, httplib::Response& res) {
        seenSecond.Record(req);
        res.set_content("second", "text/plain");
    });
    first.Start();
    second.Start();
    HttpClient client;

    auto makeRequest = [&](const std::string& path) {
        HttpRequest request = HttpRequest::Get(first.Url(path));
        // Following is switched on per request here, while the client itself keeps its defaults.
        request.FollowRedirects = true;
        for (const auto& c : cases) request.AddHeader(c.Name, c.Value);
        return request;
    };

    auto same = Bounded([&] { return client.Send(makeRequest("/same")); });
    EXPECT_EQ(same.StatusCode, 200);
    EXPECT_EQ(same.Body, "first");
    EXPECT_EQ(same.FinalUrl, first.Url("/final"));
    auto away = Bounded([&] { return client.Send(makeRequest("/away")); });
    EXPECT_EQ(away.StatusCode, 200);
    EXPECT_EQ(away.Body, "second");
    EXPECT_EQ(away.FinalUrl, second.Url("/final"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(seenFirst.Value(c.Name), c.Value);
        // A dropped field reads as an empty string through Value. None of the values in the table
        // is empty, so dropped and delivered cannot be confused.
        EXPECT_EQ(seenSecond.Value(c.Name), c.Away ? c.Value : std::string());
    }
}

TEST_F(HttpClientTest, RedirectStatusDecidesMethodAndBody) {
    struct Case {
        int Status;
        std::string Method;
        std::string ExpectedMethod;
        bool BodyKept;
    };
    // 301 and 302 turn a POST into a GET, and 303 does so for PUT as well. A PUT answered with 302
    // keeps its method and body, as do the requests answered with 307 and 308.
    const std::vector<Case> cases = {
        {301, "POST", "GET", false}, {302, "POST", "GET", false}, {303, "POST", "GET", false},
        {303, "PUT", "GET", false},  {302, "PUT", "PUT", true},   {307, "POST", "POST", true},
        {308, "PUT", "PUT", true},
    };
    HttpTestServer server;
    Seen seen;
    auto redirect = [](const httplib::Request& req, httplib::Response& res) {
        // The path chooses the status, so /r/307 answers with 307 and one handler covers the whole
        // table.
        res.status = std::stoi(req.matches[1].str());
        res.set_header("Location", "/landing");
    };
    auto landing = [&](const httplib::Request& req, httplib::Response& res) {
        seen.Record(req);
        res.set_content("landed", "text/plain");
    };
    server.Server().Post(R"(/r/(\d+))", redirect).Put(R"(/r/(\d+))", redirect);
    server.Server().Get("/landing", landing).Post("/landing", landing).Put("/landing", landing);
    server.Start();
    HttpClientOptions options;
    options.FollowRedirects = true;
    HttpClient client(options);

    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Status) + " " + c.Method);
        HttpRequest request = HttpRequest::Post(server.Url("/r/" + std::to_string(c.Status)), "payload",
                                                "application/x-test");
        // Overrides the method that the Post factory set, so that the PUT cases carry the same
        // body and content type.
        request.Method = c.Method;
        auto response = Bounded([&] { return client.Send(request); });
        EXPECT_EQ(response.StatusCode, 200);
        EXPECT_EQ(response.Body, "landed");
        EXPECT_EQ(seen.Method, c.ExpectedMethod);
        EXPECT_EQ(seen.Body, c.BodyKept ? "payload" : "");
        // Content-Type describes the body, so it must disappear together with it.
        EXPECT_EQ(seen.Has("Content-Type"), c.BodyKept);
    }
}

TEST_F(HttpClientTest, RedirectThatWouldResendASensitiveBodyElsewhereFails) {
    // A sign-in posts the password: a 307 or 308 away must not hand it to the other origin.
    struct Case {
        int Status;
        std::string Method;
        bool Away;
        bool Sensitive;
        // False if the client has to give up with an exception instead of sending the next
        // request.
        bool Follows;
    };
    // Refusal takes three things at once: the status keeps the body, the body is marked sensitive
    // and the target is another origin. The last three cases each lift one of these conditions.
    const std::vector<Case> cases = {
        {307, "POST", true, true, false}, {308, "PUT", true, true, false},
        {307, "POST", false, true, true},  {302, "POST", true, true, true},  // a GET without the body
        {307, "POST", true, false, true},  // a body of no secret goes where the redirect says
    };
    HttpTestServer first, second;
    Seen seenFirst, seenSecond;
    auto redirect = [&](const httplib::Request& req, httplib::Response& res) {
        res.status = std::stoi(req.matches[1].str());
        res.set_header("Location", (req.matches[2].str() == "away" ? second.Url("/landing") : first.Url("/landing")));
    };
    // Builds a landing handler tied to one Seen by reference, so that each server records into its
    // own.
    auto landingOf = [](Seen& seen) {
        return [&seen](const httplib::Request& req, httplib::Response& res) {
            seen.Record(req);
            res.set_content("landed", "text/plain");
        };
    };
    first.Server().Post(R"(/r/(\d+)/(\w+))", redirect).Put(R"(/r/(\d+)/(\w+))", redirect);
    first.Server().Post("/landing", landingOf(seenFirst));
    // GET is needed for the 302 case, where the POST arrives without its body. POST serves the 307
    // whose body is not sensitive.
    second.Server().Get("/landing", landingOf(seenSecond)).Post("/landing", landingOf(seenSecond));
    // No case should arrive here. The route exists so that a 308 followed by mistake would be
    // recorded and raise the hit count.
    second.Server().Put("/landing", landingOf(seenSecond));
    first.Start();
    second.Start();
    HttpClientOptions options;
    options.FollowRedirects = true;
    HttpClient client(options);

    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Status) + " " + c.Method + (c.Away ? " away" : " same") +
                     (c.Sensitive ? " sensitive" : ""));
        // Hits adds up over the cases, so a refusal is judged by the difference and not by zero.
        const int hitsBefore = seenSecond.Hits;
        HttpRequest request = HttpRequest::Post(
            first.Url("/r/" + std::to_string(c.Status) + (c.Away ? "/away" : "/same")), "Pw=secret", "application/json");
        request.Method = c.Method;
        request.SensitiveBody = c.Sensitive;
        if (!c.Follows) {
            EXPECT_THROW(Bounded([&] { return client.Send(request); }), HttpException);
            // The exception alone is not enough: the body must not have been sent before the
            // client gave up.
            EXPECT_EQ(seenSecond.Hits, hitsBefore);
            continue;
        }
        auto response = Bounded([&] { return client.Send(request); });
        EXPECT_EQ(response.Body, "landed");
        Seen& seen = c.Away ? seenSecond : seenFirst;
        // After a 302 the POST has become a GET with an empty body; the followed 307 cases deliver
        // the payload whole.
        EXPECT_EQ(seen.Body, c.Status == 302 ? "" : "Pw=secret");
    }
}

TEST_F(HttpClientTest, BadRedirectsFail) {
    HttpTestServer server;
    std::atomic<int> loopHits{0};
    server.Server().Get("/loop", [&](const httplib::Request&, httplib::Response& res) {
        ++loopHits;
        res.status = 302;
        res.set_header("Location", "/loop");
    });
    server.Server().Get("/file", [](const httplib::Request&, httplib::Response& res) {
        res.status = 302;
        // Names a local file. Following must stay with web addresses, or a server could make the
        // client read from the disk.
        res.set_header("Location", "file:///etc/passwd");
    });
    server.Start();
    HttpClientOptions options;
    options.FollowRedirects = true;
    options.MaxRedirects = 3;
    HttpClient client(options);

    EXPECT_THROW(Bounded([&] { return client.Get(server.Url("/loop")); }), HttpException);
    // The first request plus the three redirects allowed make four hits; the fourth redirect is
    // the one that fails.
    EXPECT_EQ(loopHits.load(), 4);
    EXPECT_THROW(Bounded([&] { return client.Get(server.Url("/file")); }), HttpException);
}

TEST_F(HttpClientTest, CompressedBodiesAreDecoded) {
    struct Case {
        const char* Encoding;
        int WindowBits;
    };
    const std::vector<Case> cases = {{"gzip", 15 + 16}, {"deflate", 15}};
    std::string text;
    // Repetitive text of some thousand bytes, so the compressed form differs clearly from the
    // plain one and undecoded bytes could not pass as equal.
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " of a compressible text\n";
    HttpTestServer server;
    server.Server().Get(R"(/z/(\w+))", [&](const httplib::Request& req, httplib::Response& res) {
        const bool gzip = req.matches[1].str() == "gzip";
        res.set_header("Content-Encoding", gzip ? "gzip" : "deflate");
        // The wrapper has to agree with the Content-Encoding set above: 31 for gzip, 15 for
        // deflate.
        res.set_content(Compress(text, gzip ? 31 : 15), "application/octet-stream");
    });
    server.Start();
    HttpClient client;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Encoding);
        auto response = Bounded([&] { return client.Get(server.Url(std::string("/z/") + c.Encoding)); });
        EXPECT_EQ(response.StatusCode, 200);
        EXPECT_EQ(response.Body, text);
    }
}

TEST_F(HttpClientTest, ProxyComesFromTheEnvironment) {
    HttpTestServer proxy;
    Seen seen;
    // Matches any target, because a request to a proxy carries a whole URL where an ordinary one
    // has a path.
    proxy.Server().Get(".*", [&](const httplib::Request& req, httplib::Response& res) {
        seen.Record(req);
        res.set_content("via proxy", "text/plain");
    });
    proxy.Start();
    // Set before the client is created, so it is in place whether the environment is read on
    // construction or on sending.
    setenv("http_proxy", proxy.Origin().c_str(), 1);  // restored by TearDown
    HttpClient client;
    // The origin host does not resolve: only the proxy can answer.
    auto response = Bounded([&] { return client.Get("http://origin.invalid/item?id=7"); });
    unsetenv("http_proxy");
    EXPECT_EQ(response.StatusCode, 200);
    EXPECT_EQ(response.Body, "via proxy");
    // The full URL with its query in the request line is the form used for proxies; a path alone
    // would not tell the proxy where to go.
    EXPECT_EQ(seen.Target, "http://origin.invalid/item?id=7");
}

TEST_F(HttpClientTest, TransportFailuresThrow) {
    HttpClient client;
    const int port = UnusedPort();
    try {
        Bounded([&] { return client.Get("http://127.0.0.1:" + std::to_string(port) + "/x?token=secret"); });
        FAIL() << "connection to a closed port succeeded";
    } catch (const HttpException& e) {
        const std::string message = e.what();
        // A refused connection is neither a timeout nor a response, so the exception reports no
        // timeout and holds no status.
        EXPECT_FALSE(e.IsTimeout());
        EXPECT_FALSE(e.StatusCode().has_value());
        EXPECT_NE(message.find("127.0.0.1:" + std::to_string(port)), std::string::npos) << message;
        EXPECT_EQ(message.find("secret"), std::string::npos) << message;
    }
    // A malformed URL and an unsupported scheme are reported with the same exception type as a
    // failed connection, so callers need one catch for them.
    EXPECT_THROW(client.Get("not a url"), HttpException);
    EXPECT_THROW(client.Get("ftp://127.0.0.1/file"), HttpException);
}

TEST_F(HttpClientTest, UntrustedCertificateIsRejected) {
    // Declared before the server, so it is destroyed after it and the certificate files outlast
    // the server that was given their paths.
    rz::test::TempDir dir;
    const auto certificate = (dir.Path() / "cert.pem").string();
    const auto key = (dir.Path() / "key.pem").string();
    // The files must exist before the server is constructed with their paths in the next step.
    rz::test::WriteSelfSignedCertificate(certificate, key);
    HttpTestServer server(certificate, key);
    std::atomic<int> hits{0};
    server.Server().Get("/secure", [&](const httplib::Request&, httplib::Response& res) {
        ++hits;
        res.set_content("secret data", "text/plain");
    });
    server.Start();
    HttpClient client;
    try {
        Bounded([&] { return client.Get(server.Url("/secure")); });
        FAIL() << "a self-signed certificate was accepted";
    } catch (const HttpException& e) {
        EXPECT_FALSE(e.IsTimeout());
        EXPECT_NE(std::string(e.what()).find("127.0.0.1"), std::string::npos) << e.what();
    }
    // Certificate checking happens in the TLS handshake, before the request is sent, so the
    // handler must not have run.
    EXPECT_EQ(hits.load(), 0);
}

TEST_F(HttpClientTest, MalformedRequestsAreRejected) {
    HttpClient client;
    // A line break inside a value would end that header line and let the rest pass as a header of
    // its own; in the method it would replace the request line. The second and third cases break
    // the rules for names, with a space and with no characters.
    const std::vector<std::function<void(HttpRequest&)>> cases = {
        [](HttpRequest& r) { r.AddHeader("X-Bad", "a\r\nX-Injected: 1"); },
        [](HttpRequest& r) { r.AddHeader("Bad Name", "v"); },
        [](HttpRequest& r) { r.AddHeader("", "v"); },
        [](HttpRequest& r) { r.Method = "GET /other HTTP/1.1\r\n"; },
        [](HttpRequest& r) { r.ContentType = "text/plain\r\nX-Injected: 1"; },
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        // The URL is well formed, so the one field that the case changes is the sole reason for a
        // rejection.
        HttpRequest request = HttpRequest::Get("http://127.0.0.1:1/");
        cases[i](request);
        EXPECT_THROW(client.Send(request), std::invalid_argument);
    }
}

// A body of `total` bytes sent in chunks of `chunk` bytes (chunked transfer, no length known in advance).
void ServeChunked(httplib::Response& res, std::size_t total, std::size_t chunk = 64 * 1024) {
    // Both numbers are captured by value, because httplib calls the provider after the route
    // handler has returned.
    res.set_chunked_content_provider("application/octet-stream", [total, chunk](size_t offset, httplib::DataSink& sink) {
        // offset is the number of body bytes already sent. Calling done ends the chunked body, so
        // a total of 0 gives an empty one.
        if (offset >= total) {
            sink.done();
            return true;
        }
        // The last block is cut to what remains: a total of 100001 is sent as 65536 and then 34465
        // bytes.
        const std::string block(std::min(chunk, total - offset), 'x');
        // A failed write, such as after the client has hung up, returns false and stops the
        // provider, so an aborted download does not run to its full size.
        return sink.write(block.data(), block.size());
    });
}

TEST_F(HttpClientTest, RepliesLargerThanTheLimitFail) {
    constexpr std::size_t kMiB = 1024 * 1024;
    HttpTestServer server;
    server.Server().Get("/sized", [](const httplib::Request& req, httplib::Response& res) {
        ServeChunked(res, std::stoul(req.get_param_value("n")));
    });
    // Far beyond the default limit: a server that never stops sending.
    server.Server().Get("/endless", [](const httplib::Request&, httplib::Response& res) { ServeChunked(res, 96 * kMiB); });
    server.Server().Get("/zeros", [](const httplib::Request&, httplib::Response& res) {
        // 4 MiB that gzip packs into a few KiB: the limit counts the decoded bytes.
        std::string packed;
        z_stream z{};
        deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        std::string plain(4 * kMiB, '\0');
        packed.resize(deflateBound(&z, plain.size()));
        z.next_in = reinterpret_cast<Bytef*>(plain.data());
        z.avail_in = static_cast<uInt>(plain.size());
        z.next_out = reinterpret_cast<Bytef*>(packed.data());
        z.avail_out = static_cast<uInt>(packed.size());
        deflate(&z, Z_FINISH);
        packed.resize(z.total_out);
        deflateEnd(&z);
        res.set_header("Content-Encoding", "gzip");
        res.set_content(packed, "application/octet-stream");
    });
    server.Server().Get("/headers", [](const httplib::Request&, httplib::Response& res) {
        // 2000 lines of more than 100 bytes each come to over 200,000 bytes, twice the limit of
        // the case that requests them, while the body is two bytes.
        for (int i = 0; i < 2000; ++i) res.set_header("X-Filler-" + std::to_string(i), std::string(100, 'h'));
        res.set_content("ok", "text/plain");
    });
    server.Start();

    struct Case {
        const char* Name;
        std::optional<std::size_t> Limit;  // none: the default options
        std::string Path;
        bool Fails;
    };
    // The limit is inclusive: 100000 bytes pass under a limit of 100000 and 100001 fail. The
    // 1048576 bytes of the ordinary body are 1 MiB, which the default has to allow.
    const std::vector<Case> cases = {
        {"default limit, endless body", std::nullopt, "/endless", true},
        {"default limit, ordinary body", std::nullopt, "/sized?n=1048576", false},
        {"exactly the limit", 100000, "/sized?n=100000", false},
        {"one byte over", 100000, "/sized?n=100001", true},
        {"decoded size counts", 1 * kMiB, "/zeros", true},
        {"header block counts", 100000, "/headers", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        HttpClientOptions options;
        // Assigned just when the case names a limit, since assigning an empty optional would
        // overwrite the default that the first two cases rely on.
        if (c.Limit) options.MaxBodySize = c.Limit;
        HttpClient client(options);
        auto outcome = Bounded([&]() -> std::optional<HttpException> {
            try {
                // Picks the separator so that the secret becomes a proper parameter: /zeros gets
                // "?" and /sized?n=100000, which already has a query, gets "&".
                auto response = client.Get(server.Url(c.Path + (c.Path.find('?') == std::string::npos ? "?" : "&") +
                                                      "api_key=secret"));
                EXPECT_EQ(response.StatusCode, 200);
            } catch (const HttpException& e) {
                return e;
            }
            return std::nullopt;
        });
        // One comparison covers both directions, an exception where none was due and a success
        // where a failure was. The message is printed if they disagree.
        ASSERT_EQ(outcome.has_value(), c.Fails) << (outcome ? outcome->what() : "");
        if (!outcome) continue;
        // Exceeding the size has its own flag, so callers can tell it from a timeout and from
        // other transfer failures.
        EXPECT_TRUE(outcome->IsTooLarge());
        EXPECT_FALSE(outcome->IsTimeout());
        const std::string message = outcome->what();
        EXPECT_NE(message.find("127.0.0.1"), std::string::npos) << message;
        EXPECT_NE(message.find("larger than"), std::string::npos) << message;
        EXPECT_EQ(message.find("secret"), std::string::npos) << message;
    }

    // A request may set its own limit; a body handed to a sink is never limited.
    HttpClient client;
    HttpRequest request = HttpRequest::Get(server.Url("/sized?n=5000"));
    // One byte below the 5000 the server sends, so the request fails just if its own limit takes
    // precedence over the client's default.
    request.MaxBodySize = 4999;
    EXPECT_THROW(Bounded([&] { return client.Send(request); }), HttpException);
    HttpClientOptions small;
    small.MaxBodySize = 1000;
    HttpClient smallClient(small);
    std::size_t received = 0;
    HttpRequest streamed = HttpRequest::Get(server.Url("/sized?n=3000000"));
    // Three million bytes against a limit of 1000: the limit guards what is collected in memory,
    // and a sink takes the bytes as they come.
    streamed.BodySink = [&](std::string_view chunk) { received += chunk.size(); };
    EXPECT_EQ(Bounded([&] { return smallClient.Send(streamed); }).StatusCode, 200);
    EXPECT_EQ(received, 3000000u);
}

// A server that sends a byte now and then stays above any low-speed floor: only the total limit ends it.
TEST_F(HttpClientTest, DrippingServerEndsAtTheTotalLimit) {
    HttpTestServer server;
    server.Server().Get("/drip", [&](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("text/plain", [&](size_t, httplib::DataSink& sink) {
            // Waits 200 ms and then sends one byte, about five bytes a second. Once the server is
            // released the wait reports true, and returning false ends the body.
            if (server.WaitForRelease(200ms)) return false;
            return sink.write("x", 1);
        });
    });
    server.Start();
    HttpClientOptions options;
    // With a floor of 1 byte per second over a 1 s window, the drip of about 5 stays above it. The
    // total of 1500 ms outlasts that window, so the floor has had its chance to act first.
    options.LowSpeedLimit = 1;
    options.LowSpeedTime = 1s;
    options.TotalTimeout = 1500ms;
    HttpClient client(options);
    auto error = Bounded([&]() -> std::optional<HttpException> {
        try {
            client.Get(server.Url("/drip"));
        } catch (const HttpException& e) {
            return e;
        }
        return std::nullopt;
    });
    // Lets the provider end at its next wait instead of going on with the drip while the server is
    // shut down.
    server.Release();
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->IsTimeout());
}

TEST_F(HttpClientTest, BodySinkReceivesTheBodyInChunks) {
    const std::string big(1 << 20, 'x');
    HttpTestServer server;
    server.Server().Get("/big", [&](const httplib::Request&, httplib::Response& res) {
        res.set_content(big, "application/octet-stream");
    });
    server.Start();
    HttpClient client;

    std::string collected;
    int chunks = 0;
    HttpRequest request = HttpRequest::Get(server.Url("/big"));
    request.BodySink = [&](std::string_view chunk) {
        // The view owns nothing, so the bytes are copied out during the call.
        collected.append(chunk);
        ++chunks;
    };
    auto response = Bounded([&] { return client.Send(request); });
    EXPECT_EQ(response.StatusCode, 200);
    // What goes to the sink is not also kept in the response, so a large download does not take up
    // memory twice.
    EXPECT_TRUE(response.Body.empty());
    EXPECT_EQ(collected, big);
    // More than one call shows that the body is passed on while it arrives, not gathered first and
    // delivered in one piece.
    EXPECT_GT(chunks, 1);

    // A failing sink aborts the download with its own exception.
    request.BodySink = [](std::string_view) { throw std::runtime_error("disk full"); };
    try {
        Bounded([&] { return client.Send(request); });
        FAIL() << "the sink's failure was swallowed";
    } catch (const std::runtime_error& e) {
        // The text is compared so that an error of the client's own, thrown in place of the
        // sink's, would not pass.
        EXPECT_STREQ(e.what(), "disk full");
    }
}

// The sink is chosen per response from its status and headers, before any body byte: a refused
// body (a challenge, an error page, a followed redirect) is kept as usual and never reaches it.
TEST_F(HttpClientTest, BodySinkForDecidesFromTheHeadBeforeTheBody) {
    HttpTestServer server;
    server.Server().Get(R"(/status/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
        const std::string code = req.matches[1];
        res.status = std::stoi(code);
        // Ties the head to its status: /status/207 sends "k207", which lets the test see which
        // response the decision was made on.
        res.set_header("X-Kind", "k" + code);
        res.set_content("body of " + code, "text/plain");
    });
    server.Server().Get("/big-error", [](const httplib::Request&, httplib::Response& res) {
        res.status = 500;
        res.set_content(std::string(200000, 'e'), "text/plain");
    });
    server.Server().Get("/moved", [&](const httplib::Request&, httplib::Response& res) {
        // Sends no X-Kind, so a decision asked for this response would be recorded as "302 -" and
        // break the comparison of heads.
        res.status = 302;
        res.set_header("Location", server.Url("/status/207"));
        res.set_content("redirect body", "text/plain");
    });
    server.Start();
    HttpClientOptions options;
    options.FollowRedirects = true;
    HttpClient client(options);

    struct Case {
        std::string Path;
        int Status;
        // True if the body is expected in the sink, false if in the response's Body.
        bool Sunk;
    };
    for (const Case& c : std::vector<Case>{{"/status/207", 207, true}, {"/status/200", 200, true},
                                           {"/status/401", 401, false}, {"/status/500", 500, false},
                                           {"/moved", 207, true}}) {
        SCOPED_TRACE(c.Path);
        std::vector<std::string> heads;
        std::string sunk;
        HttpRequest request = HttpRequest::Get(server.Url(c.Path));
        request.BodySink = [&](std::string_view chunk) {
            // Runs for each chunk, so it checks that the decision was made exactly once and before
            // any of the body was delivered.
            EXPECT_EQ(heads.size(), 1u) << "the head comes before the first byte";
            sunk.append(chunk);
        };
        request.BodySinkFor = [&](const rz::core::HttpResponse& head) {
            heads.push_back(std::to_string(head.StatusCode) + " " + head.Header("X-Kind").value_or("-"));
            EXPECT_TRUE(head.Body.empty());
            // The answer settles where the body goes: true sends it to BodySink, false keeps it in
            // the response.
            return head.IsSuccessStatusCode();
        };
        const auto response = Bounded([&] { return client.Send(request); });
        EXPECT_EQ(response.StatusCode, c.Status);
        const std::string body = "body of " + std::to_string(c.Status);
        // A single entry per request, also for /moved: the redirect itself is not put to the
        // decision, just the 207 it leads to.
        EXPECT_EQ(heads, std::vector<std::string>{std::to_string(c.Status) + " k" + std::to_string(c.Status)});
        EXPECT_EQ(sunk, c.Sunk ? body : "");
        EXPECT_EQ(response.Body, c.Sunk ? "" : body);
    }

    // A refused body still keeps to the size limit; a failing decision aborts the request.
    HttpRequest request = HttpRequest::Get(server.Url("/big-error"));
    // Half of the 200000 bytes that /big-error sends. A sink is set as well, so the limit must
    // depend on the body being refused and not on a sink being present.
    request.MaxBodySize = 100000;
    request.BodySink = [](std::string_view) { ADD_FAILURE() << "refused body reached the sink"; };
    request.BodySinkFor = [](const rz::core::HttpResponse&) { return false; };
    try {
        Bounded([&] { return client.Send(request); });
        FAIL() << "the refused body was not limited";
    } catch (const HttpException& e) {
        EXPECT_TRUE(e.IsTooLarge());
    }
    // The same request is used again, so the limit is taken off first; the failure that follows
    // should come from the decision and not from the size.
    request.MaxBodySize.reset();
    // The return type is spelled out because a lambda that just throws would be deduced as
    // returning void, which does not fit a decision that yields bool.
    request.BodySinkFor = [](const rz::core::HttpResponse&) -> bool { throw std::runtime_error("no thanks"); };
    try {
        Bounded([&] { return client.Send(request); });
        FAIL() << "the decision's failure was swallowed";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "no thanks");
    }
}

}  // namespace
