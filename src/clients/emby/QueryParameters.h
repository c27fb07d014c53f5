#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rz::emby {

// Query keys and values in insertion order, each key once; the order of insertion is the wire order.
class QueryParameters {
public:
    // Adds the pair, or replaces the value of a key that is already there (in its place).
    void Add(std::string key, std::string value) {
        for (auto& entry : _entries)
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        _entries.emplace_back(std::move(key), std::move(value));
    }
    bool empty() const { return _entries.empty(); }
    std::size_t size() const { return _entries.size(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }

private:
    std::vector<std::pair<std::string, std::string>> _entries;
};

}  // namespace rz::emby
