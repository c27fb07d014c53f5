#include "ui-kit/QmlEngine.h"

#include <QCoreApplication>
#include <QEvent>

namespace rz::kit {

QmlEngine::~QmlEngine() {
    // A pass sends only what was posted before it: a view deleted in one pass lets go of its own items
    // in the next. Views nest a few deep (the cards of a row inside the page's list of rows).
    constexpr int kPasses = 8;
    for (int pass = 0; pass < kPasses; ++pass) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace rz::kit
