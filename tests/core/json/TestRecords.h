#pragma once

// Small records in the shape of each contract's records, used across the JSON tests.
#include <memory>

#include "core/json/Json.h"

namespace rz::json::test {

enum class ProfileConditionType { Equals = 1, NotEquals = 2, LessThanEqual = 3, GreaterThanEqual = 4 };
enum class ProfileConditionValue { AudioChannels = 1, AudioBitrate = 2, AudioProfile = 3, Width = 4 };
enum class Plain { Zero = 0, One = 1 };  // no names declared

// Emby record shape: two enumerations first, then optional members.
struct ProfileCondition {
    ProfileConditionType Condition{};
    ProfileConditionValue Property{};
    Text Value;
    std::optional<bool> IsRequired;
};

// Every member kind of the engine.
struct Sample {
    Text Name;
    std::int32_t Count = 0;
    std::int64_t Big = 0;
    std::optional<std::int32_t> MaybeInt;
    double Ratio = 0;
    float Rating = 0;
    std::optional<bool> Flag;
    ProfileConditionType Kind{};
    std::optional<DateTimeOffset> When;
    std::optional<Guid> UserId;
    std::optional<ProfileCondition> Nested;
    List<ProfileCondition> Items;
    List<std::string> Tags;
    std::optional<StringMap> Map;
    Any Source;
};

// An Emby-like record with a credential, a member outside JSON and one outside value operations.
struct UserLike {
    Text Name;
    Text Password;
    Text LocationType;
    Text Cache;
};

struct NameLongIdPair {
    Text Name;
    std::optional<std::int64_t> Id;
};

// A record that may contain itself.
struct Node {
    Text Name;
    std::shared_ptr<Node> Next;
};

// A derived record writes its own members first, then the base's.
struct EnvelopeBase {
    std::int32_t Code = 0;
    Text Message;
    std::int32_t TTL = 0;
};
template <class T>
struct DataEnvelope : EnvelopeBase {
    std::optional<T> Data;
};

struct WithDates {
    DateTimeOffset At;
    std::optional<Guid> Id;
};

}  // namespace rz::json::test

RZ_ENUM_NAMES(rz::json::test::ProfileConditionType, Equals, NotEquals, LessThanEqual, GreaterThanEqual)
RZ_ENUM_NAMES(rz::json::test::ProfileConditionValue, AudioChannels, AudioBitrate, AudioProfile, Width)

RZ_RECORD(rz::json::test::ProfileCondition,
          RZ_FIELD(Condition),
          RZ_FIELD(Property),
          RZ_FIELD(Value),
          RZ_FIELD(IsRequired))
RZ_RECORD(rz::json::test::Sample,
          RZ_FIELD(Name),
          RZ_FIELD(Count),
          RZ_FIELD(Big),
          RZ_FIELD(MaybeInt),
          RZ_FIELD(Ratio),
          RZ_FIELD(Rating),
          RZ_FIELD(Flag),
          RZ_FIELD(Kind),
          RZ_FIELD(When),
          RZ_FIELD(UserId),
          RZ_FIELD(Nested),
          RZ_FIELD(Items),
          RZ_FIELD(Tags),
          RZ_FIELD(Map),
          RZ_FIELD(Source))
RZ_RECORD(rz::json::test::UserLike,
          RZ_FIELD(Name),
          RZ_FIELD(Password, rz::json::Secret),
          RZ_FIELD(LocationType, rz::json::NotInJson),
          RZ_FIELD(Cache, rz::json::NotInValue))
RZ_RECORD(rz::json::test::NameLongIdPair, RZ_FIELD(Name), RZ_FIELD(Id, rz::json::FlexibleLongConverter))
RZ_RECORD(rz::json::test::Node, RZ_FIELD(Name), RZ_FIELD(Next))
RZ_RECORD(rz::json::test::WithDates, RZ_FIELD(At), RZ_FIELD(Id))

// A template record: a partial specialization with the body macro.
template <class T>
struct rz::json::RecordOf<rz::json::test::DataEnvelope<T>> {
    using Self = rz::json::test::DataEnvelope<T>;
    RZ_RECORD_BODY(Self, "DataEnvelope", RZ_FIELD_AS(Data, "data"), RZ_FIELD_AS(Code, "code"),
                   RZ_FIELD_AS(Message, "message"), RZ_FIELD_AS(TTL, "ttl"))
};
