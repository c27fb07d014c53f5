/*
 * Hands C++ and QML the same lazily made scroll state.
 */
#include "app/common/ScrollState.h"

#include <QQmlEngine>

namespace rz::app {

ScrollState* ScrollState::Instance() {
    static ScrollState* state = new ScrollState();
    return state;
}

ScrollState* ScrollState::create(QQmlEngine*, QJSEngine*) {
    auto* state = Instance();
    // Without this the QML engine could delete the object C++ still shares.
    QQmlEngine::setObjectOwnership(state, QQmlEngine::CppOwnership);
    return state;
}

}  // namespace rz::app
