#pragma once

// A library context over the fake Emby or Jellyfin server: the server answers from a table of
// routes (or a handler that sees the query and the body), and the context records tips, overlay
// pages, confirmations and playback requests instead of showing them (or hands the requests on to a
// player).
#include <spdlog/sinks/ringbuffer_sink.h>
#include <spdlog/spdlog.h>

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/common/PlaybackSession.h"
#include "app/library/items/LibraryContext.h"
#include "app/servers/ResolverEnvironment.h"
#include "support/TempHome.h"
#include "ui-kit/SharedSettingsToolkit.h"

namespace rz::app::test {

using Pairs = std::vector<std::pair<std::string, std::string>>;

// One request as the server saw it.
struct SeenRequest {
    std::string Method;
    std::string Path;
    Pairs Query;
    std::string Body;
    // The request's User-Agent and X-Emby-Authorization headers (empty when absent).
    std::string UserAgent;
    std::string EmbyAuthorization;

    // The values of a key, in order.
    std::vector<std::string> Values(const std::string& key) const;
    // The single value of a key; empty when absent.
    std::string Value(const std::string& key) const;
    bool Has(const std::string& key) const { return !Values(key).empty(); }
};

struct Answer {
    int Status = 200;
    std::string Body;
    std::string ContentType = "application/json";
    // The connection breaks after the headers, before the body.
    bool Drop = false;
    // A redirect's target (the Emby server only).
    std::string Location = {};

    static Answer Dropped() { return {200, {}, "application/json", true}; }
};

// The server's side of a test: Emby or Jellyfin on 127.0.0.1.
class FakeServer {
public:
    virtual ~FakeServer() = default;
    virtual core::ConnectorType Type() const = 0;
    virtual std::shared_ptr<IMediaServer> Server() = 0;
    // Answers METHOD path; the path is the server's own (Emby: with "/emby").
    virtual void Route(const std::string& method, const std::string& path, std::function<Answer(const SeenRequest&)> answer) = 0;
    void Route(const std::string& method, const std::string& path, Answer answer) {
        Route(method, path, [answer](const SeenRequest&) { return answer; });
    }
    virtual std::vector<SeenRequest> Requests() const = 0;
    virtual std::string ImageRoot() const = 0;
    // The items path of the user's items query.
    virtual std::string ItemsPath() const = 0;
    // A source resolver of the server's kind over its client.
    virtual std::shared_ptr<IPlayerSourceResolver> CreateSourceResolver(MediaSnapshotPtr snapshot,
                                                                        ResolverEnvironment environment) = 0;
    // A player's playback session over the server's client (its connection, with the token).
    virtual PlaybackSessionPtr OpenSession() = 0;

    static std::unique_ptr<FakeServer> Make(core::ConnectorType type);
};

// The user of both fake servers.
extern const std::string kUserId;
// The id of the n-th fake item (a GUID, so that Jellyfin takes it).
std::string ItemId(int n);
// An items answer: items start..start+count-1 of the kind.
std::string ItemsPage(int start, int count, const std::string& type = "Movie");

class FakeLibrary : public LibraryContext {
public:
    explicit FakeLibrary(core::ConnectorType type);

    FakeServer& Fake() { return *_fake; }
    QCoro::Task<std::shared_ptr<IMediaServer>> GetServerAsync() override;
    core::ConnectorType ServerType() const override { return _fake->Type(); }
    const MediaServerDialect& Dialect() const override { return _fake->Server()->Dialect(); }
    std::string ConfigId() const override { return ConfigIdValue; }
    kit::ISettingsToolkit& Settings() override { return _settings; }
    void ShowTip(const QString& text, kit::InfoType type) override { Tips.emplace_back(text, type); }
    void OpenOverlay(const QString& pageKey, const QVariant& parameter) override { Opened.emplace_back(pageKey, parameter); }
    QCoro::Task<bool> ConfirmAsync(QString title, QString text) override;
    std::optional<ConnectorConfig> Config() const override { return OpenConfig; }
    QCoro::Task<> OpenPlayerAsync(MediaSnapshotPtr snapshot) override;
    bool HasOpenPlayers() const override { return PlayersOpen && PlayersOpen(); }
    std::shared_ptr<data::CoreDataService> DataStore() override { return Store; }
    std::shared_ptr<trakt::TraktService> Trakt() override { return TraktClient; }
    DanmakuSearchers DanmakuSources() override { return Danmaku; }
    QCoro::Task<std::shared_ptr<IPlayerSourceResolver>> CreateSourceResolverAsync(MediaSnapshotPtr snapshot) override;

    std::shared_ptr<data::CoreDataService> Store;
    std::shared_ptr<trakt::TraktService> TraktClient;
    DanmakuSearchers Danmaku;
    std::string ConfigIdValue = "cfg-1";
    std::optional<ConnectorConfig> OpenConfig;
    std::vector<MediaSnapshotPtr> Played;
    // Whether a built-in player window counts as open; none when unset.
    std::function<bool()> PlayersOpen;
    // When set, OpenPlayerAsync hands each request on to it (a player) after recording it.
    std::function<QCoro::Task<>(MediaSnapshotPtr)> OpenPlayer;
    bool ConfirmAnswer = false;
    // No client of the server can be made (GetServerAsync has none), as with the server down when the
    // program started.
    bool NoServer = false;
    std::vector<QString> Questions;
    std::vector<std::pair<QString, kit::InfoType>> Tips;
    std::vector<std::pair<QString, QVariant>> Opened;

private:
    rz::test::TempHome _home;
    kit::SharedSettingsToolkit _settings;
    std::unique_ptr<FakeServer> _fake;
};

// The lines the process's default logger writes while this lives; then the logger is given back.
class LogLines {
public:
    LogLines();
    ~LogLines();
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;
    // Whether a line written starts with the message.
    bool Has(const std::string& message) const;
    std::string Text() const;

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> _sink;
    std::shared_ptr<spdlog::logger> _old;
};

// Runs the event loop until the condition holds or the time passed; the condition's last value.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 10000);

}  // namespace rz::app::test
