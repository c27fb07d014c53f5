/*
 * Gives the shared storage item its SMB form: the path serves as key, and the display name is cut
 * from it.
 */
#include "app/files/SmbStorageItemViewModel.h"

namespace rz::app {

// The path is copied into the base, not moved, because NameOf reads it in the same argument list,
// whose evaluation order is unspecified.
SmbStorageItemViewModel::SmbStorageItemViewModel(std::string path, bool isFolder, kit::Kernel& kernel,
                                                 ItemFunc activateFunc, ItemFunc deleteFunc, QObject* parent)
    : StorageItemViewModelBase(path, NameOf(path), isFolder, kernel, Adapt(std::move(activateFunc)),
                               Adapt(std::move(deleteFunc)), "Failed to save favorite for", parent) {}

std::string SmbStorageItemViewModel::NameOf(const std::string& path) {
    // "Media\Films\a.mkv" gives "a.mkv"; a bare share name has no separator and comes back whole.
    auto slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

kit::Command* SmbStorageItemViewModel::UpdatePropertiesCommand() {
    return Lazy(_updatePropertiesCommand, "UpdatePropertiesCommand", [this] { return UpdatePropertiesAsync(); });
}

}  // namespace rz::app
