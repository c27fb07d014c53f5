#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QtQml/qqmlregistration.h>

#include "app/common/ScrollRules.h"

namespace rz::app {

// The process-wide scroll state for QML: `ScrollState.isScrollIdle` is false while any incremental
// list is still moving, so cards can stop animating under it; and the load-more rule.
class ScrollState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool isScrollIdle READ IsScrollIdle WRITE SetIsScrollIdle NOTIFY isScrollIdleChanged)
public:
    static ScrollState* Instance();
    static ScrollState* create(QQmlEngine*, QJSEngine*);

    bool IsScrollIdle() const { return _idle; }
    void SetIsScrollIdle(bool idle) {
        if (_idle == idle) return;
        _idle = idle;
        emit isScrollIdleChanged();
    }
    Q_INVOKABLE bool shouldLoadMore(double extent, double viewport, double offset) const {
        return ScrollRules::ShouldLoadMore(extent, viewport, offset);
    }
    Q_INVOKABLE bool shouldCheckOnResize(double width) const { return ScrollRules::ShouldCheckOnResize(width); }

signals:
    void isScrollIdleChanged();

private:
    using QObject::QObject;
    bool _idle = true;
};

}  // namespace rz::app
