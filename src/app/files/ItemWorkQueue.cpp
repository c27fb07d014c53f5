/*
 * Creates the item pool on first use and keeps it for the whole process, so nothing destroys it at
 * exit.
 */
#include "app/files/ItemWorkQueue.h"

#include <QThread>

#include <algorithm>

namespace rz::app {

QThreadPool& ItemWorkPool() {
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool();
        // An ideal count of 6 gives 3 threads, 1 gives 2, 16 gives 4.
        p->setMaxThreadCount(std::clamp(QThread::idealThreadCount() / 2, 2, 4));
        p->setExpiryTimeout(30000);
        return p;
    }();
    return *pool;
}

}  // namespace rz::app
