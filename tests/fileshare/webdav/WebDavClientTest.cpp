// What the client puts on the wire, and where the credentials may go.

#include "FakeHttpServer.h"

#include "fileshare/webdav/ListingBounds.h"
#include "fileshare/webdav/PropfindResponseParser.h"
#include "fileshare/webdav/WebDavClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <tuple>
#include <condition_variable>
#include <thread>

using namespace rz::webdav;
using rz::test::FakeHttpServer;
using rz::test::FakeRequest;
using rz::test::FakeResponse;

namespace {

constexpr const char* UserPwBasic = "Basic dXNlcjpwdw==";  // user:pw

constexpr const char* OneFile = R"(<?xml version="1.0"?><D:multistatus xmlns:D="DAV:"><D:response><D:href>/dav/a.mkv</D:href><D:propstat><D:prop><D:getcontentlength>3</D:getcontentlength></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>)";

FakeResponse MultiStatus(std::string body = OneFile, std::string contentType = "text/xml; charset=\"utf-8\"") {
    FakeResponse r;
    r.Status = 207;
    r.Reason = "Multi-Status";
    r.Headers = {{"Content-Type", std::move(contentType)}};
    r.Body = std::move(body);
    return r;
}

FakeResponse Challenge(std::string scheme = "Basic realm=\"dav\"") {
    FakeResponse r;
    r.Status = 401;
    r.Reason = "Unauthorized";
    r.Headers = {{"WWW-Authenticate", std::move(scheme)}};
    return r;
}

WebDavClientParams WithCredentials(const std::string& origin) {
    WebDavClientParams params;
    params.BaseAddress = origin + "/";
    params.Credentials = NetworkCredential{"user", "pw", ""};
    return params;
}

TEST(WebDavClient, DefaultPropfindRequest) {
    FakeHttpServer server([](const FakeRequest&) { return MultiStatus(); });
    WebDavClient client;
    const auto response = client.PropfindAsync(server.Origin() + "/dav/");
    EXPECT_EQ(response.StatusCode, 207);
    EXPECT_EQ(response.Description, "Multi-Status");
    ASSERT_EQ(response.Resources.size(), 1u);
    EXPECT_EQ(response.Resources[0].ContentLength, 3);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].Method, "PROPFIND");
    EXPECT_EQ(requests[0].Target, "/dav/");
    EXPECT_EQ(requests[0].Header("Depth"), "1");
    EXPECT_EQ(requests[0].Header("Content-Type"), "application/xml; charset=utf-8");
    EXPECT_EQ(requests[0].Body,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<D:propfind xmlns:D=\"DAV:\">\r\n  <D:allprop />\r\n"
              "</D:propfind>");
    EXPECT_FALSE(requests[0].Header("Authorization"));
}

TEST(WebDavClient, ParametersShapeTheRequest) {
    FakeHttpServer server([](const FakeRequest&) { return MultiStatus(); });
    WebDavClientParams params;
    params.BaseAddress = server.Origin() + "/dav/";
    params.DefaultRequestHeaders = {{"X-Client", "rz"}};
    WebDavClient client(params);

    PropfindParameters named;
    named.RequestType = PropfindRequestType::NamedProperties;
    named.CustomProperties = {XmlName::Dav("getcontentlength"), XmlName{"urn:x", "rating"}};
    named.Namespaces = {{"X", "urn:x"}};
    named.ApplyTo = PropfindDepth::ResourceOnly;
    client.PropfindAsync("sub/", named);

    PropfindParameters implied;
    implied.RequestType = PropfindRequestType::AllPropertiesImplied;
    implied.Headers = {{"depth", "infinity"}};
    client.PropfindAsync("/other", implied);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].Target, "/dav/sub/");
    EXPECT_EQ(requests[0].Header("Depth"), "0");
    EXPECT_EQ(requests[0].Header("X-Client"), "rz");
    EXPECT_EQ(requests[0].Body,
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n<D:propfind xmlns:D=\"DAV:\">\r\n"
              "  <D:prop xmlns:X=\"urn:x\">\r\n    <D:getcontentlength />\r\n    <X:rating />\r\n  </D:prop>\r\n"
              "</D:propfind>");
    EXPECT_EQ(requests[1].Target, "/other");
    EXPECT_EQ(requests[1].Header("Depth"), "infinity") << "a Depth of the parameters replaces the computed one";
    EXPECT_TRUE(requests[1].Body.empty());
    EXPECT_FALSE(requests[1].Header("Content-Type"));
}

