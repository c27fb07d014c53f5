#pragma once

// A saved source configuration and the kind-specific settings that travel as JSON text in its
// "DetailJson", with the backup lines of Emby and Jellyfin servers.
#include "app/common/models/BiliToken.h"
#include "core/json/Json.h"
#include "data-center/Records.h"

namespace rz::app {

using data::ConnectorConfig;
using data::ConnectorType;

// The server address "scheme://host:port/path" of Host (read as http when it has no scheme), Port and
// Path, without trailing '/'; with forEmby, "/emby" is added unless the last path segment already is
// "emby". Fails (std::invalid_argument) when Host is no valid address.
std::string GetServerAddress(const json::Text& host, std::int32_t port, const json::Text& path, bool forEmby);

// The settings text with its addresses (a "Host", an "IP", the backup lines' "Host") without
// surrounding blanks, as the panels store them; the text as it is when none has any (or it is no
// JSON object).
std::string WithTrimmedAddresses(const std::string& detailJson);

// An alternative address of a media server; equal by Id.
struct BackupLine {
    json::Text Id;
    json::Text Name;
    json::Text Host;
    std::int32_t Port = 0;
    json::Text Path;

    std::string GetServer(bool forEmby) const { return GetServerAddress(Host, Port, Path, forEmby); }
    friend bool operator==(const BackupLine& a, const BackupLine& b) { return a.Id == b.Id; }
};

struct LocalConnectorConfig {
    json::Text Path;
};

struct SmbConnectorConfig {
    json::Text Name;
    json::Text IP;
    std::optional<std::int32_t> ProxyPort;
    json::Text UserName;
    json::Text Password;
};

struct EmbyConnectorConfig {
    json::Text Name;
    json::Text UserName;
    json::Text UserId;
    json::Text Host;
    std::int32_t Port = 0;
    json::Text Path;
    json::Text Password;
    json::Text AccessToken;
    json::Text BackupLinesJson;

    // The primary address with the "/emby" suffix.
    std::string GetServer() const { return GetServerAddress(Host, Port, Path, true); }
};

struct JellyfinConnectorConfig {
    json::Text Name;
    json::Text UserName;
    std::optional<json::Guid> UserId;
    json::Text Host;
    std::int32_t Port = 0;
    json::Text Path;
    json::Text Password;
    json::Text AccessToken;
    std::optional<json::DateTimeOffset> LastTokenTime;
    json::Text BackupLinesJson;

    // The primary address, without suffix.
    std::string GetServer() const { return GetServerAddress(Host, Port, Path, false); }
    // True when no token time is stored or the token is more than 6 hours old.
    bool IsExpiredToken() const;
};

struct OneOneFiveConnectorConfig {
    json::Text AccessToken;
    json::Text RefreshToken;
    std::int64_t ExpiresTime = 0;  // Unix seconds
    json::Text UserName;
    json::Text UserId;
};

struct BiliConnectorConfig {
    std::optional<BiliToken> Token;
    std::optional<json::StringMap> Cookies;
    json::Text UserName;
};

// The backup lines held in a "BackupLinesJson" text: none when the text is missing, empty or the JSON
// null; null elements are dropped. Malformed text fails with the JSON error.
std::vector<BackupLine> ReadBackupLines(const json::Text& backupLinesJson);

}  // namespace rz::app

RZ_RECORD(rz::app::BackupLine, RZ_FIELD(Id), RZ_FIELD(Name), RZ_FIELD(Host), RZ_FIELD(Port), RZ_FIELD(Path))
RZ_RECORD(rz::app::LocalConnectorConfig, RZ_FIELD(Path))
RZ_RECORD(rz::app::SmbConnectorConfig, RZ_FIELD(Name), RZ_FIELD(IP), RZ_FIELD(ProxyPort), RZ_FIELD(UserName),
          RZ_FIELD(Password, rz::json::Secret))
RZ_RECORD(rz::app::EmbyConnectorConfig, RZ_FIELD(Name), RZ_FIELD(UserName), RZ_FIELD(UserId), RZ_FIELD(Host),
          RZ_FIELD(Port), RZ_FIELD(Path), RZ_FIELD(Password, rz::json::Secret), RZ_FIELD(AccessToken, rz::json::Secret),
          RZ_FIELD(BackupLinesJson))
RZ_RECORD(rz::app::JellyfinConnectorConfig, RZ_FIELD(Name), RZ_FIELD(UserName), RZ_FIELD(UserId), RZ_FIELD(Host),
          RZ_FIELD(Port), RZ_FIELD(Path), RZ_FIELD(Password, rz::json::Secret), RZ_FIELD(AccessToken, rz::json::Secret),
          RZ_FIELD(LastTokenTime), RZ_FIELD(BackupLinesJson))
RZ_RECORD(rz::app::OneOneFiveConnectorConfig, RZ_FIELD(AccessToken, rz::json::Secret),
          RZ_FIELD(RefreshToken, rz::json::Secret), RZ_FIELD(ExpiresTime), RZ_FIELD(UserName), RZ_FIELD(UserId))
RZ_RECORD(rz::app::BiliConnectorConfig, RZ_FIELD(Token), RZ_FIELD(Cookies, rz::json::Secret), RZ_FIELD(UserName))
