#pragma once

// The models a provider offers or a user adds.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/json/Record.h"

namespace rz::ai {

// A chat model. Two chat models are the same only when they are one object: duplicates by Id are
// the view models' business.
struct ChatModel {
    json::Text Id;
    json::Text Name;
    bool IsToolSupport = false;
    bool IsVisionSupport = false;
};

struct AudioModel {
    json::Text Id;
    json::Text Name;

    // Models are the same when their ids are (two absent ids included).
    bool operator==(const AudioModel& other) const { return Id == other.Id; }
    std::size_t Hash() const;
    // Name, or Id when there is no name; nothing when neither is set.
    json::Text DisplayText() const { return Name ? Name : Id; }
};

struct DrawSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;

    bool operator==(const DrawSize&) const = default;
};

struct DrawModel {
    json::Text Id;
    json::Text Name;
    std::vector<DrawSize> Sizes;

    // The same rules as AudioModel.
    bool operator==(const DrawModel& other) const { return Id == other.Id; }
    std::size_t Hash() const;
    json::Text DisplayText() const { return Name ? Name : Id; }
};

}  // namespace rz::ai

RZ_RECORD(rz::ai::ChatModel, RZ_FIELD(Id), RZ_FIELD(Name), RZ_FIELD(IsToolSupport), RZ_FIELD(IsVisionSupport))
RZ_RECORD(rz::ai::AudioModel, RZ_FIELD(Id), RZ_FIELD(Name))
RZ_RECORD(rz::ai::DrawSize, RZ_FIELD(Width), RZ_FIELD(Height))
RZ_RECORD(rz::ai::DrawModel, RZ_FIELD(Id), RZ_FIELD(Name), RZ_FIELD(Sizes))

template <>
struct std::hash<rz::ai::AudioModel> {
    std::size_t operator()(const rz::ai::AudioModel& m) const { return m.Hash(); }
};
template <>
struct std::hash<rz::ai::DrawModel> {
    std::size_t operator()(const rz::ai::DrawModel& m) const { return m.Hash(); }
};
template <>
struct std::hash<rz::ai::DrawSize> {
    std::size_t operator()(const rz::ai::DrawSize& s) const {
        return std::hash<std::int64_t>{}((static_cast<std::int64_t>(s.Width) << 32) ^ static_cast<std::uint32_t>(s.Height));
    }
};