TEST(WebDavClient, AnswersABasicChallengeThenPreAuthenticates) {
    FakeHttpServer server([](const FakeRequest& r) {
        return r.Header("Authorization") == UserPwBasic ? MultiStatus() : Challenge("Digest realm=\"x\", Basic realm=\"dav\"");
    });
    WebDavClient client(WithCredentials(server.Origin()));
    EXPECT_EQ(client.PropfindAsync("/dav/").Resources.size(), 1u);
    EXPECT_EQ(client.PropfindAsync("/dav/").Resources.size(), 1u);

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[0].Header("Authorization")) << "nothing is sent before the server asks";
    EXPECT_EQ(requests[1].Header("Authorization"), UserPwBasic);
    EXPECT_EQ(requests[2].Header("Authorization"), UserPwBasic);
}

TEST(WebDavClient, CredentialsStayWithTheConfiguredOrigin) {
    FakeHttpServer other([](const FakeRequest&) { return Challenge(); });
    FakeHttpServer configured([&](const FakeRequest& r) {
        if (r.Target == "/moved/") {
            FakeResponse redirect;
            redirect.Status = 301;
            redirect.Reason = "Moved Permanently";
            redirect.Headers = {{"Location", other.Origin() + "/dav/"}};
            return redirect;
        }
        return r.Header("Authorization") ? MultiStatus() : Challenge();
    });
    WebDavClient client(WithCredentials(configured.Origin()));
    client.PropfindAsync("/dav/");  // authenticated once: later requests carry the header up front

    // A redirect to another origin drops the header, and that origin's challenge is not answered.
    try {
        client.PropfindAsync("/moved/");
        FAIL() << "expected the other origin's 401";
    } catch (const rz::core::HttpException& ex) {
        EXPECT_EQ(ex.StatusCode(), 401);
    }
    // A request URL of another origin never gets them either.
    EXPECT_THROW(client.PropfindAsync(other.Origin() + "/dav/"), rz::core::HttpException);

    for (const auto& request : other.Requests()) EXPECT_FALSE(request.Header("Authorization")) << request.Target;
    EXPECT_EQ(other.Requests().size(), 2u);
    WebDavClientParams unscoped;
    unscoped.Credentials = NetworkCredential{"u", "p", ""};
    EXPECT_THROW(WebDavClient{unscoped}, std::invalid_argument);
}

TEST(WebDavClient, OnlyBasicChallengesAreAnswered) {
    FakeHttpServer server([](const FakeRequest&) { return Challenge("Digest realm=\"x\", nonce=\"1\""); });
    WebDavClient client(WithCredentials(server.Origin()));
    EXPECT_THROW(client.PropfindAsync("/dav/"), rz::core::HttpException);
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_FALSE(server.Requests()[0].Header("Authorization"));
}

TEST(WebDavClient, StatusesOutsideTwoHundredAreErrors) {
    for (int status : {301, 400, 401, 403, 404, 405, 500, 507}) {
        SCOPED_TRACE(status);
        FakeHttpServer server([status](const FakeRequest&) {
            FakeResponse r;
            r.Status = status;
            r.Reason = "Nope";
            r.Body = OneFile;  // a body that would parse must not turn into a listing
            return r;
        });
        WebDavClient client;
        try {
            client.PropfindAsync(server.Origin() + "/dav/");
            FAIL() << "expected an error";
        } catch (const rz::core::HttpException& ex) {
            EXPECT_EQ(ex.StatusCode(), status);
            EXPECT_NE(std::string(ex.what()).find(std::to_string(status)), std::string::npos) << ex.what();
        }
    }
}

