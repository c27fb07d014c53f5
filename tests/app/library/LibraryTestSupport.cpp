/*
 * Puts the Emby and Jellyfin fakes behind one interface, so that a test can run unchanged against
 * either. Each adapter owns a fake HTTP server, a client pointed at its URL and a media server
 * over that client; it turns incoming requests into SeenRequest and a test's Answer into the
 * fake's reply. FakeLibrary picks an adapter by connector type and hands out its server and source
 * resolvers. A test sets routes, drives a view model on the library, then reads back the recorded
 * requests. WaitUntil and LogLines help with work that ends on the event loop and with log output.
 */
#include "LibraryTestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <cstdio>

#include "FakeEmbyServer.h"
#include "support/QueryPairs.h"
#include "FakeJellyfinServer.h"
#include "app/servers/EmbyMediaServer.h"
#include "app/servers/JellyfinMediaServer.h"
#include "app/sources/emby/EmbyMediaSourceResolver.h"
#include "app/sources/jellyfin/JellyfinMediaSourceResolver.h"
#include "clients/emby/ApiClient.h"
#include "clients/emby/EmbyAuthInfo.h"
#include "clients/emby/EmbyKnownTokenAuthenticator.h"
#include "clients/jellyfin/JellyfinClient.h"

namespace rz::app::test {

const std::string kUserId = "0123abcd-0000-4000-8000-00000000beef";

std::vector<std::string> SeenRequest::Values(const std::string& key) const {
    std::vector<std::string> out;
    for (const auto& [k, v] : Query)
        if (k == key) out.push_back(v);
    return out;
}

// Takes the first value when the key repeats. A key sent with an empty value gives the same result
// as an absent one; Has tells the two apart.
std::string SeenRequest::Value(const std::string& key) const {
    auto values = Values(key);
    return values.empty() ? std::string() : values.front();
}

// The number fills the last group, padded with zeros: 7 gives
// 00000000-0000-4000-8000-000000000007. That is 36 characters and the terminator, which fits the
// buffer.
std::string ItemId(int n) {
    char id[40];
    std::snprintf(id, sizeof id, "00000000-0000-4000-8000-%012d", n);
    return id;
}

// The total it reports is the end of this page, not the length of a longer list: start 50 and
// count 50 report 100. A loader has to find the end of the list by a short page, not by this
// number.
std::string ItemsPage(int start, int count, const std::string& type) {
    std::string items;
    for (int i = start; i < start + count; ++i)
        items += (items.empty() ? "" : ",") + std::string(R"({"Name":"Item )") + std::to_string(i) + R"(","Id":")" +
                 ItemId(i) + R"(","Type":")" + type + R"(","ImageTags":{"Primary":"p)" + std::to_string(i) + R"("}})";
    return R"({"Items":[)" + items + R"(],"TotalRecordCount":)" + std::to_string(start + count) + "}";
}

