#include "ui-kit/Background.h"

#include <QThread>

#include <algorithm>

namespace rz::kit {

QThreadPool& BackgroundPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        p->setMaxThreadCount(std::max(32, QThread::idealThreadCount() * 4));
        p->setExpiryTimeout(30000);
        return p;
    }();
    return *pool;
}

}  // namespace rz::kit
