#pragma once

#include <optional>

#include "app/files/LocalStorageItemViewModel.h"
#include "app/files/MediaListPageViewModel.h"

namespace rz::app {

// The media library of a local configuration: its saved files and folders that still exist, folders
// first, then by name, in a grid or a list.
class LocalMediaPageViewModel : public MediaListPageViewModel {
    Q_OBJECT
public:
    explicit LocalMediaPageViewModel(kit::Kernel& kernel);

    // A folder opens on the local files page; a file plays with the library's files as playlist.
    QCoro::Task<> OpenAsync(QObject* item) override;

protected:
    bool HasLayout() const override { return true; }
    void ParseConfig(const ConnectorConfig& config) override;
    void ForgetParsedConfig() override { _localConfig.reset(); }
    QCoro::Task<> LoadItemsAsync(std::string configId, std::uint64_t generation) override;
    std::string KeyOf(QObject* item) const override;
    void RemoveRecord(data::CoreDataService& store, const std::string& configId, const std::string& key) override;
    std::string RemoveFailureMessage() const override { return "Failed to remove media for"; }
    void LoadThumbnails() override;
    void ResetFlagsOnClear() override { SetIsItemsEmpty(false); }

private:
    std::optional<LocalConnectorConfig> _localConfig;
};

}  // namespace rz::app
