#include "app/common/GraphicsProbe.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQuickWindow>

#include <thread>
#include <utility>

namespace rz::app {

namespace {
std::thread& Probe() {
    static std::thread probe;
    return probe;
}
}  // namespace

void StartGraphicsProbe() {
    static bool started = false;
    if (std::exchange(started, true)) return;
    // Elsewhere the window asks it on the GUI thread as usual: other platforms' answers may need it.
    if (QGuiApplication::platformName() != QLatin1String("xcb") || !QQuickWindow::sceneGraphBackend().isEmpty() ||
        QQuickWindow::graphicsApi() != QSGRendererInterface::OpenGL)
        return;
    // The answer is kept by the platform plugin: the window's own question returns it at once.
    Probe() = std::thread([] { QOpenGLContext::supportsThreadedOpenGL(); });
}

void WaitForGraphicsProbe() {
    if (Probe().joinable()) Probe().join();
}

}  // namespace rz::app
