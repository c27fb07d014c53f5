#include "app/startup/ConnectorConfigText.h"

#include <cstdio>
#include <stdexcept>

#include "app/common/models/WebDavConfig.h"
#include "app/common/ResourceToolkit.h"
#include "app/startup/ConnectorConfigItemViewModel.h"
#include "core/Url.h"

namespace rz::app {
namespace {

std::string LastSegment(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    auto pos = path.find_last_of("/\\");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

std::string Localized(StringNames key) { return ResourceToolkit::GetLocalizedString(key); }

template <class R>
R ReadDetail(const ConnectorConfig& config) {
    return json::Read<R>(config.DetailJson.value_or(""), json::AppContract);
}

// The second line of every card: the kind, then the account when the settings name one that the
// first line does not already show.
std::string KindAndAccount(ConnectorType type, const json::Text& userName) {
    std::string kind = ConnectorKindName(type);
    if (!userName || userName->empty()) return kind;
    return kind + " \u00B7 " + ConnectorConfigItemViewModel::NormalizeUserName(*userName);
}

// The WebDAV server without path: scheme, host and port (the scheme's default when none is set).
std::string WebDavServer(const WebDavConfig& config) {
    if (!config.Host || config.Host->empty()) return {};
    auto url = core::ParseAbsoluteUrl(*config.Host);
    if (!url) return *config.Host;
    return url->Scheme + "://" + url->Host + ":" + std::to_string(config.EffectivePort());
}

bool IsSearchableKind(const json::Codec* codec) {
    while (codec && codec->kind == json::Kind::Nullable) codec = codec->inner;
    if (!codec) return false;
    switch (codec->kind) {
    case json::Kind::Record:
    case json::Kind::List:
    case json::Kind::Map:
    case json::Kind::Any: return false;
    default: return true;
    }
}

template <class R>
std::string NonSecretValues(const ConnectorConfig& config) {
    R record = ReadDetail<R>(config);
    std::string out;
    json::VisitFields(record, [&](const json::Field& field, const void* value) {
        if (field.Has(json::Secret) || field.Has(json::NotInJson) || !IsSearchableKind(field.codec)) return;
        if (field.codec->isNull && field.codec->isNull(value)) return;
        field.codec->text(out, value);
        out += '\n';
    });
    return out;
}

}  // namespace

ConnectorConfigText ReadConnectorConfigText(const ConnectorConfig& config) {
    ConnectorConfigText text;
    switch (config.Type) {
    case ConnectorType::Local: {
        auto local = ReadDetail<LocalConnectorConfig>(config);
        text.DisplayName = LastSegment(local.Path.value_or(""));
        text.ExtraTitle = KindAndAccount(config.Type, std::nullopt);
        text.ToolTip = local.Path.value_or("");
        break;
    }
    case ConnectorType::WebDav: {
        auto webDav = ReadDetail<WebDavConfig>(config);
        text.DisplayName = webDav.Name.value_or("");
        text.ExtraTitle = KindAndAccount(config.Type, webDav.UserName);
        text.ToolTip = WebDavServer(webDav);
        break;
    }
    case ConnectorType::Smb: {
        auto smb = ReadDetail<SmbConnectorConfig>(config);
        text.DisplayName = smb.Name.value_or("");
        text.ExtraTitle = KindAndAccount(config.Type, smb.UserName);
        text.ToolTip = smb.IP.value_or("");
        break;
    }
    case ConnectorType::Emby: {
        auto emby = ReadDetail<EmbyConnectorConfig>(config);
        text.DisplayName = emby.Name.value_or("");
        text.ExtraTitle = KindAndAccount(config.Type, emby.UserName);
        text.ToolTip = emby.Host.value_or("");
        break;
    }
    case ConnectorType::Jellyfin: {
        auto jellyfin = ReadDetail<JellyfinConnectorConfig>(config);
        text.DisplayName = jellyfin.Name.value_or("");
        text.ExtraTitle = KindAndAccount(config.Type, jellyfin.UserName);
        text.ToolTip = jellyfin.Host.value_or("");
        break;
    }
    case ConnectorType::BiliBili: {
        auto bili = ReadDetail<BiliConnectorConfig>(config);
        text.DisplayName = bili.UserName.value_or("");
        text.ExtraTitle = KindAndAccount(config.Type, std::nullopt);
        break;
    }
    case ConnectorType::OneOneFive: {
        auto drive = ReadDetail<OneOneFiveConnectorConfig>(config);
        text.DisplayName = drive.UserName.value_or("");
        text.ExtraTitle = KindAndAccount(config.Type, std::nullopt);
        break;
    }
    default: throw std::logic_error("Unknown connector type: " + std::to_string(static_cast<int>(config.Type)));
    }
    return text;
}

std::string SearchableConfigDetails(const ConnectorConfig& config) {
    try {
        switch (config.Type) {
        case ConnectorType::Local: return NonSecretValues<LocalConnectorConfig>(config);
        case ConnectorType::WebDav: return NonSecretValues<WebDavConfig>(config);
        case ConnectorType::Smb: return NonSecretValues<SmbConnectorConfig>(config);
        case ConnectorType::Emby: return NonSecretValues<EmbyConnectorConfig>(config);
        case ConnectorType::Jellyfin: return NonSecretValues<JellyfinConnectorConfig>(config);
        case ConnectorType::BiliBili: return NonSecretValues<BiliConnectorConfig>(config);
        case ConnectorType::OneOneFive: return NonSecretValues<OneOneFiveConnectorConfig>(config);
        }
    } catch (const std::exception&) {
        // Unreadable settings offer nothing to search.
    }
    return {};
}

std::string ConnectorKindName(ConnectorType type) {
    switch (type) {
    case ConnectorType::Local: return Localized(StringNames::LocalFiles);
    case ConnectorType::WebDav: return "WebDAV";
    case ConnectorType::Smb: return "SMB";
    case ConnectorType::Emby: return "Emby";
    case ConnectorType::Jellyfin: return "Jellyfin";
    case ConnectorType::BiliBili: return Localized(StringNames::BiliBili);
    case ConnectorType::OneOneFive: return Localized(StringNames::OneOneFive);
    }
    return std::to_string(static_cast<int>(type));
}

std::string FormatClockTime(const json::DateTimeOffset& value) {
    // The ISO form starts with "yyyy-MM-ddTHH:mm:ss" of the value's own clock.
    std::string iso = value.ToIso();
    if (iso.size() < 19) return iso;
    iso.resize(19);
    iso[10] = ' ';
    return iso;
}

}  // namespace rz::app
