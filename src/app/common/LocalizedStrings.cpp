#include "app/common/LocalizedStrings.h"

#include "app/common/ResourceToolkit.h"

namespace rz::app {

QString LocalizedStrings::text(const QString& key) const {
    auto name = ParseStringName(key.toStdString());
    return name ? ResourceToolkit::Text(*name) : key;
}

QString LocalizedStrings::format(const QString& key, const QStringList& arguments) const {
    auto name = ParseStringName(key.toStdString());
    return name ? ResourceToolkit::Format(*name, arguments) : key;
}

QString LocalizedStrings::connectorLabel(int connectorType) const {
    switch (connectorType) {
        case 0: return ResourceToolkit::Text(StringNames::LocalFiles);
        case 1: return QStringLiteral("WebDAV");
        case 2: return QStringLiteral("SMB");
        case 3: return QStringLiteral("Emby");
        case 4: return QStringLiteral("Jellyfin");
        case 5: return ResourceToolkit::Text(StringNames::BiliBili);
        case 6: return ResourceToolkit::Text(StringNames::OneOneFive);
        default: return {};
    }
}

}  // namespace rz::app
