/*
 * Lets the user choose episodes from a fetched list and reports the choice through a handler. The
 * picker owns the selection; the row view models only mirror it, so a click changes the picker
 * first and Sync then copies its state to the rows. Confirming or cancelling ends the list for
 * good, and later clicks are ignored.
 */
#include "app/danmaku/DanmakuEpisodeListViewModel.h"

namespace rz::app {

DanmakuEpisodeListViewModel::DanmakuEpisodeListViewModel(std::vector<danmaku::DanmakuMedia> candidates, int count,
                                                         bool single, std::optional<std::int32_t> preferIndex,
                                                         QObject* parent)
    : ViewModelBase(parent), _picker(std::move(candidates), count, single, preferIndex), _single(single) {
    // Rows are made in the picker's order, so one index means the same episode in both.
    for (const auto& media : _picker.Rows()) _rows.append(new DanmakuMediaItemViewModel(media, this));
    Sync();
}

int DanmakuEpisodeListViewModel::SingleSelectedRow() const {
    int found = -1;
    for (std::size_t i = 0; i < _picker.Rows().size(); ++i) {
        if (!_picker.IsSelected(i)) continue;
        // A second selected row means there is no single one.
        if (found >= 0) return -1;
        found = static_cast<int>(i);
    }
    return found;
}

void DanmakuEpisodeListViewModel::Sync() {
    for (int i = 0; i < _rows.size(); ++i)
        static_cast<DanmakuMediaItemViewModel*>(_rows[i])->SetIsSelected(_picker.IsSelected(static_cast<std::size_t>(i)));
    emit selectionChanged();
}

void DanmakuEpisodeListViewModel::click(int row, bool shift) {
    if (row < 0 || _done) return;
    _picker.Click(static_cast<std::size_t>(row), shift);
    Sync();
}

void DanmakuEpisodeListViewModel::toggleAll() {
    if (_single || _done) return;
    _picker.ToggleAll();
    Sync();
}

void DanmakuEpisodeListViewModel::confirm() {
    if (_done || !CanConfirm()) return;
    // Set before the handler runs, so a call coming back from it cannot report twice.
    _done = true;
    auto [chosen, offset] = _picker.Result(_offset);
    if (_confirmed) _confirmed(std::move(chosen), offset);
}

void DanmakuEpisodeListViewModel::cancel() {
    if (_done) return;
    _done = true;
    if (_cancelled) _cancelled();
}

}  // namespace rz::app
