// Descriptors of the Emby records: the codecs of the server and the hardware behind them: devices, levels, profiles
// and tone mapping.
#include "clients/emby/RecordsCodecs.h"

RZ_RECORD(rz::emby::BitRate,
          RZ_FIELD(bps),
          RZ_FIELD(kbps),
          RZ_FIELD(Mbps))
RZ_EMBY_DEFINE_RECORD(rz::emby::BitRate)

RZ_RECORD(rz::emby::CodecConfiguration,
          RZ_FIELD(IsEnabled),
          RZ_FIELD(Priority),
          RZ_FIELD(CodecId))
RZ_EMBY_DEFINE_RECORD(rz::emby::CodecConfiguration)

RZ_RECORD(rz::emby::CommonInterfacesICodecDeviceCapabilities,
          RZ_FIELD(SupportsHwUpload),
          RZ_FIELD(SupportsHwDownload),
          RZ_FIELD(SupportsStandaloneDeviceInit),
          RZ_FIELD(Supports10BitProcessing),
          RZ_FIELD(SupportsNativeToneMapping))
RZ_EMBY_DEFINE_RECORD(rz::emby::CommonInterfacesICodecDeviceCapabilities)

RZ_RECORD(rz::emby::CommonInterfacesICodecDeviceInfo,
          RZ_FIELD(Capabilities),
          RZ_FIELD(Adapter),
          RZ_FIELD(Name),
          RZ_FIELD(Desription),
          RZ_FIELD(Driver),
          RZ_FIELD(DriverVersion),
          RZ_FIELD(ApiVersion),
          RZ_FIELD(VendorId),
          RZ_FIELD(DeviceId),
          RZ_FIELD(DeviceIdentifier),
          RZ_FIELD(HardwareContextFramework),
          RZ_FIELD(DevPath),
          RZ_FIELD(DrmNode),
          RZ_FIELD(VendorName),
          RZ_FIELD(DeviceName))
RZ_EMBY_DEFINE_RECORD(rz::emby::CommonInterfacesICodecDeviceInfo)

RZ_RECORD(rz::emby::ConfigurationToneMappingToneMapOptionsVisibility,
          RZ_FIELD(ShowAdvanced),
          RZ_FIELD(IsSoftwareToneMappingAvailable),
          RZ_FIELD(IsAnyHardwareToneMappingAvailable),
          RZ_FIELD(ShowNvidiaOptions),
          RZ_FIELD(ShowQuickSyncOptions),
          RZ_FIELD(ShowVaapiOptions),
          RZ_FIELD(IsOpenClAvailable),
          RZ_FIELD(IsOpenClSuperTAvailable),
          RZ_FIELD(IsVaapiNativeAvailable),
          RZ_FIELD(IsQuickSyncNativeAvailable),
          RZ_FIELD(OperatingSystem))
RZ_EMBY_DEFINE_RECORD(rz::emby::ConfigurationToneMappingToneMapOptionsVisibility)

RZ_RECORD(rz::emby::Resolution,
          RZ_FIELD(Width),
          RZ_FIELD(Height))
RZ_EMBY_DEFINE_RECORD(rz::emby::Resolution)

RZ_RECORD(rz::emby::ResolutionWithRate,
          RZ_FIELD(Width),
          RZ_FIELD(Height),
          RZ_FIELD(FrameRate),
          RZ_FIELD(Resolution))
RZ_EMBY_DEFINE_RECORD(rz::emby::ResolutionWithRate)

RZ_RECORD(rz::emby::LevelInformation,
          RZ_FIELD(ShortName),
          RZ_FIELD(Description),
          RZ_FIELD(Ordinal),
          RZ_FIELD(MaxBitRate),
          RZ_FIELD(MaxBitRateDisplay),
          RZ_FIELD(Id),
          RZ_FIELD(ResolutionRates),
          RZ_FIELD(ResolutionRateStrings),
          RZ_FIELD(ResolutionRatesDisplay))
RZ_EMBY_DEFINE_RECORD(rz::emby::LevelInformation)

RZ_RECORD(rz::emby::ProfileInformation,
          RZ_FIELD(ShortName),
          RZ_FIELD(Description),
          RZ_FIELD(Details),
          RZ_FIELD(Id),
          RZ_FIELD(BitDepths))
RZ_EMBY_DEFINE_RECORD(rz::emby::ProfileInformation)

RZ_RECORD(rz::emby::ProfileLevelInformation,
          RZ_FIELD(Profile),
          RZ_FIELD(Level))
RZ_EMBY_DEFINE_RECORD(rz::emby::ProfileLevelInformation)

RZ_RECORD(rz::emby::VideoCodecBase,
          RZ_FIELD(CodecDeviceInfo),
          RZ_FIELD(CodecKind),
          RZ_FIELD(MediaTypeName),
          RZ_FIELD(VideoMediaType),
          RZ_FIELD(MinWidth),
          RZ_FIELD(MaxWidth),
          RZ_FIELD(MinHeight),
          RZ_FIELD(MaxHeight),
          RZ_FIELD(WidthAlignment),
          RZ_FIELD(HeightAlignment),
          RZ_FIELD(MaxBitRate),
          RZ_FIELD(SupportedColorFormats),
          RZ_FIELD(SupportedColorFormatStrings),
          RZ_FIELD(ProfileAndLevelInformation),
          RZ_FIELD(Id),
          RZ_FIELD(Direction),
          RZ_FIELD(Name),
          RZ_FIELD(Description),
          RZ_FIELD(FrameworkCodec),
          RZ_FIELD(IsHardwareCodec),
          RZ_FIELD(SecondaryFramework),
          RZ_FIELD(SecondaryFrameworkCodec),
          RZ_FIELD(MaxInstanceCount),
          RZ_FIELD(IsEnabledByDefault),
          RZ_FIELD(DefaultPriority))
RZ_EMBY_DEFINE_RECORD(rz::emby::VideoCodecBase)
