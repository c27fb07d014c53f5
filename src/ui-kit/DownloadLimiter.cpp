#include "ui-kit/DownloadLimiter.h"

#include <QCoreApplication>
#include <QMetaObject>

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
    _available += amount;
    // The waiters in order, as many as now fit; each takes its amount before it is resumed.
    while (!_waiters.empty() && _waiters.front().Amount <= _available) {
        auto next = _waiters.front();
        _waiters.pop_front();
        _available -= next.Amount;
        if (auto* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, [handle = next.Handle] { handle.resume(); }, Qt::QueuedConnection);
        else
            next.Handle.resume();
    }
}

}  // namespace rz::kit
