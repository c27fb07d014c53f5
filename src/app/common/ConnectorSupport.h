#pragma once

// Helpers shared by the per-source resolvers and connectors.

#include <QFuture>
#include <QPromise>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/common/models/ConnectorConfig.h"
#include "core/json/Json.h"

namespace rz::app::connectors {

namespace detail {
template <class T>
QCoro::Task<> Complete(QCoro::Task<T> task, std::shared_ptr<QPromise<T>> promise) {
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(task);
        } else {
            promise->addResult(co_await std::move(task));
        }
    } catch (...) {
        promise->setException(std::current_exception());
    }
    promise->finish();
}
}  // namespace detail

// Runs the coroutine (it starts at once, on the calling thread) and hands its outcome to a future:
// its value, or its exception rethrown by QFuture::result / waitForFinished.
template <class T>
QFuture<T> AsFuture(QCoro::Task<T> task) {
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    QFuture<T> future = promise->future();
    detail::Complete<T>(std::move(task), promise);
    return future;
}

// The one shared load of a resolver: pending, succeeded, failed or cancelled. Waiters see its end.
class LoadSignal {
public:
    bool Exists() const { return static_cast<bool>(_promise); }
    bool IsFinished() const { return _promise && _future.isFinished(); }
    QFuture<void> Future() const { return _future; }

    void Start() {
        _promise = std::make_shared<QPromise<void>>();
        _promise->start();
        _future = _promise->future();
        _settled = false;
    }
    void Succeed() {
        if (!_promise || _settled) return;
        _settled = true;
        _promise->finish();
    }
    void Fail(std::exception_ptr error) {
        if (!_promise || _settled) return;
        _settled = true;
        _promise->setException(error);
        _promise->finish();
    }
    // Cancels a pending load (its waiters raise core::OperationCanceled) and forgets it.
    void CancelAndForget() {
        if (_promise && !_settled) {
            _settled = true;
            _future.cancel();
            _promise->finish();
        }
        _promise.reset();
        _future = QFuture<void>();
    }

private:
    std::shared_ptr<QPromise<void>> _promise;
    QFuture<void> _future;
    bool _settled = false;
};

// Waits for a future on the UI thread and rethrows its exception; a cancelled future raises
// core::OperationCanceled.
QCoro::Task<> AwaitFinished(QFuture<void> future);

// The file name of a path or URL (after the last '/' or '\\') and the same without its extension.
std::string FileNameOf(std::string_view path);
std::string FileStemOf(std::string_view path);
// The directory part: the text before the last run of '/' or '\\', empty when there is none.
std::string DirectoryOf(std::string_view path);
// The extension of the file name with its dot ("" when there is none).
std::string ExtensionOf(std::string_view path);

// Seconds to 100-ns ticks, truncated toward zero; std::invalid_argument for a value that is not a
// finite number.
std::int64_t SecondsToTicks(double seconds);

// A header name or value must not hold CR, LF or NUL: such a value could add a header of its own.
// Throws std::invalid_argument naming the header.
void CheckHeader(std::string_view name, std::string_view value);
// Sets the header (replacing one of exactly the same name) after CheckHeader.
void SetHeader(std::vector<std::pair<std::string, std::string>>& headers, std::string name, std::string value);


// The connector type's member name ("Emby", "WebDav", ...), the prefix of "_Volume" / "_Speed".
std::string ConnectorTypeName(ConnectorType type);

// The kind-specific settings of a configuration; std::invalid_argument when it has no DetailJson,
// json::JsonError when the text does not read.
template <class T>
T ReadConfigDetail(const ConnectorConfig& config) {
    if (!config.DetailJson) throw std::invalid_argument("The connector configuration has no details.");
    return json::Read<T>(*config.DetailJson, json::AppContract);
}

}  // namespace rz::app::connectors
