#include "app/common/AppIcon.h"

#include <QGuiApplication>
#include <QWindow>

namespace rz::app {

namespace {
QIcon& CurrentIcon() {
    static QIcon icon(QStringLiteral(":/rarezorurozo/logo.png"));
    return icon;
}
}  // namespace

QIcon AppIcon() { return CurrentIcon(); }

bool AdoptThemeAppIcon() {
    QIcon themed = QIcon::fromTheme(QStringLiteral("rarezorurozo"));
    if (themed.isNull() || themed.availableSizes().isEmpty()) return false;
    const qint64 shown = CurrentIcon().cacheKey();
    CurrentIcon() = themed;
    QGuiApplication::setWindowIcon(themed);
    for (auto* window : QGuiApplication::topLevelWindows())
        if (window->icon().cacheKey() == shown) window->setIcon(themed);
    return true;
}

}  // namespace rz::app
