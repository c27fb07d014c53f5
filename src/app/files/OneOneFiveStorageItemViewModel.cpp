/*
 * Keeps a drive entry behind its card and gives the base class what it needs: key, name, folder
 * flag and callbacks adapted to the base type.
 */
#include "app/files/OneOneFiveStorageItemViewModel.h"

#include "core/Text.h"

namespace rz::app {

// The base class is built first and copies its values out of data; only then is data moved into
// _data.
OneOneFiveStorageItemViewModel::OneOneFiveStorageItemViewModel(cloud115::StorageItem data, kit::Kernel& kernel,
                                                               ItemFunc activateFunc, ItemFunc deleteFunc,
                                                               QObject* parent)
    : StorageItemViewModelBase(data.FileId.value_or(""), data.FileName.value_or(""), data.IsFolder(), kernel,
                               Adapt(std::move(activateFunc)), Adapt(std::move(deleteFunc)),
                               "[115] Failed to add media library for", parent),
      _data(std::move(data)) {}

QString OneOneFiveStorageItemViewModel::DurationText() const {
    return Duration() > 0 ? QString::fromStdString(core::FormatDuration(Duration())) : QString();
}

// Written with the contract that ItemOf in the file source reads with, so a saved entry can be
// restored in full.
std::optional<std::string> OneOneFiveStorageItemViewModel::SourceJson() const {
    return json::Write(_data, json::AppContract);
}

kit::Command* OneOneFiveStorageItemViewModel::UpdatePropertiesCommand() {
    return Lazy(_updatePropertiesCommand, "UpdatePropertiesCommand", [this] { return LoadProgressAsync(); });
}

}  // namespace rz::app
