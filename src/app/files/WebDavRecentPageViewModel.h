#pragma once

#include <optional>

#include "app/files/MediaListPageViewModel.h"
#include "app/files/WebDavStorageItemViewModel.h"
#include "app/common/models/WebDavConfig.h"

namespace rz::app {

// The WebDAV files played under a WebDAV configuration, newest first. A visit with the configuration
// already loaded keeps the list; the refresh button reloads it.
class WebDavRecentPageViewModel : public MediaListPageViewModel {
    Q_OBJECT
public:
    explicit WebDavRecentPageViewModel(kit::Kernel& kernel);

    // Plays the file with the media files of its folder on the server as playlist.
    QCoro::Task<> OpenAsync(QObject* item) override;

protected:
    bool RefreshOnRevisit() const override { return false; }
    void ParseConfig(const ConnectorConfig& config) override;
    void ForgetParsedConfig() override { _webdavConfig.reset(); }
    QCoro::Task<> LoadItemsAsync(std::string configId, std::uint64_t generation) override;
    std::string KeyOf(QObject* item) const override;
    void RemoveRecord(data::CoreDataService& store, const std::string& configId, const std::string& key) override;
    std::string RemoveFailureMessage() const override { return "Failed to remove history for"; }
    void ResetFlagsOnClear() override;

private:
    std::optional<WebDavConfig> _webdavConfig;
};

}  // namespace rz::app
