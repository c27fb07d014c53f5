#include "app/startup/ConnectorConverters.h"

#include <spdlog/spdlog.h>

#include "app/common/ResourceToolkit.h"
#include "core/Paths.h"

namespace rz::app {
namespace {

[[noreturn]] void Unknown(ConnectorType type) {
    throw NotImplementedError("No connector kind has the value " + std::to_string(static_cast<int>(type)) + ".");
}

const char* IconName(ConnectorType type) {
    switch (type) {
        case ConnectorType::Local: return "files";
        case ConnectorType::WebDav: return "webdav";
        case ConnectorType::Smb: return "smb";
        case ConnectorType::Emby: return "emby";
        case ConnectorType::Jellyfin: return "jellyfin";
        case ConnectorType::BiliBili: return "bilibili";
        case ConnectorType::OneOneFive: return "115";
    }
    Unknown(type);
}

template <class F>
auto ForQml(int type, F convert) -> decltype(convert(ConnectorType::Local)) {
    try {
        return convert(static_cast<ConnectorType>(type));
    } catch (const NotImplementedError& error) {
        spdlog::warn("{}", error.what());
        return {};
    }
}

}  // namespace

QString ConnectorTitle(ConnectorType type) {
    switch (type) {
        case ConnectorType::Local: return ResourceToolkit::Text(StringNames::LocalFiles);
        case ConnectorType::WebDav: return QStringLiteral("WebDAV");
        case ConnectorType::Smb: return QStringLiteral("SMB");
        case ConnectorType::Emby: return QStringLiteral("Emby");
        case ConnectorType::Jellyfin: return QStringLiteral("Jellyfin");
        case ConnectorType::BiliBili: return ResourceToolkit::Text(StringNames::BiliBili);
        case ConnectorType::OneOneFive: return ResourceToolkit::Text(StringNames::OneOneFive);
    }
    Unknown(type);
}

QUrl ConnectorIcon(ConnectorType type) {
    auto path = core::AssetsFolder() / "icons" / "connectors" / (std::string(IconName(type)) + ".svg");
    return QUrl::fromLocalFile(QString::fromStdString(path.string()));
}

QString ConnectorDescription(ConnectorType type) {
    switch (type) {
        case ConnectorType::Local: return ResourceToolkit::Text(StringNames::LocalFilesDescription);
        case ConnectorType::WebDav: return ResourceToolkit::Text(StringNames::WebDavDescription);
        case ConnectorType::Smb: return ResourceToolkit::Text(StringNames::SmbDescription);
        case ConnectorType::Emby: return ResourceToolkit::Text(StringNames::EmbyDescription);
        case ConnectorType::Jellyfin: return ResourceToolkit::Text(StringNames::JellyfinDescription);
        case ConnectorType::BiliBili: return ResourceToolkit::Text(StringNames::BiliBiliDescription);
        case ConnectorType::OneOneFive: return ResourceToolkit::Text(StringNames::OneOneFiveDescription);
    }
    Unknown(type);
}

void ConvertConnectorBack() { throw NotImplementedError("A connector kind cannot be converted back."); }

QString ConnectorConverters::title(int type) const { return ForQml(type, &ConnectorTitle); }
QUrl ConnectorConverters::icon(int type) const { return ForQml(type, &ConnectorIcon); }
QString ConnectorConverters::description(int type) const { return ForQml(type, &ConnectorDescription); }

}  // namespace rz::app
