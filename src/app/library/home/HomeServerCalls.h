#pragma once

#include <spdlog/spdlog.h>

#include <qcoro/qcorotask.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/servers/MediaServerRecords.h"
#include "core/CancelToken.h"
#include "core/Logging.h"
#include "ui-kit/Background.h"

namespace rz::app {

// Runs a server call that yields items in the background; a failure (a cancellation included) is
// counted in `failures` when given and yields no items. A failure is logged as an error with the
// message; a cancellation (the page was left or reset) is no error and is not. The message must
// outlive the call.
template <class F>
QCoro::Task<std::vector<MediaItem>> FetchItemsAsync(F load, std::string_view failure,
                                                    std::shared_ptr<int> failures = nullptr) {
    try {
        co_return co_await kit::background(load);
    } catch (const core::OperationCanceled&) {
        spdlog::debug("{} Canceled.", failure);
    } catch (const std::exception& error) {
        core::LogException(spdlog::level::err, error, failure);
    }
    if (failures) ++*failures;
    co_return std::vector<MediaItem>();
}

// Keeps the first item of each name: a library's newest row shows one card per title.
std::vector<MediaItem> FirstOfEachName(std::vector<MediaItem> items);

}  // namespace rz::app
