#pragma once

#include <QFuture>

#include <qcoro/qcorotask.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/common/MediaSnapshot.h"
#include "mpv/IMpvMediaHistoryResolver.h"

namespace rz::app {

// The start position and play-session reports of a media-server item: the request's start position,
// else the position the server keeps for the item; the saves go out one after the other. A save
// reports the session's start once, then its progress, or its end when the player exits; a failed
// start or progress report is logged. Called on the UI thread. Hold it by shared_ptr.
class MediaServerHistoryResolver : public mpv::IMpvMediaHistoryResolver,
                                   public std::enable_shared_from_this<MediaServerHistoryResolver> {
public:
    QFuture<double> GetStartPositionAsync() override;
    QFuture<void> SaveHistoryAsync(double position, double duration, bool isExiting) override;

    bool IsSessionStarting() const { return _isSessionStarting; }

protected:
    explicit MediaServerHistoryResolver(MediaSnapshotPtr snapshot) : _snapshot(std::move(snapshot)) {}

    // The reports of one save, made of what the item and its source are as the save begins. Each
    // sends one report, blocking, and runs in the background; a failure is an exception.
    struct Reports {
        std::function<void()> Started;
        std::function<void()> Progress;
        std::function<void()> Stopped;
        std::string ItemText;  // the item in the log
    };

    // The position the server keeps for the item, in ticks.
    virtual std::optional<std::int64_t> StoredPositionTicks() const = 0;
    // The reports of a save at the position (seconds).
    virtual Reports MakeReports(double position) = 0;

    MediaSnapshotPtr _snapshot;
    bool _isSessionStarting = false;

private:
    QCoro::Task<double> StartPositionAsync();
    QCoro::Task<> SaveAfterAsync(QFuture<void> previous, double position, double duration, bool isExiting);
    QCoro::Task<> SaveAsync(double position, double duration, bool isExiting);

    QFuture<void> _lastSave;
};

// A media server's history resolver over its source resolver (which knows the item and the chosen
// source) and its connection.
template <class SourceResolver, class Connection>
class ServerHistoryResolverOf : public MediaServerHistoryResolver {
protected:
    ServerHistoryResolverOf(MediaSnapshotPtr snapshot, std::shared_ptr<SourceResolver> sourceResolver,
                            Connection connection)
        : MediaServerHistoryResolver(std::move(snapshot)),
          _sourceResolver(std::move(sourceResolver)),
          _connection(std::move(connection)) {}

    std::optional<std::int64_t> StoredPositionTicks() const override {
        const auto& item = _sourceResolver->GetSourceItem();
        if (item.UserData && item.UserData->PlaybackPositionTicks) return *item.UserData->PlaybackPositionTicks;
        return std::nullopt;
    }

    std::shared_ptr<SourceResolver> _sourceResolver;
    Connection _connection;
};

}  // namespace rz::app
