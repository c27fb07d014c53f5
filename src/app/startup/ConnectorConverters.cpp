/*
 * Gives QML the title, icon and description of a connector kind passed as a plain integer. The
 * free functions throw NotImplementedError for a kind that lacks the requested value, and the
 * ConnectorConverters methods built on them go through ForQml, which logs the error and returns an
 * empty value.
 */
#include "app/startup/ConnectorConverters.h"

#include <spdlog/spdlog.h>

#include <type_traits>

#include "app/common/ResourceToolkit.h"
#include "app/common/SourceKind.h"
#include "core/Paths.h"

namespace rz::app {
namespace {

[[noreturn]] void Unknown(ConnectorType type) {
    throw NotImplementedError("No connector kind has the value " + std::to_string(static_cast<int>(type)) + ".");
}

// Checks the title only; the icon name and description are tested where they are used.
const SourceKind& KindOf(ConnectorType type) {
    const auto* kind = SourceKinds::Shared().Find(type);
    if (!kind || !kind->Title) Unknown(type);
    return *kind;
}

// Catches NotImplementedError alone, so other exceptions still reach the caller. For an
// unregistered number, title gives an empty string and icon an empty URL.
template <class F>
std::invoke_result_t<F, ConnectorType> ForQml(int type, F convert) {
    try {
        return convert(static_cast<ConnectorType>(type));
    } catch (const NotImplementedError& error) {
        spdlog::warn("{}", error.what());
        return {};
    }
}

}  // namespace

QString ConnectorTitle(ConnectorType type) { return KindOf(type).Title(); }

QUrl ConnectorIcon(ConnectorType type) {
    const auto& kind = KindOf(type);
    if (kind.IconName.empty()) Unknown(type);
    auto path = core::AssetsFolder() / "icons" / "connectors" / (kind.IconName + ".svg");
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

QString ConnectorDescription(ConnectorType type) {
    const auto& kind = KindOf(type);
    if (!kind.Description) Unknown(type);
    return ResourceToolkit::Text(*kind.Description);
}

void ConvertConnectorBack() { throw NotImplementedError("A connector kind cannot be converted back."); }

QString ConnectorConverters::title(int type) const { return ForQml(type, &ConnectorTitle); }
QUrl ConnectorConverters::icon(int type) const { return ForQml(type, &ConnectorIcon); }
QString ConnectorConverters::description(int type) const { return ForQml(type, &ConnectorDescription); }
bool ConnectorConverters::picksFolder(int type) const {
    // An unknown kind simply answers false, without a warning.
    const auto* kind = SourceKinds::Shared().Find(static_cast<ConnectorType>(type));
    return kind && kind->PicksFolder;
}

}  // namespace rz::app
