/*
 * Maps names to view model factories and calls them for QML. One mutex guards the map, which
 * application code fills and Get reads.
 */
#include "ui-kit/ViewModels.h"

#include <QQmlEngine>

#include <map>
#include <mutex>

#include <spdlog/spdlog.h>

namespace rz::kit {
namespace {
std::mutex g_mutex;
std::map<QString, ViewModels::Factory>& Factories() {
    static std::map<QString, ViewModels::Factory> factories;
    return factories;
}
}  // namespace

void ViewModels::Register(const QString& name, Factory factory) {
    std::lock_guard lock(g_mutex);
    Factories()[name] = std::move(factory);
}

void ViewModels::Unregister(const QString& name) {
    std::lock_guard lock(g_mutex);
    Factories().erase(name);
}

QObject* ViewModels::Get(const QString& name) {
    Factory factory;
    {
        std::lock_guard lock(g_mutex);
        auto it = Factories().find(name);
        // Copied so that the factory runs without the lock; a factory that itself calls Get or
        // Register would otherwise deadlock.
        if (it != Factories().end()) factory = it->second;
    }
    if (!factory) {
        spdlog::warn("No view model registered as {}", name.toStdString());
        return nullptr;
    }
    QObject* object = factory();
    // Without this, the QML engine could take over a parentless object returned to it and
    // garbage-collect it.
    if (object) QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
    return object;
}

}  // namespace rz::kit
