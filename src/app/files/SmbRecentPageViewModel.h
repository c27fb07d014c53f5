#pragma once

#include <optional>

#include "app/files/MediaListPageViewModel.h"
#include "app/files/SmbStorageItemViewModel.h"

namespace rz::app {

// The SMB files played under an SMB configuration, newest first. A visit with the configuration
// already loaded keeps the list; the refresh button reloads it.
class SmbRecentPageViewModel : public MediaListPageViewModel {
    Q_OBJECT
public:
    explicit SmbRecentPageViewModel(kit::Kernel& kernel);

    // Plays the file with the media files of its folder on the share as playlist.
    QCoro::Task<> OpenAsync(QObject* item) override;

    // The SMB paths of the media files in the folder of `smbPath`, through the shared client, in
    // natural order of their names; what a failed status leaves out is missing. Blocking.
    static std::vector<std::string> ListSiblingMediaFiles(kit::Kernel& kernel, const std::string& smbPath);

protected:
    bool RefreshOnRevisit() const override { return false; }
    void ParseConfig(const ConnectorConfig& config) override;
    void ForgetParsedConfig() override { _smbConfig.reset(); }
    QCoro::Task<bool> ConnectAsync() override;
    QCoro::Task<> LoadItemsAsync(std::string configId, std::uint64_t generation) override;
    std::string KeyOf(QObject* item) const override;
    void RemoveRecord(data::CoreDataService& store, const std::string& configId, const std::string& key) override;
    std::string RemoveFailureMessage() const override { return "Failed to remove history for"; }
    void ResetFlagsOnClear() override;

private:
    std::optional<SmbConnectorConfig> _smbConfig;
};

}  // namespace rz::app
