#pragma once

#include <optional>
#include <string>

#include "app/common/models/ConnectorSettings.h"

namespace rz::app {

// The texts of a configuration card, read from the kind's settings in DetailJson.
struct ConnectorConfigText {
    std::string DisplayName;
    std::string ExtraTitle;
    std::optional<std::string> ToolTip;  // none: the kind shows no address
};

// Fails with the JSON error when DetailJson does not read as the kind's settings record, and
// (std::logic_error) for a kind that is not registered.
ConnectorConfigText ReadConnectorConfigText(const ConnectorConfig& config);

// The values of the kind's settings that a search may look at, one per line: every member but the
// secret ones (passwords, tokens, cookies). Empty when DetailJson does not read.
std::string SearchableConfigDetails(const ConnectorConfig& config);

// The localised (or fixed) name of a connector kind: "WebDAV", "SMB", "Emby", ...
std::string ConnectorKindName(ConnectorType type);

// What a card shows of each kind's settings: the name, the account, the address.
ConnectorSummary SummaryOf(const LocalConnectorConfig& settings);
ConnectorSummary SummaryOf(const WebDavConfig& settings);
ConnectorSummary SummaryOf(const SmbConnectorConfig& settings);
ConnectorSummary SummaryOf(const EmbyConnectorConfig& settings);
ConnectorSummary SummaryOf(const JellyfinConnectorConfig& settings);
ConnectorSummary SummaryOf(const BiliConnectorConfig& settings);
ConnectorSummary SummaryOf(const OneOneFiveConnectorConfig& settings);

// "yyyy-MM-dd HH:mm:ss" of the value's own clock time.
std::string FormatClockTime(const json::DateTimeOffset& value);

}  // namespace rz::app
