// The start-up bench's reference: a bare Qt Quick program (no libraries of ours), one
// ApplicationWindow of the startup window's size, or of RZ_BARE_WINDOW_SIZE ("1120x740"). Prints "first-frame" after its first frame when
// RZ_PRINT_FIRST_FRAME or RZ_EXIT_AFTER_FIRST_FRAME is set (after a line naming its scene graph's
// road), and exits there with the latter.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>

#include <algorithm>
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
        // The road it draws by, as the program prints it.
        const bool software = window->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
        std::printf("scene-graph %s\n", software ? "software" : "OpenGL");
        std::fflush(stdout);
        // Printed on the render thread as the frame is swapped, as the program does.
        QObject::connect(
            window, &QQuickWindow::frameSwapped, &app,
            [exitAfter] {
                std::puts("first-frame");
                std::fflush(stdout);
                if (exitAfter)
                    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
            },
            static_cast<Qt::ConnectionType>(Qt::DirectConnection | Qt::SingleShotConnection));
    });
    int width = 860, height = 500;
    if (const auto size = qgetenv("RZ_BARE_WINDOW_SIZE").split('x'); size.size() == 2) {
        width = std::clamp(size[0].toInt(), 100, 4000);
        height = std::clamp(size[1].toInt(), 100, 4000);
    }
    engine.loadData(QStringLiteral(R"(import QtQuick
import QtQuick.Controls
ApplicationWindow {
    width: %1
    height: %2
    visible: true
    title: "RarezoRurozo"
    Label { anchors.centerIn: parent; text: "RarezoRurozo" }
})")
                        .arg(width)
                        .arg(height)
                        .toUtf8());
    return app.exec();
}
