#pragma once

// Emby records: external ids, parental ratings, countries and cultures offered for item metadata.
// Members are listed in wire order; the descriptors are in RecordsMetadata.cpp.

#include <cstdint>
#include <optional>
#include <string>

#include "clients/emby/RecordCodec.h"
#include "core/json/Record.h"

namespace rz::emby {

struct ExternalIdInfo {
    json::Text Name;
    json::Text Key;
    json::Text Website;
    json::Text UrlFormatString;
    std::optional<bool> IsSupportedAsIdentifier;
};

struct ParentalRating {
    json::Text Name;
    std::optional<std::int32_t> Value;
};

struct GlobalizationCountryInfo {
    json::Text Name;
    json::Text DisplayName;
    json::Text EnglishName;
    json::Text TwoLetterISORegionName;
    json::Text ThreeLetterISORegionName;
};

struct GlobalizationCultureDto {
    json::Text Name;
    json::Text DisplayName;
    json::Text TwoLetterISOLanguageName;
    json::Text ThreeLetterISOLanguageName;
    json::List<std::string> ThreeLetterISOLanguageNames;
    json::List<std::string> TwoLetterISOLanguageNames;
};

}  // namespace rz::emby

RZ_EMBY_DECLARE_RECORD(rz::emby::ExternalIdInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::ParentalRating)
RZ_EMBY_DECLARE_RECORD(rz::emby::GlobalizationCountryInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::GlobalizationCultureDto)