namespace {

class EmbyFake : public FakeServer {
public:
    // The fake is the first member, so it is up before the client asks for its URL, and it is
    // destroyed after the client and the server that use it.
    EmbyFake() {
        emby::EmbyAuthInfo info(kUserId, "RarezoRurozo", "host", "dev-1", "1.2.3.4");
        auto authenticator = std::make_shared<emby::EmbyKnownTokenAuthenticator>(info, "tok");
        _client = std::make_shared<emby::ApiClient>(_fake.Url(), authenticator, "RarezoRurozo/1.2.3.4");
        _server = std::make_shared<EmbyMediaServer>(_client, kUserId);
    }
    std::shared_ptr<IPlayerSourceResolver> CreateSourceResolver(MediaSnapshotPtr snapshot,
                                                                ResolverEnvironment environment) override {
        return std::make_shared<EmbyMediaSourceResolver>(std::move(snapshot), EmbyConnection{_client, {}},
                                                         std::move(environment));
    }
    PlaybackSessionPtr OpenSession() override {
        return std::make_shared<PlaybackSession>(EmbyConnection{_client, [] { return std::string("tok"); }});
    }
    core::ConnectorType Type() const override { return core::ConnectorType::Emby; }
    std::shared_ptr<IMediaServer> Server() override { return _server; }
    void Route(const std::string& method, const std::string& path, std::function<Answer(const SeenRequest&)> answer) override {
        _fake.On(method, path, [answer, method](const httplib::Request& req, httplib::Response& res) {
            // The path comes without the query, which is parsed separately from the request
            // target.
            auto reply = answer({method, req.path, rz::test::QueryPairs(req.target), req.body,
                                 req.get_header_value("User-Agent"), req.get_header_value("X-Emby-Authorization")});
            res.status = reply.Status;
            if (!reply.Location.empty()) res.set_header("Location", reply.Location);
            // The provider announces 1024 bytes and gives up on its first call, so the client gets
            // the status and headers and then a broken body. Body is ignored here.
            if (reply.Drop)
                res.set_content_provider(1024, reply.ContentType,
                                         [](std::size_t, std::size_t, httplib::DataSink&) { return false; });
            else
                res.set_content(reply.Body, reply.ContentType);
        });
    }
    std::vector<SeenRequest> Requests() const override {
        std::vector<SeenRequest> out;
        // A target without a query has no '?', and substr with npos then keeps the whole target as
        // the path.
        for (const auto& r : _fake.Requests())
            out.push_back({r.Method, r.Target.substr(0, r.Target.find('?')), rz::test::QueryPairs(r.Target), r.Body,
                           r.Header("User-Agent"), r.Header("X-Emby-Authorization")});
        return out;
    }
    std::string ImageRoot() const override { return _fake.Url() + "/emby"; }
    std::string ItemsPath() const override { return "/emby/Users/" + kUserId + "/Items"; }

private:
    emby::test::FakeEmbyServer _fake;
    std::shared_ptr<emby::ApiClient> _client;
    std::shared_ptr<EmbyMediaServer> _server;
};

class JellyfinFake : public FakeServer {
public:
    JellyfinFake() {
        jellyfin::JellyfinClientOptions options;
        options.ServerUrl = _fake.Url() + "/";
        options.Identity = {"RarezoRurozo", "host", "dev-1", "1.2.3.4"};
        options.AccessToken = "tok";
        _client = std::make_shared<jellyfin::JellyfinClient>(std::move(options));
        // The parse result is dereferenced unchecked, so kUserId has to stay a well-formed GUID.
        _server = std::make_shared<JellyfinMediaServer>(_client, *json::Guid::Parse(kUserId));
    }
    std::shared_ptr<IPlayerSourceResolver> CreateSourceResolver(MediaSnapshotPtr snapshot,
                                                                ResolverEnvironment environment) override {
        return std::make_shared<JellyfinMediaSourceResolver>(std::move(snapshot), JellyfinConnection{_client},
                                                             std::move(environment));
    }
    PlaybackSessionPtr OpenSession() override { return std::make_shared<PlaybackSession>(JellyfinConnection{_client}); }
    core::ConnectorType Type() const override { return core::ConnectorType::Jellyfin; }
    std::shared_ptr<IMediaServer> Server() override { return _server; }
    void Route(const std::string& method, const std::string& path, std::function<Answer(const SeenRequest&)> answer) override {
        // Only the status, the body and the drop flag reach this fake; an Answer's ContentType has
        // no effect here.
        _fake.Handle(method, path, [answer](const jellyfin::test::RecordedRequest& r) {
            auto reply = answer({r.Method, r.Path, r.Query, r.Body, r.UserAgent, r.EmbyAuthorization});
            return jellyfin::test::FakeReply{reply.Status, reply.Body, reply.Drop};
        });
    }
    std::vector<SeenRequest> Requests() const override {
        std::vector<SeenRequest> out;
        for (const auto& r : _fake.Requests()) out.push_back({r.Method, r.Path, r.Query, r.Body, r.UserAgent, r.EmbyAuthorization});
        return out;
    }
    std::string ImageRoot() const override { return _fake.Url(); }
    std::string ItemsPath() const override { return "/Items"; }

private:
    jellyfin::test::FakeJellyfinServer _fake;
    std::shared_ptr<jellyfin::JellyfinClient> _client;
    std::shared_ptr<JellyfinMediaServer> _server;
};

}  // namespace

