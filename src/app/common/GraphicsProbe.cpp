#include "app/common/GraphicsProbe.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QQuickWindow>
#include <QtGui/qguiapplication_platform.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>

#include <xcb/xcb.h>

namespace rz::app {

namespace {
bool HasExtension(xcb_connection_t* connection, const char* name) {
    auto cookie = xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(name)), name);
    std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
        xcb_query_extension_reply(connection, cookie, nullptr), &std::free);
    return reply && reply->present;
}
}  // namespace

bool DrawsInSoftware(const GraphicsFacts& facts) {
    if (facts.BackendAsked || facts.Platform != QLatin1String("xcb")) return false;
    return facts.SoftwareOpenGL || !facts.DirectRendering;
}

GraphicsFacts ReadGraphicsFacts() {
    GraphicsFacts facts;
    facts.Platform = QGuiApplication::platformName();
    facts.BackendAsked = !qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND") || !qEnvironmentVariableIsEmpty("QSG_RHI_BACKEND");
    const QByteArray software = qgetenv("LIBGL_ALWAYS_SOFTWARE");
    facts.SoftwareOpenGL = !software.isEmpty() && software != "0";
    facts.DirectRendering = true;  // unless the X server says otherwise
    if (facts.Platform == QLatin1String("xcb")) {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        if (xcb_connection_t* connection = x11 ? x11->connection() : nullptr)
            // NVIDIA's driver speaks to its clients through an extension of its own.
            facts.DirectRendering = HasExtension(connection, "DRI3") || HasExtension(connection, "DRI2") ||
                                    HasExtension(connection, "NV-GLX");
    }
    return facts;
}

bool ChooseSceneGraph() {
    const bool software = DrawsInSoftware(ReadGraphicsFacts());
    if (software) QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    return software;
}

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
