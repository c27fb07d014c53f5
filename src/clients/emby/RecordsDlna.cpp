// Descriptors of the Emby records: DLNA device profiles with their identification and header rules.
#include "clients/emby/RecordsDlna.h"

RZ_RECORD(rz::emby::DlnaProfilesHttpHeaderInfo,
          RZ_FIELD(Name),
          RZ_FIELD(Value),
          RZ_FIELD(Match))
RZ_EMBY_DEFINE_RECORD(rz::emby::DlnaProfilesHttpHeaderInfo)

RZ_RECORD(rz::emby::DlnaProfilesDeviceIdentification,
          RZ_FIELD(FriendlyName),
          RZ_FIELD(ModelNumber),
          RZ_FIELD(SerialNumber),
          RZ_FIELD(ModelName),
          RZ_FIELD(ModelDescription),
          RZ_FIELD(DeviceDescription),
          RZ_FIELD(ModelUrl),
          RZ_FIELD(Manufacturer),
          RZ_FIELD(ManufacturerUrl),
          RZ_FIELD(Headers))
RZ_EMBY_DEFINE_RECORD(rz::emby::DlnaProfilesDeviceIdentification)

RZ_RECORD(rz::emby::DlnaProfilesProtocolInfoDetection,
          RZ_FIELD(EnabledForVideo),
          RZ_FIELD(EnabledForAudio),
          RZ_FIELD(EnabledForPhotos))
RZ_EMBY_DEFINE_RECORD(rz::emby::DlnaProfilesProtocolInfoDetection)

RZ_RECORD(rz::emby::DlnaProfilesDlnaProfile,
          RZ_FIELD(Type),
          RZ_FIELD(Path),
          RZ_FIELD(UserId),
          RZ_FIELD(AlbumArtPn),
          RZ_FIELD(MaxAlbumArtWidth),
          RZ_FIELD(MaxAlbumArtHeight),
          RZ_FIELD(MaxIconWidth),
          RZ_FIELD(MaxIconHeight),
          RZ_FIELD(FriendlyName),
          RZ_FIELD(Manufacturer),
          RZ_FIELD(ManufacturerUrl),
          RZ_FIELD(ModelName),
          RZ_FIELD(ModelDescription),
          RZ_FIELD(ModelNumber),
          RZ_FIELD(ModelUrl),
          RZ_FIELD(SerialNumber),
          RZ_FIELD(EnableAlbumArtInDidl),
          RZ_FIELD(EnableSingleAlbumArtLimit),
          RZ_FIELD(EnableSingleSubtitleLimit),
          RZ_FIELD(ProtocolInfo),
          RZ_FIELD(TimelineOffsetSeconds),
          RZ_FIELD(RequiresPlainVideoItems),
          RZ_FIELD(RequiresPlainFolders),
          RZ_FIELD(IgnoreTranscodeByteRangeRequests),
          RZ_FIELD(SupportsSamsungBookmark),
          RZ_FIELD(Identification),
          RZ_FIELD(ProtocolInfoDetection),
          RZ_EMBY_DEVICE_PROFILE_FIELDS)
RZ_EMBY_DEFINE_RECORD(rz::emby::DlnaProfilesDlnaProfile)
