#pragma once

// Online icon source documents, their icons, and the stored icon source record.
#include "core/json/Json.h"
#include "data-center/Records.h"

namespace rz::app {

using data::OnlineIconSource;

struct OnlineIcon {
    json::Text Name;
    json::Text Url;

    // Two icons are the same when their addresses are equal (ordinal); the hash follows the address.
    friend bool operator==(const OnlineIcon& a, const OnlineIcon& b) { return a.Url == b.Url; }
    std::int32_t Hash() const { return Url ? json::HashText(*Url) : 0; }
};

struct OnlineIconResponse {
    json::Text Name;
    json::Text Description;
    json::List<OnlineIcon> Icons;
};

}  // namespace rz::app

RZ_RECORD(rz::app::OnlineIcon, RZ_FIELD_AS(Name, "name"), RZ_FIELD_AS(Url, "url"))
RZ_RECORD(rz::app::OnlineIconResponse, RZ_FIELD_AS(Name, "name"), RZ_FIELD_AS(Description, "description"),
          RZ_FIELD_AS(Icons, "icons"))
