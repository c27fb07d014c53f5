// The start-up bench's reference: a bare Qt Quick program (no libraries of ours), one
// ApplicationWindow of the startup window's size. Prints "first-frame" after its first frame when
// RZ_PRINT_FIRST_FRAME or RZ_EXIT_AFTER_FIRST_FRAME is set, and exits there with the latter.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <cstdio>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    const bool exitAfter = qEnvironmentVariableIsSet("RZ_EXIT_AFTER_FIRST_FRAME");
    const bool print = exitAfter || qEnvironmentVariableIsSet("RZ_PRINT_FIRST_FRAME");
    QObject::connect(&engine, &QQmlApplicationEngine::objectCreated, &app, [&](QObject* object, const QUrl&) {
        auto* window = qobject_cast<QQuickWindow*>(object);
        if (!window) {
            QCoreApplication::exit(1);
            return;
        }
        if (!print) return;
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [exitAfter] {
                std::puts("first-frame");
                std::fflush(stdout);
                if (exitAfter) QCoreApplication::exit(0);
            },
            Qt::SingleShotConnection);
    });
    engine.loadData(R"(import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: 860
    height: 500
    visible: true
    title: "RarezoRurozo"
    Label { anchors.centerIn: parent; text: "RarezoRurozo" }
})");
    return app.exec();
}
