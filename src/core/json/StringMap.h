#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rz::json {

// A map from text to optional text that keeps its entries in the order they were first added.
// Keys are compared exactly; setting an existing key replaces its value in place. Look-ups in a
// large map go through a hash index, so reading an object with many keys stays linear.
class StringMap {
public:
    using Entry = std::pair<std::string, std::optional<std::string>>;

    StringMap() = default;
    StringMap(std::initializer_list<Entry> entries) {
        for (const auto& e : entries) Set(e.first, e.second);
    }
    void Set(std::string key, std::optional<std::string> value) {
        if (auto at = IndexOf(key)) {
            _entries[*at].second = std::move(value);
            return;
        }
        Append(std::move(key), std::move(value));
    }
    // Appends without looking for an existing key (the caller knows the key is new).
    void Append(std::string key, std::optional<std::string> value) {
        _entries.emplace_back(std::move(key), std::move(value));
        if (_entries.size() <= kLinearLimit) return;
        if (_index.empty())
            Reindex();
        else
            _index.emplace(_entries.back().first, _entries.size() - 1);
    }
    // The entry's value, or nullptr when the key is missing (a present key may hold no value).
    const std::optional<std::string>* Find(std::string_view key) const {
        auto at = IndexOf(key);
        return at ? &_entries[*at].second : nullptr;
    }
    bool Contains(std::string_view key) const { return Find(key) != nullptr; }
    bool Remove(std::string_view key) {
        auto at = IndexOf(key);
        if (!at) return false;
        _entries.erase(_entries.begin() + static_cast<std::ptrdiff_t>(*at));
        _index.clear();  // positions after the removed entry moved
        if (_entries.size() > kLinearLimit) Reindex();
        return true;
    }

    std::size_t size() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }
    auto begin() const { return _entries.begin(); }
    auto end() const { return _entries.end(); }
    const std::vector<Entry>& Entries() const { return _entries; }

    friend bool operator==(const StringMap& a, const StringMap& b) { return a._entries == b._entries; }

private:
    // Maps up to this size are searched in order; larger ones keep an index.
    static constexpr std::size_t kLinearLimit = 16;

    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
    };
    struct Equal {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const noexcept { return a == b; }
    };

    std::optional<std::size_t> IndexOf(std::string_view key) const {
        if (_entries.size() <= kLinearLimit) {
            for (std::size_t i = 0; i < _entries.size(); ++i)
                if (_entries[i].first == key) return i;
            return std::nullopt;
        }
        auto it = _index.find(key);
        if (it == _index.end()) return std::nullopt;
        return it->second;
    }

    void Reindex() {
        _index.clear();
        _index.reserve(_entries.size());
        for (std::size_t i = 0; i < _entries.size(); ++i) _index.emplace(_entries[i].first, i);
    }

    std::vector<Entry> _entries;
    // Key to first position, kept while the map holds more than kLinearLimit entries.
    std::unordered_map<std::string, std::size_t, Hash, Equal> _index;
};

}  // namespace rz::json
