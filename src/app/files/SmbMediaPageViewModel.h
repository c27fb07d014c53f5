#pragma once

#include <optional>

#include "app/files/MediaListPageViewModel.h"
#include "app/files/SmbStorageItemViewModel.h"

namespace rz::app {

// The media library of an SMB configuration: its saved shares, folders and files, folders first,
// then by name. Loading it first signs the shared SMB client in; a failure shows the
// connection-failed state until the configuration changes.
class SmbMediaPageViewModel : public MediaListPageViewModel {
    Q_OBJECT
public:
    explicit SmbMediaPageViewModel(kit::Kernel& kernel);

    QCoro::Task<> OpenAsync(QObject* item) override;

protected:
    void ParseConfig(const ConnectorConfig& config) override;
    void ForgetParsedConfig() override { _smbConfig.reset(); }
    QCoro::Task<bool> ConnectAsync() override;
    QCoro::Task<> LoadItemsAsync(std::string configId, std::uint64_t generation) override;
    std::string KeyOf(QObject* item) const override;
    void RemoveRecord(data::CoreDataService& store, const std::string& configId, const std::string& key) override;
    std::string RemoveFailureMessage() const override { return "Failed to remove media for"; }
    void ResetFlagsOnClear() override;

private:
    std::optional<SmbConnectorConfig> _smbConfig;
};

}  // namespace rz::app
