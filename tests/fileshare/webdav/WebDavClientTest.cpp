// What the client puts on the wire, and where the credentials may go.

#include "FakeHttpServer.h"

#include "fileshare/webdav/WebDavClient.h"

#include <gtest/gtest.h>

#include <chrono>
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
    FakeHttpServer server([&](const FakeRequest&) {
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
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        source.Cancel();
    });
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(client.PropfindAsync(server.Origin() + "/", parameters), rz::core::OperationCanceled);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    canceller.join();
    finish();

    client.Dispose();
    EXPECT_THROW(client.PropfindAsync(server.Origin() + "/"), rz::core::OperationCanceled);
}

}  // namespace
