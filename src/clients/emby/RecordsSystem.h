#pragma once

// Emby records: server information and configuration, devices, backups and the activity log.
// Members are listed in wire order; the descriptors are in RecordsSystem.cpp.

#include <cstdint>
#include <optional>
#include <string>

#include "clients/emby/Enums.h"
#include "clients/emby/RecordCodec.h"
#include "clients/emby/RecordsLibrary.h"
#include "core/json/DateTimeOffset.h"
#include "core/json/Record.h"

namespace rz::emby {

struct InstallationInfo {
    json::Text Id;
    json::Text Name;
    json::Text AssemblyGuid;
    json::Text Version;
    emby::PackageVersionClass UpdateClass{};
    std::optional<double> PercentComplete;
};

struct WakeOnLanInfo {
    json::Text MacAddress;
    json::Text BroadcastAddress;
    std::optional<std::int32_t> Port;
};

struct SystemInfo {
    emby::PackageVersionClass SystemUpdateLevel{};
    json::Text OperatingSystemDisplayName;
    json::Text PackageName;
    std::optional<bool> HasPendingRestart;
    std::optional<bool> IsShuttingDown;
    std::optional<bool> HasImageEnhancers;
    json::Text OperatingSystem;
    std::optional<bool> SupportsLibraryMonitor;
    std::optional<bool> SupportsLocalPortConfiguration;
    std::optional<bool> SupportsWakeServer;
    std::optional<std::int32_t> WebSocketPortNumber;
    json::List<emby::InstallationInfo> CompletedInstallations;
    std::optional<bool> CanSelfRestart;
    std::optional<bool> CanSelfUpdate;
    std::optional<bool> CanLaunchWebBrowser;
    json::Text ProgramDataPath;
    json::Text ItemsByNamePath;
    json::Text CachePath;
    json::Text LogPath;
    json::Text InternalMetadataPath;
    json::Text TranscodingTempPath;
    std::optional<std::int32_t> HttpServerPortNumber;
    std::optional<bool> SupportsHttps;
    std::optional<std::int32_t> HttpsPortNumber;
    std::optional<bool> HasUpdateAvailable;
    std::optional<bool> SupportsAutoRunAtStartup;
    std::optional<bool> HardwareAccelerationRequiresPremiere;
    json::List<emby::WakeOnLanInfo> WakeOnLanInfo;
    json::Text LocalAddress;
    json::List<std::string> LocalAddresses;
    json::Text WanAddress;
    json::List<std::string> RemoteAddresses;
    json::Text ServerName;
    json::Text Version;
    json::Text Id;
};

struct PathSubstitution {
    json::Text From;
    json::Text To;
};

struct ServerConfiguration {
    std::optional<bool> EnableUPnP;
    std::optional<std::int32_t> PublicPort;
    std::optional<std::int32_t> PublicHttpsPort;
    std::optional<std::int32_t> HttpServerPortNumber;
    std::optional<std::int32_t> HttpsPortNumber;
    std::optional<bool> EnableHttps;
    json::Text CertificatePath;
    json::Text CertificatePassword;
    std::optional<bool> IsPortAuthorized;
    std::optional<bool> AutoRunWebApp;
    std::optional<bool> EnableRemoteAccess;
    std::optional<bool> LogAllQueryTimes;
    std::optional<bool> DisableOutgoingIPv6;
    std::optional<bool> EnableCaseSensitiveItemIds;
    json::Text MetadataPath;
    json::Text MetadataNetworkPath;
    json::Text PreferredMetadataLanguage;
    json::Text MetadataCountryCode;
    json::List<std::string> SortRemoveWords;
    std::optional<std::int32_t> LibraryMonitorDelaySeconds;
    std::optional<bool> EnableDashboardResponseCaching;
    json::Text DashboardSourcePath;
    emby::ImageSavingConvention ImageSavingConvention{};
    std::optional<bool> EnableAutomaticRestart;
    json::Text ServerName;
    emby::NetSocketsAddressFamily PreferredDetectedRemoteAddressFamily{};
    json::Text WanDdns;
    json::Text UICulture;
    std::optional<std::int32_t> RemoteClientBitrateLimit;
    json::List<std::string> LocalNetworkSubnets;
    json::List<std::string> LocalNetworkAddresses;
    std::optional<bool> EnableExternalContentInSuggestions;
    std::optional<bool> RequireHttps;
    std::optional<bool> IsBehindProxy;
    json::List<std::string> RemoteIPFilter;
    std::optional<bool> IsRemoteIPFilterBlacklist;
    std::optional<std::int32_t> ImageExtractionTimeoutMs;
    json::List<emby::PathSubstitution> PathSubstitutions;
    json::List<std::string> UninstalledPlugins;
    std::optional<bool> CollapseVideoFolders;
    std::optional<bool> EnableOriginalTrackTitles;
    std::optional<bool> VacuumDatabaseOnStartup;
    std::optional<std::int32_t> SimultaneousStreamLimit;
    std::optional<std::int32_t> DatabaseCacheSizeMB;
    std::optional<bool> EnableSqLiteMmio;
    std::optional<bool> PlaylistsUpgradedToM3U;
    std::optional<bool> ImageExtractorUpgraded1;
    std::optional<bool> EnablePeopleLetterSubFolders;
    std::optional<bool> OptimizeDatabaseOnShutdown;
    std::optional<std::int32_t> DatabaseAnalysisLimit;
    std::optional<std::int32_t> MaxLibraryDbConnections;
    std::optional<std::int32_t> MaxAuthDbConnections;
    std::optional<std::int32_t> MaxOtherDbConnections;
    std::optional<bool> DisableAsyncIO;
    std::optional<bool> MigratedToUserItemShares8;
    std::optional<bool> MigratedLibraryOptionsToDb;
    std::optional<bool> AllowLegacyLocalNetworkPassword;
    std::optional<bool> EnableSavedMetadataForPeople;
    std::optional<bool> TvChannelsRefreshed;
    emby::ProxyHeaderMode ProxyHeaderMode{};
    std::optional<bool> EnableDebugLevelLogging;
    json::Text RevertDebugLogging;
    std::optional<bool> EnableAutoUpdate;
    std::optional<std::int32_t> LogFileRetentionDays;
    std::optional<bool> RunAtStartup;
    std::optional<bool> IsStartupWizardCompleted;
    json::Text CachePath;
};

struct DevicesDeviceInfo {
    json::Text Name;
    json::Text Id;
    std::optional<std::int64_t> InternalId;
    json::Text ReportedDeviceId;
    json::Text LastUserName;
    json::Text AppName;
    json::Text AppVersion;
    json::Text LastUserId;
    std::optional<json::DateTimeOffset> DateLastActivity;
    json::Text IconUrl;
    json::Text IpAddress;
};

struct QueryResultDevicesDeviceInfo {
    json::List<emby::DevicesDeviceInfo> Items;
    std::optional<std::int32_t> TotalRecordCount;
};

struct DevicesDeviceOptions {
    json::Text CustomName;
};

struct DevicesLocalFileInfo {
    json::Text Name;
    json::Text Id;
    json::Text Album;
    json::Text MimeType;
};

struct DevicesContentUploadHistory {
    json::Text DeviceId;
    json::List<emby::DevicesLocalFileInfo> FilesUploaded;
};

struct MBBackupBackupInfo {
    json::Text ServerVersion;
    json::Text PluginVersion;
    json::Text Name;
    std::optional<bool> CanRestore;
    std::optional<bool> IsFullBackup;
    std::optional<json::DateTimeOffset> DateCreated;
    json::List<emby::NameIdPair> Users;
};

struct MBBackupApiAllBackupsInfo {
    std::optional<emby::MBBackupBackupInfo> FullBackupInfo;
    json::List<emby::MBBackupBackupInfo> LightBackups;
};

struct MBBackupApiRestoreOptions {
    std::optional<bool> RestoreServerId;
    json::Text UseFiles;
};

struct MBBackupApiUserRestoreInfo {
    json::Text SourceUserId;
    json::Text TargetUserId;
};

struct MBBackupApiDataRestoreOptions {
    json::List<emby::MBBackupApiUserRestoreInfo> Users;
};

struct ActivityLogEntry {
    std::optional<std::int64_t> Id;
    json::Text Name;
    json::Text Overview;
    json::Text ShortOverview;
    json::Text Type;
    json::Text ItemId;
    std::optional<json::DateTimeOffset> Date;
    json::Text UserId;
    json::Text UserPrimaryImageTag;
    emby::LoggingLogSeverity Severity{};
};

struct QueryResultActivityLogEntry {
    json::List<emby::ActivityLogEntry> Items;
    std::optional<std::int32_t> TotalRecordCount;
};

struct PersistenceIntroDebugInfo {
    std::optional<std::int64_t> Id;
    json::Text Path;
    std::optional<std::int64_t> Start;
    std::optional<std::int64_t> End;
};

struct Version {
    std::optional<std::int32_t> Major;
    std::optional<std::int32_t> Minor;
    std::optional<std::int32_t> Build;
    std::optional<std::int32_t> Revision;
    std::optional<std::int32_t> MajorRevision;
    std::optional<std::int32_t> MinorRevision;
};

struct BrandingBrandingOptions {
    json::Text LoginDisclaimer;
    json::Text CustomCss;
};

struct NetEndPointInfo {
    std::optional<bool> IsLocal;
    std::optional<bool> IsInNetwork;
};

struct FeatureInfo {
    json::Text Name;
    json::Text Id;
    emby::FeatureType FeatureType{};
};

}  // namespace rz::emby

