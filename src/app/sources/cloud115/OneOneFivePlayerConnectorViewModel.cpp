/*
 * Maps the drive's StorageItem to what the player shows: texts and cover for the current file, id
 * and name for each playlist element, and the request for an entry chosen from the list. An item
 * of another type is refused with std::invalid_argument.
 */
#include "app/sources/cloud115/OneOneFivePlayerConnectorViewModel.h"

#include <stdexcept>

#include "app/common/IServerMediaSource.h"

namespace rz::app {

void OneOneFivePlayerConnectorViewModel::ReadCurrent(const MediaSnapshot& snapshot) {
    const auto* item = ItemAs<cloud115::StorageItem>(snapshot.Data);
    if (!item) throw std::invalid_argument("Snapshot data is not a valid StorageItem.");
    _currentKey = item->FileId.value_or("");
    // The folder whose files fill the playlist; an item without a parent id stands in with its own
    // id.
    _containerId = item->ParentId ? item->ParentId : item->FileId;
    SetTexts(snapshot.Name, item->FileSize > 0 ? LocalizedByteSizeText(item->FileSize) : std::string("--"));
    QString cover = item->Thumbnail ? QString::fromStdString(*item->Thumbnail) : QString();
    // The signal goes out only on a real change, and a file without a thumbnail clears the cover
    // of the one before.
    if (cover != _cover) {
        _cover = cover;
        emit coverChanged();
    }
}

FilePlayerConnectorViewModel::Element OneOneFivePlayerConnectorViewModel::ReadElement(const SnapshotItem& element) const {
    const auto* item = ItemAs<cloud115::StorageItem>(element);
    if (!item) throw std::invalid_argument("A playlist element is not a 115 file.");
    return {item->FileId.value_or(""), item->FileName.value_or("")};
}

void OneOneFivePlayerConnectorViewModel::FillRequest(MediaSnapshot& request, const PlaylistEntryViewModel& entry) const {
    request.Data = entry.Data();
    request.Name = entry.Name();
}

QCoro::Task<QVariant> OneOneFivePlayerConnectorViewModel::LoadCoverAsync() {
    co_return _cover.isEmpty() ? QVariant() : QVariant(_cover);
}

}  // namespace rz::app
