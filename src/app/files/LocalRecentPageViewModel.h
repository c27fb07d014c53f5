#pragma once

#include <optional>

#include "app/files/LocalStorageItemViewModel.h"
#include "app/files/MediaListPageViewModel.h"

namespace rz::app {

// The local files played under a local configuration, newest first, in a grid or a list. Every
// visit refreshes the list.
class LocalRecentPageViewModel : public MediaListPageViewModel {
    Q_OBJECT
public:
    explicit LocalRecentPageViewModel(kit::Kernel& kernel);

    // Plays the file with the media files of its folder as playlist.
    QCoro::Task<> OpenAsync(QObject* item) override;

protected:
    bool HasLayout() const override { return true; }
    void ParseConfig(const ConnectorConfig& config) override;
    void ForgetParsedConfig() override { _localConfig.reset(); }
    QCoro::Task<> LoadItemsAsync(std::string configId, std::uint64_t generation) override;
    std::string KeyOf(QObject* item) const override;
    void RemoveRecord(data::CoreDataService& store, const std::string& configId, const std::string& key) override;
    std::string RemoveFailureMessage() const override { return "Failed to remove history for"; }
    void LoadThumbnails() override;
    void ResetFlagsOnClear() override { SetIsItemsEmpty(false); }

private:
    std::optional<LocalConnectorConfig> _localConfig;
};

}  // namespace rz::app
