/*
 * Converts between libmpv's node trees, which are linked by raw pointers, and MpvNode values that
 * own their contents. Reading copies a native tree recursively, after which the accessors convert
 * leniently between related kinds and give nothing for the rest. Writing goes the other way:
 * MpvNativeNode fills a native tree whose pointers lead into its own containers, so that tree is
 * valid only as long as the object lives. Log levels are also turned into libmpv's names here.
 */
#include "mpv/MpvNode.h"

#include "mpv/MpvEnums.h"

namespace rz::mpv {

// Copies depth first and keeps no pointer into the source, so libmpv's node may be freed as soon
// as this returns.
MpvNode MpvNode::FromNative(const mpv_node& node) {
    switch (node.format) {
    case MPV_FORMAT_STRING:
    case MPV_FORMAT_OSD_STRING:
        // A null string becomes an empty node, not an empty text, so AsString gives null for it.
        return node.u.string ? MpvNode(std::string(node.u.string)) : MpvNode();
    case MPV_FORMAT_FLAG:
        return MpvNode(node.u.flag != 0);
    case MPV_FORMAT_INT64:
        return MpvNode(static_cast<std::int64_t>(node.u.int64));
    case MPV_FORMAT_DOUBLE:
        return MpvNode(node.u.double_);
    case MPV_FORMAT_NODE_ARRAY: {
        Array items;
        const mpv_node_list* list = node.u.list;
        // A missing list still gives an array, one without elements, so the kind of the node
        // survives.
        if (list)
            for (int i = 0; i < list->num; ++i) items.push_back(FromNative(list->values[i]));
        return MpvNode(std::move(items));
    }
    case MPV_FORMAT_NODE_MAP: {
        Map entries;
        const mpv_node_list* list = node.u.list;
        // Entries are appended as they come, which keeps the order and repeated keys. A null key
        // becomes an empty one, so its value is not lost.
        if (list)
            for (int i = 0; i < list->num; ++i)
                entries.emplace_back(list->keys && list->keys[i] ? list->keys[i] : "", FromNative(list->values[i]));
        return MpvNode(std::move(entries));
    }
    default:
        return {};
    }
}

// Integers count as flags, with any value but 0 being true. Doubles and texts do not: "yes" gives
// none.
std::optional<bool> MpvNode::AsFlag() const {
    if (auto* flag = std::get_if<bool>(&Value)) return *flag;
    if (auto* number = std::get_if<std::int64_t>(&Value)) return *number != 0;
    return std::nullopt;
}

std::optional<std::int64_t> MpvNode::AsInt() const {
    if (auto* number = std::get_if<std::int64_t>(&Value)) return *number;
    // The cast cuts towards zero: 2.7 gives 2 and -2.7 gives -2. Flags are not taken as numbers,
    // so true gives none.
    if (auto* number = std::get_if<double>(&Value)) return static_cast<std::int64_t>(*number);
    return std::nullopt;
}

std::optional<double> MpvNode::AsDouble() const {
    if (auto* number = std::get_if<double>(&Value)) return *number;
    if (auto* number = std::get_if<std::int64_t>(&Value)) return static_cast<double>(*number);
    return std::nullopt;
}

// A map loses its keys here, but values under a repeated key all stay, unlike in ToMap.
MpvNode::Array MpvNode::ToArray() const {
    if (auto* items = std::get_if<Array>(&Value)) return *items;
    if (auto* entries = std::get_if<Map>(&Value)) {
        Array values;
        for (const auto& [key, value] : *entries) values.push_back(value);
        return values;
    }
    return {};
}

std::optional<std::map<std::string, MpvNode>> MpvNode::ToMap() const {
    auto* entries = std::get_if<Map>(&Value);
    if (!entries) return std::nullopt;
    std::map<std::string, MpvNode> map;
    for (const auto& [key, value] : *entries) map[key] = value;
    return map;
}

MpvNativeNode::MpvNativeNode(const MpvNode& node) { Fill(_root, node); }

// Writes one node and calls itself for children. The containers are deques because adding at the
// end of a deque leaves references to its earlier elements valid; in a growing vector, the
// pointers already stored in the tree would dangle.
void MpvNativeNode::Fill(mpv_node& target, const MpvNode& source) {
    target = mpv_node{};
    std::visit(
        [&](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                target.format = MPV_FORMAT_NONE;
            } else if constexpr (std::is_same_v<T, std::string>) {
                target.format = MPV_FORMAT_STRING;
                // The node points at the copy held in _texts, not at the source, so the MpvNode
                // may go away after construction. libmpv reads up to the first NUL.
                target.u.string = _texts.emplace_back(value).data();
            } else if constexpr (std::is_same_v<T, bool>) {
                target.format = MPV_FORMAT_FLAG;
                target.u.flag = value ? 1 : 0;
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                target.format = MPV_FORMAT_INT64;
                target.u.int64 = value;
            } else if constexpr (std::is_same_v<T, double>) {
                target.format = MPV_FORMAT_DOUBLE;
                target.u.double_ = value;
            } else {
                // Sized once for all children and never resized, so the addresses of its elements
                // hold while the recursion fills them.
                auto& values = _values.emplace_back(value.size());
                auto& list = _lists.emplace_back();
                list.num = static_cast<int>(value.size());
                list.values = values.data();
                list.keys = nullptr;
                if constexpr (std::is_same_v<T, MpvNode::Array>) {
                    target.format = MPV_FORMAT_NODE_ARRAY;
                    for (std::size_t i = 0; i < value.size(); ++i) Fill(values[i], value[i]);
                } else {
                    target.format = MPV_FORMAT_NODE_MAP;
                    // A map of "a" to 1 and "b" to "x" gives two keys and two values side by side,
                    // and _texts then holds "a", "b" and "x".
                    auto& keys = _keys.emplace_back(value.size());
                    list.keys = keys.data();
                    for (std::size_t i = 0; i < value.size(); ++i) {
                        keys[i] = _texts.emplace_back(value[i].first).data();
                        Fill(values[i], value[i].second);
                    }
                }
                // The reference is still good after the recursion has added further lists. An
                // empty array or map also gets a list, with num 0, never a null pointer.
                target.u.list = &list;
            }
        },
        source.Value);
}

// The texts are the level names that mpv_request_log_messages accepts.
core::Result<std::string> ToMpvLogLevelString(MpvLogLevel level) {
    switch (level) {
    case MpvLogLevel::None: return core::Result<std::string>::Ok("no");
    case MpvLogLevel::Fatal: return core::Result<std::string>::Ok("fatal");
    case MpvLogLevel::Error: return core::Result<std::string>::Ok("error");
    case MpvLogLevel::Warn: return core::Result<std::string>::Ok("warn");
    case MpvLogLevel::Info: return core::Result<std::string>::Ok("info");
    case MpvLogLevel::V: return core::Result<std::string>::Ok("v");
    case MpvLogLevel::Debug: return core::Result<std::string>::Ok("debug");
    case MpvLogLevel::Trace: return core::Result<std::string>::Ok("trace");
    }
    // Reached only by a number cast to the enum that matches no enumerator; the number goes into
    // the error's text.
    return core::Result<std::string>::Fail(core::Error(
        "The specified log level (" + std::to_string(static_cast<std::int32_t>(level)) +
        ") cannot be converted into a corresponding identifier"));
}

}  // namespace rz::mpv
