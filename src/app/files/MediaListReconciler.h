#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/files/MediaItemList.h"

namespace rz::app {

// Brings a list of item view models in step with the wanted entries without rebuilding it: items
// whose key is no longer wanted are removed (from the last to the first), kept items are moved to
// their new place and keep their object (and what it has loaded), new ones are created and inserted.
// Afterwards the list holds one item per wanted entry, in the wanted order, minus the entries whose
// item could not be created (Create gives null; the next entry then takes that place). Wanted keys
// are expected to be distinct; a repeated key places its item once, at its first occurrence.
template <class Item, class Wanted>
struct MediaListReconciler {
    std::function<std::string(const Item&)> KeyOfItem;
    std::function<std::string(const Wanted&)> KeyOfWanted;
    // A new item (owned by the list once inserted), or null to skip the entry.
    std::function<Item*(const Wanted&)> Create;

    void Apply(MediaItemList& list, const std::vector<Wanted>& wanted) const {
        std::unordered_map<std::string, Item*> current;
        for (auto* object : list.Items()) {
            auto* item = static_cast<Item*>(object);
            current.emplace(KeyOfItem(*item), item);
        }
        std::unordered_map<std::string, bool> wantedKeys;
        for (const auto& entry : wanted) wantedKeys.emplace(KeyOfWanted(entry), true);
        for (int i = list.Count() - 1; i >= 0; --i) {
            auto* item = static_cast<Item*>(list.At(i));
            auto key = KeyOfItem(*item);
            auto found = current.find(key);
            // An item listed twice under one key keeps only the one the index points at.
            if (!wantedKeys.contains(key) || found == current.end() || found->second != item) {
                if (found != current.end() && found->second == item) current.erase(found);
                list.RemoveAt(i);
            }
        }
        std::unordered_map<std::string, bool> placed;
        int position = 0;
        for (const auto& entry : wanted) {
            auto key = KeyOfWanted(entry);
            if (!placed.emplace(key, true).second) continue;
            if (auto it = current.find(key); it != current.end()) {
                int index = list.IndexOf(it->second);
                if (index != position) list.Move(index, position);
                ++position;
                continue;
            }
            Item* item = Create(entry);
            if (!item) continue;
            list.Insert(position, item);
            ++position;
        }
    }
};

}  // namespace rz::app
