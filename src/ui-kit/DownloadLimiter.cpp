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
