#pragma once

#include <optional>

#include "app/files/MediaListPageViewModel.h"
#include "app/files/WebDavStorageItemViewModel.h"
#include "app/common/models/WebDavConfig.h"

namespace rz::app {

// The media library of a WebDAV configuration: its saved folders and files, folders first, then by
// name. Loading a configuration binds the shared WebDAV service to it.
class WebDavMediaPageViewModel : public MediaListPageViewModel {
    Q_OBJECT
public:
    explicit WebDavMediaPageViewModel(kit::Kernel& kernel);

    QCoro::Task<> OpenAsync(QObject* item) override;

protected:
    void ParseConfig(const ConnectorConfig& config) override;
    void ForgetParsedConfig() override { _webdavConfig.reset(); }
    QCoro::Task<> LoadItemsAsync(std::string configId, std::uint64_t generation) override;
    std::string KeyOf(QObject* item) const override;
    void RemoveRecord(data::CoreDataService& store, const std::string& configId, const std::string& key) override;
    std::string RemoveFailureMessage() const override { return "Failed to remove media for"; }
    void ResetFlagsOnClear() override;

private:
    std::optional<WebDavConfig> _webdavConfig;
};

}  // namespace rz::app
