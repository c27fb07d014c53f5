// Descriptors of the Emby records: server information and configuration, devices, backups and the activity log.
#include "clients/emby/RecordsSystem.h"

// Server status and settings records become JSON through ordered field lists, each followed by
// RZ_EMBY_DEFINE_RECORD for the same type. Parts come before wholes: InstallationInfo and
// WakeOnLanInfo stand ahead of SystemInfo, PathSubstitution ahead of ServerConfiguration.
// SystemInfo and ServerConfiguration share names such as CachePath and HttpServerPortNumber but
// have separate lists, so an edit to one does not reach the other. CertificatePassword is the only
// field marked Secret; keep the marker when moving that line, as its neighbours have none. Both
// query results pair Items with TotalRecordCount, a field of its own that is not worked out from
// the list.
RZ_RECORD(rz::emby::InstallationInfo,
          RZ_FIELD(Id),
          RZ_FIELD(Name),
          RZ_FIELD(AssemblyGuid),
          RZ_FIELD(Version),
          RZ_FIELD(UpdateClass),
          RZ_FIELD(PercentComplete))
RZ_EMBY_DEFINE_RECORD(rz::emby::InstallationInfo)

RZ_RECORD(rz::emby::WakeOnLanInfo,
          RZ_FIELD(MacAddress),
          RZ_FIELD(BroadcastAddress),
          RZ_FIELD(Port))
RZ_EMBY_DEFINE_RECORD(rz::emby::WakeOnLanInfo)

RZ_RECORD(rz::emby::SystemInfo,
          RZ_FIELD(SystemUpdateLevel),
          RZ_FIELD(OperatingSystemDisplayName),
          RZ_FIELD(PackageName),
          RZ_FIELD(HasPendingRestart),
          RZ_FIELD(IsShuttingDown),
          RZ_FIELD(HasImageEnhancers),
          RZ_FIELD(OperatingSystem),
          RZ_FIELD(SupportsLibraryMonitor),
          RZ_FIELD(SupportsLocalPortConfiguration),
          RZ_FIELD(SupportsWakeServer),
          RZ_FIELD(WebSocketPortNumber),
          RZ_FIELD(CompletedInstallations),
          RZ_FIELD(CanSelfRestart),
          RZ_FIELD(CanSelfUpdate),
          RZ_FIELD(CanLaunchWebBrowser),
          RZ_FIELD(ProgramDataPath),
          RZ_FIELD(ItemsByNamePath),
          RZ_FIELD(CachePath),
          RZ_FIELD(LogPath),
          RZ_FIELD(InternalMetadataPath),
          RZ_FIELD(TranscodingTempPath),
          RZ_FIELD(HttpServerPortNumber),
          RZ_FIELD(SupportsHttps),
          RZ_FIELD(HttpsPortNumber),
          RZ_FIELD(HasUpdateAvailable),
          RZ_FIELD(SupportsAutoRunAtStartup),
          RZ_FIELD(HardwareAccelerationRequiresPremiere),
          RZ_FIELD(WakeOnLanInfo),
          RZ_FIELD(LocalAddress),
          RZ_FIELD(LocalAddresses),
          RZ_FIELD(WanAddress),
          RZ_FIELD(RemoteAddresses),
          RZ_FIELD(ServerName),
          RZ_FIELD(Version),
          RZ_FIELD(Id))
RZ_EMBY_DEFINE_RECORD(rz::emby::SystemInfo)

RZ_RECORD(rz::emby::PathSubstitution,
          RZ_FIELD(From),
          RZ_FIELD(To))
RZ_EMBY_DEFINE_RECORD(rz::emby::PathSubstitution)

