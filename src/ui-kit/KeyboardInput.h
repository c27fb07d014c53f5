#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace rz::kit {

// Whether the user's last input was a key (true) or the pointer (false, also before any input): a
// focus mark that only the keyboard needs (a grid's ring on its current card) shows while `active`.
// acted() follows each key or button the user presses, in any window (a kept notice goes then).
class KeyboardInput : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool active READ IsActive NOTIFY activeChanged)
public:
    explicit KeyboardInput(QObject* parent = nullptr);

    bool IsActive() const { return _active; }

signals:
    void activeChanged();
    void acted();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool _active = false;
};

}  // namespace rz::kit