TEST(WebDavClient, ErrorMessagesHideUserInformationAndQuery) {
    FakeHttpServer server([](const FakeRequest&) { return Challenge(); });
    WebDavClient client;
    try {
        client.PropfindAsync("http://someone:Pa55word@127.0.0.1:" + std::to_string(server.Port()) + "/dav/?token=T0ken");
        FAIL() << "expected an error";
    } catch (const rz::core::HttpException& ex) {
        const std::string message = ex.what();
        EXPECT_NE(message.find(server.Origin() + "/dav/"), std::string::npos) << message;
        EXPECT_EQ(message.find("Pa55word"), std::string::npos) << message;
        EXPECT_EQ(message.find("T0ken"), std::string::npos) << message;
    }
}

TEST(WebDavClient, DecodesTheReplyCharset) {
    const std::string latin1 = std::string(R"(<?xml version="1.0"?><D:multistatus xmlns:D="DAV:"><D:response><D:href>/x</D:href><D:propstat><D:prop><D:displayname>Caf)") +
                               "\xE9" + R"(</D:displayname></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>)";
    FakeHttpServer server([&](const FakeRequest&) { return MultiStatus(latin1, "text/xml; charset=ISO-8859-1"); });
    WebDavClient client;
    EXPECT_EQ(client.PropfindAsync(server.Origin() + "/").Resources.at(0).DisplayName, "Café");
}

