/*
 * Builds QML objects from source text in an engine set up with the kit, and gathers the Qt
 * messages logged meanwhile so a test can check them. The message handler, the warning list and
 * the harness count are shared by the whole process under one mutex. Creating another harness
 * therefore empties the list for those still alive.
 */
#include "QmlHarness.h"

#include <QMutex>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

#include "ui-kit/KitModule.h"
#include "ui-kit/QmlEngine.h"

namespace rz::test {
namespace {

QMutex g_mutex;
QStringList g_warnings;
QtMessageHandler g_previous = nullptr;
int g_harnesses = 0;

void Record(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        QMutexLocker lock(&g_mutex);
        g_warnings << message;
    }
    // The lock's scope has ended here, so the non-recursive mutex is not held while the earlier
    // handler runs.
    if (g_previous) g_previous(type, context, message);
}

}  // namespace

QmlHarness::QmlHarness() {
    static bool styled = [] {
        kit::UseKitStyle();
        // The offscreen platform has no OpenGL: draw with the software renderer there.
        if (QGuiApplication::platformName() == QLatin1String("offscreen"))
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        return true;
    }();
    (void)styled;
    {
        QMutexLocker lock(&g_mutex);
        g_warnings.clear();
        // Only the step from 0 to 1 installs the handler; a second install would return Record as
        // the previous one, and it would call itself without end.
        if (g_harnesses++ == 0) g_previous = qInstallMessageHandler(Record);
    }
    _engine = std::make_unique<kit::QmlEngine>();
    kit::InitializeKit(*_engine);
}

QmlHarness::~QmlHarness() {
    // Objects go first, while the engine they were created in still exists.
    _objects.clear();
    _engine.reset();
    QMutexLocker lock(&g_mutex);
    if (--g_harnesses == 0) qInstallMessageHandler(g_previous);
}

QObject* QmlHarness::Create(const QString& qml) {
    QQmlComponent component(_engine.get());
    component.setData(qml.toUtf8(), QUrl(QStringLiteral("file:///kit-test/Test.qml")));
    QObject* object = component.create();
    // A failed component's errors join the warnings, so Warnings() explains the null result.
    if (!object) {
        QMutexLocker lock(&g_mutex);
        for (const auto& error : component.errors()) g_warnings << error.toString();
        return nullptr;
    }
    _objects.emplace_back(object);
    return object;
}

QStringList QmlHarness::Warnings() const {
    QMutexLocker lock(&g_mutex);
    return g_warnings;
}

QObject* QmlHarness::Find(QObject* root, const QString& name) {
    if (!root) return nullptr;
    if (root->objectName() == name) return root;
    if (auto* found = root->findChild<QObject*>(name)) return found;
    // Items made by repeaters and loaders hang in the visual tree only.
    QList<QQuickItem*> queue;
    if (auto* window = qobject_cast<QQuickWindow*>(root)) queue << window->contentItem();
    if (auto* item = qobject_cast<QQuickItem*>(root)) queue << item;
    // Breadth first, so the match nearest the root wins.
    while (!queue.isEmpty()) {
        auto* item = queue.takeFirst();
        if (item->objectName() == name) return item;
        queue << item->childItems();
    }
    return nullptr;
}

}  // namespace rz::test
