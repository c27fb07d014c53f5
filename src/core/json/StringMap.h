#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rz::json {

// A map from text to optional text that keeps its entries in the order they were first added.
// Keys are compared exactly; setting an existing key replaces its value in place.
class StringMap {
public:
    using Entry = std::pair<std::string, std::optional<std::string>>;

    StringMap() = default;
    StringMap(std::initializer_list<Entry> entries) {
        for (const auto& e : entries) Set(e.first, e.second);
    }

    void Set(std::string key, std::optional<std::string> value) {
        for (auto& e : _entries)
            if (e.first == key) {
                e.second = std::move(value);
                return;
            }
        _entries.emplace_back(std::move(key), std::move(value));
    }
    // Appends without looking for an existing key (the caller knows the key is new).
    void Append(std::string key, std::optional<std::string> value) {
        _entries.emplace_back(std::move(key), std::move(value));
    }
    // The entry's value, or nullptr when the key is missing (a present key may hold no value).
    const std::optional<std::string>* Find(std::string_view key) const {
        for (const auto& e : _entries)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    bool Remove(std::string_view key) {
        for (auto it = _entries.begin(); it != _entries.end(); ++it)
            if (it->first == key) {
                _entries.erase(it);
                return true;
            }
        return false;
    }

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    std::vector<Entry>& Entries() { return _entries; }
    const std::vector<Entry>& Entries() const { return _entries; }

    friend bool operator==(const StringMap&, const StringMap&) = default;

private:
    std::vector<Entry> _entries;
};

}  // namespace rz::json
