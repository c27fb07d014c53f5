#pragma once

#include <QQmlEngine>

namespace rz::kit {

// A QML engine that goes after what it made. A list view whose model goes while it is shown (its view
// model deleted before the page) lets go of its delegates with deleteLater, and Qt puts a delegate
// without a parent under the application, so that it is not lost at exit: they wait for the event loop.
// An item deleted after its engine touches what the engine freed, and until then its animations and
// bindings run in the dead engine. So the destructor first deletes every object that waits for deferred
// deletion, while the engine is whole. Destroy it outside any event loop (at exit, at the end of a
// test): what an outer loop posted waits for that loop.
class QmlEngine : public QQmlEngine {
public:
    using QQmlEngine::QQmlEngine;
    ~QmlEngine() override;
};

}  // namespace rz::kit