// Any type other than Jellyfin gets the Emby fake.
std::unique_ptr<FakeServer> FakeServer::Make(core::ConnectorType type) {
    if (type == core::ConnectorType::Jellyfin) return std::make_unique<JellyfinFake>();
    return std::make_unique<EmbyFake>();
}

FakeLibrary::FakeLibrary(core::ConnectorType type) : _fake(FakeServer::Make(type)) {}

QCoro::Task<std::shared_ptr<IMediaServer>> FakeLibrary::GetServerAsync() {
    // The flag is read on each call, so a test can take the server away or bring it back midway.
    co_return NoServer ? nullptr : _fake->Server();
}

QCoro::Task<bool> FakeLibrary::ConfirmAsync(QString, QString text) {
    Questions.push_back(text);
    co_return ConfirmAnswer;
}

QCoro::Task<> FakeLibrary::OpenPlayerAsync(MediaSnapshotPtr snapshot) {
    // Recorded before the player runs, so the request is in Played even if the player fails. This
    // push copies the pointer, which is moved on only below.
    Played.push_back(snapshot);
    if (!OpenPlayer) co_return;
    auto open = OpenPlayer(std::move(snapshot));
    co_await open;
}

QCoro::Task<std::shared_ptr<IPlayerSourceResolver>> FakeLibrary::CreateSourceResolverAsync(MediaSnapshotPtr snapshot) {
    ResolverEnvironment environment;
    // Aliases an empty shared_ptr: the pointer refers to the member without owning it. The library
    // must therefore outlive any resolver made here.
    environment.Settings = std::shared_ptr<kit::ISettingsToolkit>(std::shared_ptr<void>(), &_settings);
    environment.PackageVersion = "1.2.3.4";
    environment.DeviceId = "dev-1";
    environment.LocalFolder = _home.Path();
    co_return _fake->CreateSourceResolver(std::move(snapshot), std::move(environment));
}

// The condition is tested before any event is processed, so one that already holds returns at
// once. It is tested once more after the loop, so a change made by the last pass still counts.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition() && !deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}

// The buffer keeps the newest 256 lines; older ones fall out. The old logger's sinks are carried
// over, so normal output goes on during the capture.
LogLines::LogLines()
    : _sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256)), _old(spdlog::default_logger()) {
    // Just the message, without time or level, so that Has can compare from the start of the line.
    _sink->set_pattern("%v");
    auto sinks = _old->sinks();
    sinks.push_back(_sink);
    auto logger = std::make_shared<spdlog::logger>("test-lines", sinks.begin(), sinks.end());
    // A new spdlog logger starts at info, which would lose debug and trace lines.
    logger->set_level(spdlog::level::trace);
    spdlog::set_default_logger(logger);
}

// Puts back the logger found at construction, so nested instances must end in reverse order of
// their creation.
LogLines::~LogLines() { spdlog::set_default_logger(_old); }

bool LogLines::Has(const std::string& message) const {
    // rfind with position 0 can match only at the start, which makes it a prefix test; the line
    // end that spdlog adds does not matter.
    for (const auto& line : _sink->last_formatted())
        if (line.rfind(message, 0) == 0) return true;
    return false;
}

std::string LogLines::Text() const {
    std::string text;
    // Formatted lines already carry their line end, so none is added.
    for (const auto& line : _sink->last_formatted()) text += line;
    return text;
}

}  // namespace rz::app::test
