#include "app/library/detail/sources/DetailSourceSelection.h"

namespace rz::app {

DetailSourceSelection::DetailSourceSelection(LibraryContextPtr context, Scope scope, QObject* parent)
    : rz::kit::ViewModelBase(parent), _context(std::move(context)), _scope(std::move(scope)) {}

DetailSourceSelection::~DetailSourceSelection() = default;

QCoro::Task<> DetailSourceSelection::ResetMediaAsync(std::optional<MediaItem> prepared, std::string name) {
    (void)prepared;
    (void)name;
    co_return;
}

void DetailSourceSelection::Reset() {}

void DetailSourceSelection::ApplyTo(MediaSnapshot& snapshot) const { (void)snapshot; }

QCoro::Task<> DetailSourceSelection::UpdateSourceSelectionAsync(SourceItemViewModel* entry) {
    (void)entry;
    co_return;
}

QCoro::Task<> DetailSourceSelection::UpdateAudioSelectionAsync(AudioItemViewModel* entry) {
    (void)entry;
    co_return;
}

QCoro::Task<> DetailSourceSelection::UpdateSubtitleSelectionAsync(SubtitleItemViewModel* entry) {
    (void)entry;
    co_return;
}

QCoro::Task<> DetailSourceSelection::ReloadSubtitlesAsync() { co_return; }

QCoro::Task<> DetailSourceSelection::ReloadAudiosAsync() { co_return; }

void DetailSourceSelection::SetSelectedSource(SourceItemViewModel* value) {
    if (_selectedSource == value) return;
    _selectedSource = value;
    emit selectedSourceChanged();
}

void DetailSourceSelection::SetSelectedAudio(AudioItemViewModel* value) {
    if (_selectedAudio == value) return;
    _selectedAudio = value;
    emit selectedAudioChanged();
}

void DetailSourceSelection::SetSelectedSubtitle(SubtitleItemViewModel* value) {
    if (_selectedSubtitle == value) return;
    _selectedSubtitle = value;
    emit selectedSubtitleChanged();
}

}  // namespace rz::app
