#include "ui-kit/DownloadLimiter.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <vector>

namespace rz::kit {

void DownloadLimiter::Release() {
    if (_waiters.empty()) {
        ++_available;
        return;
    }
    // The permit passes to the next waiter without becoming available in between.
    auto next = _waiters.front();
    _waiters.pop_front();
    if (auto* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, [next] { next.resume(); }, Qt::QueuedConnection);
    else
        next.resume();
}

}  // namespace rz::kit

namespace rz::kit {

void AmountLimiter::Release(std::int64_t amount) {
    std::vector<std::coroutine_handle<>> ready;
    {
        std::lock_guard lock(_lock);
        _available += amount;
        // The waiters in order, as many as now fit; each takes its amount before it is resumed.
        while (!_waiters.empty() && _waiters.front().Amount <= _available) {
            _available -= _waiters.front().Amount;
            ready.push_back(_waiters.front().Handle);
            _waiters.pop_front();
        }
    }
    // Resumed on the UI thread, from its event loop (a share given back on the pool included).
    for (auto handle : ready) {
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [handle] { handle.resume(); }, Qt::QueuedConnection);
        else
            handle.resume();
    }
}

}  // namespace rz::kit
