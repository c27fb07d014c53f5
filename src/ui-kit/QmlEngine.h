#pragma once

#include <QQmlEngine>

namespace rz::kit {

// A QML engine that goes after what it made. A view, a repeater or a loader lets go of its items with
// deleteLater (an item without a parent is put under the application first, so that it is not lost at
// exit): a view model or a window that goes leaves them waiting for the event loop. An item deleted
// after its engine frees what the engine already freed (a heap corruption), and until then its
// animations and bindings run in the dead engine. So the engine's destructor first deletes every
// object that waits for deferred deletion, while the engine is whole. Destroy it from outside any
// event loop (as at exit or at the end of a test): what an outer loop posted waits for that loop.
class QmlEngine : public QQmlEngine {
public:
    using QQmlEngine::QQmlEngine;
    ~QmlEngine() override;
};

}  // namespace rz::kit