TEST(WebDavClient, CancellationAndDisposeStopARequestInFlight) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<bool> arrived{false};
    FakeHttpServer server([&](const FakeRequest&) {
        arrived = true;
        std::unique_lock lock(mutex);
        released.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
        return MultiStatus();
    });
    auto finish = [&] {
        std::lock_guard lock(mutex);
        release = true;
        released.notify_all();
    };

    WebDavClient client;
    rz::core::CancelSource source;
    PropfindParameters parameters;
    parameters.CancellationToken = source.Token();
    // Cancelled once the request is at the server.
    std::thread canceller([&] {
        for (int i = 0; i < 1000 && !arrived; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        source.Cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(client.PropfindAsync(server.Origin() + "/", parameters), rz::core::OperationCanceled);
    EXPECT_TRUE(arrived) << "cancelled before it was sent";
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    canceller.join();
    finish();

    client.Dispose();
    EXPECT_THROW(client.PropfindAsync(server.Origin() + "/"), rz::core::OperationCanceled);
}

// Sends the text in pieces of the given sizes in turn, then stops (the connection closes).
std::function<std::string()> InPieces(std::string text, std::vector<std::size_t> sizes) {
    auto at = std::make_shared<std::size_t>(0);
    auto turn = std::make_shared<std::size_t>(0);
    return [text = std::move(text), sizes = std::move(sizes), at, turn] {
        const std::size_t size = std::min(sizes[(*turn)++ % sizes.size()], text.size() - *at);
        std::string piece = text.substr(*at, size);
        *at += size;
        if (!piece.empty()) std::this_thread::sleep_for(std::chrono::microseconds(200));  // pieces apart on purpose
        return piece;
    };
}

std::string ManyFiles(int count) {
    std::string body = R"(<?xml version="1.0" encoding="utf-8"?><D:multistatus xmlns:D="DAV:">)";
    for (int i = 0; i < count; ++i)
        body += "<D:response><D:href>/dav/%E7%94%B5%20" + std::to_string(i) +
                ".mkv</D:href><D:propstat><D:prop><D:displayname>电影 &amp; " + std::to_string(i) +
                "</D:displayname><D:getcontentlength>" + std::to_string(i) +
                "</D:getcontentlength></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response>";
    return body + "</D:multistatus>";
}

TEST(WebDavClient, AChallengeThenAListingThatArrivesInOddPieces) {
    // The 401's page is no XML at all; the 207 comes without a length, in pieces that split tags,
    // entities and characters.
    const std::string listing = ManyFiles(300);
    FakeHttpServer server([&](const FakeRequest& r) {
        if (r.Header("Authorization") != UserPwBasic) {
            FakeResponse challenge = Challenge();
            challenge.Headers.emplace_back("Content-Type", "text/html");
            challenge.Body = "<html><body>401 Unauthorized<br></body>";
            return challenge;
        }
        FakeResponse reply = MultiStatus("");
        reply.More = InPieces(listing, {1, 7, 2, 333, 5, 4096, 3});
        return reply;
    });
    WebDavClient client(WithCredentials(server.Origin()));
    const auto response = client.PropfindAsync("/dav/");
    EXPECT_EQ(response.StatusCode, 207);
    ASSERT_EQ(response.Resources.size(), 300u);
    EXPECT_EQ(response.Resources[299].DisplayName, "电影 & 299");
    EXPECT_EQ(response.Resources[299].Uri, "/dav/%E7%94%B5%20299.mkv");
    EXPECT_EQ(response.Resources[299].ContentLength, 299);
    EXPECT_EQ(server.Requests().size(), 2u);
}

TEST(WebDavClient, ARepliedListingThatIsNoCompleteMultistatusIsAnError) {
    struct Case {
        const char* Name;
        int Status;
        std::string Body;
        bool Cut = false;  // sent without a length and the connection closed after it
    };
    const std::string listing = ManyFiles(50);
    const std::vector<Case> cases = {
        {"EmptyBody", 207, ""},
        {"HtmlPage", 207, "<html><body>Unauthorized"},
        {"PlainText", 200, "Service temporarily unavailable"},
        {"CutOffMidway", 207, listing.substr(0, listing.size() / 2), true},
        {"CutOffInTheLastEndTag", 207, listing.substr(0, listing.size() - 3), true},
        {"SecondRoot", 207, std::string(OneFile) + "<D:multistatus/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        FakeHttpServer server([&](const FakeRequest&) {
            FakeResponse r = MultiStatus(c.Body);
            r.Status = c.Status;
            if (c.Cut) {
                r.Body.clear();
                r.More = InPieces(c.Body, {4096});
            }
            return r;
        });
        WebDavClient client;
        try {
            const auto response = client.PropfindAsync(server.Origin() + "/dav/");
            ADD_FAILURE() << "taken as a listing of " << response.Resources.size() << " entries";
        } catch (const PropfindResponseParser::MalformedReply& error) {
            EXPECT_NE(std::string(error.what()).find(server.Origin() + "/dav/"), std::string::npos) << error.what();
        }
    }
}

TEST(WebDavClient, AnEndlessReplyEndsAtTheSizeLimit) {
    // Entries without end, and one start tag without end.
    const std::vector<std::pair<std::string, std::string>> streams = {
        {R"(<D:multistatus xmlns:D="DAV:">)", "<D:response><D:href>/dav/again.mkv</D:href></D:response>"},
        {R"(<D:multistatus xmlns:D="DAV:"><D:response a=")", std::string(1000, 'a')},
    };
    for (const auto& [head, repeated] : streams) {
        SCOPED_TRACE(head);
        std::atomic<std::size_t> sent{0};
        const auto start = std::chrono::steady_clock::now();
        FakeHttpServer server([&](const FakeRequest&) {
            FakeResponse r = MultiStatus(head);
            r.More = [&, piece = std::string()]() mutable {
                // Bounded for the test's sake: far beyond the client's limit, and a minute.
                if (sent > (std::size_t{1} << 30) || std::chrono::steady_clock::now() - start > std::chrono::minutes(1))
                    return std::string();
                if (piece.empty())
                    for (int i = 0; i < 64; ++i) piece += repeated;
                sent += piece.size();
                return piece;
            };
            return r;
        });
        WebDavClientParams params;
        params.MaxResponseSize = 4 << 20;
        WebDavClient client(params);
        try {
            client.PropfindAsync(server.Origin() + "/dav/");
            ADD_FAILURE() << "the endless reply was taken as a listing";
        } catch (const ListingReplyTooLarge& error) {
            EXPECT_TRUE(error.IsTooLarge()) << error.what();
            EXPECT_EQ(error.Limit, std::uint64_t{4} << 20);
        }
        EXPECT_LT(sent.load(), std::size_t{64} << 20) << "the client went on reading";
    }
}

TEST(WebDavClient, DecodesUtf16Replies) {
    const std::u16string text = uR"(<?xml version="1.0" encoding="utf-16"?><D:multistatus xmlns:D="DAV:"><D:response><D:href>/x</D:href><D:propstat><D:prop><D:displayname>电影 🎬 é</D:displayname></D:prop><D:status>HTTP/1.1 200 OK</D:status></D:propstat></D:response></D:multistatus>)";
    for (const auto& [charset, bigEndian, bom] : std::vector<std::tuple<std::string, bool, bool>>{
             {"utf-16", false, true}, {"UTF-16LE", false, false}, {"utf-16be", true, false}, {"utf-16", true, true}}) {
        SCOPED_TRACE(charset);
        std::string body;
        auto put = [&](char16_t u) {
            const char hi = static_cast<char>(u >> 8), lo = static_cast<char>(u & 0xFF);
            body += bigEndian ? hi : lo;
            body += bigEndian ? lo : hi;
        };
        if (bom) put(u'\xFEFF');
        for (char16_t u : text) put(u);
        FakeHttpServer server([&](const FakeRequest&) {
            FakeResponse r = MultiStatus("", "text/xml; charset=" + charset);
            r.More = InPieces(body, {3, 1, 64});
            return r;
        });
        WebDavClient client;
        EXPECT_EQ(client.PropfindAsync(server.Origin() + "/").Resources.at(0).DisplayName, "电影 🎬 é");
    }
}

TEST(WebDavClient, ACancelledListingStopsWhileEntriesArrive) {
    // The server sends entries slowly and without end; the listing is cancelled once some are in.
    std::atomic<int> sent{0};
    FakeHttpServer server([&](const FakeRequest&) {
        FakeResponse r = MultiStatus(R"(<D:multistatus xmlns:D="DAV:">)");
        r.More = [&]() -> std::string {
            if (sent > 20000) return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(5));  // a slow peer on purpose
            return "<D:response><D:href>/dav/" + std::to_string(sent++) + ".mkv</D:href></D:response>";
        };
        return r;
    });
    WebDavClient client;
    rz::core::CancelSource source;
    PropfindParameters parameters;
    parameters.CancellationToken = source.Token();
    std::atomic<int> read{0};
    parameters.OnResource = [&](WebDavResource&& resource) {
        EXPECT_EQ(resource.Uri, "/dav/" + std::to_string(read) + ".mkv");
        if (++read == 10) source.Cancel();
    };
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(client.PropfindAsync(server.Origin() + "/dav/", parameters), rz::core::OperationCanceled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
    EXPECT_GE(read.load(), 10);
    EXPECT_LT(sent.load(), 20000);
}

TEST(WebDavClient, AFailingConsumerEndsTheListing) {
    FakeHttpServer server([](const FakeRequest&) { return MultiStatus(ManyFiles(2000)); });
    WebDavClient client;
    PropfindParameters parameters;
    int read = 0;
    parameters.OnResource = [&](WebDavResource&&) {
        if (++read == 100) throw std::runtime_error("consumer gave up");
    };
    try {
        client.PropfindAsync(server.Origin() + "/dav/", parameters);
        FAIL() << "the consumer's failure was swallowed";
    } catch (const std::runtime_error& error) {
        EXPECT_STREQ(error.what(), "consumer gave up");
    }
    EXPECT_EQ(read, 100);
}

}  // namespace
