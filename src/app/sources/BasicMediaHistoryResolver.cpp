/*
 * Reads and stores the playback position of one snapshot, keyed by configuration id and path, with
 * the store calls run in the background. Saves are chained through _lastSave, and _lastPosition
 * filters out those that barely move.
 */
#include "app/sources/BasicMediaHistoryResolver.h"

#include <cmath>
#include <stdexcept>

#include "app/common/ConnectorSupport.h"

#include <QFuture>
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {

BasicMediaHistoryResolver::BasicMediaHistoryResolver(MediaSnapshotPtr snapshot,
                                                     std::shared_ptr<data::CoreDataService> store)
    : _snapshot(std::move(snapshot)), _store(std::move(store)) {
    if (!_snapshot) throw std::invalid_argument("Value cannot be null. (Parameter 'snapshot')");
    if (!_store) throw std::invalid_argument("Value cannot be null. (Parameter 'store')");
}

QFuture<double> BasicMediaHistoryResolver::GetStartPositionAsync() { return connectors::AsFuture(StartPositionAsync()); }

QCoro::Task<double> BasicMediaHistoryResolver::StartPositionAsync() {
    // Keeps the resolver alive across the suspension; it must therefore be owned by a shared_ptr.
    auto self = shared_from_this();
    _lastPosition = 0;
    auto store = _store;
    auto configId = _snapshot->Config.Id.value_or("");
    auto path = _snapshot->Path.value_or("");
    auto read = [store, configId, path] { return store->GetHistoryAsync(configId, path); };
    auto entry = co_await kit::background(read);
    // A position within 5 of the end starts over: 1196 of 1200 gives 0, while 1190 resumes at
    // 1190.
    if (!entry || std::abs(entry->Position - entry->Duration) < 5) co_return 0.0;
    co_return entry->Position;
}

QFuture<void> BasicMediaHistoryResolver::SaveHistoryAsync(double position, double duration, bool) {
    // Decided here, on the UI thread, so that overlapping saves see each other's positions.
    if (std::abs(position - _lastPosition) < 0.5) return QtFuture::makeReadyFuture();
    _lastPosition = position;
    // The previous future is passed by value before the member is replaced, so each save waits for
    // the one before it and the newest position is written last.
    _lastSave = connectors::AsFuture(SaveAfterAsync(_lastSave, position, duration));
    return _lastSave;
}

QCoro::Task<> BasicMediaHistoryResolver::SaveAfterAsync(QFuture<void> previous, double position, double duration) {
    auto self = shared_from_this();
    // A failed predecessor is swallowed so that it cannot stop this save.
    if (previous.isValid() && !previous.isFinished()) {
        try {
            co_await connectors::AwaitFinished(previous);
        } catch (...) {
            // The earlier save reported its own failure.
        }
    }
    auto store = _store;
    // A missing id or path becomes an empty string, as in the read, so both use the same key.
    auto configId = _snapshot->Config.Id.value_or("");
    auto path = _snapshot->Path.value_or("");
    auto name = _snapshot->Name;
    auto save = [store, configId, path, name, position, duration] {
        store->SaveHistoryAsync(configId, path, position, duration, name, path, std::nullopt);
    };
    co_await kit::background(save);
}

std::shared_ptr<mpv::IMpvMediaHistoryResolver> CreateBasicHistoryResolver(
    kit::Kernel& kernel, const MediaSnapshotPtr& snapshot, const std::shared_ptr<mpv::IMpvMediaSourceResolver>&,
    PlaybackSession&) {
    return std::make_shared<BasicMediaHistoryResolver>(snapshot, kernel.GetRequiredService<data::CoreDataService>());
}

}  // namespace rz::app
