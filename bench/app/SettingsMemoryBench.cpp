// The memory the settings page holds: the process's resident size with an Emby configuration open
// before the page is made, while it is shown, once it was scrolled down to its end and after it is
// gone, with the items and layers it is made of (each top part of the page counted apart). Freed
// heap is handed back before each reading.
//
//   rz_settings_memory_bench   (offscreen by default; QT_QPA_PLATFORM=xcb under xvfb-run draws with
//                               OpenGL as the program does, the driver's textures in the process)
#include <malloc.h>

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "SettingsTestSupport.h"
#include "app/settings/BiliAccountSectionViewModel.h"
#include "app/settings/SettingsModule.h"
#include "app/settings/TraktAccountSectionViewModel.h"
#include "app/shell/App.h"
#include "app/startup/BiliSignInViewModel.h"
#include "ui-kit/ViewModels.h"

using namespace rz::app;
using namespace rz::app::test;
namespace kit = rz::kit;

namespace {

struct Resident {
    double Total = 0, Anonymous = 0, Files = 0;  // MiB
};

Resident ResidentNow() {
    malloc_trim(0);
    std::ifstream status("/proc/self/status");
    std::string line;
    Resident r;
    auto mib = [&](std::size_t at) { return std::stod(line.substr(at)) / 1024.0; };
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) r.Total = mib(6);
        if (line.rfind("RssAnon:", 0) == 0) r.Anonymous = mib(8);
        if (line.rfind("RssFile:", 0) == 0) r.Files = mib(8);
    }
    return r;
}

void PrintResident(const char* when, const Resident& r, const Resident& before) {
    std::printf("%-14s resident %6.1f MiB (%+6.1f), anonymous %6.1f MiB (%+6.1f), mapped files %6.1f MiB (%+6.1f)\n",
                when, r.Total, r.Total - before.Total, r.Anonymous, r.Anonymous - before.Anonymous, r.Files,
                r.Files - before.Files);
}

int CountItems(QQuickItem* item) {
    int count = 1;
    for (auto* child : item->childItems()) count += CountItems(child);
    return count;
}

// Items drawn through a layer of their own (an offscreen texture each), in parts that are drawn (or
// in every part: a layer drawn once keeps its texture while it is enabled).
int CountLayers(QQuickItem* item, bool drawnOnly = true) {
    if (drawnOnly && (!item->isVisible() || item->opacity() == 0)) return 0;
    auto* layer = item->property("layer").value<QObject*>();
    int count = layer && layer->property("enabled").toBool();
    for (auto* child : item->childItems()) count += CountLayers(child, drawnOnly);
    return count;
}

// Objects of every kind under the object (items, popups, their attached objects).
int CountObjects(QObject* object) {
    return int(object->findChildren<QObject*>().size()) + 1;
}

// Lets bindings, deferred deletes and the garbage collector run.
void Drain(QQmlEngine& engine) {
    for (int i = 0; i < 3; ++i) {
        Settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        engine.collectGarbage();
    }
    engine.trimComponentCache();
    Settle();
}

}  // namespace

int main() {
    SettingsFixture f;
    f.Open(MakeConfig("emby1", ConnectorType::Emby,
                      R"({"Name":"Living room","UserName":"ann@example.com","Host":"http://media.lan","Port":8096})"));
    kit::ViewModels::Register(QStringLiteral("SettingsPageViewModel"), [&] { return &f.Page(); });
    kit::ViewModels::Register(QStringLiteral("BiliAccountSectionViewModel"),
                              [&] { return f.Kernel().GetRequiredService<BiliAccountSectionViewModel>().get(); });
    kit::ViewModels::Register(QStringLiteral("TraktAccountSectionViewModel"),
                              [&] { return f.Kernel().GetRequiredService<TraktAccountSectionViewModel>().get(); });
    kit::ViewModels::Register(QStringLiteral("BiliStartupViewModel"),
                              [&] { return f.Kernel().GetRequiredService<BiliStartupViewModel>().get(); });
    QQmlEngine engine;
    InitializeAppModule(engine);
    InitializeSettingsModule(engine);
    // The page's host as the program's main window is: the kit's window base.
    std::unique_ptr<QQuickWindow> host;
    {
        QQmlComponent component(&engine);
        component.setData("import RarezoRurozo.Kit\nWindowBase { width: 1280; height: 800; visible: true }",
                          QUrl(QStringLiteral("qrc:/bench/host.qml")));
        host.reset(qobject_cast<QQuickWindow*>(component.create()));
        if (!host) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
    }
    QQuickWindow& window = *host;
    WaitFor([&] { return window.isExposed(); });
    Drain(engine);

    const Resident before = ResidentNow();
    std::unique_ptr<QQuickItem> page;
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/qt/qml/RarezoRurozo/Settings/SettingsPage.qml")));
        page.reset(qobject_cast<QQuickItem*>(component.create()));
        if (!page) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
    }
    page->setParentItem(window.contentItem());
    page->setSize(window.size());
    WaitFor([&] { return f.Page().Config() != nullptr; });
    Drain(engine);
    const Resident shown = ResidentNow();
    std::printf("settings page: %d items, %d objects, %d layers drawn, %d enabled\n", CountItems(page.get()),
                CountObjects(page.get()), CountLayers(page.get()), CountLayers(page.get(), false));
    for (auto* child : page->children())
        std::printf("  %-40s %5d objects\n", child->metaObject()->className(), CountObjects(child));
    // Down to its end a screen at a time, as a reader goes through it.
    if (auto* scroll = FindItem(page.get(), QStringLiteral("settingsScroll"))) {
        auto* view = scroll->property("contentItem").value<QQuickItem*>();
        const double end = view->property("contentHeight").toDouble() - view->height();
        for (double y = 0; y <= end + view->height(); y += view->height()) {
            view->setProperty("contentY", std::min(y, std::max(0.0, end)));
            Drain(engine);
        }
    }
    const Resident scrolled = ResidentNow();
    std::printf("scrolled to the end: %d items, %d objects, %d layers drawn, %d enabled\n", CountItems(page.get()),
                CountObjects(page.get()), CountLayers(page.get()), CountLayers(page.get(), false));
    page.reset();
    Drain(engine);
    const Resident after = ResidentNow();
    PrintResident("before", before, before);
    PrintResident("shown", shown, before);
    PrintResident("scrolled down", scrolled, before);
    PrintResident("after leaving", after, before);
    for (const char* name : {"SettingsPageViewModel", "BiliAccountSectionViewModel", "BiliStartupViewModel",
                             "TraktAccountSectionViewModel"})
        kit::ViewModels::Unregister(QString::fromLatin1(name));
    return 0;
}
