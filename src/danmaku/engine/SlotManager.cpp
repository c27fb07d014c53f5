/*
 * Hands out vertical runs of rows first-fit from the top. A run is recorded only in the slot of
 * its first row, so GetY steps over whole runs and Release resets a single slot.
 */
#include "danmaku/engine/SlotManager.h"

namespace rz::danmaku {

SlotManager::SlotManager(std::int32_t length, std::uint32_t seed)
    : _slots(static_cast<std::size_t>(std::max(length, 0))), _random(seed) {}

void SlotManager::UpdateLength(std::int32_t length) {
    std::lock_guard lock(_mutex);
    // Drops every reservation, even when the length is unchanged.
    _slots.assign(static_cast<std::size_t>(std::max(length, 0)), Slot{});
}

std::uint32_t SlotManager::Length() const {
    std::lock_guard lock(_mutex);
    return static_cast<std::uint32_t>(_slots.size());
}

bool SlotManager::GetY(std::uint32_t owner, std::uint32_t height, std::uint32_t& y) {
    std::lock_guard lock(_mutex);
    const auto n = static_cast<std::uint64_t>(_slots.size());
    y = 0;
    if (n < height) return false;
    if (n > height) {
        std::uint64_t start = 0;
        do {
            std::uint64_t blocked = 0;
            bool free = true;
            for (std::uint64_t r = start; r < start + height; ++r) {
                if (_slots[r].Height > 0) {
                    free = false;
                    // Jump past the run in the way: with runs 0-29 and 30-49 taken, a height of 25
                    // tries 0, 30, then gets 50.
                    blocked = r + _slots[r].Height;
                    break;
                }
            }
            if (free) {
                _slots[start] = {owner, height};
                y = static_cast<std::uint32_t>(start);
                return true;
            }
            start = blocked;
        } while (start + height < n);
    }
    // Keeps the picture within the rows: 100 rows and height 25 give 0 to 74.
    if (n > height) y = std::uniform_int_distribution<std::uint32_t>(0, static_cast<std::uint32_t>(n - height - 1))(_random);
    return false;
}

void SlotManager::Release(std::uint32_t owner, std::uint32_t y) {
    std::lock_guard lock(_mutex);
    // The owner check spares another comment's run at a row that was only drawn on.
    if (y < _slots.size() && _slots[y].Owner == owner) _slots[y] = Slot{};
}

void SlotManager::Clear() {
    std::lock_guard lock(_mutex);
    for (auto& s : _slots) s = Slot{};
}

}  // namespace rz::danmaku
