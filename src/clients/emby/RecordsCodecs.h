#pragma once

// Emby records: the codecs of the server and the hardware behind them: devices, levels, profiles and tone mapping.
// Members are listed in wire order; the descriptors are in RecordsCodecs.cpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clients/emby/Enums.h"
#include "clients/emby/RecordCodec.h"
#include "clients/emby/RecordsSystem.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Record.h"
#include "core/json/StringMap.h"

namespace rz::emby {

struct BitRate {
    std::optional<std::int64_t> bps;
    std::optional<double> kbps;
    std::optional<double> Mbps;
};

struct CodecConfiguration {
    std::optional<bool> IsEnabled;
    std::optional<std::int32_t> Priority;
    json::Text CodecId;
};

struct CommonInterfacesICodecDeviceCapabilities {
    std::optional<bool> SupportsHwUpload;
    std::optional<bool> SupportsHwDownload;
    std::optional<bool> SupportsStandaloneDeviceInit;
    std::optional<bool> Supports10BitProcessing;
    std::optional<bool> SupportsNativeToneMapping;
};

struct CommonInterfacesICodecDeviceInfo {
    std::optional<emby::CommonInterfacesICodecDeviceCapabilities> Capabilities;
    std::optional<std::int32_t> Adapter;
    json::Text Name;
    json::Text Desription;
    json::Text Driver;
    std::optional<emby::Version> DriverVersion;
    std::optional<emby::Version> ApiVersion;
    std::optional<std::int32_t> VendorId;
    std::optional<std::int32_t> DeviceId;
    json::Text DeviceIdentifier;
    emby::SecondaryFrameworks HardwareContextFramework{};
    json::Text DevPath;
    json::Text DrmNode;
    json::Text VendorName;
    json::Text DeviceName;
};

struct ConfigurationToneMappingToneMapOptionsVisibility {
    std::optional<bool> ShowAdvanced;
    std::optional<bool> IsSoftwareToneMappingAvailable;
    std::optional<bool> IsAnyHardwareToneMappingAvailable;
    std::optional<bool> ShowNvidiaOptions;
    std::optional<bool> ShowQuickSyncOptions;
    std::optional<bool> ShowVaapiOptions;
    std::optional<bool> IsOpenClAvailable;
    std::optional<bool> IsOpenClSuperTAvailable;
    std::optional<bool> IsVaapiNativeAvailable;
    std::optional<bool> IsQuickSyncNativeAvailable;
    emby::OperatingSystem OperatingSystem{};
};

struct Resolution {
    std::optional<std::int32_t> Width;
    std::optional<std::int32_t> Height;
};

struct ResolutionWithRate {
    std::optional<std::int32_t> Width;
    std::optional<std::int32_t> Height;
    std::optional<double> FrameRate;
    std::optional<emby::Resolution> Resolution;
};

struct LevelInformation {
    json::Text ShortName;
    json::Text Description;
    std::optional<std::int32_t> Ordinal;
    std::optional<emby::BitRate> MaxBitRate;
    json::Text MaxBitRateDisplay;
    json::Text Id;
    json::List<emby::ResolutionWithRate> ResolutionRates;
    json::List<std::string> ResolutionRateStrings;
    json::Text ResolutionRatesDisplay;
};

struct ProfileInformation {
    json::Text ShortName;
    json::Text Description;
    json::Text Details;
    json::Text Id;
    json::List<std::int32_t> BitDepths;
};

struct ProfileLevelInformation {
    std::optional<emby::ProfileInformation> Profile;
    std::optional<emby::LevelInformation> Level;
};

struct VideoCodecBase {
    std::optional<emby::CommonInterfacesICodecDeviceInfo> CodecDeviceInfo;
    emby::CodecKinds CodecKind{};
    json::Text MediaTypeName;
    emby::VideoMediaTypes VideoMediaType{};
    std::optional<std::int32_t> MinWidth;
    std::optional<std::int32_t> MaxWidth;
    std::optional<std::int32_t> MinHeight;
    std::optional<std::int32_t> MaxHeight;
    std::optional<std::int32_t> WidthAlignment;
    std::optional<std::int32_t> HeightAlignment;
    std::optional<emby::BitRate> MaxBitRate;
    std::optional<std::vector<emby::ColorFormats>> SupportedColorFormats;
    json::List<std::string> SupportedColorFormatStrings;
    json::List<emby::ProfileLevelInformation> ProfileAndLevelInformation;
    json::Text Id;
    emby::CodecDirections Direction{};
    json::Text Name;
    json::Text Description;
    json::Text FrameworkCodec;
    std::optional<bool> IsHardwareCodec;
    emby::SecondaryFrameworks SecondaryFramework{};
    json::Text SecondaryFrameworkCodec;
    std::optional<std::int32_t> MaxInstanceCount;
    std::optional<bool> IsEnabledByDefault;
    std::optional<std::int32_t> DefaultPriority;
};

}  // namespace rz::emby

RZ_EMBY_DECLARE_RECORD(rz::emby::BitRate)
RZ_EMBY_DECLARE_RECORD(rz::emby::CodecConfiguration)
RZ_EMBY_DECLARE_RECORD(rz::emby::CommonInterfacesICodecDeviceCapabilities)
RZ_EMBY_DECLARE_RECORD(rz::emby::CommonInterfacesICodecDeviceInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::ConfigurationToneMappingToneMapOptionsVisibility)
RZ_EMBY_DECLARE_RECORD(rz::emby::Resolution)
RZ_EMBY_DECLARE_RECORD(rz::emby::ResolutionWithRate)
RZ_EMBY_DECLARE_RECORD(rz::emby::LevelInformation)
RZ_EMBY_DECLARE_RECORD(rz::emby::ProfileInformation)
RZ_EMBY_DECLARE_RECORD(rz::emby::ProfileLevelInformation)
RZ_EMBY_DECLARE_RECORD(rz::emby::VideoCodecBase)