RZ_RECORD(rz::emby::ServerConfiguration,
          RZ_FIELD(EnableUPnP),
          RZ_FIELD(PublicPort),
          RZ_FIELD(PublicHttpsPort),
          RZ_FIELD(HttpServerPortNumber),
          RZ_FIELD(HttpsPortNumber),
          RZ_FIELD(EnableHttps),
          RZ_FIELD(CertificatePath),
          RZ_FIELD(CertificatePassword, Secret),
          RZ_FIELD(IsPortAuthorized),
          RZ_FIELD(AutoRunWebApp),
          RZ_FIELD(EnableRemoteAccess),
          RZ_FIELD(LogAllQueryTimes),
          RZ_FIELD(DisableOutgoingIPv6),
          RZ_FIELD(EnableCaseSensitiveItemIds),
          RZ_FIELD(MetadataPath),
          RZ_FIELD(MetadataNetworkPath),
          RZ_FIELD(PreferredMetadataLanguage),
          RZ_FIELD(MetadataCountryCode),
          RZ_FIELD(SortRemoveWords),
          RZ_FIELD(LibraryMonitorDelaySeconds),
          RZ_FIELD(EnableDashboardResponseCaching),
          RZ_FIELD(DashboardSourcePath),
          RZ_FIELD(ImageSavingConvention),
          RZ_FIELD(EnableAutomaticRestart),
          RZ_FIELD(ServerName),
          RZ_FIELD(PreferredDetectedRemoteAddressFamily),
          RZ_FIELD(WanDdns),
          RZ_FIELD(UICulture),
          RZ_FIELD(RemoteClientBitrateLimit),
          RZ_FIELD(LocalNetworkSubnets),
          RZ_FIELD(LocalNetworkAddresses),
          RZ_FIELD(EnableExternalContentInSuggestions),
          RZ_FIELD(RequireHttps),
          RZ_FIELD(IsBehindProxy),
          RZ_FIELD(RemoteIPFilter),
          RZ_FIELD(IsRemoteIPFilterBlacklist),
          RZ_FIELD(ImageExtractionTimeoutMs),
          RZ_FIELD(PathSubstitutions),
          RZ_FIELD(UninstalledPlugins),
          RZ_FIELD(CollapseVideoFolders),
          RZ_FIELD(EnableOriginalTrackTitles),
          RZ_FIELD(VacuumDatabaseOnStartup),
          RZ_FIELD(SimultaneousStreamLimit),
          RZ_FIELD(DatabaseCacheSizeMB),
          RZ_FIELD(EnableSqLiteMmio),
          RZ_FIELD(PlaylistsUpgradedToM3U),
          RZ_FIELD(ImageExtractorUpgraded1),
          RZ_FIELD(EnablePeopleLetterSubFolders),
          RZ_FIELD(OptimizeDatabaseOnShutdown),
          RZ_FIELD(DatabaseAnalysisLimit),
          RZ_FIELD(MaxLibraryDbConnections),
          RZ_FIELD(MaxAuthDbConnections),
          RZ_FIELD(MaxOtherDbConnections),
          RZ_FIELD(DisableAsyncIO),
          RZ_FIELD(MigratedToUserItemShares8),
          RZ_FIELD(MigratedLibraryOptionsToDb),
          RZ_FIELD(AllowLegacyLocalNetworkPassword),
          RZ_FIELD(EnableSavedMetadataForPeople),
          RZ_FIELD(TvChannelsRefreshed),
          RZ_FIELD(ProxyHeaderMode),
          RZ_FIELD(EnableDebugLevelLogging),
          RZ_FIELD(RevertDebugLogging),
          RZ_FIELD(EnableAutoUpdate),
          RZ_FIELD(LogFileRetentionDays),
          RZ_FIELD(RunAtStartup),
          RZ_FIELD(IsStartupWizardCompleted),
          RZ_FIELD(CachePath))
RZ_EMBY_DEFINE_RECORD(rz::emby::ServerConfiguration)

RZ_RECORD(rz::emby::DevicesDeviceInfo,
          RZ_FIELD(Name),
          RZ_FIELD(Id),
          RZ_FIELD(InternalId),
          RZ_FIELD(ReportedDeviceId),
          RZ_FIELD(LastUserName),
          RZ_FIELD(AppName),
          RZ_FIELD(AppVersion),
          RZ_FIELD(LastUserId),
          RZ_FIELD(DateLastActivity),
          RZ_FIELD(IconUrl),
          RZ_FIELD(IpAddress))
RZ_EMBY_DEFINE_RECORD(rz::emby::DevicesDeviceInfo)

RZ_RECORD(rz::emby::QueryResultDevicesDeviceInfo,
          RZ_FIELD(Items),
          RZ_FIELD(TotalRecordCount))
RZ_EMBY_DEFINE_RECORD(rz::emby::QueryResultDevicesDeviceInfo)

RZ_RECORD(rz::emby::DevicesDeviceOptions,
          RZ_FIELD(CustomName))
RZ_EMBY_DEFINE_RECORD(rz::emby::DevicesDeviceOptions)