RZ_EMBY_DECLARE_RECORD(rz::emby::InstallationInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::WakeOnLanInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::SystemInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::PathSubstitution)
RZ_EMBY_DECLARE_RECORD(rz::emby::ServerConfiguration)
RZ_EMBY_DECLARE_RECORD(rz::emby::DevicesDeviceInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::QueryResultDevicesDeviceInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::DevicesDeviceOptions)
RZ_EMBY_DECLARE_RECORD(rz::emby::DevicesLocalFileInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::DevicesContentUploadHistory)
RZ_EMBY_DECLARE_RECORD(rz::emby::MBBackupBackupInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::MBBackupApiAllBackupsInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::MBBackupApiRestoreOptions)
RZ_EMBY_DECLARE_RECORD(rz::emby::MBBackupApiUserRestoreInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::MBBackupApiDataRestoreOptions)
RZ_EMBY_DECLARE_RECORD(rz::emby::ActivityLogEntry)
RZ_EMBY_DECLARE_RECORD(rz::emby::QueryResultActivityLogEntry)
RZ_EMBY_DECLARE_RECORD(rz::emby::PersistenceIntroDebugInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::Version)
RZ_EMBY_DECLARE_RECORD(rz::emby::BrandingBrandingOptions)
RZ_EMBY_DECLARE_RECORD(rz::emby::NetEndPointInfo)
RZ_EMBY_DECLARE_RECORD(rz::emby::FeatureInfo)
