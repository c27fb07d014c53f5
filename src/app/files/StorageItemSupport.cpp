/*
 * Serves storage items and pages with media library saves, watched progress, player opening and
 * failure reports. Services are looked up in the kernel on each call, so nothing is kept here
 * between calls. Data store calls run in the background on copied values, and tips go through the
 * application shell.
 */
#include "app/files/StorageItemSupport.h"

#include <spdlog/spdlog.h>

#include <stdexcept>

#include "app/common/FailureText.h"
#include "app/common/IAppShell.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/StringNames.h"
#include "core/Logging.h"
#include "data-center/CoreDataService.h"
#include "ui-kit/Background.h"

namespace rz::app {

std::string StorageItemSupport::CurrentConfigId(kit::Kernel& kernel) {
    const auto& config = kernel.GetRequiredService<IAppShell>()->Config();
    if (!config) throw std::runtime_error("No connector configuration is open.");
    // A configuration without an id yields an empty string; only a missing configuration throws.
    return config->Id.value_or("");
}

QCoro::Task<> StorageItemSupport::AddToMediaLibraryAsync(kit::Kernel& kernel, std::string mediaId, bool isFolder,
                                                        std::string fileName, std::string logPrefix,
                                                        std::optional<std::string> sourceJson) {
    auto app = kernel.GetRequiredService<IAppShell>();
    try {
        // Inside the try, so a missing configuration also ends as an error tip and a log line.
        std::string configId = CurrentConfigId(kernel);
        auto store = kernel.GetRequiredService<data::CoreDataService>();
        auto exists = [store, configId, mediaId] { return store->IsInMaterialsAsync(configId, mediaId); };
        // The lookup finishes before the save starts, and an entry that is found leaves the stored
        // record as it is.
        if (co_await kit::background(exists)) {
            co_await app->ShowTipAsync(ResourceToolkit::Text(StringNames::AlreadyInMediaLibrary), kit::InfoType::Warning);
            co_return;
        }
        auto save = [store, configId, mediaId, isFolder, fileName, sourceJson] {
            store->SaveMaterialAsync(configId, mediaId, isFolder, fileName, sourceJson);
        };
        co_await kit::background(save);
        co_await app->ShowTipAsync(ResourceToolkit::Text(StringNames::Added), kit::InfoType::Success);
    } catch (const std::exception& error) {
        QString message = ActionFailureText(StringNames::AddToMediaLibraryFailed, error);
        core::LogException(spdlog::level::err, error, logPrefix + " " + mediaId);
        // C++ forbids co_await in a catch handler, so the tip is started and its task let go; the
        // coroutine ends without waiting for it.
        auto tip = app->ShowTipAsync(message, kit::InfoType::Error);
        (void)tip;
    }
}

StorageItemSupport::OpenPlayerFunc StorageItemSupport::AppOpenPlayer(kit::Kernel& kernel) {
    // Holds the kernel by reference, so the kernel must outlive the returned function.
    return [&kernel](MediaSnapshotPtr snapshot) -> QCoro::Task<> {
        auto app = kernel.GetRequiredService<IAppShell>();
        co_await app->OpenPlayerCommand()->ExecuteAsync(QVariant::fromValue(snapshot));
    };
}

QCoro::Task<std::optional<double>> StorageItemSupport::LoadProgressAsync(kit::Kernel& kernel, std::string itemKey) {
    std::string configId = CurrentConfigId(kernel);
    auto store = kernel.GetRequiredService<data::CoreDataService>();
    auto read = [store, configId, itemKey] { return store->GetHistoryAsync(configId, itemKey); };
    auto record = co_await kit::background(read);
    if (!record) co_return std::nullopt;
    // The factor 100.0 makes the division floating-point: position 30 of duration 120 gives 25. A
    // zero duration gives NaN or infinity instead of a trap, so callers must expect values that
    // are not finite.
    co_return record->Position * 100.0 / record->Duration;
}

FileFailure StorageItemSupport::ReportLoadFailure(kit::Kernel& kernel, const std::exception& error,
                                                  const std::string& path) {
    core::LogException(spdlog::level::err, error, "Failed to load path " + path);
    auto failure = FileFailure::FromException(error);
    auto app = kernel.GetRequiredService<IAppShell>();
    // This is a plain function that cannot await, so the tip is started and the failure returned
    // at once.
    auto tip = app->ShowTipAsync(failure.Text(), kit::InfoType::Error);
    (void)tip;
    return failure;
}

}  // namespace rz::app
