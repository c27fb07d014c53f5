#include "ui-kit/FilePickerSupport.h"

#include <QStandardPaths>

#include "ui-kit/SharedFileToolkit.h"

namespace rz::kit {

QStringList FilePickerSupport::nameFilters(const QString& fileTypes) const {
    QStringList filters;
    for (const auto& type : SplitFileTypes(fileTypes.toStdString()))
        filters << QStringLiteral("*") + QString::fromStdString(type);
    return filters;
}

QUrl FilePickerSupport::desktopFolder() const {
    auto desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty()) desktop = QStandardPaths::writableLocation(QStandardPaths::HomeLocation);
    return QUrl::fromLocalFile(desktop);
}

}  // namespace rz::kit
