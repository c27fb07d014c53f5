#pragma once

#include <qcoro/qcorotask.h>

#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "app/files/FileFailure.h"
#include "app/common/models/ConnectorConfig.h"
#include "app/common/MediaSnapshot.h"
#include "ui-kit/Kernel.h"

namespace rz::app {

// What the storage item view models of every file source share: the media library and the watched
// progress of the current configuration.
class StorageItemSupport {
public:
    // The id of the application's current configuration; fails when none is open.
    static std::string CurrentConfigId(kit::Kernel& kernel);

    // Saves the entry to the media library of the current configuration: a warning tip when it is
    // already there, a success tip when saved. Every failure becomes an error tip and an error log
    // line "<logPrefix> <mediaId>"; nothing is thrown. `sourceJson` is the source's own record of it.
    static QCoro::Task<> AddToMediaLibraryAsync(kit::Kernel& kernel, std::string mediaId, bool isFolder,
                                                std::string fileName, std::string logPrefix,
                                                std::optional<std::string> sourceJson = std::nullopt);

    // Position × 100 ÷ Duration of the history record of the item in the current configuration, or
    // nothing without a record. Data-store failures are thrown.
    static QCoro::Task<std::optional<double>> LoadProgressAsync(kit::Kernel& kernel, std::string itemKey);

    // The same configuration object as far as the pages can tell: the application replaces its
    // configuration on every reload (a new last-open time), so a page sees a reload as a new object.
    static bool IsSameConfig(const ConnectorConfig& a, const ConnectorConfig& b) {
        return a.Id == b.Id && a.Type == b.Type && a.DetailJson == b.DetailJson && a.LastOpenTime == b.LastOpenTime;
    }

    // Opens a player for a playback request; the files pages use the application's OpenPlayerCommand.
    using OpenPlayerFunc = std::function<QCoro::Task<>(MediaSnapshotPtr)>;
    static OpenPlayerFunc AppOpenPlayer(kit::Kernel& kernel);

    // A failed folder listing: an error log line "Failed to load path <path>" with the failure's own
    // message, and an error tip with the user's sentence for it. Returns that failure.
    static FileFailure ReportLoadFailure(kit::Kernel& kernel, const std::exception& error, const std::string& path);

    // Equal for notification purposes: numerically equal, or both not numbers.
    static bool SameNumber(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }
};

}  // namespace rz::app
