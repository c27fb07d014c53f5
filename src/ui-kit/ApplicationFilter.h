#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>

namespace rz::kit {

// An event filter over every object of the application: Install puts one Derived on the running
// application, once however often it is called. Derived befriends this class and inherits its
// constructor privately.
template <class Derived>
class ApplicationFilter : public QObject {
public:
    static void Install() {
        static QPointer<QCoreApplication> installedOn;
        auto* app = QCoreApplication::instance();
        if (!app || installedOn == app) return;
        installedOn = app;
        app->installEventFilter(new Derived(app));
    }

protected:
    using QObject::QObject;
};

}  // namespace rz::kit
