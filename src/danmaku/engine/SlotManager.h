#pragma once

#include <cstdint>
#include <mutex>
#include <random>
#include <vector>

namespace rz::danmaku {

// Vertical rows of one render layer: a comment takes the topmost free run of rows as tall as its
// bitmap and holds it until released. Without a free run it gets a random row and holds nothing.
// Thread-safe: every operation runs under one lock.
class SlotManager {
public:
    explicit SlotManager(std::int32_t length = 0, std::uint32_t seed = std::random_device{}());

    void UpdateLength(std::int32_t length);
    // True with y the first row of a run reserved for owner; false with y only a place to draw.
    bool GetY(std::uint32_t owner, std::uint32_t height, std::uint32_t& y);
    // Frees the run at y when owner still holds it.
    void Release(std::uint32_t owner, std::uint32_t y);
    void Clear();
    std::uint32_t Length() const;

private:
    struct Slot {
        std::uint32_t Owner = 0;
        std::uint32_t Height = 0;  // rows of the run starting here; 0: none starts here
    };
    mutable std::mutex _mutex;
    std::vector<Slot> _slots;
    std::mt19937 _random;
};

}  // namespace rz::danmaku
