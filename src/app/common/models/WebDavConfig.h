#pragma once

// The settings of one WebDAV server (the "DetailJson" of a WebDAV connector configuration).
#include "core/json/Json.h"

namespace rz::app {

struct WebDavConfig {
    json::Text Id;
    json::Text Name;
    json::Text Host;  // absolute address; its scheme and host name are used
    json::Text Path;
    std::optional<std::int32_t> Port;
    json::Text UserName;
    json::Text Password;

    // Port, or the default port of Host's scheme when it has none (443 for https, else 80).
    std::int32_t EffectivePort() const;

    // Two configurations are the same when their ids are equal (ordinal).
    friend bool operator==(const WebDavConfig& a, const WebDavConfig& b) { return a.Id == b.Id; }
};

}  // namespace rz::app

RZ_RECORD(rz::app::WebDavConfig,
          RZ_FIELD(Id),
          RZ_FIELD(Name),
          RZ_FIELD(Host),
          RZ_FIELD(Path),
          RZ_FIELD(Port),
          RZ_FIELD(UserName),
          RZ_FIELD(Password, rz::json::Secret))
