/*
 * Reads the start position from the drive and saves progress first to the local store, then to the
 * drive. Both drive calls go through the factory's CallAsync, which renews a refused token and
 * tries once more. Each accepted save is chained to the one before through _lastSave. The item
 * comes from the source resolver, which must have loaded it before a position is read or saved.
 */
#include "app/sources/cloud115/OneOneFiveMediaHistoryResolver.h"

#include <spdlog/spdlog.h>

#include <cmath>
#include <stdexcept>

#include "app/common/ConnectorSupport.h"
#include "app/sources/cloud115/OneOneFiveClientFactory.h"
#include "core/Logging.h"
#include "core/Text.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {

OneOneFiveMediaHistoryResolver::OneOneFiveMediaHistoryResolver(MediaSnapshotPtr snapshot,
                                                               std::shared_ptr<OneOneFiveMediaSourceResolver> source,
                                                               std::shared_ptr<data::CoreDataService> store)
    : _snapshot(std::move(snapshot)), _source(std::move(source)), _store(std::move(store)) {
    // Tests the members, since the parameters have already been moved from.
    if (!_snapshot || !_source || !_store) throw std::invalid_argument("Value cannot be null.");
}

bool OneOneFiveMediaHistoryResolver::IsWatchEnd(double position, double duration) {
    // The distance counts on both sides of the end: with a duration of 3600, positions 3599.2 and
    // 3600.8 are the end, 3598.5 is not.
    return std::abs(duration - position) <= 1.0;
}

QFuture<double> OneOneFiveMediaHistoryResolver::GetStartPositionAsync() {
    return connectors::AsFuture(StartPositionAsync());
}

QCoro::Task<double> OneOneFiveMediaHistoryResolver::StartPositionAsync() {
    // Keeps the resolver alive while the coroutine is suspended, even if its owner lets go of it.
    auto self = shared_from_this();
    // Saves are measured from zero again, so after this a save at 0.3 is skipped and one at 0.5
    // goes through.
    _lastPosition = 0;
    auto factory = _source->Connection().Factory;
    if (!factory) throw std::runtime_error("115 client is not initialized.");
    auto read = [pickCode = _source->GetItem().PickCode.value_or("")](cloud115::OneOneFiveClient& client) {
        return client.GetFilePlayProgress(pickCode);
    };
    auto call = factory->CallAsync(read, "115 client is not initialized.");
    auto progress = co_await std::move(call);
    // When the drive remembers no progress, playback starts at the beginning.
    co_return progress ? static_cast<double>(progress->Progress) : 0.0;
}

QFuture<void> OneOneFiveMediaHistoryResolver::SaveHistoryAsync(double position, double duration, bool) {
    if (std::abs(position - _lastPosition) < 0.5) return QtFuture::makeReadyFuture();
    _lastPosition = position;
    // The new save receives the previous future before _lastSave is replaced, which forms the
    // chain. Callers get the future of their own save, and it finishes only after the earlier
    // ones.
    _lastSave = connectors::AsFuture(SaveAfterAsync(_lastSave, position, duration));
    return _lastSave;
}

QCoro::Task<> OneOneFiveMediaHistoryResolver::SaveAfterAsync(QFuture<void> previous, double position, double duration) {
    auto self = shared_from_this();
    if (previous.isValid() && !previous.isFinished()) {
        try {
            co_await connectors::AwaitFinished(previous);
        } catch (...) {
            // The earlier save logged its own failure.
        }
    }
    // A copy, taken after the wait, so the background work does not depend on the source
    // resolver's member. GetItem throws when no item is loaded, and this line stands outside the
    // try block, so that error reaches the caller's future.
    const auto item = _source->GetItem();
    try {
        auto store = _store;
        auto configId = _snapshot->Config.Id.value_or("");
        auto sourceJson = json::Write(item, json::AppContract);
        auto save = [store, configId, item, position, duration, sourceJson] {
            const auto fileId = item.FileId.value_or("");
            store->SaveHistoryAsync(configId, fileId, position, duration, item.FileName.value_or(""), fileId,
                                    sourceJson);
        };
        // The local entry is written first, so it remains when the drive cannot be reached. If
        // this write throws, the drive gets no report either, as both share one try block.
        co_await kit::background(save);
        auto factory = _source->Connection().Factory;
        if (!factory) throw std::runtime_error("115 client is not initialized.");
        auto report = [pickCode = item.PickCode.value_or(""), seconds = core::RoundHalfEvenToInt(position),
                       watchEnd = IsWatchEnd(position, duration)](cloud115::OneOneFiveClient& client) {
            client.RecordProgress(pickCode, seconds, watchEnd);
            return true;
        };
        auto call = factory->CallAsync(report, "115 client is not initialized.");
        co_await std::move(call);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error,
                           "[115] Failed to save media history for " + item.FileName.value_or(""));
    }
}

}  // namespace rz::app
