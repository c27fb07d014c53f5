#include "app/common/AppIcon.h"

namespace rz::app {

QIcon AppIcon() {
    static const QIcon icon = QIcon::fromTheme(QStringLiteral("rarezorurozo"), QIcon(QStringLiteral(":/rarezorurozo/logo.png")));
    return icon;
}

}  // namespace rz::app