RZ_RECORD(rz::emby::DevicesLocalFileInfo,
          RZ_FIELD(Name),
          RZ_FIELD(Id),
          RZ_FIELD(Album),
          RZ_FIELD(MimeType))
RZ_EMBY_DEFINE_RECORD(rz::emby::DevicesLocalFileInfo)

RZ_RECORD(rz::emby::DevicesContentUploadHistory,
          RZ_FIELD(DeviceId),
          RZ_FIELD(FilesUploaded))
RZ_EMBY_DEFINE_RECORD(rz::emby::DevicesContentUploadHistory)

RZ_RECORD(rz::emby::MBBackupBackupInfo,
          RZ_FIELD(ServerVersion),
          RZ_FIELD(PluginVersion),
          RZ_FIELD(Name),
          RZ_FIELD(CanRestore),
          RZ_FIELD(IsFullBackup),
          RZ_FIELD(DateCreated),
          RZ_FIELD(Users))
RZ_EMBY_DEFINE_RECORD(rz::emby::MBBackupBackupInfo)

RZ_RECORD(rz::emby::MBBackupApiAllBackupsInfo,
          RZ_FIELD(FullBackupInfo),
          RZ_FIELD(LightBackups))
RZ_EMBY_DEFINE_RECORD(rz::emby::MBBackupApiAllBackupsInfo)

RZ_RECORD(rz::emby::MBBackupApiRestoreOptions,
          RZ_FIELD(RestoreServerId),
          RZ_FIELD(UseFiles))
RZ_EMBY_DEFINE_RECORD(rz::emby::MBBackupApiRestoreOptions)

RZ_RECORD(rz::emby::MBBackupApiUserRestoreInfo,
          RZ_FIELD(SourceUserId),
          RZ_FIELD(TargetUserId))
RZ_EMBY_DEFINE_RECORD(rz::emby::MBBackupApiUserRestoreInfo)

RZ_RECORD(rz::emby::MBBackupApiDataRestoreOptions,
          RZ_FIELD(Users))
RZ_EMBY_DEFINE_RECORD(rz::emby::MBBackupApiDataRestoreOptions)

RZ_RECORD(rz::emby::ActivityLogEntry,
          RZ_FIELD(Id),
          RZ_FIELD(Name),
          RZ_FIELD(Overview),
          RZ_FIELD(ShortOverview),
          RZ_FIELD(Type),
          RZ_FIELD(ItemId),
          RZ_FIELD(Date),
          RZ_FIELD(UserId),
          RZ_FIELD(UserPrimaryImageTag),
          RZ_FIELD(Severity))
RZ_EMBY_DEFINE_RECORD(rz::emby::ActivityLogEntry)

RZ_RECORD(rz::emby::QueryResultActivityLogEntry,
          RZ_FIELD(Items),
          RZ_FIELD(TotalRecordCount))
RZ_EMBY_DEFINE_RECORD(rz::emby::QueryResultActivityLogEntry)

RZ_RECORD(rz::emby::PersistenceIntroDebugInfo,
          RZ_FIELD(Id),
          RZ_FIELD(Path),
          RZ_FIELD(Start),
          RZ_FIELD(End))
RZ_EMBY_DEFINE_RECORD(rz::emby::PersistenceIntroDebugInfo)

RZ_RECORD(rz::emby::Version,
          RZ_FIELD(Major),
          RZ_FIELD(Minor),
          RZ_FIELD(Build),
          RZ_FIELD(Revision),
          RZ_FIELD(MajorRevision),
          RZ_FIELD(MinorRevision))
RZ_EMBY_DEFINE_RECORD(rz::emby::Version)

RZ_RECORD(rz::emby::BrandingBrandingOptions,
          RZ_FIELD(LoginDisclaimer),
          RZ_FIELD(CustomCss))
RZ_EMBY_DEFINE_RECORD(rz::emby::BrandingBrandingOptions)

RZ_RECORD(rz::emby::NetEndPointInfo,
          RZ_FIELD(IsLocal),
          RZ_FIELD(IsInNetwork))
RZ_EMBY_DEFINE_RECORD(rz::emby::NetEndPointInfo)

RZ_RECORD(rz::emby::FeatureInfo,
          RZ_FIELD(Name),
          RZ_FIELD(Id),
          RZ_FIELD(FeatureType))
RZ_EMBY_DEFINE_RECORD(rz::emby::FeatureInfo)
