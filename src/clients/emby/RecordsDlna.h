#pragma once

// Emby records: DLNA device profiles with their identification and header rules.
// Members are listed in wire order; the descriptors are in RecordsDlna.cpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients/emby/Enums.h"
#include "clients/emby/RecordCodec.h"
#include "clients/emby/RecordsProfiles.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Record.h"
#include "core/json/StringMap.h"

namespace rz::emby {

struct DlnaProfilesHttpHeaderInfo {
    json::Text Name;
    json::Text Value;
    emby::DlnaProfilesHeaderMatchType Match{};
};

struct DlnaProfilesDeviceIdentification {
    json::Text FriendlyName;
    json::Text ModelNumber;
    json::Text SerialNumber;
    json::Text ModelName;
    json::Text ModelDescription;
    json::Text DeviceDescription;
    json::Text ModelUrl;
    json::Text Manufacturer;
    json::Text ManufacturerUrl;
    json::List<emby::DlnaProfilesHttpHeaderInfo> Headers;
};

struct DlnaProfilesProtocolInfoDetection {
    std::optional<bool> EnabledForVideo;
    std::optional<bool> EnabledForAudio;
    std::optional<bool> EnabledForPhotos;
};

struct DlnaProfilesDlnaProfile : DeviceProfileMembers {
    emby::DlnaProfilesDeviceProfileType Type{};
    json::Text Path;
    json::Text UserId;
    json::Text AlbumArtPn;
    std::optional<std::int32_t> MaxAlbumArtWidth;
    std::optional<std::int32_t> MaxAlbumArtHeight;
    std::optional<std::int32_t> MaxIconWidth;
    std::optional<std::int32_t> MaxIconHeight;
    json::Text FriendlyName;
    json::Text Manufacturer;
    json::Text ManufacturerUrl;
    json::Text ModelName;
    json::Text ModelDescription;
    json::Text ModelNumber;
    json::Text ModelUrl;
    json::Text SerialNumber;
    std::optional<bool> EnableAlbumArtInDidl;
    std::optional<bool> EnableSingleAlbumArtLimit;
    std::optional<bool> EnableSingleSubtitleLimit;
    json::Text ProtocolInfo;
    std::optional<std::int32_t> TimelineOffsetSeconds;
    std::optional<bool> RequiresPlainVideoItems;
    std::optional<bool> RequiresPlainFolders;
    std::optional<bool> IgnoreTranscodeByteRangeRequests;
    std::optional<bool> SupportsSamsungBookmark;
    std::optional<emby::DlnaProfilesDeviceIdentification> Identification;
    std::optional<emby::DlnaProfilesProtocolInfoDetection> ProtocolInfoDetection;
};

}  // namespace rz::emby

RZ_EMBY_DECLARE_RECORD(rz::emby::DlnaProfilesHttpHeaderInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::DlnaProfilesDeviceIdentification)
RZ_EMBY_DECLARE_RECORD(rz::emby::DlnaProfilesProtocolInfoDetection)
RZ_EMBY_DECLARE_RECORD(rz::emby::DlnaProfilesDlnaProfile)
