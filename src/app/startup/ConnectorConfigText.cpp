/*
 * Turns a configuration's stored settings into the texts of its card and into the text a search
 * may look at. Both paths find the registered kind, let it parse DetailJson, and then either
 * summarise the record through a SummaryOf overload or walk its fields. They differ on failure:
 * reading the card texts throws, so that the card can mark itself broken, while the search text
 * just comes back empty.
 */
#include "app/startup/ConnectorConfigText.h"

#include <cstdio>
#include <stdexcept>
#include <type_traits>
#include <variant>

#include "app/common/models/WebDavConfig.h"
#include "app/common/ResourceToolkit.h"
#include "app/common/SourceKind.h"
#include "app/startup/ConnectorConfigItemViewModel.h"
#include "core/Url.h"

namespace rz::app {
namespace {

// Trailing separators go first, so "D:\Media\Films\" gives "Films" rather than an empty name. The
// size test also keeps back() from being called on an empty path.
std::string LastSegment(std::string path) {
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    auto pos = path.find_last_of("/\\");
    return pos == std::string::npos ? path : path.substr(pos + 1);
}

// The second line of every card: the kind, then the account when the settings name one that the
// first line does not already show.
std::string KindAndAccount(ConnectorType type, const json::Text& userName) {
    std::string kind = ConnectorKindName(type);
    // The account "anna@home" on a kind titled "SMB" gives "SMB · anna"; a missing or empty
    // account leaves the kind alone.
    if (!userName || userName->empty()) return kind;
    return kind + " \u00B7 " + ConnectorConfigItemViewModel::NormalizeUserName(*userName);
}

// The WebDAV server without path: scheme, host and port (the scheme's default when none is set).
std::string WebDavServer(const WebDavConfig& config) {
    if (!config.Host || config.Host->empty()) return {};
    auto url = core::ParseAbsoluteUrl(*config.Host);
    // A host that does not parse as an absolute address is shown as it was entered.
    if (!url) return *config.Host;
    return url->Scheme + "://" + url->Host + ":" + std::to_string(config.EffectivePort());
}

// Nullable wrappers are peeled off first, so a nullable list is judged as a list. Compound values
// are left out because NonSecretValues checks the flags of the outer field only and would not
// notice a secret nested inside.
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

// Both functions have to be present, since the callers invoke them without a test of their own.
const SourceKind& KindOf(const ConnectorConfig& config) {
    const auto* kind = SourceKinds::Shared().Find(config.Type);
    if (!kind || !kind->ReadSettings || !kind->Summarize)
        throw std::logic_error("Unknown connector type: " + std::to_string(static_cast<int>(config.Type)));
    return *kind;
}

std::string NonSecretValues(const ConnectorSettings& settings) {
    std::string out;
    std::visit(
        [&](const auto& record) {
            // The empty alternative has no fields to visit, so it is skipped at compile time and
            // yields an empty text.
            if constexpr (!std::is_same_v<std::decay_t<decltype(record)>, std::monostate>) {
                json::VisitFields(record, [&](const json::Field& field, const void* value) {
                    if (field.Has(json::Secret) || field.Has(json::NotInJson) || !IsSearchableKind(field.codec)) return;
                    // Null values are dropped before text() is asked to write them; a codec
                    // without isNull goes straight on.
                    if (field.codec->isNull && field.codec->isNull(value)) return;
                    field.codec->text(out, value);
                    // The line break keeps neighbouring values apart: "nas" and "home" do not
                    // match a search for "nashome".
                    out += '\n';
                });
            }
        },
        settings);
    return out;
}

}  // namespace

ConnectorSummary SummaryOf(const LocalConnectorConfig& settings) {
    return {LastSegment(settings.Path.value_or("")), std::nullopt, settings.Path.value_or("")};
}
ConnectorSummary SummaryOf(const WebDavConfig& settings) {
    return {settings.Name.value_or(""), settings.UserName, WebDavServer(settings)};
}
ConnectorSummary SummaryOf(const SmbConnectorConfig& settings) {
    return {settings.Name.value_or(""), settings.UserName, settings.IP.value_or("")};
}
ConnectorSummary SummaryOf(const EmbyConnectorConfig& settings) {
    return {settings.Name.value_or(""), settings.UserName, settings.Host.value_or("")};
}
ConnectorSummary SummaryOf(const JellyfinConnectorConfig& settings) {
    return {settings.Name.value_or(""), settings.UserName, settings.Host.value_or("")};
}
// The account is already the card's first line, so it is not given again as the account, and the
// second line shows the kind alone. Without an address the card text has no tooltip.
ConnectorSummary SummaryOf(const BiliConnectorConfig& settings) {
    return {settings.UserName.value_or(""), std::nullopt, std::nullopt, true};
}
ConnectorSummary SummaryOf(const OneOneFiveConnectorConfig& settings) {
    return {settings.UserName.value_or(""), std::nullopt, std::nullopt, true};
}

ConnectorConfigText ReadConnectorConfigText(const ConnectorConfig& config) {
    const auto& kind = KindOf(config);
    auto summary = kind.Summarize(kind.ReadSettings(config.DetailJson.value_or("")));
    ConnectorConfigText text;
    text.DisplayName = std::move(summary.Name);
    text.ExtraTitle = KindAndAccount(config.Type, summary.Account);
    text.ToolTip = std::move(summary.Address);
    return text;
}

std::string SearchableConfigDetails(const ConnectorConfig& config) {
    try {
        const auto& kind = KindOf(config);
        // A card whose settings fail here can still be found by its display name or kind, which
        // MatchesSearch tests separately.
        return NonSecretValues(kind.ReadSettings(config.DetailJson.value_or("")));
    } catch (const std::exception&) {
        // Unreadable settings offer nothing to search.
    }
    return {};
}

std::string ConnectorKindName(ConnectorType type) {
    const auto* kind = SourceKinds::Shared().Find(type);
    // Falls back to the number instead of throwing. UpdateProperties relies on this, as it calls
    // here for cards that are already broken, even from inside its catch block.
    if (!kind || !kind->Title) return std::to_string(static_cast<int>(type));
    return kind->Title().toStdString();
}

std::string FormatClockTime(const json::DateTimeOffset& value) {
    // The ISO form starts with "yyyy-MM-ddTHH:mm:ss" of the value's own clock.
    std::string iso = value.ToIso();
    // The first 19 characters are the date and time, and index 10 is the 'T' between them.
    // Fractions and the offset are cut off without converting the time. A shorter text is returned
    // as it is, which keeps index 10 in range.
    if (iso.size() < 19) return iso;
    iso.resize(19);
    iso[10] = ' ';
    return iso;
}

}  // namespace rz::app
