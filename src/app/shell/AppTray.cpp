/*
 * Builds the tray icon with its menu and keeps the menu's colours in step with the QML kit's
 * theme. MakeAppTray connects the entries to the caller's actions, then asks KitTheme for the
 * engine's theme and gives it to FollowTheme, which paints at once and again when the theme's
 * "dark" property changes. Without a theme the tray is still returned, just not painted here.
 */
#include "app/shell/AppTray.h"

#include <QIcon>
#include <QMenu>
#include <QMetaProperty>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTimer>

#include <memory>
#include <stdexcept>

#include "app/common/ResourceToolkit.h"
#include "core/Paths.h"

namespace rz::app {

namespace {
// A property the theme lacks gives an invalid colour, not an error.
QColor ThemeColor(const QObject& theme, const char* name) {
    return theme.property(name).value<QColor>();
}
}  // namespace

std::unique_ptr<platform::TrayMenu> MakeAppTray(QQmlEngine& engine, TrayActions actions) {
    QIcon icon(QString::fromStdString((core::AssetsFolder() / "icons" / "logo.png").string()));
    // QIcon's constructor reports no failure; an empty size list is how an unreadable file shows.
    if (icon.availableSizes().isEmpty()) throw std::runtime_error("The tray icon file cannot be read.");
    auto tray = std::make_unique<platform::TrayMenu>(icon, ResourceToolkit::Text(StringNames::AppName));
    auto* show = tray->AddItem(ResourceToolkit::Text(StringNames::Show));
    QObject::connect(show, &platform::TrayMenuItem::click, tray.get(), actions.Show);
    auto* exit = tray->AddItem(ResourceToolkit::Text(StringNames::Exit));
    QObject::connect(exit, &platform::TrayMenuItem::click, tray.get(), actions.Exit);
    QObject::connect(tray.get(), &platform::TrayMenu::doubleClick, tray.get(), actions.Show);
    if (auto* theme = KitTheme(engine)) FollowTheme(*tray->Menu(), *theme);
    return tray;
}

QObject* KitTheme(QQmlEngine& engine) {
    // A singleton of a QML file is known to the engine only through an import.
    QQmlComponent component(&engine);
    component.setData("import QtQml\nimport RarezoRurozo.Kit\nQtObject { readonly property QtObject theme: Theme }",
                      QUrl());
    // The holder is destroyed on return, but the singleton belongs to the engine: callers must not
    // delete the result.
    std::unique_ptr<QObject> holder(component.create());
    return holder ? holder->property("theme").value<QObject*>() : nullptr;
}

platform::TrayMenuColors TrayMenuColorsOf(const QObject& theme) {
    return {ThemeColor(theme, "surfaceRaised"), ThemeColor(theme, "textPrimary"),  ThemeColor(theme, "accent"),
            ThemeColor(theme, "accentText"),    ThemeColor(theme, "textDisabled"), ThemeColor(theme, "stroke")};
}

void FollowTheme(QMenu& menu, QObject& theme) {
    platform::PaintTrayMenu(menu, TrayMenuColorsOf(theme));
    const auto* meta = theme.metaObject();
    const int dark = meta->indexOfProperty("dark");
    // Without the property there is nothing to follow, and the first painting stays.
    if (dark < 0) return;
    // The notify signal of a QML property takes no functor: it starts a timer of the menu's, which
    // repaints on the next turn of the event loop.
    auto* repaint = new QTimer(&menu);
    repaint->setSingleShot(true);
    repaint->setInterval(0);
    // The theme may be destroyed before the menu, so each repaint checks that it still exists.
    QPointer<QObject> source(&theme);
    QObject::connect(repaint, &QTimer::timeout, &menu, [&menu, source] {
        if (source) platform::PaintTrayMenu(menu, TrayMenuColorsOf(*source));
    });
    const auto* timer = repaint->metaObject();
    QObject::connect(&theme, meta->property(dark).notifySignal(), repaint,
                     timer->method(timer->indexOfSlot("start()")));
}

}  // namespace rz::app
