/*
 * Looks up texts by the name QML passes; a key that ParseStringName does not know comes back
 * unchanged, with any format arguments dropped.
 */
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

}  // namespace rz::app
