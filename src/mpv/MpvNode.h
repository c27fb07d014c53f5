#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <mpv/client.h>

namespace rz::mpv {

// An owned copy of a libmpv node (string, flag, integer, double, array or map).
struct MpvNode {
    using Array = std::vector<MpvNode>;
    // Key/value pairs in libmpv's order; a key may repeat.
    using Map = std::vector<std::pair<std::string, MpvNode>>;

    std::variant<std::monostate, std::string, bool, std::int64_t, double, Array, Map> Value;

    MpvNode() = default;
    MpvNode(std::string text) : Value(std::move(text)) {}
    MpvNode(const char* text) : Value(std::string(text)) {}
    MpvNode(bool flag) : Value(flag) {}
    MpvNode(int number) : Value(std::int64_t{number}) {}
    MpvNode(std::int64_t number) : Value(number) {}
    MpvNode(double number) : Value(number) {}
    MpvNode(Array items) : Value(std::move(items)) {}
    MpvNode(Map entries) : Value(std::move(entries)) {}

    // Copies a node handed out by libmpv (byte arrays and unknown formats become empty nodes).
    static MpvNode FromNative(const mpv_node& node);

    bool IsEmpty() const { return std::holds_alternative<std::monostate>(Value); }
    const std::string* AsString() const { return std::get_if<std::string>(&Value); }
    std::optional<bool> AsFlag() const;
    // Integers and doubles (a double is truncated).
    std::optional<std::int64_t> AsInt() const;
    // Doubles and integers.
    std::optional<double> AsDouble() const;

    // The elements of an array, or the values of a map, in order; other nodes give none.
    Array ToArray() const;
    // The entries of a map by key (a later duplicate replaces an earlier one); none for anything
    // that is not a map.
    std::optional<std::map<std::string, MpvNode>> ToMap() const;
};

// A libmpv node tree built from an MpvNode; owns all memory the tree points to.
class MpvNativeNode {
public:
    explicit MpvNativeNode(const MpvNode& node);
    MpvNativeNode(const MpvNativeNode&) = delete;
    MpvNativeNode& operator=(const MpvNativeNode&) = delete;

    mpv_node* Get() { return &_root; }

private:
    void Fill(mpv_node& target, const MpvNode& source);

    mpv_node _root{};
    std::deque<std::string> _texts;
    std::deque<std::vector<mpv_node>> _values;
    std::deque<std::vector<char*>> _keys;
    std::deque<mpv_node_list> _lists;
};

}  // namespace rz::mpv
