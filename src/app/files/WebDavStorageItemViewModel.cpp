/*
 * Passes a WebDAV item's path, name and folder flag to the shared card base and adds a command
 * that reloads its progress.
 */
#include "app/files/WebDavStorageItemViewModel.h"

namespace rz::app {

// The base is built before _data, so it reads data before the move.
WebDavStorageItemViewModel::WebDavStorageItemViewModel(webdav::WebDavStorageItem data, kit::Kernel& kernel,
                                                       ItemFunc activateFunc, ItemFunc deleteFunc, QObject* parent)
    : StorageItemViewModelBase(data.FullPath, data.Name, data.IsFolder, kernel, Adapt(std::move(activateFunc)),
                               Adapt(std::move(deleteFunc)), "Failed to save favorite for", parent),
      _data(std::move(data)) {}

kit::Command* WebDavStorageItemViewModel::UpdatePropertiesCommand() {
    return Lazy(_updatePropertiesCommand, "UpdatePropertiesCommand", [this] { return UpdatePropertiesAsync(); });
}

}  // namespace rz::app
